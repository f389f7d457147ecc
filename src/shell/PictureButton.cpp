/*
 * Paints a button from three pixmaps chosen by its state: pressed takes precedence over hover, and
 * hover over normal. The constructor fills a missing hover or pressed picture with the normal one.
 * Without any picture, the button fills a flat colour and draws its text. The enter and leave
 * events keep a hover flag and repaint, and paintEvent reads that flag together with isDown().
 */
#include "shell/PictureButton.h"

#include <QPainter>

namespace vcm {

PictureButton::PictureButton(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed, QWidget *parent)
    : QAbstractButton(parent), m_pics{normal, hover.isNull() ? normal : hover, pressed.isNull() ? normal : pressed}
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize PictureButton::sizeHint() const
{
    // The size follows the normal picture in device-independent pixels. Text-only buttons get the
    // text width plus 12, with a height of 20.
    if (!m_pics[0].isNull())
        return m_pics[0].deviceIndependentSize().toSize();
    return QSize(fontMetrics().horizontalAdvance(text()) + 12, 20);
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPixmap &pic = isDown() ? m_pics[2] : (m_hover ? m_pics[1] : m_pics[0]);
    if (!pic.isNull()) {
        // The picture is stretched to rect(), so a fixed size set by the owner wins over the
        // picture's own size.
        p.drawPixmap(rect(), pic);
    } else {
        p.fillRect(rect(), isDown() ? QColor(0xd0, 0xd8, 0xe8) : (m_hover ? QColor(0xe8, 0xee, 0xf8) : palette().button().color()));
        p.setPen(palette().buttonText().color());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        // The rectangle is one pixel smaller so the pen's right and bottom edges stay inside the
        // widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureButton::enterEvent(QEnterEvent *e)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(e);
}

void PictureButton::leaveEvent(QEvent *e)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(e);
}

} // namespace vcm
