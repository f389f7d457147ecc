#include "shell/ui/TwipsLayout.h"

#include "common/Numbers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>

namespace vcm::TwipsLayout {

int px(int twips)
{
    return int(std::lround(twips / double(Numbers::kTwipsPerPixel)));
}

void place(QWidget *w, int left, int top, int width, int height)
{
    if (width < 0 || height < 0)
        return;
    w->setGeometry(px(left), px(top), px(width), px(height));
}

void fitCaption(QAbstractButton *button)
{
    // The room the style leaves for the caption on the button's face.
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.rect = button->rect();
    opt.text = button->text();
    if (auto *push = qobject_cast<QPushButton *>(button); push && (push->autoDefault() || push->isDefault()))
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width();

    // Start from the font the button would have by itself, so that a wider button gets it back.
    QFont font = button->parentWidget() ? button->parentWidget()->font() : QApplication::font(button);
    const QString text = QString(button->text()).remove(QLatin1Char('&'));
    if (room <= 0 || font.pointSizeF() <= 0 || QFontMetrics(font).horizontalAdvance(text) <= room) {
        if (button->testAttribute(Qt::WA_SetFont))
            button->setFont(QFont());
        return;
    }
    const qreal smallest = font.pointSizeF() * 0.7;
    while (font.pointSizeF() - 0.25 >= smallest && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    if (button->font() != font)
        button->setFont(font);
}

} // namespace vcm::TwipsLayout
