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
    // A save of the page files that can be neither completed nor undone leaves a new
    // basis.kiv beside an old produkt.kiv: said before anything publishes them.
    const QString pages = PageFiles::recoveryMessage(PageFiles::recoverInterruptedSave(folder));
    if (!pages.isEmpty())
        MessageService::critical(nullptr, QStringLiteral("Seitenmanager"), pages);
    return imported && pages.isEmpty();
}

} // namespace vcm
