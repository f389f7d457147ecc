/*
 * Lays out and draws the thumbnails of a vertical block list, where each row is kHeight pixels
 * tall below a kMargin top margin. A block's layout number from 0 to 4 picks one of the prebuilt
 * template pictures, in a darker variant for the current block or a lighter one for the others.
 * Layouts 1 to 4 also get the block's picture scaled into a fixed box. Helpers map rows to y
 * positions and back, and derive scroll bar state from the canvas and viewport heights.
 */
#include "structure/pages/Blockliste.h"

#include "common/Dateiauswahl.h"
#include "common/Numbers.h"

#include <QPainter>

namespace vcm::Blockliste {

int thumbnailTop(int i)
{
    return kMargin + kHeight * i;
}

int canvasHeight(int highestIndex)
{
    return thumbnailTop(highestIndex) + kHeight + kMargin;
}

int indexAt(int y, int count)
{
    if (y < kMargin)
        return -1;
    // Integer division maps every y inside a row to that row, so y = kMargin + 2 * kHeight falls
    // in row 2; a y past the last row gives -1.
    const int i = (y - kMargin) / kHeight;
    return i < count ? i : -1;
}

int layoutOf(const QString &bild, const QString &bildposition)
{
    // No picture, or the placeholder file, means layout 0 whatever the stored position; any
    // position outside 1 to 4 also gives 0.
    if (bild.isEmpty() || bild == QLatin1String("emptydatei.gif"))
        return 0;
    const int t = Numbers::toInt(bildposition);
    return t >= 1 && t <= 4 ? t : 0;
}

int currentLayout(bool noFile, const QString &aktuelleBildposition)
{
    if (noFile)
        return 0;
    const int t = Numbers::toInt(aktuelleBildposition);
    return t >= 1 && t <= 4 ? t : 0;
}

int templateIndex(int layout, bool current)
{
    // Current variants sit at indices 0 to 4 and the others at 5 to 9, so layout 3 not current
    // gives 8; an out-of-range layout falls back to 0.
    const int t = layout >= 0 && layout <= 4 ? layout : 0;
    return current ? t : t + 5;
}

std::optional<QPointF> boxOrigin(int position)
{
    // Top-left corner of the picture box for each layout, in thumbnail pixels; any other position
    // has no box.
    switch (position) {
    case 1: return QPointF(17, 17);
    case 2: return QPointF(113, 17);
    case 3: return QPointF(66, 17);
    case 4: return QPointF(66, 37);
    default: return std::nullopt;
    }
}

std::optional<QRectF> drawRect(const QSizeF &picture, int position)
{
    const auto origin = boxOrigin(position);
    double w = picture.width();
    double h = picture.height();
    if (!origin || w <= 0 || h <= 0)
        return std::nullopt;
    // Only shrinks, never enlarges: width is capped first, keeping the aspect ratio, then height
    // if still too tall. A picture of 2 * kBoxWidth by kBoxHeight becomes kBoxWidth by kBoxHeight
    // / 2.
    if (w > kBoxWidth || h > kBoxHeight) {
        if (w > kBoxWidth) {
            h = kBoxWidth * h / w;
            w = kBoxWidth;
        }
        if (h > kBoxHeight) {
            w = kBoxHeight * w / h;
            h = kBoxHeight;
        }
    }
    // The shrunk picture is centred inside the box.
    const double dx = (kBoxWidth - w) / 2;
    const double dy = (kBoxHeight - h) / 2;
    return QRectF(origin->x() + dx, origin->y() + dy, w, h);
}

QImage templatePicture(int index)
{
    // Index % 5 recovers the layout, so index 7 draws layout 2 in the light colours.
    const bool current = index >= 0 && index < 5;
    const int layout = index >= 0 && index < kTemplates ? index % 5 : 0;
    const QColor face = current ? QColor(165, 165, 165) : QColor(229, 229, 229);
    const QColor stroke = current ? QColor(111, 111, 111) : QColor(191, 191, 191);
    const QColor area = current ? QColor(136, 136, 136) : QColor(208, 208, 208);
    const QColor areaFrame = current ? QColor(60, 60, 60) : QColor(155, 155, 155);

    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(QRect(5, 5, kWidth - 10, kHeight - 10), face);
    // Only the current variant gets the dark two-pixel border.
    if (current) {
        const QColor dark(72, 72, 72);
        p.fillRect(QRect(2, 2, kWidth - 4, 2), dark);
        p.fillRect(QRect(2, kHeight - 4, kWidth - 4, 2), dark);
        p.fillRect(QRect(2, 2, 2, kHeight - 4), dark);
        p.fillRect(QRect(kWidth - 4, 2, 2, kHeight - 4), dark);
    }
    QRect box;
    if (const auto o = boxOrigin(layout))
        box = QRect(int(o->x()), int(o->y()), kBoxWidth, kBoxHeight);
    // Text strokes, left out beside the picture box.
    const QRect keepOut = box.isNull() ? QRect() : box.adjusted(-5, -4, 5, 4);
    // Strokes 1 pixel wide and 3 tall, every 2 pixels across and 10 down, imitate text; any stroke
    // touching the box widened by 5 sideways and 4 vertically is skipped.
    for (int y = 16; y + 3 <= kHeight - 16; y += 10)
        for (int x = 16; x <= 174; x += 2)
            if (keepOut.isNull() || !keepOut.intersects(QRect(x, y, 1, 3)))
                p.fillRect(QRect(x, y, 1, 3), stroke);
    // A one-pixel frame is filled first, then the box over it.
    if (!box.isNull()) {
        p.fillRect(box.adjusted(-1, -1, 1, 1), areaFrame);
        p.fillRect(box, area);
    }
    return img;
}

void ZeichneBlockbild(QImage &thumbnail, int position, const QImage &picture)
{
    if (picture.isNull() || thumbnail.isNull())
        return;
    const auto rect = drawRect(QSizeF(picture.size()), position);
    if (!rect)
        return;
    QPainter p(&thumbnail);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(*rect, picture);
}

QImage thumbnail(int layout, bool current, const QImage &picture)
{
    // Built once on the first call and shared; each thumbnail copies its template, so drawing a
    // picture never changes the cache.
    static const auto templates = [] {
        QList<QImage> t;
        for (int i = 0; i < kTemplates; ++i)
            t.append(templatePicture(i));
        return t;
    }();
    QImage img = templates.at(templateIndex(layout, current)).copy();
    if (layout >= 1 && layout <= 4)
        ZeichneBlockbild(img, layout, picture);
    return img;
}

QRectF fitRect(const QSizeF &picture, const QSizeF &box)
{
    // A picture without size becomes an empty rectangle at the box centre.
    if (picture.width() <= 0 || picture.height() <= 0)
        return QRectF(box.width() / 2, box.height() / 2, 0, 0);
    const QSizeF fitted = Dateiauswahl::fitPreview(picture, box);
    return QRectF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2, fitted.width(),
                  fitted.height());
}

ScrollState scrollRule(int canvasHeight, int viewportHeight, const ScrollState &now)
{
    ScrollState s = now;
    // Scrolling is on only when the canvas is taller than the viewport, and the value is clamped
    // to the new maximum: canvas 500, viewport 300 and value 250 give maximum 200 and value 200.
    if (canvasHeight > viewportHeight) {
        s.enabled = true;
        s.maximum = canvasHeight - viewportHeight;
        s.value = qMin(s.value, s.maximum);
    } else {
        s.enabled = false;
        s.maximum = 0;
        s.value = 0;
    }
    return s;
}

} // namespace vcm::Blockliste
