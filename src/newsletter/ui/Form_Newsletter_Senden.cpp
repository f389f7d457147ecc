/*
 * Runs the sending of one newsletter: it reads the address book together with the unsubscriptions
 * into m_liste, lists its groups and fills the address list with the addresses of the checked
 * groups. senden() takes the checked addresses, publishes the attachment area, uploads the address
 * book and the newsletter text by FTP, lets the site render the page if one is set, then calls the
 * send script once per address over a single HTTP session. The loop's progress collects in
 * m_fortschritt and anzeigen() brings it to the screen. pump() keeps events flowing so that
 * Abbrechen_Click can set m_abbrechen, which the loop checks after each request, and setRunning()
 * locks the controls and, through m_laeuft, the window's close paths.
 */
#include "newsletter/ui/Form_Newsletter_Senden.h"

#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/ButtonFace.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "newsletter/core/NewsletterEinstellungen.h"
#include "newsletter/core/Newsletterdatei.h"
#include "transfer/engine/TransferEngine.h"
#include "transfer/ui/Form_Aktualisieren.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vcm {

namespace {
const QString kTitel = QStringLiteral("Newsletter - Senden");
constexpr int kNewsletterDateianhang = 8; // entry of the publish window's area list
// How often the address loop shows its progress, in ms: about 20 times a second.
constexpr int kAnzeigeMs = 50;

// The address list. A check box that changes leaves the size of its entry as it was: the
// entry is drawn again, the list is not laid out again (which would cost the sending a
// pass over every entry each time it shows its progress).
class Adressliste : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    // A change that carries only the check-state role skips the list's own handling and is just
    // repainted; any other role, or several roles at once, takes the normal path, so changed text
    // still gets its entry laid out again.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override
    {
        if (roles.size() == 1 && roles.first() == Qt::CheckStateRole)
            QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        else
            QListWidget::dataChanged(topLeft, bottomRight, roles);
    }
};

// Buttons made here are not auto-default, so a focused button does not become the one Enter
// presses.
QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

// One function-local instance, created on first call and shared; whatever is changed through the
// reference applies to every session built later in senden().
InternetTimeouts &Form_Newsletter_Senden::timeouts()
{
    static InternetTimeouts t;
    return t;
}

// Builds the group list, the address list with its select and deselect buttons, the status box and
// the button row, then connects them and calls load(), so both lists are filled before the window
// is shown.
Form_Newsletter_Senden::Form_Newsletter_Senden(QWidget *parent) : Laufdialog(parent)
{
    setObjectName(QStringLiteral("Form_Newsletter_Senden"));
    setWindowTitle(kTitel);

    auto *frameGruppen = new QGroupBox(QStringLiteral("Gruppen"), this);
    frameGruppen->setObjectName(QStringLiteral("Frame_Gruppen"));
    LB_Gruppen = new QListWidget(frameGruppen);
    LB_Gruppen->setObjectName(QStringLiteral("LB_Gruppen"));
    LB_Gruppen->setAccessibleName(frameGruppen->title());
    (new QVBoxLayout(frameGruppen))->addWidget(LB_Gruppen);

    auto *frameAdressen = new QGroupBox(QStringLiteral("Senden an (E-Mail-Adresse , Nachname , Vorname , Firma)"), this);
    frameAdressen->setObjectName(QStringLiteral("Frame_Adressen"));
    LB_Adressen = new Adressliste(frameAdressen);
    LB_Adressen->setObjectName(QStringLiteral("LB_Adressen"));
    LB_Adressen->setAccessibleName(QStringLiteral("Senden an"));
    auto *pictureAuswahl = new QWidget(frameAdressen);
    pictureAuswahl->setObjectName(QStringLiteral("Picture_Auswahl"));
    Cbt_Alle_aus = button(pictureAuswahl, "Cbt_Alle_aus", "Alle auswählen");
    Cbt_Alle_ab = button(pictureAuswahl, "Cbt_Alle_ab", "Alle abwählen");
    auto *auswahlLayout = new QHBoxLayout(pictureAuswahl);
    auswahlLayout->setContentsMargins(0, 0, 0, 0);
    auswahlLayout->addStretch(1);
    auswahlLayout->addWidget(Cbt_Alle_aus);
    auswahlLayout->addWidget(Cbt_Alle_ab);
    auto *adressenLayout = new QVBoxLayout(frameAdressen);
    adressenLayout->addWidget(LB_Adressen, 1);
    adressenLayout->addWidget(pictureAuswahl);

    auto *frameStatus = new QGroupBox(QStringLiteral("Status"), this);
    frameStatus->setObjectName(QStringLiteral("Frame_Status"));
    TB_Status = new QLineEdit(frameStatus);
    TB_Status->setObjectName(QStringLiteral("TB_Status"));
    TB_Status->setReadOnly(true);
    setButtonFace(TB_Status);
    TB_Status->setAccessibleName(frameStatus->title());
    (new QVBoxLayout(frameStatus))->addWidget(TB_Status);

    auto *pictureOption = new QWidget(this);
    pictureOption->setObjectName(QStringLiteral("Picture_Option"));
    Cbt_Senden = button(pictureOption, "Cbt_Senden", "Senden");
    Cbt_Abbrechen = button(pictureOption, "Cbt_Abbrechen", "Abbrechen");
    Cbt_Schliessen = button(pictureOption, "Cbt_Schließen", "Schließen");
    Cbt_Abbrechen->setEnabled(false);
    auto *optionLayout = new QHBoxLayout(pictureOption);
    optionLayout->setContentsMargins(0, 0, 0, 0);
    optionLayout->addStretch(1);
    optionLayout->addWidget(Cbt_Senden);
    optionLayout->addWidget(Cbt_Abbrechen);
    optionLayout->addWidget(Cbt_Schliessen);

    auto *main = new QVBoxLayout(this);
    main->addWidget(frameGruppen);
    main->addWidget(frameAdressen, 1);
    main->addWidget(frameStatus);
    main->addWidget(pictureOption);

    // 5280 x 7305 twips
    resize(352, 487);

    // itemChanged also fires for the items load() adds and checks; m_fuellt suppresses the rebuild
    // during that fill, and load() rebuilds once afterwards.
    connect(LB_Gruppen, &QListWidget::itemChanged, this, [this] {
        if (!m_fuellt)
            gruppenGeaendert();
    });
    connect(Cbt_Alle_aus, &QPushButton::clicked, this, [this] { alle(true); });
    connect(Cbt_Alle_ab, &QPushButton::clicked, this, [this] { alle(false); });
    connect(Cbt_Senden, &QPushButton::clicked, this, &Form_Newsletter_Senden::senden);
    connect(Cbt_Abbrechen, &QPushButton::clicked, this, &Form_Newsletter_Senden::Abbrechen_Click);
    // Schließen goes through reject(), which Laufdialog ignores while a run is going on.
    connect(Cbt_Schliessen, &QPushButton::clicked, this, &Form_Newsletter_Senden::reject);

    load();
}

