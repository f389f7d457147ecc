/*
 * Reads the newsletter settings and the standard text from the current project folder into a
 * dialog, and writes both back. The constructor builds the connection, proxy, sender and
 * standard-text groups, wires the shared settings buttons and ends with load(). fromControls()
 * collects the fields into one settings value that both testen() and uebernehmen() use, so a test
 * runs against the edited values even when they are unsaved. ok() closes the dialog only when
 * uebernehmen() has written both files.
 */
#include "newsletter/ui/Form_Newsletter_Einst.h"

#include "common/ProjectFolder.h"
#include "common/ui/ButtonFace.h"
#include "common/ui/LineEditFilter.h"
#include "common/ui/MessageService.h"
#include "common/ui/SettingsDialogRows.h"
#include "newsletter/core/NewsletterEinstellungen.h"
#include "newsletter/core/Newsletterdatei.h"
#include "newsletter/core/Versand.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vcm {

// A function-local static shared by every instance of the dialog, so limits set on it hold for
// each later test request.
InternetTimeouts &Form_Newsletter_Einst::timeouts()
{
    static InternetTimeouts t;
    return t;
}

Form_Newsletter_Einst::Form_Newsletter_Einst(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Newsletter_Einst"));
    setWindowTitle(QStringLiteral("Newsletter - Einstellungen"));

    auto *frameV = new QGroupBox(QStringLiteral("Verbindungsdaten"), this);
    frameV->setObjectName(QStringLiteral("Frame_Verbindungsdaten"));
    auto *fv = new QFormLayout(frameV);
    QLabel *portLabel = nullptr, *ckLabel = nullptr;
    // The label comes back through the out parameter only so that it can be greyed out together
    // with the field.
    m_port = SettingsDialogRows::addLine(frameV, fv, "TB_Port", "HTTP-Port:", &portLabel);
    // Shown and written back, not edited.
    m_port->setEnabled(false);
    portLabel->setEnabled(false);
    setButtonFace(m_port);
    m_ck = SettingsDialogRows::addLine(frameV, fv, "TB_CK_Adresse", "CK-Adresse:", &ckLabel);
    // Kept and written back, never shown.
    fv->setRowVisible(m_ck, false);
    m_nl = SettingsDialogRows::addLine(frameV, fv, "TB_NL_Adresse", "NL-Domain:");

    // The proxy group supplies the use, name and bypass controls that load() fills and
    // fromControls() reads back.
    m_proxy = ProxyFrame::create(this);

    auto *frameA = new QGroupBox(QStringLiteral("Absender (Email)"), this);
    frameA->setObjectName(QStringLiteral("Frame_Absender"));
    m_absender = new QLineEdit(frameA);
    m_absender->setObjectName(QStringLiteral("TB_Absender"));
    m_absender->setAccessibleName(frameA->title());
    auto *fa = new QVBoxLayout(frameA);
    fa->addWidget(m_absender);

    auto *frameS = new QGroupBox(QStringLiteral("Standardtext"), this);
    frameS->setObjectName(QStringLiteral("Frame_Standardtext"));
    m_standardtext = new QPlainTextEdit(frameS);
    m_standardtext->setObjectName(QStringLiteral("TB_Standardtext"));
    m_standardtext->setAccessibleName(frameS->title());
    // A fixed-width font without wrapping shows each stored line on one row, and Tab moves the
    // focus instead of inserting a tab character.
    m_standardtext->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_standardtext->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_standardtext->setTabChangesFocus(true);
    m_variabel = new QComboBox(frameS);
    m_variabel->setObjectName(QStringLiteral("CB_Variabel"));
    // The first entry is the resting state: load() and platzhalter() both set the combo back to
    // index 0 after use.
    m_variabel->addItems(Platzhalter::eintraegeStandardtext());
    m_variabel->setAccessibleName(QStringLiteral("Variabler Text"));
    auto *fs = new QVBoxLayout(frameS);
    fs->addWidget(m_variabel);
    fs->addWidget(m_standardtext, 1);

    auto *main = new QVBoxLayout(this);
    main->addWidget(frameV);
    main->addWidget(m_proxy.frame);
    main->addWidget(frameA);
    main->addWidget(frameS, 1);
    const SettingsDialogRows rows = SettingsDialogRows::addTo(this, main);
    m_status = rows.status;
    setButtonFace(m_status);

    // activated is emitted only for a choice by the user, even when the same entry is chosen
    // again, so the setCurrentIndex(0) calls do not trigger platzhalter() again.
    connect(m_variabel, &QComboBox::activated, this, &Form_Newsletter_Einst::platzhalter);
    connect(rows.testen, &QPushButton::clicked, this, &Form_Newsletter_Einst::testen);
    connect(rows.uebernehmen, &QPushButton::clicked, this, &Form_Newsletter_Einst::uebernehmen);
    connect(rows.ok, &QPushButton::clicked, this, &Form_Newsletter_Einst::ok);
    connect(rows.abbrechen, &QPushButton::clicked, this, &QDialog::reject);

    LineEditFilter::showValuesWhole(this);
    load();
    // Uses the layout's size hint, but never less than 460 by 560 pixels.
    resize(qMax(sizeHint().width(), 460), qMax(sizeHint().height(), 560));
}

