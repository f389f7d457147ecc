/*
 * Gives the main window's drop-down menus a fixed owner-drawn look on top of the Fusion style.
 * sizeFromContents gives every item the same size, and pixelMetric removes the menu margins so
 * items fill the panel. drawControl turns each menu item's style option into a paintMenuItem call.
 * paintMenuItem uses splitMenuText to separate the caption, the mnemonic position and the
 * shortcut, then paints the background, text and icon.
 */
#include "shell/OwnerDrawnMenuStyle.h"

#include "common/Numbers.h"

#include <QAction>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace vcm {
namespace {

const QColor kFrame(10, 36, 106);
const QColor kFill(178, 186, 208);
const QColor kSeparator(128, 128, 128);
const QColor kGreyText(128, 128, 128);
// Icon pixels with exactly this RGB, whatever their alpha, are made fully transparent in
// paintMenuItem.
const QColor kKey(255, 0, 255);

// A solid one-pixel frame and a solid fill, right and bottom edges excluded.
void drawRect(QPainter &p, int left, int top, int right, int bottom, const QColor &frame, const QColor &fill)
{
    // An empty or inverted rectangle paints nothing. A rectangle two pixels wide or high gets only
    // the frame colour, with no fill.
    if (right <= left || bottom <= top)
        return;
    p.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), frame);
    if (right - left > 2 && bottom - top > 2)
        p.fillRect(QRect(QPoint(left + 1, top + 1), QPoint(right - 2, bottom - 2)), fill);
}

} // namespace

MenuItemText splitMenuText(const QString &text)
{
    MenuItemText out;
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const QString raw = tab < 0 ? text : text.left(tab);
    // Only the first TAB splits the text: everything after it, including any further TAB, is the
    // shortcut.
    if (tab >= 0)
        out.shortcut = text.mid(tab + 1);
    bool mnemonicSeen = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('&')) {
            // "&&" becomes a literal "&" and never marks a mnemonic. For example, "A && B" gives
            // the caption "A & B".
            if (i + 1 < raw.size() && raw[i + 1] == QLatin1Char('&')) {
                out.caption += QLatin1Char('&');
                ++i;
                continue;
            }
            // Only the first single "&" followed by a character counts, and a trailing "&" is
            // simply dropped. For example, "T&icker" gives the caption "Ticker" and the underline
            // "T_".
            if (!mnemonicSeen && i + 1 < raw.size()) {
                mnemonicSeen = true;
                out.underline = out.caption + QLatin1Char('_');
            }
            continue;
        }
        out.caption += c;
    }
    return out;
}

