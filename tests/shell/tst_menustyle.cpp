// The owner-drawn look of the main window's drop-down menus, checked on rendered pixels.
#include "shell/OwnerDrawnMenuStyle.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <initializer_list>

using namespace vcm;

namespace {

// A 16 x 16 icon: blue with a magenta (transparent) first row and column.
QPixmap keyedIcon()
{
    // The image has no alpha channel, so the magenta rim can only read as see-through if the
    // painter keys on that colour; the stripe tests compare those rim pixels with the stripe below
    // the icon.
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));
    // Row 0 and column 0 turn magenta, leaving blue only in the 15 x 15 block from (1,1) to
    // (15,15); drawn at (5,4), that block covers x 6..20 and y 5..19.
    for (int i = 0; i < 16; ++i) {
        img.setPixelColor(i, 0, QColor(255, 0, 255));
        img.setPixelColor(0, i, QColor(255, 0, 255));
    }
    return QPixmap::fromImage(img);
}

// The default canvas is 30 rows high, so a 24-pixel item leaves rows 24 and below in the fill
// colour, which shows whether painting stayed inside the rect.
QImage render(const QRect &rect, const QString &text, const QPixmap &icon, bool selected, bool separator,
              bool enabled = true, const QSize &canvas = QSize(229, 30))
{
    QImage img(canvas, QImage::Format_RGB32);
    img.fill(QColor(1, 2, 3)); // what lies outside the item shows as this
    QPainter p(&img);
    p.setFont(QApplication::font());
    // Needs a running QApplication for the font, which QTEST_MAIN provides.
    paintMenuItem(p, rect, text, icon, selected, separator, enabled);
    p.end();
    return img;
}

// Stripe grey (212,208,200), white and the selected fill (178,186,208) each have a channel of 200
// or more and so are not ink. The canvas fill (1,2,3), the frame colour and the separator grey 128
// do count, so a box should stay inside the item.
bool isInk(QRgb c)
{
    return qRed(c) < 200 && qGreen(c) < 200 && qBlue(c) < 200;
}

// Pixels that are neither background nor stripe within a box: the drawn text.
int inkIn(const QImage &img, const QRect &box, QRgb *darkest = nullptr)
{
    int n = 0;
    // Starts above the largest possible sum of 765, so the first ink pixel always sets darkest;
    // with no ink, darkest keeps the caller's value.
    int best = 256 * 3;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (isInk(c)) {
                ++n;
                const int sum = qRed(c) + qGreen(c) + qBlue(c);
                if (sum < best) {
                    best = sum;
                    if (darkest)
                        *darkest = c;
                }
            }
        }
    return n;
}

int firstInkRow(const QImage &img, const QRect &box)
{
    // Scans one-pixel-high strips from the top down and returns -1 when the box holds no ink.
    for (int y = box.top(); y <= box.bottom(); ++y)
        if (inkIn(img, QRect(box.left(), y, box.width(), 1)))
            return y;
    return -1;
}

QColor at(const QImage &img, int x, int y)
{
    return img.pixelColor(x, y);
}

struct Pixel
{
    int x, y;
    QColor colour;
};

// Compares each listed pixel of the picture with its colour.
void expectPixels(const QImage &img, std::initializer_list<Pixel> pixels)
{
    // QVERIFY2 returns from this helper on failure, so only the first wrong pixel is reported and
    // the calling test carries on.
    for (const Pixel &p : pixels)
        QVERIFY2(at(img, p.x, p.y) == p.colour,
                 qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4")
                                .arg(p.x)
                                .arg(p.y)
                                .arg(at(img, p.x, p.y).name(), p.colour.name())));
}

} // namespace

