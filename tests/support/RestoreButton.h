#pragma once

// The middle one of the three window buttons that a maximised child window puts at the right
// end of the main window's menu bar: a click there restores the child window, as the user does.

#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

namespace vcm::test {

// Clicks the restore button of the maximised child window `sub` in `menuBar`; false if the
// menu bar shows no window buttons.
inline bool clickRestoreButton(QMenuBar *menuBar, QMdiSubWindow *sub)
{
    QWidget *buttons = menuBar->cornerWidget(Qt::TopRightCorner);
    if (!sub->isMaximized() || !buttons || !buttons->isVisible())
        return false;
    // Minimise, restore and close lie side by side with the same width.
    QTest::mouseClick(buttons, Qt::LeftButton, {}, buttons->rect().center());
    return true;
}

} // namespace vcm::test