void paintMenuItem(QPainter &p, const QRect &rect, const QString &text, const QPixmap &icon, bool selected,
                   bool separator, bool enabled)
{
    // Win32-style edges: right and bottom excluded.
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();

    p.save();
    p.setClipRect(rect);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBackgroundMode(Qt::TransparentMode);

    if (selected && !separator) {
        p.fillRect(rect, Qt::white);
        drawRect(p, left + 1, top + 1, right - 1, bottom, kFrame, kFill);
    } else {
        drawRect(p, left, top, right, bottom, Qt::white, Qt::white);
        // A 26-pixel stripe fades from white at x = 0. At x = 25, red is 255 minus the rounded
        // 43.27, which gives 212; green is 255 - 47 = 208; blue is 255 - 55 = 200.
        for (int x = 0; x <= 25; ++x) {
            const QColor c(255 - Numbers::roundHalfEven(x * 45 / 26.0), 255 - Numbers::roundHalfEven(x * 49 / 26.0),
                           255 - Numbers::roundHalfEven(x * 57 / 26.0));
            p.fillRect(QRect(left + x, top, 1, rect.height()), c);
        }
    }

    if (separator) {
        // The rectangle is one pixel high, so drawRect paints only its frame colour: a single grey
        // line at top + 2 starting 30 pixels in, clear of the stripe.
        drawRect(p, left + 30, top + 2, right, top + 3, kSeparator, kSeparator);
    } else {
        const MenuItemText parts = splitMenuText(text);
        // Centres a roughly 12-pixel line. For a 24-pixel item at top 0, y is 12 - 6 = 6, and the
        // baseline is 6 plus the font's ascent.
        const int y = Numbers::roundHalfEven((bottom - top) / 2.0 + top - 6);
        const QFontMetrics fm(p.font());
        const int baseline = y + fm.ascent();
        p.setPen(enabled ? QColor(Qt::black) : kGreyText);
        // The "_" goes where the caption's leading characters end, under the mnemonic; the
        // leading characters themselves are not drawn twice (smoothed glyphs would darken).
        if (!parts.underline.isEmpty())
            p.drawText(QPoint(left + 34 + fm.horizontalAdvance(parts.underline.chopped(1)), baseline),
                       QStringLiteral("_"));
        p.drawText(QPoint(left + 34, baseline), parts.caption);
        if (!parts.shortcut.isEmpty())
            p.drawText(QPoint(left + 173, baseline), parts.shortcut);
    }

    if (!icon.isNull() && !separator) {
        // The key colour stays transparent whether or not the picture brings its own mask.
        QImage img = icon.toImage().convertToFormat(QImage::Format_ARGB32);
        // Icons of any other size are stretched to 16 × 16 so that the fixed offsets below fit.
        if (img.size() != QSize(16, 16))
            img = img.scaled(16, 16);
        for (int yy = 0; yy < img.height(); ++yy) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(yy));
            for (int xx = 0; xx < img.width(); ++xx)
                if ((line[xx] & 0x00ffffffu) == (kKey.rgb() & 0x00ffffffu))
                    line[xx] = 0;
        }
        // When selected, the icon shifts one pixel up and left, onto the highlight frame drawn
        // inside the item's edges.
        const int s = selected ? 1 : 0;
        p.drawImage(QPoint(left + 5 - s, top + 4 - s), img);
    }
    p.restore();
}

OwnerDrawnMenuStyle::OwnerDrawnMenuStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QSize OwnerDrawnMenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                            const QWidget *widget) const
{
    if (type == CT_MenuItem) {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        const bool separator = item && item->menuItemType == QStyleOptionMenuItem::Separator;
        // The menu adds a column as wide as its widest shortcut text to every item; the item
        // keeps its fixed width by giving that column back.
        int shortcutColumn = 0;
        if (widget) {
            const QFontMetrics fm = widget->fontMetrics();
            for (const QAction *a : widget->actions()) {
                if (!a->isVisible() || a->isSeparator())
                    continue;
                const QString text = a->text();
                const qsizetype tab = text.indexOf(QLatin1Char('\t'));
                if (tab >= 0)
                    shortcutColumn = qMax(shortcutColumn, fm.horizontalAdvance(text.mid(tab + 1)));
                else if (!a->shortcut().isEmpty())
                    shortcutColumn =
                        qMax(shortcutColumn, fm.horizontalAdvance(a->shortcut().toString(QKeySequence::NativeText)));
            }
        }
        // For example, if the widest shortcut is 50 pixels, the item reports 179, and the menu's
        // added 50-pixel column brings it back to 229. Separators are 3 pixels high.
        return QSize(kItemWidth - shortcutColumn, separator ? kSeparatorHeight : kItemHeight);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void OwnerDrawnMenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                      const QWidget *widget) const
{
    if (element == CE_MenuItem) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
            const bool enabled = item->state & State_Enabled;
            const bool selected = (item->state & State_Selected) && !separator;
            const QPixmap icon =
                item->icon.isNull() ? QPixmap() : item->icon.pixmap(16, 16, enabled ? QIcon::Normal : QIcon::Disabled);
            paintMenuItem(*painter, item->rect, item->text, icon, selected, separator, enabled);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int OwnerDrawnMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    // With zero panel width and margins, items start at the menu's edge, which the fixed offsets
    // in paintMenuItem assume.
    case PM_MenuPanelWidth:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuDesktopFrameWidth:
        return 0;
    case PM_SmallIconSize:
        return 16;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int OwnerDrawnMenuStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                   QStyleHintReturn *returnData) const
{
    // Mnemonic underlines are reported as always shown, independent of the platform's keyboard-cue
    // setting.
    if (hint == SH_UnderlineShortcut)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace vcm
