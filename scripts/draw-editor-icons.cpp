// Draws the toolbar pictures of the HTML block editor (src/structure/zovedit/icons/*.png,
// 16 x 16 and @2x 32 x 32). They are drawn once and shipped as resources, so the running
// program needs no font for them. To draw them again:
//   g++ -std=c++20 -fPIC scripts/draw-editor-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw-icons
//   QT_QPA_PLATFORM=offscreen /tmp/draw-icons src/structure/zovedit/icons
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// Every icon draws with these colors: ink for strokes and letters, paper under outlines, blue for
// links and arrows, green for adding and red for removing or cutting.
const QColor ink(0x30, 0x30, 0x30);
const QColor paper(0xff, 0xff, 0xff);
const QColor blue(0x2a, 0x64, 0xb4);
const QColor green(0x2e, 0x8b, 0x2e);
const QColor red(0xc8, 0x28, 0x28);

// Round caps and joins give short strokes rounded ends instead of square ones at this small size.
QPen pen(const QColor &c, qreal w = 1.0)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// The text becomes a filled path rather than drawn text, so the glyph is a vector shape that
// scales cleanly with the painter for the @2x image.
void letter(QPainter &p, const QString &text, bool bold, bool italic, bool underline)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    f.setBold(bold);
    f.setItalic(italic);
    QPainterPath path;
    path.addText(0, 0, f, text);
    const QRectF r = path.boundingRect();
    // The path's bounding box is centred at x 8 and at y 8, or at y 7 when underlined, which lifts
    // the letter clear of the underline drawn at y 14.5.
    path.translate(8 - r.center().x(), (underline ? 7 : 8) - r.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(path);
    if (underline) {
        p.setPen(pen(ink, 1.2));
        p.drawLine(QPointF(3.5, 14.5), QPointF(12.5, 14.5));
    }
}

// Gray text lines start 3 below the top, repeat every 2.5 and stop 1.5 short of the bottom. For
// the copy icon's first page (top 1.5, bottom 11.5) this gives lines at 4.5, 7 and 9.5, because 12
// is not below 10.
void page(QPainter &p, const QRectF &r)
{
    p.setPen(pen(ink, 1));
    p.setBrush(paper);
    p.drawRect(r);
    p.setPen(pen(QColor(0x90, 0x90, 0x90), 1));
    for (qreal y = r.top() + 3; y < r.bottom() - 1.5; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// Draws a 3 x 3 table with a light blue header strip under its top edge. With the default corner
// (14.5, 14.5), a column is 13/3 wide and a row is 4 high. The inner lines therefore fall at x
// about 5.83 and 10.17 and at y 6.5 and 10.5.
void grid(QPainter &p, qreal right = 14.5, qreal bottom = 14.5)
{
    p.setPen(pen(ink, 1));
    p.setBrush(paper);
    p.drawRect(QRectF(1.5, 2.5, right - 1.5, bottom - 2.5));
    p.fillRect(QRectF(2, 3, right - 2.5, 3), QColor(0xb8, 0xcc, 0xe8));
    const qreal w = (right - 1.5) / 3, h = (bottom - 2.5) / 3;
    for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(1.5 + i * w, 2.5), QPointF(1.5 + i * w, bottom));
        p.drawLine(QPointF(1.5, 2.5 + i * h), QPointF(right, 2.5 + i * h));
    }
}

// The 7-unit disc sits in the lower right corner, centred at (12, 12). A white bar makes a minus
// sign, and for plus a crossing bar is added.
void badge(QPainter &p, bool plus, bool vertical)
{
    const QColor c = plus ? green : red;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
    p.setPen(pen(paper, 1.4));
    p.drawLine(QPointF(10.2, 12), QPointF(13.8, 12));
    if (plus)
        p.drawLine(QPointF(12, 10.2), QPointF(12, 13.8));
    Q_UNUSED(vertical);
}

