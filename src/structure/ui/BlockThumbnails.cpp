/*
 * Holds one image per content block, paints each image into the slot that Blockliste computes for
 * its index, and reports a left click on a slot by that index. setCount resizes both the image
 * list and the widget itself; setPicture replaces one image and repaints only that slot.
 */
#include "structure/ui/BlockThumbnails.h"

#include "structure/pages/Blockliste.h"

#include <QMouseEvent>
#include <QPainter>

namespace vcm {

BlockThumbnails::BlockThumbnails(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PictureScroll"));
    setAutoFillBackground(true);
    setCount(1);
}

void BlockThumbnails::setCount(int count)
{
    // At least one slot always exists, so a count of 0 or below still gives one empty thumbnail.
    count = qMax(1, count);
    m_pictures.resize(count);
    // canvasHeight receives the last index, count - 1, not the count.
    resize(Blockliste::kWidth + 2 * Blockliste::kMargin, Blockliste::canvasHeight(count - 1));
    update();
}

void BlockThumbnails::setPicture(int index, const QImage &picture)
{
    if (index < 0 || index >= m_pictures.size())
        return;
    m_pictures[index] = picture;
    update(thumbnailRect(index));
}

QRect BlockThumbnails::thumbnailRect(int index) const
{
    return QRect(Blockliste::kMargin, Blockliste::thumbnailTop(index), Blockliste::kWidth, Blockliste::kHeight);
}

QSize BlockThumbnails::sizeHint() const
{
    return size();
}

void BlockThumbnails::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    for (int i = 0; i < m_pictures.size(); ++i) {
        const QRect r = thumbnailRect(i);
        // Only slots inside the repaint area are drawn; a null image leaves the background
        // showing.
        if (r.intersects(event->rect()) && !m_pictures[i].isNull())
            p.drawImage(r.topLeft(), m_pictures[i]);
    }
}

void BlockThumbnails::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int i = Blockliste::indexAt(pos.y(), count());
    // indexAt maps the y position to a slot; the rectangle check drops clicks that fall in the
    // margin beside a thumbnail.
    if (i >= 0 && thumbnailRect(i).contains(pos))
        emit clicked(i);
}

} // namespace vcm
