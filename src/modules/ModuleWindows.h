#pragma once

namespace vcm {

// Registers the content module windows that are built (imprint, terms, contact); they
// replace the shell's placeholders of the same names.
void registerModuleWindows();

} // namespace vcm
