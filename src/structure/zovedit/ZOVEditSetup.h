#pragma once

namespace vcm {

// Hands the HTML block editor's key filter to the shell, which installs it when the main
// window loads and removes it when the main window closes. Called once at start.
void registerZovEdit();

} // namespace vcm