class MenuStyleTest : public QObject
{
    Q_OBJECT
private slots:
    // The underline column is the caption up to the mnemonic character with that character
    // replaced by "_". "&&" gives a literal ampersand and is not a mnemonic, only the first single
    // "&" counts, a trailing "&" is dropped, and the shortcut is whatever follows the tab.
    void textSplitting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("underline");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("caption and shortcut") << "&Website öffnen\tCtrl+W" << "Website öffnen" << "_" << "Ctrl+W";
        QTest::newRow("mnemonic inside") << "Projektdaten &importieren" << "Projektdaten importieren"
                                         << "Projektdaten _" << "";
        QTest::newRow("no mnemonic") << "Beenden" << "Beenden" << "" << "";
        QTest::newRow("literal ampersand") << "AGB && Impressum" << "AGB & Impressum" << "" << "";
        QTest::newRow("literal then mnemonic") << "A && &B" << "A & B" << "A & _" << "";
        QTest::newRow("only the first mnemonic") << "&Neu &Alt" << "Neu Alt" << "_" << "";
        QTest::newRow("trailing ampersand") << "Ende&" << "Ende" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
    }
    void textSplitting()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QString, underline);
        QFETCH(QString, shortcut);
        const MenuItemText parts = splitMenuText(text);
        QCOMPARE(parts.caption, caption);
        QCOMPARE(parts.underline, underline);
        QCOMPARE(parts.shortcut, shortcut);
    }

    // Worked fade for red over 26 columns: column 1 is 255 - 43/25 = 253.28, giving 253; column 13
    // is 255 - 43*13/25 = 232.64, giving 233; column 25 reaches 212.
    void unselectedItemHasTheFadingStripe()
    {
        const QImage img = render(QRect(0, 0, 229, 24), "Projektdaten &importieren", keyedIcon(), false, false);
        // Below the icon, row 22: the stripe fades over columns 0-25, halves rounding to even.
        expectPixels(img, {{0, 22, QColor(255, 255, 255)},
                           {1, 22, QColor(253, 253, 253)},
                           {13, 22, QColor(233, 231, 227)},
                           {25, 22, QColor(212, 208, 200)},
                           {26, 22, QColor(255, 255, 255)}});
        // Top and bottom row of the item are striped too, the row below is not touched.
        expectPixels(img, {{25, 0, QColor(212, 208, 200)},
                           {25, 23, QColor(212, 208, 200)},
                           {25, 24, QColor(1, 2, 3)},
                           {228, 23, QColor(255, 255, 255)}});
        // The icon at (5,4); its magenta shows the stripe underneath.
        expectPixels(img, {{6, 5, QColor(0, 0, 255)}, {20, 19, QColor(0, 0, 255)}});
        // Column 5 is the icon's magenta column and row 4 its magenta row; each must match the
        // stripe at row 22 in the same column. Column 21 lies just right of the icon.
        QCOMPARE(at(img, 5, 10), at(img, 5, 22));
        QCOMPARE(at(img, 10, 4), at(img, 10, 22));
        QCOMPARE(at(img, 21, 19), at(img, 21, 22));
    }

    // The selected item gets a one-pixel frame at (10,36,106) around a (178,186,208) fill, and the
    // stripe is gone.
    void selectedItemIsFramedAndItsIconMoves()
    {
        const QImage img = render(QRect(0, 0, 229, 24), "&Website öffnen\tCtrl+W", keyedIcon(), true, false);
        expectPixels(img, {{1, 1, QColor(10, 36, 106)},
                           {227, 23, QColor(10, 36, 106)},
                           {1, 23, QColor(10, 36, 106)},
                           {220, 12, QColor(178, 186, 208)},
                           {2, 22, QColor(178, 186, 208)}}); // no stripe
        // The icon's first blue pixel at (5,4) minus one, magenta showing the fill.
        expectPixels(img, {{5, 4, QColor(0, 0, 255)},
                           {4, 4, QColor(178, 186, 208)},
                           {5, 3, QColor(178, 186, 208)},
                           {19, 18, QColor(0, 0, 255)},
                           {20, 19, QColor(178, 186, 208)}});
    }

    void separatorIsAGreyLine()
    {
        // A 3-pixel separator: the grey line is on its last row, row 2, from x 30 to the right
        // edge. Row 1 keeps the white body and the stripe, and row 3 is outside the item.
        const QImage img = render(QRect(0, 0, 229, 3), "", QPixmap(), false, true);
        expectPixels(img, {{29, 2, QColor(255, 255, 255)},
                           {30, 2, QColor(128, 128, 128)},
                           {228, 2, QColor(128, 128, 128)},
                           {100, 1, QColor(255, 255, 255)},
                           {13, 1, QColor(233, 231, 227)},
                           {100, 3, QColor(1, 2, 3)}});
    }

    void disabledCommandIsAGreyedItemNotASeparator()
    {
        // Same item unselected and without an icon, only the enabled flag differs, so any change
        // in ink colour comes from that flag.
        const QImage img = render(QRect(0, 0, 229, 24), "&Kontakt", QPixmap(), false, false, false);
        QCOMPARE(at(img, 100, 2), QColor(255, 255, 255)); // no separator line
        QRgb darkest = 0;
        QVERIFY(inkIn(img, QRect(34, 0, 100, 24), &darkest) > 0);
        // Greyed text shows as a red channel of at least 100 even in its darkest pixel; the
        // enabled rendering must reach below 60.
        QVERIFY2(qRed(darkest) >= 100, "greyed, not black");
        const QImage on = render(QRect(0, 0, 229, 24), "&Kontakt", QPixmap(), false, false, true);
        QRgb black = 0;
        QVERIFY(inkIn(on, QRect(34, 0, 100, 24), &black) > 0);
        QVERIFY(qRed(black) < 60);
    }

    void textColumns()
    {
        const QImage plain = render(QRect(0, 0, 229, 24), "&Beenden", QPixmap(), false, false);
        const QImage keyed = render(QRect(0, 0, 229, 24), "&Website öffnen\tCtrl+W", QPixmap(), false, false);
        // The caption starts at 34; nothing is drawn left of it (past the stripe).
        QCOMPARE(inkIn(plain, QRect(26, 0, 8, 24)), 0);
        // The 8-pixel gap 26..33 between stripe and caption must hold no ink, while the first 4
        // caption columns must.
        QVERIFY(inkIn(plain, QRect(34, 0, 4, 24)) > 0);
        // The shortcut column at 173 only when the text has one.
        QCOMPARE(inkIn(plain, QRect(173, 0, 56, 24)), 0);
        QVERIFY(inkIn(keyed, QRect(173, 0, 5, 24)) > 0);
        // The shortcut starts exactly at 173: ink in 173..177 but none in the 8 columns before it.
        QCOMPARE(inkIn(keyed, QRect(165, 0, 8, 24)), 0);
    }

    void textLineFollowsTheItemHeight()
    {
        // y = round-half-even(height / 2 + top - 6): 6 for 24 pixels, 8 for 27 (7.5), 2 lower.
        const QImage a = render(QRect(0, 0, 229, 24), "Beenden", QPixmap(), false, false, true, QSize(229, 40));
        const QImage b = render(QRect(0, 0, 229, 27), "Beenden", QPixmap(), false, false, true, QSize(229, 40));
        const QImage c = render(QRect(0, 10, 229, 24), "Beenden", QPixmap(), false, false, true, QSize(229, 40));
        const int ya = firstInkRow(a, QRect(34, 0, 120, 40));
        // Only a lower bound is checked, because the glyph top depends on the font.
        QVERIFY(ya >= 6);
        // 27 / 2 - 6 = 7.5 rounds to 8, two rows below the 6 of a 24-pixel item.
        QCOMPARE(firstInkRow(b, QRect(34, 0, 120, 40)), ya + 2);
        // Moving the rect down by 10 moves the text by the same 10.
        QCOMPARE(firstInkRow(c, QRect(34, 10, 120, 24)), ya + 10);
    }

    void mnemonicIsUnderlinedUnderItsCharacter()
    {
        const QFontMetrics fm(QApplication::font());
        // The underline should begin where the prefix before the mnemonic ends and be as wide as
        // "_"; one extra pixel on the left is allowed for antialiasing.
        const int underStart = 34 + fm.horizontalAdvance("Projektdaten ");
        const int underEnd = underStart + fm.horizontalAdvance("_");
        const QImage with = render(QRect(0, 0, 229, 24), "Projektdaten &importieren", QPixmap(), false, false);
        const QImage without = render(QRect(0, 0, 229, 24), "Projektdaten importieren", QPixmap(), false, false);
        // Only the pixels of "_" differ, under the "i".
        int outside = 0, inside = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 229; ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    ++(x >= underStart - 1 && x <= underEnd ? inside : outside);
        QVERIFY(inside > 0);
        QCOMPARE(outside, 0);
    }

    void styleMeasuresAndPaintsRealMenus()
    {
        OwnerDrawnMenuStyle style;
        QMenu menu;
        menu.setStyle(&style);
        QAction *open = menu.addAction("&Website öffnen");
        open->setShortcut(QKeySequence("Ctrl+W"));
        open->setIcon(keyedIcon());
        open->setIconVisibleInMenu(true);
        QAction *gap = menu.addSeparator();
        QAction *off = menu.addAction("&Kontakt");
        off->setEnabled(false);
        menu.ensurePolished();
        // Each command item is 24 high, a separator 3, all 229 wide, so the menu is 24 + 3 + 24 =
        // 51 high.
        QCOMPARE(menu.actionGeometry(open), QRect(0, 0, 229, 24));
        QCOMPARE(menu.actionGeometry(gap), QRect(0, 24, 229, 3));
        QCOMPARE(menu.actionGeometry(off), QRect(0, 27, 229, 24));
        QCOMPARE(menu.sizeHint(), QSize(229, 51));
        // A value of 1 means mnemonic underlines are drawn without holding Alt.
        QCOMPARE(style.styleHint(QStyle::SH_UnderlineShortcut, nullptr, &menu, nullptr), 1);

        menu.resize(menu.sizeHint());
        const QImage img = menu.grab().toImage();
        // Row 22 of the first item, checked in the actual menu against the colour render() gave in
        // the stripe test.
        QCOMPARE(at(img, 13, 22), QColor(233, 231, 227));
        QCOMPARE(at(img, 6, 5), QColor(0, 0, 255));
        QVERIFY(inkIn(img, QRect(173, 0, 40, 24)) > 0);       // "Ctrl+W"
        // The separator starts at y 24, so its line row 2 is y 26.
        QCOMPARE(at(img, 30, 26), QColor(128, 128, 128));     // separator line
        // Row 2 of the disabled item at y 27, where a separator would put its line.
        QCOMPARE(at(img, 100, 29), QColor(255, 255, 255));    // the disabled item is no line
        QVERIFY(inkIn(img, QRect(34, 27, 100, 24)) > 0);      // but greyed text
    }
};

QTEST_MAIN(MenuStyleTest)
#include "tst_menustyle.moc"
