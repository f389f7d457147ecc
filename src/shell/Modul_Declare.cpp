/*
 * Prepares the start: the folder becomes the current project, the imprint and terms editors get
 * their window title, frame title and data file, and then either the splash window or, when
 * setup.kiv is not an ordinary file, the setup window is shown.
 */
#include "shell/Modul_Declare.h"

#include "common/EditorConfig.h"
#include "shell/Form_Setup.h"
#include "shell/Form_Startscreen.h"

#include <QFileInfo>

namespace vcm {

bool hasSetupMarker(const ProjectFolder &folder)
{
    return QFileInfo(folder.path(QStringLiteral("setup.kiv"))).isFile();
}

void Main(const ProjectFolder &folder)
{
    // Set before anything else, so the windows created below already see the new current project.
    ProjectFolder::setCurrent(folder);

    EditorConfig &imp = EditorConfig::impressum();
    imp.Fenstertitel = QStringLiteral("Impressum - Einstellungen");
    imp.Rahmentitel = QStringLiteral("Impressum");
    imp.Datendatei = folder.path(QStringLiteral("daten\\impressum.kiv"));

    EditorConfig &agb = EditorConfig::agb();
    agb.Fenstertitel = QStringLiteral("AGB's - Einstellungen");
    agb.Rahmentitel = QStringLiteral("AGB's");
    agb.Datendatei = folder.path(QStringLiteral("daten\\agb.kiv"));

    // Common controls need no initialisation here.
    if (hasSetupMarker(folder))
        (new Form_Startscreen(folder))->show();
    else
        (new Form_Setup(folder))->show();
}

} // namespace vcm
