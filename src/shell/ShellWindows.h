#pragma once

namespace vcm {

// Registers the shell's own windows: the about window, the file manager and the image
// editor. The windows of the other areas are registered by their areas.
void registerShellWindows();

} // namespace vcm
