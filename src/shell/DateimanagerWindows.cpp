/*
 * Registers two windows by object name with their titles and kinds; each factory builds a new
 * window for the given parent, the file manager on ProjectFolder::current() read when the window
 * is created, not when it is registered, and the image editor on ImageFiles.
 */
#include "shell/DateimanagerWindows.h"

#include "common/ProjectFolder.h"
#include "common/ui/WindowRegistry.h"
#include "shell/filemanager/ImageFiles.h"
#include "shell/ui/Form_Bildbearbeitung.h"
#include "shell/ui/Form_DateiManager.h"

namespace vcm {

void registerDateimanagerWindows()
{
    auto &r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("Form_DateiManager"), QStringLiteral("Dateimanager"), WindowRegistry::Kind::Child,
                     [](QWidget *parent) -> QWidget * { return new Form_DateiManager(ProjectFolder::current(), parent); });
    r.registerWindow(QStringLiteral("Form_Bildbearbeitung"), QStringLiteral("Bildbearbeitung"),
                     WindowRegistry::Kind::Modal,
                     [](QWidget *parent) -> QWidget * { return new Form_Bildbearbeitung(ImageFiles, parent); });
}

} // namespace vcm
