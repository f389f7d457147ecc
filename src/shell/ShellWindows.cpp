/*
 * Registers the about window as modal under "Form_Info", with a factory that builds it for a given
 * parent, then lets the file manager code register its own windows.
 */
#include "shell/ShellWindows.h"

#include "common/ui/WindowRegistry.h"
#include "shell/DateimanagerWindows.h"
#include "shell/Form_Info.h"

namespace vcm {

void registerShellWindows()
{
    WindowRegistry::instance().registerWindow(QStringLiteral("Form_Info"), QStringLiteral("Info"),
                                              WindowRegistry::Kind::Modal,
                                              [](QWidget *parent) { return new Form_Info(parent); });
    registerDateimanagerWindows();
}

} // namespace vcm
