/*
 * Paints the page tree's node pictures and drag pointers with QPainter rather than loading image
 * files. seitenIcon maps a picture number to a cached QIcon built by draw, which puts a page or
 * padlock shape together with an optional link arrow or module mark. dragCursor builds a fresh
 * cursor on each call.
 */
#include "structure/ui/PageIcons.h"

#include <QCursor>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace vcm {
namespace {

void drawPage(QPainter &p, const QColor &fill)
{
    p.setPen(fill.darker(160));
    p.setBrush(fill);
    // Page outline with its top-right corner cut off; the darker strokes below, at y 6, 9 and 12,
    // stand for three text lines.
    p.drawPolygon(QPolygon({QPoint(2, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 17), QPoint(2, 17)}));
    p.setPen(fill.darker(130));
    for (int y = 6; y <= 14; y += 3)
        p.drawLine(4, y, 11, y);
}

void drawPadlock(QPainter &p, const QColor &fill)
{
    p.setPen(QPen(fill.darker(170), 2));
    p.setBrush(Qt::NoBrush);
    // Angles count in sixteenths of a degree, so 0 to 180*16 draws the shackle as the upper half
    // of the ellipse.
    p.drawArc(QRect(4, 2, 8, 9), 0, 180 * 16);
    p.setPen(fill.darker(170));
    p.setBrush(fill);
    p.drawRect(2, 8, 12, 9);
}

void drawArrow(QPainter &p)
{
    p.setPen(QPen(QColor(20, 40, 160), 2));
    p.drawLine(6, 14, 13, 7);
    p.drawLine(13, 7, 9, 7);
    p.drawLine(13, 7, 13, 11);
}

void drawModule(QPainter &p)
{
    p.setPen(QColor(90, 50, 0));
    p.setBrush(QColor(250, 220, 80));
    p.drawRect(8, 10, 6, 6);
}

QPixmap draw(int image)
{
    QPixmap pm(16, 19);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (image == 13) {
        drawPage(p, QColor(150, 90, 190));
        p.setPen(QPen(QColor(90, 20, 120), 2));
        p.drawLine(1, 18, 14, 1);
        return pm;
    }
    if (image == 14) {
        drawPage(p, QColor(225, 205, 240));
        return pm;
    }
    // Numbers 1 to 12 decode into three flags. For example, 10 gives base 3, which means timed,
    // locked and kind 1: a grey padlock with the blue arrow.
    const int base = (image - 1) % 6;       // 0..5
    const bool timed = image >= 7;
    const bool locked = base % 2 == 1;
    const int kind = base / 2;              // 0 page, 1 link, 2 module
    QColor fill = kind == 1 ? QColor(90, 140, 230) : QColor(245, 160, 50);
    if (locked)
        fill = kind == 1 ? QColor(90, 140, 230) : QColor(160, 160, 160);
    if (timed)
        fill = QColor(205, 205, 205);
    if (locked)
        drawPadlock(p, fill);
    else
        drawPage(p, fill);
    if (kind == 1)
        drawArrow(p);
    else if (kind == 2)
        drawModule(p);
    return pm;
}

} // namespace

QIcon seitenIcon(int image)
{
    static QHash<int, QIcon> cache;
    // Out-of-range numbers fall back to picture 1, so the cache holds at most 14 entries and
    // paints each one once.
    if (image < 1 || image > 14)
        image = 1;
    auto it = cache.find(image);
    if (it == cache.end())
        it = cache.insert(image, QIcon(draw(image)));
    return *it;
}

QCursor dragCursor(int image)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, 14), QPoint(4, 10), QPoint(9, 10)}));
    // The hotspot is at the arrow tip in the top-left corner. Image 1 adds a red circle with a
    // stroke, 2 a flat line, and any other value the L shape.
    if (image == 1) {
        p.setPen(QPen(Qt::red, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(12, 12, 10, 10));
        p.drawLine(14, 20, 20, 14);
    } else {
        p.setPen(QPen(QColor(20, 90, 20), 2));
        if (image == 2) {
            p.drawLine(10, 20, 22, 20);
        } else {
            p.drawLine(12, 12, 12, 20);
            p.drawLine(12, 20, 22, 20);
        }
    }
    p.end();
    return QCursor(pm, 0, 0);
}

} // namespace vcm
