/*
 * Exports the current project folder into the chosen ZIP file. exportieren() starts through
 * begin(), runs ProjektExport synchronously, appends each archiver message to the status box as it
 * comes, and keeps the UI painting through the engine's event pump. It then writes the return code
 * and a result line, and ends the busy state.
 */
#include "transfer/ui/Form_Datei_Export.h"

#include "common/ProjectFolder.h"
#include "transfer/archive/ProjectArchive.h"
#include "transfer/engine/TransferEngine.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vcm {

Form_Datei_Export::Form_Datei_Export(QWidget *parent)
    : ArchiveWindow({QStringLiteral("Form_Datei_Export"), QStringLiteral("Datei - Projektdaten exportieren"),
                     QStringLiteral("Projektdaten exportieren in ZIP-Archiv"), QStringLiteral("Zieldatei:"),
                     QStringLiteral("Cbt_Exportieren"), QStringLiteral("Exportieren"), ArchiveDialogs::Mode::Save},
                    parent)
{
    connect(m_action, &QPushButton::clicked, this, &Form_Datei_Export::exportieren);
}

void Form_Datei_Export::exportieren()
{
    if (!begin(QStringLiteral("Name der Zieldatei fehlt!\nExportieren abgebrochen!")))
        return;
    ProjektExport archiver;
    archiver.onMessage = [this](const QString &m) { ArchiveDialogs::appendMessage(m_status, m); };
    archiver.pumpEvents = TransferEngine::eventPump();
    const int code = archiver.run(ProjectFolder::current().root(), m_datei->text());
    // The space appears only before non-negative codes: 0 gives "Return code: 0", -1 gives "Return
    // code:-1".
    ArchiveDialogs::appendText(m_status, QStringLiteral("Return code:") + (code >= 0 ? QStringLiteral(" ") : QString()) +
                                             QString::number(code) + QStringLiteral("\n\n"));
    // Only code 0 counts as success.
    ArchiveDialogs::appendText(m_status, code == 0 ? QStringLiteral("Exportieren erfolgreich!")
                                                   : QStringLiteral("Exportieren abgebrochen!"));
    // Reached on every path after begin() returned true, which balances its setBusy(true).
    setBusy(false);
}

} // namespace vcm
