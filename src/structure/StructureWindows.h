#pragma once

namespace vcm {

// Registers the page structure editor "Form_Struktureditor" ("Seitenmanager").
void registerStructureWindows();

} // namespace vcm
