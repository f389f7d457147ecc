/*
 * Draws the shell's pictures in code at fixed sizes instead of loading image files. The start and
 * about cards share one gradient-and-stripes background and one two-line title. Icon-bar pictures
 * reuse the 16 x 16 menu icons through a key-to-index table, so a command's button and its menu
 * item show the same drawing. Menu icons are painted on a magenta ground that is then masked out.
 * The window icon and the background brush are drawn on their own.
 */
#include "shell/ShellArt.h"

#include <QBitmap>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace vcm::ShellArt {
namespace {

const QColor kBlue(0x2f, 0x4f, 0x7f);
const QColor kAccent(0xe0, 0x8a, 0x1e);

// Draws a bold title at pixel size `size` and a subtitle at 11/20 of that size, size + 6 pixels
// lower. For size 40, the subtitle is 22 pixels high and starts 46 pixels below the top of r.
void drawTitle(QPainter &p, const QRect &r, int size)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(size);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Vellumora"));
    f.setBold(false);
    f.setPixelSize(size * 11 / 20);
    p.setFont(f);
    p.drawText(r.adjusted(0, size + 6, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Content Management"));
}

// Draws text in one pixel size and colour, left-aligned and vertically centred by default; callers
// pass word wrap for longer text.
void drawLine(QPainter &p, const QRect &r, int pixelSize, const QColor &colour, const QString &text,
              int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

// Fills a diagonal gradient from a darker to a lighter shade of the base colour, crossed by faint
// white 45-degree stripes every 18 pixels.
QPixmap gradientCard(int w, int h)
{
    QPixmap pm(w, h);
    QPainter p(&pm);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, kBlue.darker(130));
    g.setColorAt(1, kBlue.lighter(140));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    // Starting at x = -h lets stripes that begin left of the card still reach its top edge, so the
    // top-left corner is striped too. Each line runs from (x, h) up to (x + h, 0).
    for (int x = -h; x < w; x += 18)
        p.drawLine(x, h, x + h, 0);
    return pm;
}

} // namespace

// Frame `number` lights the matching one of six dots; a number outside 1..6 lights none. Dots sit
// at x = 380 + i * 28, so in frame 3 the lit dot is at (464, 150) with radius 8, and the others
// have radius 5.
QPixmap animationFrame(int number)
{
    QPixmap pm = gradientCard(592, 182);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawTitle(p, QRect(28, 30, 400, 120), 40);
    // Six dots, the current one lit: a simple "working" animation.
    for (int i = 1; i <= 6; ++i) {
        const bool lit = i == number;
        p.setBrush(lit ? kAccent : QColor(255, 255, 255, 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(380 + i * 28, 150), lit ? 8 : 5, lit ? 8 : 5);
    }
    // The status line spans x 28..358, so it stays clear of the first dot, which starts at x 400.
    drawLine(p, QRect(28, 140, 330, 24), 13, Qt::white, QStringLiteral("Erster Start – das Projekt wird eingerichtet …"));
    return pm;
}

QPixmap splashPicture()
{
    QPixmap pm = gradientCard(502, 370);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawTitle(p, QRect(40, 120, 420, 140), 48);
    drawLine(p, QRect(40, 320, 420, 24), 12, QColor(255, 255, 255, 200), QStringLiteral("Inhalte pflegen und veröffentlichen"));
    return pm;
}

// The about card holds the title, a word-wrapped feature list in a 420 x 200 box, and a drawn OK
// button. Moving that button also means moving the window's close area.
QPixmap aboutPicture()
{
    QPixmap pm = gradientCard(502, 500);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawTitle(p, QRect(40, 60, 420, 140), 44);
    drawLine(p, QRect(40, 200, 420, 200), 13, Qt::white,
             QStringLiteral("Seiten, Galerie, Downloads, Termine, Ticker, Kontakt, Impressum, AGB's, "
                            "Benutzer, Bestellschein und Newsletter pflegen und per FTP veröffentlichen."),
             Qt::AlignLeft | Qt::TextWordWrap);
    // The close button; the window's transparent close area lies exactly over it.
    const QRect ok(269, 465, 105, 20);
    p.setBrush(QColor(0xf0, 0xf0, 0xf0));
    p.setPen(QColor(0x40, 0x40, 0x40));
    // The outline is one pixel smaller than ok so the pen's right and bottom edges fall inside the
    // 105 x 20 area.
    p.drawRoundedRect(ok.adjusted(0, 0, -1, -1), 3, 3);
    p.setPen(Qt::black);
    p.drawText(ok, Qt::AlignCenter, QStringLiteral("OK"));
    return pm;
}

// Maps an icon-bar key to its menu icon number. Unknown keys give -1, and iconbarPicture then
// draws no picture. The table is built once, on the first call.
int commandPictureIndex(const QString &key)
{
    static const QHash<QString, int> index = {{QStringLiteral("Seitenmanager"), 7},   {QStringLiteral("Dateimanager"), 1},
                                              {QStringLiteral("Transfermanager"), 10}, {QStringLiteral("Import"), 5},
                                              {QStringLiteral("Export"), 3},           {QStringLiteral("Browser"), 11}};
    return index.value(key, -1);
}

// States above 1 add a rounded panel behind the picture, lighter for 2 than for 3; any state up to
// 1 leaves the plain white ground. The 16-pixel picture at y 13 is centred in the 42-pixel height
// (13 + 8 = 21). The text starts at x 30, clear of the picture, and is clipped to width - 31.
QPixmap iconbarPicture(const QString &key, int state, int width)
{
    QPixmap pm(width, 42);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (state > 1) {
        p.setBrush(state == 2 ? QColor(0xe8, 0xef, 0xfa) : QColor(0xc8, 0xd6, 0xee));
        p.setPen(QColor(0x9a, 0xb0, 0xd6));
        // The 1.5-pixel inset puts the antialiased one-pixel border on whole pixels.
        p.drawRoundedRect(QRectF(1.5, 2.5, width - 3, 37), 4, 4);
    }
    // The command's own picture, the same as in its menu item, then the key as text.
    const int k = commandPictureIndex(key);
    if (k >= 0)
        p.drawPixmap(kIconbarPictureAt + QPoint(state == 3 ? 1 : 0, state == 3 ? 1 : 0), menuIcon(k));
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(QColor(0x20, 0x30, 0x50));
    p.drawText(QRect(30, 0, width - 31, 42), Qt::AlignLeft | Qt::AlignVCenter, key);
    return pm;
}

QPixmap menuIcon(int k)
{
    QPixmap pm(16, 16);
    pm.fill(QColor(255, 0, 255));
    QPainter p(&pm);
    // Crisp pixels: blended edges would leave a pink fringe around the transparent key colour.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(0x2f, 0x3f, 0x5f);
    const QColor paper(0xfb, 0xfb, 0xf4);
    const QColor blue(0x3a, 0x78, 0xc8);
    const QColor green(0x3c, 0x9a, 0x4a);
    const QColor yellow(0xf0, 0xc0, 0x40);
    const QColor red(0xc8, 0x3c, 0x32);
    // Pointing up, the head rows run from y to y + 3 with widths 1, 3, 5 and 7, then a 3-pixel
    // shaft follows; `down` flips the head upward from the tip. Example: arrow(green, 8, 10, true)
    // fills rows 10 to 7 and a shaft at x 7..9, y 3..7. The lambda leaves the pen off and the
    // brush set to c, so later drawing must set both again.
    auto arrow = [&p](const QColor &c, int x, int y, bool down) {
        // A 7-pixel wide arrow whose tip is at (x, y).
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const int d = down ? -1 : 1;
        p.drawRect(QRect(x - 1, down ? y - 7 : y + 3, 3, 5));
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRect(x - i, y + d * i, 2 * i + 1, 1));
    };
    switch (k) {
    case 0: // Benutzerverwaltung: two people
        p.setPen(ink);
        p.setBrush(QColor(0x8a, 0xa8, 0xd8));
        p.drawEllipse(QRect(8, 1, 5, 5));
        p.drawRect(QRect(7, 7, 7, 7));
        p.setBrush(blue);
        p.drawEllipse(QRect(3, 3, 5, 5));
        p.drawRect(QRect(2, 9, 7, 6));
        break;
    case 1: // Dateimanager: a folder
        p.setPen(QColor(0x9a, 0x70, 0x10));
        p.setBrush(QColor(0xe8, 0xb0, 0x30));
        p.drawRect(QRect(1, 3, 6, 3));
        p.setBrush(yellow);
        p.drawRect(QRect(1, 5, 14, 9));
        break;
    case 2: // Download: an arrow down onto a tray
        arrow(green, 8, 10, true);
        p.setPen(ink);
        p.setBrush(Qt::NoBrush);
        p.drawLine(1, 10, 1, 14);
        p.drawLine(1, 14, 14, 14);
        p.drawLine(14, 14, 14, 10);
        break;
    case 3: // Projektdaten exportieren: a box, an arrow leaving it upwards
        p.setPen(ink);
        p.setBrush(QColor(0xd8, 0xb8, 0x88));
        p.drawRect(QRect(1, 8, 13, 6));
        arrow(red, 8, 0, false);
        break;
    case 4: // Galerie: a picture with a hill and the sun
        p.setPen(ink);
        p.setBrush(QColor(0xb8, 0xdc, 0xf8));
        p.drawRect(QRect(1, 2, 13, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(yellow);
        p.drawRect(QRect(10, 4, 3, 3));
        p.setBrush(green);
        p.drawPolygon(QPolygon({QPoint(2, 13), QPoint(6, 7), QPoint(10, 13)}));
        break;
    case 5: // Projektdaten importieren: an arrow going down into a box
        p.setPen(ink);
        p.setBrush(QColor(0xd8, 0xb8, 0x88));
        p.drawRect(QRect(1, 8, 13, 6));
        arrow(green, 8, 9, true);
        break;
    case 6: // Newsletter: an envelope
        p.setPen(ink);
        p.setBrush(paper);
        p.drawRect(QRect(1, 3, 13, 10));
        p.drawLine(1, 3, 8, 9);
        p.drawLine(14, 3, 8, 9);
        break;
    case 7: // Seitenmanager: a page with text lines
        p.setPen(ink);
        p.setBrush(paper);
        p.drawRect(QRect(3, 1, 10, 13));
        p.setPen(blue);
        for (int y = 4; y <= 11; y += 2)
            p.drawLine(5, y, y == 11 ? 8 : 11, y);
        break;
    case 8: // Termine: a calendar leaf
        p.setPen(ink);
        p.setBrush(paper);
        p.drawRect(QRect(1, 2, 13, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawRect(QRect(2, 3, 12, 3));
        p.setBrush(ink);
        // Draws a grid of three rows (y 8, 10, 12) by three columns (x 3, 6, 9) of two-pixel
        // marks.
        for (int y = 8; y <= 12; y += 2)
            for (int x = 3; x <= 11; x += 3)
                p.drawRect(QRect(x, y, 2, 1));
        break;
    case 9: // Ticker: a running text band
        p.setPen(ink);
        p.setBrush(QColor(0x20, 0x28, 0x38));
        p.drawRect(QRect(0, 4, 15, 7));
        p.setPen(yellow);
        p.drawLine(2, 7, 6, 7);
        p.drawLine(8, 7, 12, 7);
        arrow(QColor(0xe0, 0xe0, 0xe0), 8, 12, false);
        break;
    case 10: // Transfermanager: up and down arrows between computer and server
        arrow(blue, 4, 1, false);
        arrow(green, 11, 14, true);
        p.setPen(ink);
        p.drawLine(4, 9, 4, 14);
        p.drawLine(11, 1, 11, 6);
        break;
    case 11: // Website öffnen, Browser: the globe
        p.setPen(ink);
        p.setBrush(QColor(0x9c, 0xcc, 0xf0));
        p.drawEllipse(QRect(1, 1, 13, 13));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(5, 1, 5, 13));
        p.drawLine(1, 7, 14, 7);
        p.drawLine(3, 4, 12, 4);
        p.drawLine(3, 11, 12, 11);
        break;
    default:
        break;
    }
    // Painting has to end before the mask is taken, since a pixmap cannot be masked while a
    // painter is active on it.
    p.end();
    pm.setMask(pm.createMaskFromColor(QColor(255, 0, 255)));
    return pm;
}

// Draws a rounded square in the base colour with a centred bold letter on a transparent ground, so
// the corners outside the rounding stay see-through.
QIcon windowIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("V"));
    p.end();
    return QIcon(pm);
}

// The brush tiles the pixmap, so the 8-pixel strip repeats sideways; below 4000 pixels, the tile
// starts over from the dark top. The grey reaches its middle tone at y 1000 and its lightest tone
// at the bottom.
QBrush backgroundBrush()
{
    // A 4000-pixel high strip, repeated sideways: the grey gradient without a 4000 x 4000 picture.
    QImage strip(8, 4000, QImage::Format_RGB32);
    QPainter p(&strip);
    QLinearGradient g(0, 0, 0, 4000);
    g.setColorAt(0, QColor(0x9a, 0x9a, 0x9a));
    g.setColorAt(0.25, QColor(0xd0, 0xd0, 0xd0));
    g.setColorAt(1, QColor(0xf2, 0xf2, 0xf2));
    p.fillRect(strip.rect(), g);
    p.end();
    return QBrush(QPixmap::fromImage(strip));
}

} // namespace vcm::ShellArt
