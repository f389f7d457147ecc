/*
 * Edits the current project's FTP transfer settings. load() fills the boxes from the project's
 * settings file when the window is built. testen() tries a connection with the values as typed,
 * uebernehmen() saves them, and ok() saves and then closes only if saving worked. A password that
 * could not be read on load sets m_passwordUnreadable; the first edit of the password box clears
 * it, and until then a test is refused with a hint.
 */
#include "transfer/ui/Form_Verbindung.h"

#include "common/ProjectFolder.h"
#include "common/ui/LineEditFilter.h"
#include "common/ui/MessageService.h"
#include "common/ui/SettingsDialogRows.h"
#include "transfer/engine/InternetSession.h"
#include "transfer/engine/TransferSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vcm {

Form_Verbindung::Form_Verbindung(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Verbindung"));
    setWindowTitle(QStringLiteral("Transfermanager - Einstellungen"));

    auto *frameV = new QGroupBox(QStringLiteral("Verbindungsdaten"), this);
    frameV->setObjectName(QStringLiteral("Frame_Verbindungsdaten"));
    auto *fv = new QFormLayout(frameV);
    // Each addLine() call adds a labelled row to the form and returns its line edit under the
    // given object name.
    m_port = SettingsDialogRows::addLine(frameV, fv, "TB_Port", "FTP-Port:");
    m_server = SettingsDialogRows::addLine(frameV, fv, "TB_Servername", "Servername:");
    m_user = SettingsDialogRows::addLine(frameV, fv, "TB_Benutzername", "Benutzername:");
    m_password = SettingsDialogRows::addLine(frameV, fv, "TB_Passwort", "Passwort:");
    m_password->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", whatever the style's own mask character is.
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    m_path = SettingsDialogRows::addLine(frameV, fv, "TB_Path", "Verzeichnis:");
    m_passiv = new QCheckBox(QStringLiteral("Passive Verbindung"), frameV);
    m_passiv->setObjectName(QStringLiteral("CB_Passiv"));
    fv->addRow(m_passiv);

    m_proxy = ProxyFrame::create(this);

    auto *frameI = new QGroupBox(QStringLiteral("Internetadresse"), this);
    frameI->setObjectName(QStringLiteral("Frame_Internetadresse"));
    m_adresse = new QLineEdit(frameI);
    m_adresse->setObjectName(QStringLiteral("TB_Internetadresse"));
    auto *fi = new QVBoxLayout(frameI);
    fi->addWidget(m_adresse);

    auto *main = new QVBoxLayout(this);
    main->addWidget(frameV);
    main->addWidget(m_proxy.frame);
    main->addWidget(frameI);
    // The shared bottom rows supply the status label and the Testen, Übernehmen, OK and Abbrechen
    // buttons.
    const SettingsDialogRows rows = SettingsDialogRows::addTo(this, main);
    m_status = rows.status;

    connect(rows.testen, &QPushButton::clicked, this, &Form_Verbindung::testen);
    connect(rows.uebernehmen, &QPushButton::clicked, this, &Form_Verbindung::uebernehmen);
    connect(rows.ok, &QPushButton::clicked, this, &Form_Verbindung::ok);
    connect(rows.abbrechen, &QPushButton::clicked, this, &QDialog::reject);

    // textEdited fires only for user input, not for setText() in load(), so loading never clears
    // the flag.
    connect(m_password, &QLineEdit::textEdited, this, [this] { m_passwordUnreadable = false; });

    // A stored value of any length is shown whole: a shortened one would be saved shortened.
    LineEditFilter::showValuesWhole(this);
    load();
    // Runs after the layout is set, so the layout's minimum width is known.
    fitTitle();
}

// Wide enough for the caption in a title bar (whose font is often bold) beside the window
// manager's icon and buttons, at any font size.
void Form_Verbindung::fitTitle()
{
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics fm(titleFont);
    // Window managers often draw titles larger than the dialog's own font: a fifth more,
    // plus room for the icon, three buttons and their spacing.
    const int wanted = fm.horizontalAdvance(windowTitle()) * 6 / 5 + 8 * fm.height();
    setMinimumWidth(qMax(layout() ? layout()->minimumSize().width() : 0, wanted));
    // The window only grows to fit; a wider one keeps its width.
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
}

void Form_Verbindung::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The base class runs first, so the new font is already in place when the width is measured.
    if (event->type() == QEvent::FontChange)
        fitTitle();
}

