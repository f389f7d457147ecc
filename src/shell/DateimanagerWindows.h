#pragma once

namespace vcm {

// Registers the file manager (child window) and the image editor (modal) it opens.
void registerDateimanagerWindows();

} // namespace vcm
