#pragma once

#include <functional>

class QMenu;

namespace vcm::ShellServices {

// The main window's context menu "&Optionen" (never in the menu bar). The page structure
// editor opens it over its page tree; while it opens, it mirrors the enabled state of the
// editor's nine page buttons and its items call the editor's page commands. Nullptr while
// there is no main window.
QMenu *popupOptionen();
void setPopupOptionen(QMenu *menu);

// Opens the file manager ("Form_DateiManager") as a child window. `area` 0..3 selects
// basis, download, galerie or newsletter\anhang in its area list (-1: none);
// `minSizeSkip` sets MinSizeSkip first, as every opener but the newsletter window does.
void openFileManager(int area, bool minSizeSkip);

// The HTML block editor's keyboard shortcut filter: the main window installs it when it
// loads and removes it when it closes. The editor's library provides the two functions.
void setKeyboardHookFunctions(std::function<void()> hook, std::function<void()> unhook);
void KeyboardHook();
void KeyboardUnhook();

} // namespace vcm::ShellServices