void Form_Newsletter_Senden::setNewsletter(const QString &datei, const QString &seite)
{
    m_datei = datei;
    m_seite = seite;
}

void Form_Newsletter_Senden::load()
{
    const ProjectFolder &folder = ProjectFolder::current();
    // The book and idout.kiv of one write: an address unsubscribed there is never sent to.
    const auto gelesen = Adressenbestand::lesen(folder);
    if (!gelesen.meldung.isEmpty())
        MessageService::exclamation(this, kTitel, gelesen.meldung);
    // Without an unsubscription list the send list stays empty, so nothing can be sent; with one
    // but no address book, an empty book is used. A reading message is shown first, but loading
    // goes on either way.
    m_liste = gelesen.austragungen ? Sendeliste(gelesen.bestand.value_or(Adressenbestand()),
                                                Austragungen(*gelesen.austragungen))
                                   : Sendeliste();
    m_fuellt = true;
    LB_Gruppen->clear();
    for (const QString &g : m_liste.gruppen()) {
        auto *item = new QListWidgetItem(g, LB_Gruppen);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_fuellt = false;
    // All groups are unchecked at this point, so the address list is rebuilt for an empty
    // selection.
    gruppenGeaendert();
}

// Rebuilds the address list from the texts of the checked groups; each entry keeps the address's
// number in Qt::UserRole, through which senden() finds the address again. Every rebuild leaves all
// addresses unchecked.
void Form_Newsletter_Senden::gruppenGeaendert()
{
    QStringList checked;
    for (int i = 0; i < LB_Gruppen->count(); ++i)
        if (LB_Gruppen->item(i)->checkState() == Qt::Checked)
            checked << LB_Gruppen->item(i)->text();
    LB_Adressen->clear();
    for (const Sendeadresse &a : m_liste.auswahl(checked)) {
        auto *item = new QListWidgetItem(a.text(), LB_Adressen);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, a.nummer);
    }
}

