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
    const bool imported = ProjektImport::recoverInterrupted(folder.root(), &problem);
    if (!imported)
        MessageService::critical(
            nullptr, QStringLiteral("Projektdaten importieren"),
            QStringLiteral("Ein abgebrochenes Importieren der Projektdaten konnte nicht rückgängig gemacht "
                           "werden.\n") + problem);
    PageFiles::recoverInterruptedSave(folder);
    return imported;
}

} // namespace vcm
