/*
 * Runs the newsletter synchronisation as a modal dialog. The constructor builds the options group,
 * a read-only status line and two buttons. A click on the synchronise button calls
 * synchronisieren, which reads the merge rule from the options and locks the controls with
 * setRunning. It then hands the project folder, the rule, the shared timeouts and the random
 * source to Synchronisation::ausfuehren, feeding that call's progress texts into the status line.
 * Afterwards it unlocks the controls, shows any message from the result and reacts to how the run
 * ended: only success closes the dialog, and each other handled ending leaves it open with the
 * abort text in the status line.
 */
#include "newsletter/ui/Form_Newsletter_Aktu.h"

#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vcm {

namespace {
const QString kMeldungstitel = QStringLiteral("Newsletter - Aktualisieren");
const QString kAbgebrochen = QStringLiteral("Aktualisierung abgebrochen!");
} // namespace

// One instance for the whole process, created on the first call; because a reference is returned,
// a caller can change limits that every later run then uses.
InternetTimeouts &Form_Newsletter_Aktu::timeouts()
{
    static InternetTimeouts t;
    return t;
}

// Created from systemZufall on the first call only; every run of this dialog shares the same
// source.
Zufallsquelle &Form_Newsletter_Aktu::zufall()
{
    static Zufallsquelle z = systemZufall();
    return z;
}

Form_Newsletter_Aktu::Form_Newsletter_Aktu(QWidget *parent) : Laufdialog(parent)
{
    setObjectName(QStringLiteral("Form_Newsletter_Aktu"));
    setWindowTitle(QStringLiteral("Newsletter - Synchronisieren"));

    auto *beschreibung = new QLabel(QStringLiteral("Neue Eintragungen in den Adressenbestand importieren."), this);
    beschreibung->setObjectName(QStringLiteral("Label_Beschreibung"));

    auto *frameOptionen = new QGroupBox(QStringLiteral("Optionen"), this);
    frameOptionen->setObjectName(QStringLiteral("Frame_Optionen"));
    m_optionen = Mergeoptionen::bauen(frameOptionen);

    auto *frameStatus = new QGroupBox(QStringLiteral("Status"), this);
    frameStatus->setObjectName(QStringLiteral("Frame_Status"));
    TB_Status = new QLineEdit(frameStatus);
    TB_Status->setObjectName(QStringLiteral("TB_Status"));
    TB_Status->setReadOnly(true);
    TB_Status->setAccessibleName(frameStatus->title());
    (new QVBoxLayout(frameStatus))->addWidget(TB_Status);

    Cbt_Aktualisieren = new QPushButton(QStringLiteral("Synchronisieren"), this);
    Cbt_Aktualisieren->setObjectName(QStringLiteral("Cbt_Aktualisieren"));
    Cbt_Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    Cbt_Abbrechen->setObjectName(QStringLiteral("Cbt_Abbrechen"));
    Cbt_Aktualisieren->setAutoDefault(false);
    Cbt_Abbrechen->setAutoDefault(false);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(Cbt_Aktualisieren);
    knoepfe->addWidget(Cbt_Abbrechen);

    auto *main = new QVBoxLayout(this);
    main->addWidget(beschreibung);
    main->addWidget(frameOptionen);
    main->addWidget(frameStatus);
    main->addLayout(knoepfe);
    resize(420, 300);

    connect(Cbt_Aktualisieren, &QPushButton::clicked, this, &Form_Newsletter_Aktu::synchronisieren);
    connect(Cbt_Abbrechen, &QPushButton::clicked, this, &Form_Newsletter_Aktu::reject);
}

// ausfuehren runs inside synchronisieren on this thread, so the line would only repaint after the
// run ends; processEvents shows each text at once, but it also lets clicks be handled mid-run,
// which is why setRunning disables the controls and m_laeuft is checked.
void Form_Newsletter_Aktu::status(const QString &text)
{
    TB_Status->setText(text);
    QApplication::processEvents();
}

