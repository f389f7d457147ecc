/*
 * Builds a boxed frame from a one-pixel border, a fixed-height title strip and a content widget
 * that takes all remaining height. The title strip holds a stretching bold caption, followed by
 * picture buttons added later, so the buttons line up at its right end in the order added. Each
 * button reports its key through ButtonClick. The Inner* methods derive the content area's
 * geometry from the frame and title sizes.
 */
#include "shell/ZOVFrame.h"

#include "shell/PictureButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vcm {

ZOVFrame::ZOVFrame(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    auto *outer = new QVBoxLayout(this);
    // The one-pixel margin keeps the title and content inside the box line.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    m_title = new QWidget(this);
    m_title->setObjectName(QStringLiteral("ZOVFrameTitle"));
    m_title->setFixedHeight(kTitleHeight);
    m_title->setAutoFillBackground(true);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::Window, QColor(0x4a, 0x5d, 0x7e));
    pal.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(pal);
    m_titleLayout = new QHBoxLayout(m_title);
    m_titleLayout->setContentsMargins(6, 0, 2, 0);
    m_titleLayout->setSpacing(2);
    m_caption = new QLabel(m_title);
    QFont f = m_caption->font();
    f.setBold(true);
    m_caption->setFont(f);
    // Stretch 1 on the caption pushes every later button to the right end of the title.
    m_titleLayout->addWidget(m_caption, 1);
    outer->addWidget(m_title);

    m_content = new QWidget(this);
    outer->addWidget(m_content, 1);
}

QString ZOVFrame::Caption() const
{
    return m_caption->text();
}

void ZOVFrame::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    // The caption doubles as the frame's accessible name.
    setAccessibleName(caption);
}

void ZOVFrame::AddTitleButton(const QString &key, const QPixmap &pic1, const QPixmap &pic2, const QPixmap &pic3,
                              const QString &text)
{
    auto *b = new PictureButton(pic1, pic2, pic3, m_title);
    b->setObjectName(key);
    b->setToolTip(text);
    b->setAccessibleName(text.isEmpty() ? key : text);
    // Only buttons without a normal picture get text, which PictureButton paints on a flat fill.
    if (pic1.isNull())
        b->setText(text.isEmpty() ? key : text);
    // Four pixels shorter than the title strip, so a 20-pixel button fits in the 24-pixel title.
    b->setFixedHeight(kTitleHeight - 4);
    m_titleLayout->addWidget(b);
    // The key is captured by value, so each button reports its own key.
    connect(b, &QAbstractButton::clicked, this, [this, key] { emit ButtonClick(key); });
}

int ZOVFrame::InnerTop() const
{
    // Before layout, the title can still be 0 high, so kTitleHeight is used instead. The extra
    // pixel is the top border line, for example 24 + 1 = 25.
    return m_title->height() > 0 ? m_title->height() + 1 : kTitleHeight + 1;
}

int ZOVFrame::InnerWidth() const
{
    // Subtracts two pixels for the left and right border lines, never going below zero.
    return qMax(0, width() - 2);
}

int ZOVFrame::InnerHeight() const
{
    // Subtracts the top part and one pixel for the bottom border: a frame 200 pixels high gives
    // 200 - 25 - 1 = 174.
    return qMax(0, height() - InnerTop() - 1);
}

} // namespace vcm
