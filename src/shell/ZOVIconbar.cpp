/*
 * Lays out picture buttons in one row without margins or spacing, ahead of a trailing stretch, and
 * keeps their keys in order. Each button's click is passed on as ButtonClick with its key.
 */
#include "shell/ZOVIconbar.h"

#include "shell/PictureButton.h"

#include <QHBoxLayout>

namespace vcm {

ZOVIconbar::ZOVIconbar(QWidget *parent) : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

void ZOVIconbar::AddButton(const QString &key, const QPixmap &pic1, const QPixmap &pic2, const QPixmap &pic3,
                           int width, const QString &text)
{
    auto *b = new PictureButton(pic1, pic2, pic3, this);
    b->setObjectName(key);
    b->setText(text.isEmpty() ? key : text);
    b->setAccessibleName(text.isEmpty() ? key : text);
    b->setToolTip(text.isEmpty() ? key : text);
    // The height comes from the normal picture in device-independent pixels, or is 42 without a
    // picture; the width always comes from the caller.
    const int h = pic1.isNull() ? 42 : int(pic1.deviceIndependentSize().height());
    b->setFixedSize(width, h);
    // Before the trailing stretch: buttons stay left-aligned in the order added.
    m_layout->insertWidget(m_keys.size(), b);
    m_keys << key;
    connect(b, &QAbstractButton::clicked, this, [this, key] { emit ButtonClick(key); });
}

} // namespace vcm