// Disables both buttons and the three rule options so that no second run and no change of rule can
// start from events handled during status updates. Each setOverrideCursor must be paired with the
// restore from the next call with false, so calls have to alternate true, false.
void Form_Newsletter_Aktu::setRunning(bool running)
{
    m_laeuft = running;
    for (QWidget *w : std::initializer_list<QWidget *>{Cbt_Aktualisieren, Cbt_Abbrechen, m_optionen.ersetzen,
                                                       m_optionen.behalten, m_optionen.duplikate})
        w->setEnabled(!running);
    if (running)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Form_Newsletter_Aktu::synchronisieren()
{
    // Guards against a second run entered through the processEvents in status.
    if (m_laeuft)
        return;
    // Read before the controls are locked; the rule stays fixed for the whole run.
    const Abgleich::Regel regel = m_optionen.regel();
    setRunning(true);
    const auto r = Synchronisation::ausfuehren(ProjectFolder::current(), regel, timeouts(),
                                               [this](const QString &t) { status(t); }, zufall());
    setRunning(false);
    // This message comes before the one for the ending, so a single run can show two boxes, e.g. a
    // warning and then the success text.
    if (!r.meldung.isEmpty())
        MessageService::exclamation(this, kMeldungstitel, r.meldung);
    using Synchronisation::Ende;
    switch (r.ende) {
    case Ende::Erfolg: {
        QString text = QStringLiteral("Der Vorgang wurde erfolgreich abgeschlossen.");
        // E.g. uebersprungen 3 appends a second line starting "3 unvollständige Eintragung(en)".
        if (r.uebersprungen > 0)
            text += QStringLiteral("\r\n%1 unvollständige Eintragung(en) ohne E-Mail-Adresse wurde(n) übersprungen.")
                        .arg(r.uebersprungen);
        MessageService::information(this, kMeldungstitel, text);
        // Only this ending closes the dialog; the others return and leave it open for a new try.
        accept();
        return;
    }
    case Ende::Unvollstaendig:
        status(kAbgebrochen);
        MessageService::exclamation(
            this, kMeldungstitel,
            r.fehlt == QStringLiteral("zevedo.ini")
                ? QStringLiteral("Die Server-Pfade des Newsletters fehlen in zevedo.ini.\r\n"
                                 "Bitte speichern Sie die Übertragungseinstellungen erneut!")
                : QStringLiteral("Die Datei %1 fehlt oder kann nicht gelesen werden.\r\n"
                                 "Es wurde nichts verändert.")
                      .arg(r.fehlt));
        return;
    // Here the box comes before the status text, while the other failure endings set the status
    // first.
    case Ende::KeineVerbindung:
        MessageService::exclamation(this, kMeldungstitel,
                                    QStringLiteral("Host nicht gefunden!\r\nBitte prüfen Sie, ob eine\r\n"
                                                   "Verbindung zum Internet besteht und\r\n"
                                                   "die Verbindungsdaten richtig sind!"));
        status(kAbgebrochen);
        return;
    // A cancelled run only sets the status line and shows no box of its own.
    case Ende::Abgebrochen:
        status(kAbgebrochen);
        return;
    case Ende::NichtGespeichert:
        status(kAbgebrochen);
        MessageService::exclamation(this, kMeldungstitel,
                                    QStringLiteral("Die Datei %1 kann nicht gespeichert werden!\r\n"
                                                   "Die Listen auf dem Server bleiben unverändert.")
                                        .arg(r.fehlt));
        return;
    case Ende::KeineIdMehr:
        status(kAbgebrochen);
        MessageService::exclamation(this, kMeldungstitel,
                                    keineAdressIdMehr()
                                        + QStringLiteral("\r\nDie neuen Eintragungen wurden nicht übernommen. "
                                                         "Die Listen auf dem Server bleiben unverändert."));
        return;
    case Ende::ListeVeraendert:
        status(kAbgebrochen);
        MessageService::exclamation(this, kMeldungstitel,
                                    QStringLiteral("Eine Liste auf dem Server wurde während der Synchronisation "
                                                   "verändert\r\nund nicht zurückgesetzt. Bitte synchronisieren "
                                                   "Sie erneut!"));
        return;
    }
}

} // namespace vcm
