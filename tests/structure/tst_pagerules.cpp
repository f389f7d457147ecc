// The property panel's conversions, key filters and the node icon rule.
#include "structure/pages/PageRules.h"
#include "common/InputRules.h"

#include <QTest>

using namespace vcm;

class PageRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void icon_data()
    {
        // navi1, navi2, link, linkInt, syntax, level, time1, time2, image
        QTest::addColumn<QStringList>("f");
        QTest::addColumn<int>("image");
        // Each list holds the first eight names from the comment above, in that order, and image
        // is the number SeitenIcon must return for them. With ShowNavi1 "0" and Link "1" the
        // expected number is 13, while Link "0" on a shown page gives 14.
        QTest::newRow("hidden") << QStringList{"0", "0", "1", "0", "", "0", "", ""} << 13;
        QTest::newRow("link off") << QStringList{"1", "0", "0", "0", "", "0", "", ""} << 14;
        QTest::newRow("plain") << QStringList{"1", "0", "1", "0", "", "0", "", ""} << 1;
        QTest::newRow("web link") << QStringList{"1", "0", "1", "0", "http://x.de", "0", "", ""} << 3;
        QTest::newRow("module") << QStringList{"0", "1", "1", "0", "galerie=kategorie;1", "0", "", ""} << 5;
        // An internal link whose Syntax names a module expects 3, the same as the web link row,
        // and not the module value 5 of the row before.
        QTest::newRow("internal beats module") << QStringList{"1", "0", "1", "1", "galerie", "0", "", ""} << 3;
        QTest::newRow("level and end time") << QStringList{"1", "0", "1", "0", "", "2", "", "x"} << 8;
        // Level "" expects 2 where Level "0" in the plain row gives 1, so an empty level is not
        // read as zero.
        QTest::newRow("empty level counts") << QStringList{"1", "0", "1", "0", "", "", "", ""} << 2;
        QTest::newRow("module with time") << QStringList{"1", "0", "1", "0", "kontakt", "0", "1.1.", ""} << 11;
        // An empty ShowNavi1 expects 1 like "1" and not 13 like "0", so an empty flag is not read
        // as "0".
        QTest::newRow("empty flag is not 0") << QStringList{"", "0", "1", "0", "", "0", "", ""} << 1;
        QTest::newRow("locked module timed") << QStringList{"1", "1", "1", "0", "login", "5", "a", "b"} << 12;
    }
    void icon()
    {
        QFETCH(QStringList, f);
        QFETCH(int, image);
        // Only these eight fields are set from the row; every other field of the record keeps its
        // default value.
        BasisRecord r;
        r.ShowNavi1 = f[0];
        r.ShowNavi2 = f[1];
        r.Link = f[2];
        r.LinkInt = f[3];
        r.Syntax = f[4];
        r.Level = f[5];
        r.Time1 = f[6];
        r.Time2 = f[7];
        QCOMPARE(PageRules::SeitenIcon(r), image);
    }

    void navText_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("first");
        // box is the text as the plain-text box shows it, stored is the record form with <br> for
        // each break, and first is the line the tree shows.
        QTest::newRow("two lines") << "Home\nStart" << "Home<br>Start" << "Home";
        // A leading break gives an empty first line, so the tree label is empty.
        QTest::newRow("break first") << "\nStart" << "<br>Start" << "";
        // CR LF and a lone CR each become one <br>, so "a\r\nb\rc" gives three parts.
        QTest::newRow("crlf and lone cr") << "a\r\nb\rc" << "a<br>b<br>c" << "a";
        QTest::newRow("one line") << "Kontakt" << "Kontakt" << "Kontakt";
        QTest::newRow("empty") << "" << "" << "";
    }
    void navText()
    {
        QFETCH(QString, box);
        QFETCH(QString, stored);
        QFETCH(QString, first);
        QCOMPARE(PageRules::navTextFromBox(box), stored);
        QCOMPARE(PageRules::firstLine(box), first);
        // nodeText reads the stored form and must give the same first line that firstLine gives
        // for the box text.
        QCOMPARE(nodeText(stored), first);
        // Turning the stored text into box text and back must give it unchanged, so showing and
        // storing a page leaves its text alone.
        QCOMPARE(PageRules::navTextFromBox(PageRules::navTextToBox(stored)), stored);
    }

    void priceKeys()
    {
        QString box;
        // Each character is offered as a keypress: filterPriceKey returns the character to add,
        // possibly changed, or nothing. Traced: 1 and 2 pass, the point becomes a comma, 5 passes,
        // the comma is refused because the box already holds one, and x is refused, giving "12,5".
        for (QChar c : QStringLiteral("12.5,x"))
            if (auto k = InputRules::filterPriceKey(box, c))
                box += *k;
        QCOMPARE(box, QStringLiteral("12,5"));
        // For storing, the comma goes back to a point; for showing, priceToBox does the reverse
        // and keeps the trailing zero.
        QCOMPARE(PageRules::priceFromBox(box), QStringLiteral("12.5"));
        QCOMPARE(PageRules::priceToBox("12.50"), QStringLiteral("12,50"));
        // Character 22 is refused even on an empty box, while character 8 comes back unchanged
        // when text is present.
        QVERIFY(!InputRules::filterPriceKey("", QChar(22)));
        QCOMPARE(*InputRules::filterPriceKey("1", QChar(8)), QChar(8));
    }

    // Pasted text obeys the same rules as typed text; the box then holds only what the
    // filter let through, and storing converts that.
    void pastedAndStored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("filtered");
        QTest::addColumn<QString>("stored");
        QTest::newRow("price letters") << "price" << "" << "abc" << "" << "";
        // In pasted text only the first point survives, as a comma: "1.2.3" gives "1,23", which is
        // stored as "1.23".
        QTest::newRow("price two points") << "price" << "" << "1.2.3" << "1,23" << "1.23";
        // The box already holds a comma, so the point in "5.6" is dropped, and "4," plus "56" is
        // stored as "4.56".
        QTest::newRow("price after comma") << "price" << "4," << "5.6" << "56" << "4.56";
        QTest::newRow("level letters") << "level" << "" << "a1b2" << "12" << "12";
        // The filter keeps leading zeros; levelFromBox drops them, and it stores an empty level as
        // "0".
        QTest::newRow("level zeros") << "level" << "" << "007" << "007" << "7";
        QTest::newRow("level empty") << "level" << "" << "" << "" << "0";
        QTest::newRow("time") << "time" << "" << "01.02.2024 10:00x" << "01.02.2024 10:00" << "01.02.2024 10:00";
    }
    void pastedAndStored()
    {
        QFETCH(QString, kind);
        QFETCH(QString, current);
        QFETCH(QString, inserted);
        QFETCH(QString, filtered);
        QFETCH(QString, stored);
        if (kind == "price") {
            QCOMPARE(InputRules::filterPriceText(current, inserted), filtered);
            QCOMPARE(PageRules::priceFromBox(current + filtered), stored);
        } else if (kind == "level") {
            QCOMPARE(PageRules::filterLevelText(inserted), filtered);
            QCOMPARE(PageRules::levelFromBox(current + filtered), stored);
        } else {
            // For time only the filter is checked; the stored column is not compared in this
            // branch.
            QCOMPARE(PageRules::filterTimeText(inserted), filtered);
        }
    }

    // What a page file holds goes through show and store unchanged unless the rule itself
    // converts it: the store does not filter text the user never typed.
    void fileValuesSurviveShowAndStore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("stored");
        QTest::newRow("price with point") << "price" << "12.50" << "12.50";
        // A minus sign or letters, which the box filter would refuse, come through show and store
        // unchanged.
        QTest::newRow("negative price") << "price" << "-5.00" << "-5.00";
        QTest::newRow("price with text") << "price" << "ab 3.50" << "ab 3.50";
        QTest::newRow("level number") << "level" << "2" << "2";
        // Zeros alone are stored as "0", as an empty level is, but "1a" is not a number and is
        // kept whole.
        QTest::newRow("level zeros") << "level" << "000" << "0";
        QTest::newRow("level empty") << "level" << "" << "0";
        QTest::newRow("level not a number") << "level" << "1a" << "1a";
    }
    void fileValuesSurviveShowAndStore()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QString, stored);
        // A price goes through priceToBox for showing and priceFromBox for storing; a level has
        // only its store step here, so levelFromBox alone is tested.
        if (kind == "price")
            QCOMPARE(PageRules::priceFromBox(PageRules::priceToBox(file)), stored);
        else
            QCOMPARE(PageRules::levelFromBox(file), stored);
    }

    void flagValue()
    {
        // flagValue reads the text as a number: "" gives 0, "2" stays 2 rather than being cut to
        // 1, and the x after "1" is ignored.
        QCOMPARE(PageRules::flagValue("1"), 1);
        QCOMPARE(PageRules::flagValue(""), 0);
        QCOMPARE(PageRules::flagValue("2"), 2);
        QCOMPARE(PageRules::flagValue("1x"), 1);
    }
};

// QTEST_GUILESS_MAIN runs the tests without a widget application, which these rules do not need.
QTEST_GUILESS_MAIN(PageRulesTest)
#include "tst_pagerules.moc"
