#pragma once

#include <QPixmap>
#include <QProxyStyle>
#include <QRect>
#include <QString>

class QPainter;

namespace vcm {

// The parts of a menu item's text "caption\tshortcut" as the menus draw them.
struct MenuItemText
{
    QString caption;   // without the mnemonic marks; "&&" stands for "&"
    QString underline; // the caption's characters before the mnemonic, then "_"; empty without one
    QString shortcut;  // after the TAB; empty without one
};
MenuItemText splitMenuText(const QString &text);

// Paints one item of the main window's drop-down menus into `rect`: white with a fading
// stripe at the left, or a framed highlight when selected; the caption at left + 34 with its
// mnemonic underlined, the shortcut at left + 173, the 16 x 16 icon at (left + 5, top + 4)
// (one pixel up and left when selected; magenta is transparent). A separator is a grey line.
// A disabled command is drawn with greyed text.
void paintMenuItem(QPainter &p, const QRect &rect, const QString &text, const QPixmap &icon, bool selected,
                   bool separator, bool enabled = true);

// The look of the main window's drop-down menus, over Fusion so that it is the same on every
// desktop: fixed item sizes, no menu margins, items painted by paintMenuItem.
class OwnerDrawnMenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    static constexpr int kItemWidth = 229;
    static constexpr int kItemHeight = 24;
    static constexpr int kSeparatorHeight = 3;

    OwnerDrawnMenuStyle();

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
};

} // namespace vcm
