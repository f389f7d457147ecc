/*
 * A frameless, fixed-size splash window that deletes itself when closed. It refuses close requests
 * until unload() sets the flag, and it centres itself on its screen's available area whenever it
 * is shown.
 */
#include "shell/StartWindow.h"

#include <QCloseEvent>
#include <QScreen>

namespace vcm {

StartWindow::StartWindow(const QSize &size)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size);
}

void StartWindow::unload()
{
    m_unloading = true;
    close();
}

void StartWindow::closeEvent(QCloseEvent *event)
{
    if (m_unloading)
        event->accept();
    else
        event->ignore();
}

void StartWindow::showEvent(QShowEvent *event)
{
    if (QScreen *s = screen()) {
        const QRect a = s->availableGeometry();
        // Example: a 502 x 370 window on a 1920 x 1040 available area at the origin moves to (709,
        // 335).
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
    QWidget::showEvent(event);
}

} // namespace vcm