void Form_Verbindung::load()
{
    const auto c = TransferSettingsFile::readKiv(
        ProjectFolder::current().path(TransferSettingsFile::kKivName));
    if (!c)
        return; // no settings yet: empty boxes
    const TransferSettings &v = c->values;
    m_port->setText(v.port);
    m_server->setText(v.servername);
    m_user->setText(v.benutzername);
    m_password->setText(v.passwort);
    m_path->setText(v.verzeichnis);
    m_passiv->setChecked(v.passiv);
    m_proxy.use->setChecked(v.proxyserver);
    m_proxy.name->setText(v.proxyname);
    m_proxy.bypass->setText(v.proxybypass);
    m_adresse->setText(v.internetadresse);
    // Keeps the flag for testen(), and the status line asks for the password again.
    m_passwordUnreadable = c->passwordUnreadable;
    if (c->passwordUnreadable)
        m_status->setText(QStringLiteral("Passwort bitte neu eingeben!"));
}

TransferSettings Form_Verbindung::fromControls() const
{
    TransferSettings s;
    s.port = m_port->text();
    s.servername = m_server->text();
    s.benutzername = m_user->text();
    s.passwort = m_password->text();
    s.verzeichnis = m_path->text();
    s.passiv = m_passiv->isChecked();
    s.proxyserver = m_proxy.use->isChecked();
    s.proxyname = m_proxy.name->text();
    s.proxybypass = m_proxy.bypass->text();
    s.internetadresse = m_adresse->text();
    return s;
}

void Form_Verbindung::testen()
{
    m_status->clear();
    if (m_passwordUnreadable) {
        // The box is empty because the stored password belongs to another user account:
        // a test could only fail for a reason the user cannot see.
        m_status->setText(QStringLiteral("Fehler! Bitte geben Sie das Passwort neu ein."));
        return;
    }
    const TransferSettings s = fromControls();
    InternetOptions options;
    options.agent = QStringLiteral("ZEVEDO Control");
    // The proxy fields are passed either way; the access mode decides whether the session uses
    // them.
    options.zugriffsart = s.proxyserver ? Zugriffsart::Proxy : Zugriffsart::Direkt;
    options.proxyName = s.proxyname;
    options.proxyBypass = s.proxybypass;
    // Short timeouts keep the test from holding the wait cursor for long on an unreachable server.
    options.timeouts.connectSeconds = 15;
    options.timeouts.responseSeconds = 15;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    // When the port text gives no usable port, no connection is tried and the result is "Fehler!".
    if (const auto port = TransferSettingsFile::effectivePort(TransferSettingsFile::portNumber(s.port))) {
        InternetSession session(options);
        auto c = FtpConnection::connect(session, s.servername, *port, s.benutzername, s.passwort, s.passiv);
        // Only whether the connection was made matters, so it is closed at once.
        ok = c != nullptr;
        if (c)
            c->close();
        session.close();
    }
    m_status->setText(ok ? QStringLiteral("OK!") : QStringLiteral("Fehler!"));
    // No path between setOverrideCursor() and here returns early, so the cursor is always
    // restored.
    QApplication::restoreOverrideCursor();
}

bool Form_Verbindung::uebernehmen()
{
    // Normalised before fromControls() reads it, so the saved value and the one shown in the box
    // are the same.
    m_path->setText(TransferSettingsFile::normalisedFolder(m_path->text()));
    const auto r = TransferSettingsFile::save(ProjectFolder::current().root(), fromControls());
    if (!r.ok) {
        MessageService::critical(this, QStringLiteral("Transfermanager - Einstellungen"),
                                 QLatin1Char('"') + r.failedFile + QStringLiteral("\" kann nicht geschrieben werden!"));
        // Returning false keeps the dialog open when called from ok().
        return false;
    }
    // The save reports whether it emptied the transfer log; the user is told that the next update
    // transfers every file again.
    if (r.transferLogReset)
        MessageService::information(
            this, QStringLiteral("Transfermanager - Einstellungen"),
            QStringLiteral("Server, Port, Benutzername oder Verzeichnis wurden geändert.\n"
                           "Die Liste der übertragenen Dateien (kivfiles.log) wurde geleert:\n"
                           "Beim nächsten Aktualisieren werden alle Dateien neu übertragen."));
    return true;
}

void Form_Verbindung::ok()
{
    if (uebernehmen())
        accept();
}

} // namespace vcm
