// The content tab's rules without widgets: filling and storing a block, the block
// commands, and the thumbnail list's geometry, templates and scroll range.
#include "structure/pages/Blockliste.h"
#include "structure/pages/ContentRules.h"

#include <QTest>

using namespace vcm;

// Registers std::optional<QRectF> with Qt's type system. QTest::addColumn and QFETCH need this for
// the drawRect table's expected column, where an empty optional means no rectangle is expected.
Q_DECLARE_METATYPE(std::optional<QRectF>)

namespace {

// Starts from the defaults NeuerInhaltsblock gives for "7" and overrides only text, picture
// position and picture, so every other field keeps those defaults; position defaults to "1",
// picture to empty.
BlockRecord block(const QString &html, const QString &pos = "1", const QString &bild = "")
{
    BlockRecord b = NeuerInhaltsblock("7");
    b.TextHTML = html;
    b.Bildposition = pos;
    b.Bild = bild;
    return b;
}

// Collects each block's TextHTML in list order, so a block list can be compared as a short string
// list after a command reorders it.
QStringList htmls(const QList<BlockRecord> &blocks)
{
    QStringList out;
    for (const BlockRecord &b : blocks)
        out << b.TextHTML;
    return out;
}

QRgb at(const QImage &img, int x, int y)
{
    // Masking with 0xffffff drops the alpha byte of the ARGB value, so colour checks compare red,
    // green and blue only; the expected qRgb values are masked the same way.
    return img.pixel(x, y) & 0xffffff;
}

} // namespace

class ContentRulesTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs editor HTML with the single line that gets stored. Every line break becomes
    // one space: CR LF, a lone CR and a lone LF alike, so "a\r\nb\rc\nd" gives "a b c d". U+2029
    // counts as a break too. Breaks before and after the body are dropped instead of turned into
    // spaces.
    void flatten_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("stored");
        QTest::newRow("CR LF, lone CR, lone LF") << "a\r\nb\rc\nd" << "a b c d";
        QTest::newRow("source view line") << "<p>Hallo\nWelt</p>" << "<p>Hallo Welt</p>";
        QTest::newRow("surface's breaks around the body") << "\n<p>x</p>\n\n" << "<p>x</p>";
        QTest::newRow("paragraph separator") << QString("<p>a\u2029b</p>") << "<p>a b</p>";
        // Entities and doubled blanks inside one line are left as they are; only breaks change.
        QTest::newRow("one line stays") << "<p class=\"std\">a&nbsp; b</p>" << "<p class=\"std\">a&nbsp; b</p>";
        QTest::newRow("empty") << "" << "";
    }
    void flatten()
    {
        QFETCH(QString, html);
        QFETCH(QString, stored);
        QCOMPARE(ContentRules::flattenHtml(html), stored);
    }

    // The caption is the text up to the first <br>: "Home<br>Start" gives "Home", text without a
    // break is taken whole, and a leading break yields an empty caption.
    void caption_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("two lines") << "Home<br>Start" << "Home";
        QTest::newRow("one line") << "Kontakt" << "Kontakt";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("starts with a break") << "<br>Start" << "";
    }
    void caption()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        BasisRecord page;
        page.Text = text;
        QCOMPARE(ContentRules::caption(page), caption);
    }

    // Only the exact strings "2", "3" and "4" pass through as the pressed position. Every other
    // value falls back to "1", including empty, out of range, negative, non-numeric, padded " 2"
    // and "2.0". Row names wrap the value in quotes so the empty one still gets a name.
    void position_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pressed");
        for (const char *f : {"", "1", "0", "5", "-1", "x", " 2", "2.0"})
            QTest::newRow(qPrintable(QString("'%1'").arg(f))) << QString(f) << "1";
        for (const char *f : {"2", "3", "4"})
            QTest::newRow(f) << QString(f) << QString(f);
    }
    void position()
    {
        QFETCH(QString, field);
        QFETCH(QString, pressed);
        QCOMPARE(ContentRules::positionOf(field), pressed);
    }

    // Filling the controls and storing them back unchanged keeps the record, except the
    // values the controls cannot show (an empty position becomes "1", empty flags "0").
    void fillThenStore()
    {
        // The upper-case tags and trailing blank are there to show that an unchanged text is
        // written back byte for byte, not normalised.
        BlockRecord b = block("<P>Alt  </P> ", "", "bilder\\x.gif");
        b.Key = "12";
        b.Version = "9";
        b.Reserved4 = "weg";
        b.Title = "Mehr";
        b.Syntax = "index.php?page=3";
        b.Link = "1";
        b.Intern = "";
        b.Fenster = "2";
        // fill turns the record into control values; the empty position is shown as "1" and the
        // empty Intern flag as 0.
        ContentRules::BlockValues v = ContentRules::fill(b);
        QCOMPARE(v.Bildposition, QStringLiteral("1"));
        QCOMPARE(v.Link, 1);
        QCOMPARE(v.Intern, 0);
        QCOMPARE(v.Fenster, 2);
        // With html empty, store keeps TextHTML as it is; only a set html is flattened and
        // written.
        v.html.reset(); // the editor did not change the block
        BlockRecord stored = b;
        ContentRules::store(stored, v);
        QCOMPARE(stored.TextHTML, b.TextHTML); // byte for byte, trailing blank included
        QCOMPARE(stored.Key, QStringLiteral("12"));
        QCOMPARE(stored.Version, QStringLiteral("9"));
        // Reserved4 is not carried through the controls, so store clears it.
        QCOMPARE(stored.Reserved4, QString());
        QCOMPARE(stored.Bildposition, QStringLiteral("1"));
        QCOMPARE(stored.Intern, QStringLiteral("0"));
        QCOMPARE(stored.Fenster, QStringLiteral("2"));
        QCOMPARE(stored.Title, b.Title);
        QCOMPARE(stored.Syntax, b.Syntax);

        // A set html goes through the same flattening as flattenHtml: the outer breaks vanish and
        // the inner one becomes a space.
        v.html = QStringLiteral("\n<p>Neu\nund mehr</p>\n");
        v.Bild = "emptydatei.gif";
        v.Link = 0;
        ContentRules::store(stored, v);
        QCOMPARE(stored.TextHTML, QStringLiteral("<p>Neu und mehr</p>"));
        QCOMPARE(stored.Bild, QStringLiteral("emptydatei.gif"));
        QCOMPARE(stored.Link, QStringLiteral("0"));
    }

    void commands()
    {
        QList<BlockRecord> blocks{block("a"), block("b"), block("c")};
        // "plus" on block 1 of three: the new block is block 2 and current.
        int cur = ContentRules::addBlock(blocks, 1, "7");
        QCOMPARE(cur, 2);
        QCOMPARE(htmls(blocks), QStringList({"a", "b", "", "c"}));
        // The inserted block equals a fresh NeuerInhaltsblock("7"), whose Version is "9" and
        // Fenster "0".
        QCOMPARE(blocks[2], NeuerInhaltsblock("7"));
        QCOMPARE(blocks[2].Version, QStringLiteral("9"));
        QCOMPARE(blocks[2].Fenster, QStringLiteral("0"));
        // Takes the new block out again so the deletion and move checks start from "a", "b", "c".
        blocks.removeAt(2);
        // "minus" on the last of three makes block 1 current; on block 0 the next moves up.
        QList<BlockRecord> b2 = blocks;
        QCOMPARE(ContentRules::deleteBlock(b2, 2), 1);
        QCOMPARE(htmls(b2), QStringList({"a", "b"}));
        b2 = blocks;
        QCOMPARE(ContentRules::deleteBlock(b2, 0), 0);
        QCOMPARE(htmls(b2), QStringList({"b", "c"}));
        // The only block stays.
        QList<BlockRecord> one{block("x")};
        QCOMPARE(ContentRules::deleteBlock(one, 0), 0);
        QCOMPARE(one.size(), 1);
        // Moves swap with the neighbour and follow the block; at the ends nothing happens.
        b2 = blocks;
        QCOMPARE(ContentRules::moveDown(b2, 0), 1);
        QCOMPARE(htmls(b2), QStringList({"b", "a", "c"}));
        // moveDown on the last index returns that index and leaves the order alone.
        QCOMPARE(ContentRules::moveDown(b2, 2), 2);
        QCOMPARE(ContentRules::moveUp(b2, 2), 1);
        QCOMPARE(htmls(b2), QStringList({"b", "c", "a"}));
        QCOMPARE(ContentRules::moveUp(b2, 0), 0);
        QCOMPARE(htmls(b2), QStringList({"b", "c", "a"}));
    }

    void listGeometry()
    {
        // thumbnailTop is 5 plus 105 per index, so index 2 starts at 5 + 2 * 105 = 215.
        QCOMPARE(Blockliste::thumbnailTop(0), 5);
        QCOMPARE(Blockliste::thumbnailTop(1), 110);
        QCOMPARE(Blockliste::thumbnailTop(2), 215);
        // canvasHeight takes the last index and adds one thumbnail plus a 5 pixel margin below:
        // for index 2, 215 + 105 + 5 = 325; for index 0, 5 + 105 + 5 = 115.
        QCOMPARE(Blockliste::canvasHeight(2), 325);
        QCOMPARE(Blockliste::canvasHeight(0), 115);
        // indexAt maps a y coordinate to the thumbnail under it, given the count. y 4 lies in the
        // top margin and gives -1, and 5 through 109 are thumbnail 0. y 320 lies past the third
        // thumbnail, which covers 215 to 319, so it gives -1 again.
        QCOMPARE(Blockliste::indexAt(4, 3), -1);
        QCOMPARE(Blockliste::indexAt(5, 3), 0);
        QCOMPARE(Blockliste::indexAt(109, 3), 0);
        QCOMPARE(Blockliste::indexAt(110, 3), 1);
        QCOMPARE(Blockliste::indexAt(320, 3), -1);
    }

    // layoutOf gives 0, text only, when the picture is empty or "emptydatei.gif", or when the
    // position is not 1 to 4. Otherwise the position itself is the layout, and a folder part such
    // as "bilder\\" makes no difference.
    void layout_data()
    {
        QTest::addColumn<QString>("bild");
        QTest::addColumn<QString>("pos");
        QTest::addColumn<int>("layout");
        QTest::newRow("no picture, position 2") << "emptydatei.gif" << "2" << 0;
        QTest::newRow("empty picture, position 1") << "" << "1" << 0;
        QTest::newRow("left") << "a.gif" << "1" << 1;
        QTest::newRow("right") << "a.gif" << "2" << 2;
        QTest::newRow("top") << "bilder\\a.gif" << "3" << 3;
        QTest::newRow("bottom") << "a.gif" << "4" << 4;
        QTest::newRow("empty position") << "a.gif" << "" << 0;
        QTest::newRow("position 7") << "a.gif" << "7" << 0;
        QTest::newRow("position -1") << "a.gif" << "-1" << 0;
        QTest::newRow("position 99999") << "a.gif" << "99999" << 0;
    }
    void layout()
    {
        QFETCH(QString, bild);
        QFETCH(QString, pos);
        QFETCH(int, layout);
        QCOMPARE(Blockliste::layoutOf(bild, pos), layout);
        // Templates 0 to 4 are the current block's looks and 5 to 9 the normal ones, in layout
        // order, so the normal template is the layout plus 5.
        QCOMPARE(Blockliste::templateIndex(layout, true), layout);
        QCOMPARE(Blockliste::templateIndex(layout, false), layout + 5);
        // Every layout draws, whatever the picture.
        QCOMPARE(Blockliste::thumbnail(layout, false, QImage()).size(), QSize(192, 105));
    }

    // drawRect fits the picture into a 61 by 51 box, never enlarging it, and centres it there; the
    // box's corner depends on the position. For "wide, left", the width limit halves 122 by 51 to
    // 61 by 25.5, and the box at (17, 17) centres it at y 17 + (51 - 25.5) / 2 = 29.75. Positions
    // outside 1 to 4 and an empty size give no rectangle.
    void drawRect_data()
    {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<int>("position");
        QTest::addColumn<std::optional<QRectF>>("rect");
        QTest::newRow("wide, left") << QSizeF(122, 51) << 1 << std::optional(QRectF(17, 29.75, 61, 25.5));
        QTest::newRow("tall, right") << QSizeF(100, 200) << 2 << std::optional(QRectF(130.75, 17, 25.5, 51));
        QTest::newRow("small, bottom") << QSizeF(30, 20) << 4 << std::optional(QRectF(81.5, 52.5, 30, 20));
        QTest::newRow("exact, top") << QSizeF(61, 51) << 3 << std::optional(QRectF(66, 17, 61, 51));
        // When both sides are too big, the tighter limit is the height: 51 / 408 = 0.125 scales
        // 244 by 408 to 30.5 by 51, centred at x 17 + (61 - 30.5) / 2 = 32.25.
        QTest::newRow("both too big") << QSizeF(244, 408) << 1 << std::optional(QRectF(32.25, 17, 30.5, 51));
        QTest::newRow("position 0") << QSizeF(30, 20) << 0 << std::optional<QRectF>();
        QTest::newRow("position 5") << QSizeF(30, 20) << 5 << std::optional<QRectF>();
        QTest::newRow("no picture") << QSizeF() << 1 << std::optional<QRectF>();
    }
    void drawRect()
    {
        QFETCH(QSizeF, picture);
        QFETCH(int, position);
        QFETCH(std::optional<QRectF>, rect);
        QCOMPARE(Blockliste::drawRect(picture, position), rect);
    }

    // The looks of the templates, and the picture drawn into its box.
    void templates()
    {
        // Template 1 is the current look of the left layout and 6 the normal look of the same
        // layout, so each pair of checks compares the two looks at one pixel.
        const QImage current = Blockliste::templatePicture(1);
        const QImage normal = Blockliste::templatePicture(6);
        QCOMPARE(current.size(), QSize(192, 105));
        QCOMPARE(at(current, 2, 50), qRgb(72, 72, 72) & 0xffffff);
        QCOMPARE(at(current, 6, 50), qRgb(165, 165, 165) & 0xffffff);
        QCOMPARE(at(normal, 2, 50), qRgb(255, 255, 255) & 0xffffff);
        QCOMPARE(at(normal, 6, 50), qRgb(229, 229, 229) & 0xffffff);
        QCOMPARE(at(current, 40, 40), qRgb(136, 136, 136) & 0xffffff); // picture area
        QCOMPARE(at(normal, 40, 40), qRgb(208, 208, 208) & 0xffffff);
        QCOMPARE(at(current, 16, 40), qRgb(60, 60, 60) & 0xffffff);  // its frame
        QCOMPARE(at(normal, 16, 40), qRgb(155, 155, 155) & 0xffffff);
        QCOMPARE(at(current, 120, 16), qRgb(111, 111, 111) & 0xffffff); // a text stroke
        QCOMPARE(at(normal, 120, 16), qRgb(191, 191, 191) & 0xffffff);
        // The text-only template has no picture box.
        QCOMPARE(at(Blockliste::templatePicture(5), 40, 40), at(Blockliste::templatePicture(5), 41, 40));

        // A plain red picture is drawn into the normal bottom layout; it must cover its fitted
        // rectangle and leave the rest of the box in the box colour.
        QImage red(30, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QImage drawn = Blockliste::thumbnail(4, false, red);
        // A 30 by 20 picture in the bottom box lands at (81.5, 52.5) to (111.5, 72.5), so pixel
        // (96, 62) is inside it while (70, 40) is inside the box but outside the picture.
        QCOMPARE(at(drawn, 96, 62), qRgb(255, 0, 0) & 0xffffff);
        QCOMPARE(at(drawn, 70, 40), qRgb(208, 208, 208) & 0xffffff); // the rest of the box
        // A text-only thumbnail never gets the picture.
        QCOMPARE(Blockliste::thumbnail(0, false, red), Blockliste::templatePicture(5));
    }

    // fitRect scales the picture down to fit the box, keeping its aspect, and centres it; a
    // smaller picture keeps its natural size. For "shrunk", 400 by 100 in 200 by 150 is halved to
    // 200 by 50 and placed at y (150 - 50) / 2 = 50. An empty size gives a zero rectangle at the
    // box centre.
    void fit_data()
    {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("shrunk") << QSizeF(400, 100) << QSizeF(200, 150) << QRectF(0, 50, 200, 50);
        QTest::newRow("natural size") << QSizeF(100, 50) << QSizeF(200, 150) << QRectF(50, 50, 100, 50);
        QTest::newRow("tall") << QSizeF(100, 600) << QSizeF(200, 150) << QRectF(87.5, 0, 25, 150);
        QTest::newRow("no picture") << QSizeF() << QSizeF(200, 150) << QRectF(100, 75, 0, 0);
    }
    void fit()
    {
        QFETCH(QSizeF, picture);
        QFETCH(QSizeF, box);
        QFETCH(QRectF, rect);
        QCOMPARE(Blockliste::fitRect(picture, box), rect);
    }

    // scrollRule enables scrolling only when the canvas is taller than the viewport, setting the
    // maximum to canvas minus viewport and keeping the old value. When everything fits, it
    // disables scrolling and resets maximum and value to 0. The last row's 400 blocks make a 42010
    // pixel canvas, so values beyond 16 bits are checked.
    void scroll_data()
    {
        QTest::addColumn<int>("canvas");
        QTest::addColumn<int>("viewport");
        QTest::addColumn<int>("oldValue");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("one pixel taller") << 326 << 325 << 0 << true << 1 << 0;
        QTest::newRow("value kept") << 1000 << 300 << 200 << true << 700 << 200;
        QTest::newRow("fits: back to the top") << 325 << 400 << 50 << false << 0 << 0;
        QTest::newRow("equal") << 325 << 325 << 10 << false << 0 << 0;
        QTest::newRow("400 blocks, beyond 16 bits")
            << Blockliste::canvasHeight(399) << 500 << 41000 << true << 42010 - 500 << 41000;
    }
    void scroll()
    {
        QFETCH(int, canvas);
        QFETCH(int, viewport);
        QFETCH(int, oldValue);
        QFETCH(bool, enabled);
        QFETCH(int, maximum);
        QFETCH(int, value);
        // The brace list is the previous state; only oldValue varies between rows, while the other
        // two stay true and 100000.
        const auto s = Blockliste::scrollRule(canvas, viewport, {true, 100000, oldValue});
        QCOMPARE(s.enabled, enabled);
        QCOMPARE(s.maximum, maximum);
        QCOMPARE(s.value, value);
    }
};

// Creates a QCoreApplication rather than a widget application, since these rules are checked
// without widgets.
QTEST_GUILESS_MAIN(ContentRulesTest)
#include "tst_contentrules.moc"
