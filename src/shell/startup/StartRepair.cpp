#include "shell/startup/StartRepair.h"

#include "common/ui/MessageService.h"
#include "structure/pages/PageFiles.h"
#include "transfer/archive/ProjectArchive.h"

namespace vcm {

bool repairAtStart(const ProjectFolder &folder)
{
    // The import first: until it is undone, daten\ may be the archive's, and its old page
    // files with a save of their own cut short lie in the import's work folder.
    QString problem;
    bool busy = false;
    if (!ProjektImport::recoverInterrupted(folder.root(), &problem, {}, &busy)) {
        if (busy)
            MessageService::exclamation(
                nullptr, QStringLiteral("Projektdaten importieren"),
                QStringLiteral("Eine andere Instanz des Programms arbeitet gerade an diesem Projekt. Ein "
                               "abgebrochenes Importieren der Projektdaten wird beim nächsten Start "
                               "rückgängig gemacht."));
        else
            MessageService::critical(
                nullptr, QStringLiteral("Projektdaten importieren"),
                QStringLiteral("Ein abgebrochenes Importieren der Projektdaten konnte nicht rückgängig gemacht "
                               "werden.\n") + problem);
        // The daten\ in place may be the archive's: its page files are not the project's to repair.
        return false;
    }
    // A save of the page files that can be neither completed nor undone leaves a new
    // basis.kiv beside an old produkt.kiv: said before anything publishes them.
    const QString pages = PageFiles::recoveryMessage(PageFiles::recoverInterruptedSave(folder));
    if (!pages.isEmpty())
        MessageService::critical(nullptr, QStringLiteral("Seitenmanager"), pages);
    return pages.isEmpty();
}

} // namespace vcm
