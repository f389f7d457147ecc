#pragma once

#include <QWidget>

#include <functional>

namespace vcm {

// Tells a child window of the main window each time it becomes the active child window
// after another child window was active. Qt also reports activation when the program loses
// and regains the focus, around modal windows and when the main window is disabled and
// enabled again: those are no change of the active child and are not passed on, so that a
// window that stores and reloads on activation cannot run into a loop.
namespace ChildActivation {

// `window` is the widget the window registry puts into a sub-window of the main window's
// MDI area (it may be put there after this call). The handler is dropped with the window.
void watch(QWidget *window, std::function<void()> onActivated);

} // namespace ChildActivation
} // namespace vcm
