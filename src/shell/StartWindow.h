#pragma once

#include <QWidget>

namespace vcm {

// Base of the two borderless start windows: centred, no taskbar entry, and deaf to close
// requests from outside (Alt+F4 would otherwise stop their timers and leave the program
// without any window). They close themselves through unload().
class StartWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StartWindow(const QSize &size);

    // Closes and deletes the window.
    void unload();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_unloading = false;
};

} // namespace vcm
