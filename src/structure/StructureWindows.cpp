/*
 * Registers the page structure editor with the window registry as a child window, built by a
 * factory that receives the parent widget.
 */
#include "structure/StructureWindows.h"

#include "common/ui/WindowRegistry.h"
#include "structure/ui/Form_Struktureditor.h"

namespace vcm {

void registerStructureWindows()
{
    WindowRegistry::instance().registerWindow(QStringLiteral("Form_Struktureditor"), QStringLiteral("Seitenmanager"),
                                              WindowRegistry::Kind::Child,
                                              [](QWidget *parent) { return new Form_Struktureditor(parent); });
}

} // namespace vcm
