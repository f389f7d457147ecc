/*
 * Imports a ZIP archive into the current project folder. importieren() starts through begin() and
 * runs ProjektImport synchronously, asking about each file that already exists. When it finishes,
 * the listing, the extractor's messages and the file count are joined into one report, trimmed,
 * and appended together with a result line. After the busy state ends, a non-zero code and an
 * unreadable FTP password are each reported in a message box.
 */
#include "transfer/ui/Form_Datei_Import.h"

#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "transfer/archive/ProjectArchive.h"
#include "transfer/engine/TransferEngine.h"

#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vcm {

Form_Datei_Import::Form_Datei_Import(QWidget *parent)
    : ArchiveWindow({QStringLiteral("Form_Datei_Import"), QStringLiteral("Datei - Projektdaten importieren"),
                     QStringLiteral("Projektdaten importieren aus ZIP-Archiv"), QStringLiteral("Quelldatei:"),
                     QStringLiteral("Cbt_Importieren"), QStringLiteral("Importieren"), ArchiveDialogs::Mode::Open},
                    parent)
{
    // Courier New where it is installed, else the closest fixed-pitch font: the extractor's
    // listing is laid out in columns.
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    m_status->setFont(courier);

    connect(m_action, &QPushButton::clicked, this, &Form_Datei_Import::importieren);
}

void Form_Datei_Import::importieren()
{
    if (!begin(QStringLiteral("Name der Quelldatei fehlt!\nImportieren abgebrochen!")))
        return;
    ProjektImport extractor;
    // Yes overwrites this file, Cancel answers "no" for this and all later files, and No or any
    // other answer skips only this file.
    extractor.askOverwrite = [this](const QString &name) {
        MessageService::Message m;
        m.title = QStringLiteral("Vellumora UnZip - File Already Exists!");
        m.text = QStringLiteral("Overwrite ") + name + QLatin1Char('?');
        m.buttons = MessageService::Buttons::YesNoCancel;
        m.icon = MessageService::Icon::Exclamation;
        m.defaultAnswer = MessageService::Answer::Yes;
        switch (MessageService::show(this, m)) {
        case MessageService::Answer::Yes: return ProjektImport::Overwrite::Yes;
        case MessageService::Answer::Cancel: return ProjektImport::Overwrite::NoToAll;
        default: return ProjektImport::Overwrite::No;
        }
    };
    // Closing stays refused, but the window repaints and answers while a large file is
    // extracted.
    extractor.pumpEvents = TransferEngine::eventPump();
    const ProjektImport::Result r = extractor.run(ProjectFolder::current().root(), m_datei->text());

    QString report = r.listing.join(QLatin1Char('\n'));
    if (!r.messages.isEmpty())
        report += QStringLiteral("\nuZipInfo is:\n") + r.messages.join(QLatin1Char('\n'));
    // The count line appears only when files were extracted.
    if (r.files > 0)
        report += QStringLiteral("\nNumber Of Files:  ") + QString::number(r.files);
    // Keeps the end of the report. For example, 20000 characters lose their first 5000.
    if (report.size() > ArchiveDialogs::kStatusLimit)
        report = report.right(ArchiveDialogs::kStatusLimit);
    QString end = r.ok ? QStringLiteral("Importieren abgeschlossen!") : QStringLiteral("Importieren abgebrochen!");
    // The listing above names what had been extracted; none of it reached the project.
    if (!r.ok && r.unchanged)
        end += QStringLiteral("\nDie Projektdaten sind unverändert.");
    ArchiveDialogs::appendText(m_status, report + QLatin1Char('\n') + end);
    // Busy ends before the message boxes, so they appear with the normal cursor and a window that
    // can be closed.
    setBusy(false);

    const QString title = QStringLiteral("Projektdaten importieren");
    // A non-zero code is shown as a bare number under the window's title.
    if (r.code != 0) {
        MessageService::Message m;
        m.title = title;
        m.text = QString::number(r.code);
        MessageService::show(this, m);
    }
    if (r.passwordUnreadable)
        MessageService::information(
            this, title,
            QStringLiteral("Das FTP-Passwort der importierten Transfereinstellungen kann auf diesem Computer nicht "
                           "entschlüsselt werden.\nBitte geben Sie es unter \"Einstellungen - Transfermanager\" "
                           "erneut ein."));
}

} // namespace vcm
