#pragma once

namespace vcm {

// Registers the shell's own windows (about window) and a placeholder for every window of
// the other areas that is not built yet. The other areas register their real windows
// afterwards, which replaces the placeholders.
void registerShellWindows();

} // namespace vcm