// Alpha 110 of 255 lets the grid lines show through. The bands roughly cover the default grid's
// middle row (y 6.6 to 9.9) or middle column (x 5.9 to 9.2).
void highlightRow(QPainter &p, bool row, const QColor &c)
{
    QColor fill = c;
    fill.setAlpha(110);
    if (row)
        p.fillRect(QRectF(2, 6.6, 12, 3.3), fill);
    else
        p.fillRect(QRectF(5.9, 3, 3.3, 11), fill);
}

// Two rounded links overlap by one unit around the icon's centre. Rotating by -45 degrees (y
// points down) tilts them from lower left to upper right. Save and restore keep that turn out of
// later drawing.
void chain(QPainter &p)
{
    p.setPen(pen(blue, 1.8));
    p.setBrush(Qt::NoBrush);
    p.save();
    p.translate(8, 8);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-7, -2.5, 7.5, 5), 2.5, 2.5);
    p.drawRoundedRect(QRectF(-0.5, -2.5, 7.5, 5), 2.5, 2.5);
    p.restore();
}

// Only the left-pointing arrow is described. For the right one, translate and scale map each x to
// 16 - x, so redo is the exact mirror of undo.
void arrow(QPainter &p, bool left)
{
    p.save();
    if (!left) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    QPainterPath path;
    path.moveTo(4, 7);
    path.cubicTo(7, 3.5, 13.5, 4, 13.5, 9.5);
    path.cubicTo(13.5, 12, 12, 13.5, 10, 14);
    p.setPen(pen(blue, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    QPolygonF head{QPointF(1.5, 3.5), QPointF(7.5, 5.5), QPointF(2.5, 10)};
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPolygon(head);
    p.restore();
}

// The lines begin at x 6.5, leaving the left side for bullets or numerals. They share their y
// values with the bullets in liste_punkte.
void lines(QPainter &p)
{
    p.setPen(pen(ink, 1.4));
    for (qreal y : {3.5, 8.0, 12.5})
        p.drawLine(QPointF(6.5, y), QPointF(14.5, y));
}

// Each name is the base of the file names written by main. Each function draws in a 16 x 16 unit
// space whatever the output scale.
const std::pair<const char *, std::function<void(QPainter &)>> kIcons[] = {
    {"ausschneiden", [](QPainter &p) {
         p.setPen(pen(ink, 1.3));
         p.drawLine(QPointF(5, 1.5), QPointF(10.5, 10));
         p.drawLine(QPointF(11, 1.5), QPointF(5.5, 10));
         p.setPen(pen(red, 1.5));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(2, 10, 4.5, 4.5));
         p.drawEllipse(QRectF(9.5, 10, 4.5, 4.5));
     }},
    {"kopieren", [](QPainter &p) {
         page(p, QRectF(1.5, 1.5, 8, 10));
         page(p, QRectF(6.5, 4.5, 8, 10));
     }},
    {"einfuegen", [](QPainter &p) {
         p.setPen(pen(QColor(0x6b, 0x4a, 0x22), 1));
         p.setBrush(QColor(0xc8, 0x96, 0x50));
         p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
         p.setBrush(QColor(0x90, 0x90, 0x90));
         p.setPen(pen(ink, 1));
         p.drawRect(QRectF(4, 1, 5, 3));
         page(p, QRectF(6.5, 6.5, 8, 8));
     }},
    {"tags", [](QPainter &p) {
         // A pilcrow: a filled bowl on two stems.
         p.setPen(Qt::NoPen);
         p.setBrush(ink);
         QPainterPath bowl;
         bowl.moveTo(8, 2);
         // Starting at the top centre (8, 2), the arc sweeps 180 degrees through the left point
         // (3, 5.5) to (8, 9). Closing the path gives a half ellipse, the bowl, left of the stems.
         bowl.arcTo(QRectF(3, 2, 10, 7), 90, 180);
         bowl.closeSubpath();
         p.drawPath(bowl);
         p.setPen(pen(ink, 1.4));
         // The two stems and the bar from x 8 to 13.5 join at the top, where the bowl starts.
         p.drawLine(QPointF(8.3, 2), QPointF(8.3, 14.5));
         p.drawLine(QPointF(11.5, 2), QPointF(11.5, 14.5));
         p.drawLine(QPointF(8, 2), QPointF(13.5, 2));
     }},
    {"code", [](QPainter &p) {
         p.setPen(pen(blue, 1.6));
         p.setBrush(Qt::NoBrush);
         p.drawPolyline(QPolygonF{QPointF(5, 4), QPointF(1.5, 8), QPointF(5, 12)});
         p.drawPolyline(QPolygonF{QPointF(11, 4), QPointF(14.5, 8), QPointF(11, 12)});
         p.setPen(pen(ink, 1.4));
         p.drawLine(QPointF(9.5, 2.5), QPointF(6.5, 13.5));
     }},
    {"fett", [](QPainter &p) { letter(p, QStringLiteral("F"), true, false, false); }},
    {"kursiv", [](QPainter &p) { letter(p, QStringLiteral("K"), false, true, false); }},
    {"unterstrichen", [](QPainter &p) { letter(p, QStringLiteral("U"), false, false, true); }},
    {"link_einfuegen", [](QPainter &p) { chain(p); }},
    {"link_loeschen", [](QPainter &p) {
         chain(p);
         p.setPen(pen(red, 2));
         p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
         p.drawLine(QPointF(14.5, 9.5), QPointF(9.5, 14.5));
     }},
    {"tabelle", [](QPainter &p) { grid(p); }},
    {"zeile_einfuegen", [](QPainter &p) {
         grid(p);
         highlightRow(p, true, green);
         badge(p, true, false);
     }},
    {"spalte_einfuegen", [](QPainter &p) {
         grid(p);
         highlightRow(p, false, green);
         badge(p, true, true);
     }},
    {"zeile_loeschen", [](QPainter &p) {
         grid(p);
         highlightRow(p, true, red);
         badge(p, false, false);
     }},
    {"spalte_loeschen", [](QPainter &p) {
         grid(p);
         highlightRow(p, false, red);
         badge(p, false, true);
     }},
    {"liste_punkte", [](QPainter &p) {
         p.setPen(Qt::NoPen);
         p.setBrush(ink);
         for (qreal y : {3.5, 8.0, 12.5})
             p.drawEllipse(QPointF(3, y), 1.6, 1.6);
         lines(p);
     }},
    {"liste_nummern", [](QPainter &p) {
         // 1, 2, 3 as strokes.
         p.setPen(pen(ink, 1.1));
         // The 1, 2 and 3 each span x about 1.6 to 4. They sit in bands around the three text
         // lines' heights.
         p.drawLine(QPointF(3, 1.8), QPointF(3, 5.2));
         p.drawLine(QPointF(2, 2.6), QPointF(3, 1.8));
         p.drawPolyline(QPolygonF{QPointF(1.6, 6.6), QPointF(2.6, 6.2), QPointF(3.8, 6.8), QPointF(1.6, 9.6),
                                  QPointF(4, 9.6)});
         p.drawPolyline(QPolygonF{QPointF(1.6, 11), QPointF(3.8, 11), QPointF(2.6, 12.4), QPointF(3.9, 13.2),
                                  QPointF(2.8, 14.4), QPointF(1.6, 14)});
         lines(p);
     }},
    {"undo", [](QPainter &p) { arrow(p, true); }},
    {"redo", [](QPainter &p) { arrow(p, false); }},
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The output directory is the first argument, or the current directory when none is given.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    for (const auto &[name, draw] : kIcons) {
        for (int scale : {1, 2}) {
            // The transparent fill keeps every pixel the icon does not paint fully clear.
            QImage img(16 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            // Scaling by 2 makes the same 16-unit drawing fill 32 x 32. The @2x picture is thus
            // drawn anew from the vectors, not enlarged from the small one.
            p.scale(scale, scale);
            draw(p);
            // Ending the painter finishes drawing into the image before it is saved.
            p.end();
            const QString file = QString::fromLatin1(name) + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
            // The first failed save ends the run with status 1, leaving the files written before
            // it in place.
            if (!img.save(out.filePath(file)))
                return 1;
        }
    }
    // Status 0 means both sizes of every icon were saved.
    return 0;
}