// Through Adressliste these check-state changes only repaint their entries.
void Form_Newsletter_Senden::alle(bool checked)
{
    for (int i = 0; i < LB_Adressen->count(); ++i)
        LB_Adressen->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void Form_Newsletter_Senden::status(const QString &text)
{
    TB_Status->setText(text);
}

// Lets pending repaints and clicks, "Abbrechen" among them, get through; restarting m_pumped lets
// the status callback measure the time since the last pump.
void Form_Newsletter_Senden::pump()
{
    QApplication::processEvents();
    m_pumped.restart();
}

// Returns when nothing is pending, or, unless jetzt is set, when less than kAnzeigeMs has passed
// since the last showing. With answers every 10 ms, about five sent entries are unchecked together
// once per 50 ms; the last one becomes current and is scrolled to, then the pending state is
// cleared and the timer restarts.
void Form_Newsletter_Senden::anzeigen(bool jetzt)
{
    Fortschritt &f = m_fortschritt;
    if (!f.offen || (!jetzt && f.angezeigt.isValid() && f.angezeigt.elapsed() < kAnzeigeMs))
        return;
    status(f.status);
    // A sent entry is unchecked, so the checks that remain mark what has not gone out; entries
    // removed from the list meanwhile have invalid indexes and are skipped.
    for (const QPersistentModelIndex &i : std::as_const(f.gesendet))
        if (i.isValid())
            LB_Adressen->item(i.row())->setCheckState(Qt::Unchecked);
    if (f.zuletzt.isValid()) {
        QListWidgetItem *item = LB_Adressen->item(f.zuletzt.row());
        LB_Adressen->setCurrentItem(item);
        LB_Adressen->scrollToItem(item);
    }
    f.gesendet.clear();
    f.zuletzt = QPersistentModelIndex();
    f.offen = false;
    f.angezeigt.start();
}

// Each call with true pushes the wait cursor and each call with false restores it, so calls must
// alternate; the Ende guard in senden() relies on m_laeuft for that.
void Form_Newsletter_Senden::setRunning(bool running)
{
    m_laeuft = running;
    for (QWidget *w : std::initializer_list<QWidget *>{LB_Gruppen, LB_Adressen, Cbt_Alle_aus, Cbt_Alle_ab,
                                                       Cbt_Senden, Cbt_Schliessen})
        w->setEnabled(!running);
    Cbt_Abbrechen->setEnabled(running);
    if (running)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Drops the engine's session and connection handles and shows the error status; senden() calls it
// when the upload fails.
void Form_Newsletter_Senden::Abbrechen()
{
    TransferEngine &engine = TransferEngine::instance();
    engine.VerbindungsHandle.reset();
    engine.SitzungsHandle.reset();
    status(QStringLiteral("Fehler! Senden abgebrochen!"));
}

// Only sets the flag; the address loop reads it after the current request has finished.
void Form_Newsletter_Senden::Abbrechen_Click()
{
    m_abbrechen = true;
}

void Form_Newsletter_Senden::senden()
{
    // No second run while one is going on, and nothing to do with an empty list.
    if (m_laeuft || LB_Adressen->count() == 0)
        return;
    // The run works on the addresses checked now, whatever happens to the list meanwhile.
    struct Ziel
    {
        QPersistentModelIndex eintrag;
        QString id;
    };
    QList<Ziel> ziele;
    for (int i = 0; i < LB_Adressen->count(); ++i) {
        QListWidgetItem *item = LB_Adressen->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // An entry whose number no longer maps to an address is skipped.
        if (const Sendeadresse *a = m_liste.nummer(item->data(Qt::UserRole).toInt()))
            ziele.append({QPersistentModelIndex(LB_Adressen->model()->index(i, 0)), a->id});
    }
    m_abbrechen = false;
    setRunning(true);
    // On every return from here on, error paths included, this restores the controls unless
    // setRunning(false) already ran, so the override cursor is restored exactly once.
    struct Ende
    {
        Form_Newsletter_Senden *w;
        ~Ende()
        {
            if (w->m_laeuft)
                w->setRunning(false);
        }
    } ende{this};

    // The run is ended before the message box so that the wait cursor is gone while it shows.
    if (ziele.isEmpty()) {
        setRunning(false);
        MessageService::exclamation(this, kTitel, QStringLiteral("Es wurden keine Adressen ausgewählt!"));
        return;
    }

    // 1. The attachments, published by the publish window without showing it.
    status(QStringLiteral("Anhang aktualisieren..."));
    TransferEngine &engine = TransferEngine::instance();
    // Only Beendet afterwards counts as success: if no publish window is registered the status
    // stays Laeuft and the run stops with an error.
    engine.Aktualisierungsstatus = TransferEngine::Laeuft;
    if (auto *pub = WindowRegistry::instance().window<Form_Aktualisieren>(QStringLiteral("Form_Aktualisieren"))) {
        pub->publishAreas({kNewsletterDateianhang});
        pub->hide();
    }
    // Focus comes back to this window after the hidden publish window.
    activateWindow();
    if (engine.Aktualisierungsstatus != TransferEngine::Beendet) {
        status(QStringLiteral("Fehler! Senden abgebrochen!"));
        return;
    }

    // 2. Address book and newsletter text by FTP.
    const ProjectFolder &folder = ProjectFolder::current();
    // A missing settings file or one without newsletter paths gives an empty path list rather than
    // an error.
    const ConnectionSettings ftp = TransferSettingsFile::readConnection(folder.path(TransferSettingsFile::kKivName));
    const QStringList pfade = TransferSettingsFile::newsletterPaths(
                                  DataFile::readLines(folder.path(TransferSettingsFile::kIniName)).value_or(QStringList()))
                                  .value_or(QStringList());
    status(QStringLiteral("Verbindungsaufbau..."));
    pump();
    // The callback's step must be 0, 1 or 2, the indexes of its three texts; each step is shown
    // and pumped at once.
    const auto upload = Versand::hochladen(
        engine.SitzungsHandle, engine.VerbindungsHandle, ftp, engine.internetOptions.timeouts, pfade,
        folder.path(Adressbuch::kAdressen), folder.path(Newsletterdatei::kOrdner + QLatin1Char('\\') + m_datei),
        [this](int schritt) {
            static const char *const texte[] = {"Verbindung hergestellt!", "Datenabgleich............",
                                                "Datenabgleich........................"};
            status(QString::fromLatin1(texte[schritt]));
            pump();
        });
    // The controls are released before the message box, then the status is set.
    if (upload == Versand::Upload::KeineVerbindung) {
        setRunning(false);
        MessageService::exclamation(this, kTitel,
                                    QStringLiteral("Host nicht gefunden!\r\nBitte prüfen Sie, ob eine\r\n"
                                                   "Verbindung zum Internet besteht und\r\n"
                                                   "die Verbindungsdaten richtig sind!"));
        status(QStringLiteral("Aktualisierung abgebrochen!"));
        return;
    }
    // The Ende guard releases the controls after Abbrechen() has reset the handles.
    if (upload == Versand::Upload::Fehler) {
        Abbrechen();
        return;
    }

    // 3. The site's scripts over HTTP, one session (and connection) for all requests.
    const NewsletterEinstellungen http =
        NewsletterEinstellungen::lesen(folder.path(NewsletterEinstellungen::kDatei));
    // One session, with the shared time limits, serves the render request and every send request.
    InternetSession session(http.httpOptionen(true, timeouts()));
    m_pumped.start();
    // At most once per 20 ms since the last pump it shows pending progress and pumps; it returns
    // true each time.
    session.setStatusCallback([this](qint64) {
        // "Abbrechen" can be pressed during a slow answer; it takes effect after it.
        if (m_pumped.elapsed() >= 20) {
            anzeigen(false);
            pump();
        }
        return true;
    });
    // Rendering happens only when a page is set; if it fails the run stops before any mail is
    // sent, and on success the answer text becomes the status.
    if (!m_seite.isEmpty()) {
        pump();
        const auto answer = skriptAnfrage(session, Versand::renderUrl(http.nlAdresse, m_seite));
        if (!istOk(answer)) {
            status(QStringLiteral("Fehler beim Erstellen der HTML-Datei!"));
            pump();
            return;
        }
        status(QString::fromLatin1(*answer));
        pump();
    }
    // fehler records any failed request; the loop goes on past a failure, and the error text stays
    // as status until the next OK.
    bool fehler = false;
    status(QStringLiteral("E-Mails senden..."));
    // Each answer changes the status and the list at once only in what anzeigen() shows
    // next: with thousands of addresses the window would otherwise draw itself once per
    // request. Whenever the run stops, the window shows the exact last state.
    m_fortschritt = Fortschritt();
    m_fortschritt.angezeigt.start();
    // On a failed request the entry stays checked and zuletzt keeps the last sent entry.
    for (const Ziel &z : std::as_const(ziele)) {
        pump();
        const auto answer = skriptAnfrage(session, Versand::sendUrl(http.nlAdresse, z.id));
        Fortschritt &f = m_fortschritt;
        f.offen = true;
        if (istOk(answer)) {
            f.status = QStringLiteral("OK!");
            f.gesendet.append(z.eintrag);
            f.zuletzt = z.eintrag;
        } else {
            fehler = true;
            f.status = QStringLiteral("Fehler! Senden abgebrochen!");
        }
        anzeigen(false);
        pump();
        // The pending state is shown first, so the list matches exactly what was sent, then the
        // cancel text replaces the status.
        if (m_abbrechen) {
            anzeigen(true);
            status(QStringLiteral("Senden abgebrochen!"));
            pump();
            return;
        }
    }
    // Shows the last pending state, then the completion status; the controls are released before
    // the closing message box.
    anzeigen(true);
    status(QStringLiteral("Senden abgeschlossen!"));
    pump();
    setRunning(false);
    MessageService::information(this, kTitel,
                                fehler ? QStringLiteral("Es konnten nicht alle Adressen erfolgreich beschickt werden.")
                                       : QStringLiteral("Der Vorgang wurde erfolgreich abgeschlossen."));
}

} // namespace vcm
