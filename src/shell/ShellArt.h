#pragma once

#include <QBrush>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QString>

namespace vcm::ShellArt {

// The shell's pictures, drawn in code at their fixed sizes.
QPixmap animationFrame(int number);          // 1..6, 592 x 182
QPixmap splashPicture();                      // 502 x 370
QPixmap aboutPicture();                       // 502 x 500, close button at (269, 465) 105 x 20
// One picture of an icon-bar button: `state` 1 normal, 2 under the pointer, 3 pressed; 42 high.
// It shows the command's menu icon at kIconbarPictureAt (one pixel lower right when pressed).
QPixmap iconbarPicture(const QString &key, int state, int width);
inline constexpr QPoint kIconbarPictureAt{8, 13};
// The menu icon an icon-bar button shares with its menu item, or -1.
int commandPictureIndex(const QString &key);
// Menu icon k (0..11), 16 x 16; magenta is transparent.
QPixmap menuIcon(int k);
// The program's window icon.
QIcon windowIcon();
// The main window's grey background behind the child windows.
QBrush backgroundBrush();

} // namespace vcm::ShellArt