void Form_Newsletter_Einst::load()
{
    const ProjectFolder &folder = ProjectFolder::current();
    const auto e = NewsletterEinstellungen::lesen(folder.path(NewsletterEinstellungen::kDatei));
    m_port->setText(e.httpPort);
    m_ck->setText(e.ckAdresse);
    m_nl->setText(e.nlAdresse);
    m_proxy.name->setText(e.proxyname);
    m_proxy.bypass->setText(e.proxybypass);
    m_absender->setText(e.absender);
    // The checkbox is derived from the stored proxy value; fromControls() writes it back as the
    // text "on" or "off".
    m_proxy.use->setChecked(e.proxyOn());
    // A standard text that cannot be read leaves the editor empty instead of failing the dialog.
    m_standardtext->setPlainText(
        Standardtext::lesen(folder.path(NewsletterEinstellungen::kStandardtext)).value_or(QString()));
    m_variabel->setCurrentIndex(0);
}

void Form_Newsletter_Einst::platzhalter(int index)
{
    const QString token = Platzhalter::token(Platzhalter::eintraegeStandardtext(), index);
    // The reset comes before the empty check, so entries without a token also put the combo back
    // to its first entry.
    m_variabel->setCurrentIndex(0);
    if (token.isEmpty())
        return;
    // The token is inserted at the editor's cursor, and the editor regains the focus, so typing
    // continues right after the token.
    m_standardtext->setFocus();
    m_standardtext->insertPlainText(token);
}

NewsletterEinstellungen Form_Newsletter_Einst::fromControls() const
{
    NewsletterEinstellungen e;
    e.httpPort = m_port->text();
    e.ckAdresse = m_ck->text();
    e.nlAdresse = m_nl->text();
    e.proxyserver = m_proxy.use->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    e.proxyname = m_proxy.name->text();
    e.proxybypass = m_proxy.bypass->text();
    e.absender = m_absender->text();
    return e;
}

void Form_Newsletter_Einst::testen()
{
    m_status->clear();
    // Repaints the cleared status before the request blocks, while mouse and key input stay
    // unprocessed.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const NewsletterEinstellungen e = fromControls();
    InternetSession session(e.httpOptionen(false, timeouts()));
    // The test goes to the NL domain as typed plus the test path; the trailing slash is added only
    // when saving.
    const auto answer = skriptAnfrage(session, e.nlAdresse + Versand::kTestPfad);
    // The status field shows "OK!" or "Fehler!", and the wait cursor is always reset afterwards.
    m_status->setText(istOk(answer) ? QStringLiteral("OK!") : QStringLiteral("Fehler!"));
    QApplication::restoreOverrideCursor();
}

bool Form_Newsletter_Einst::uebernehmen()
{
    NewsletterEinstellungen e = fromControls();
    // The normalised address goes back into the field, so the user sees the value that is saved.
    e.nlAdresse = NewsletterEinstellungen::mitSchraegstrich(e.nlAdresse);
    m_nl->setText(e.nlAdresse);
    const ProjectFolder &folder = ProjectFolder::current();
    QString error;
    // The settings file is written first; if it fails, the standard text is not tried, and a later
    // failure leaves the settings file already written.
    if (!e.schreiben(folder.path(NewsletterEinstellungen::kDatei), &error)) {
        MessageService::critical(this, windowTitle(),
                                 QStringLiteral("Die Datei zuzoruz.kiv konnte nicht gespeichert werden.\r\n") + error);
        return false;
    }
    if (!Standardtext::schreiben(folder.path(NewsletterEinstellungen::kStandardtext), m_standardtext->toPlainText(),
                                 &error)) {
        MessageService::critical(this, windowTitle(),
                                 QStringLiteral("Die Datei newsletterobt.kiv konnte nicht gespeichert werden.\r\n") + error);
        return false;
    }
    return true;
}

void Form_Newsletter_Einst::ok()
{
    // On failure the dialog stays open with the edits kept, after the error box has been shown.
    if (uebernehmen())
        accept();
}

} // namespace vcm
