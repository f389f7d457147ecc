// Page records and the two page files: reading, the depth rule, keys, byte-exact writing.
#include "common/Cp1252.h"
#include "common/ProjectFolder.h"
#include "structure/pages/PageFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "support/ForkedSaver.h"
#include "support/TestFiles.h"
#include "support/FileSizeLimit.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace vcm;

namespace {

// Decodes the bytes as Windows-1252 and splits at CR LF only; the one empty piece a final CR LF
// leaves is dropped, so "A\r\nB\r\n" gives {"A","B"} while "A\r\n\r\n" gives {"A",""}.
QStringList lines(const QByteArray &bytes)
{
    QString t = Cp1252::decode(bytes);
    QStringList l = t.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}


// The pre-order of a parent list as the tree would give it.
QList<OutlineEntry> outlineOf(const QList<int> &parents)
{
    // A negative parent marks a top-level page; any other parent must be a valid index. For
    // {-1,0,1,-1}, top is {0,3}, children[0] is {1} and children[1] is {2}, so the walk yields
    // (0,1),(1,2),(2,3),(3,1).
    QList<QList<int>> children(parents.size());
    QList<int> top;
    for (int i = 0; i < parents.size(); ++i)
        (parents[i] < 0 ? top : children[parents[i]]).append(i);
    QList<OutlineEntry> out;
    // The walker is a std::function so that the lambda can call itself for each child list, one
    // level deeper each time.
    std::function<void(const QList<int> &, int)> walk = [&](const QList<int> &list, int depth) {
        for (int i : list) {
            out.append({i, depth});
            walk(children[i], depth + 1);
        }
    };
    walk(top, 1);
    return out;
}

// Builds a basis record of 24 fields (23 TABs), with id, key and text in fields 0 to 2 and every
// other field empty.
QString page(const QString &id, const QString &key, const QString &text)
{
    QStringList f(24);
    f[0] = id;
    f[1] = key;
    f[2] = text;
    return f.join('\t');
}

// Reads the two page files from `dir` as the editor does, saves them back, and returns the
// bytes written.
struct Saved
{
    // Both members hold the file bytes as read back from disk after the save, not the lines the
    // writer produced.
    QByteArray basis;
    QByteArray produkt;
};
// LeseBasis must run before LeseProdukt, since block lines are attached to the pages already read;
// its parent list, turned into an outline, keeps the tree shape through the save.
Saved openAndSave(const QString &dir)
{
    const ProjectFolder folder(dir);
    PageData d;
    const auto basis = PageFiles::readFile(PageFiles::Kind::Basis, dir + "/daten/basis.kiv");
    const auto produkt = PageFiles::readFile(PageFiles::Kind::Produkt, dir + "/daten/produkt.kiv");
    // The parent list has one entry per page read, in file order, holding the index of its parent
    // or -1.
    const QList<int> parents = PageFiles::LeseBasis(basis.lines, d);
    PageFiles::LeseProdukt(produkt.lines, d);
    const auto r = PageFiles::SaveBasisAndContent(folder, d, outlineOf(parents));
    // A failed save only warns here; the caller's byte comparison then shows what stayed on disk.
    if (!r.ok)
        qWarning() << r.error;
    return {test::readBytes(dir + "/daten/basis.kiv"), test::readBytes(dir + "/daten/produkt.kiv")};
}

// Creates missing folders such as daten first. A failing QVERIFY or QCOMPARE here records the
// failure but returns only from this helper, so the calling test goes on.
void putFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Works like page(), but also sets field 7, the field LeseBasis reads into Name, and encodes the
// line as Windows-1252 bytes.
QByteArray pageBytes(const QString &id, const QString &key, const QString &text, const QString &name = {})
{
    QStringList f(24);
    f[0] = id;
    f[1] = key;
    f[2] = text;
    f[7] = name;
    return Cp1252::encode(f.join('\t'));
}

// The bytes of a literal that holds NUL bytes, without its terminating NUL.
template <qsizetype N>
QByteArray literal(const char (&bytes)[N])
{
    // N counts the terminating NUL, so N - 1 bytes are taken. The pointer-and-length constructor
    // keeps embedded NULs, so literal("A\0B") is three bytes where a plain C string would stop
    // after one.
    return QByteArray(bytes, N - 1);
}

} // namespace

// Checks the page file reader and writer: how basis.kiv and produkt.kiv are split into records,
// how depth and keys are derived, how lines are written back, and how a save replaces the two
// files together.
class PageFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void headerOnlyFilesRoundTrip()
    {
        PageData d;
        const QList<int> parents = PageFiles::LeseBasis({"A\t7"}, d);
        PageFiles::LeseProdukt({"A"}, d);
        QVERIFY(parents.isEmpty());
        QCOMPARE(d.BasisArray.size(), 1); // index 0 always exists
        QCOMPARE(d.NextBasisKey, 7);
        // GenerateBasisIds turns the data and an outline into the lines of both files without
        // touching the disk.
        const auto out = PageFiles::GenerateBasisIds(d, {});
        QCOMPARE(out.basis, QStringList{"A\t7"});
        QCOMPARE(out.produkt, QStringList{"A"});
    }

    // A sample with umlauts, empty fields, three levels and reserved fields: written back
    // byte for byte as it was read.
    void sampleRoundTripIsByteExact()
    {
        const QByteArray basis = Cp1252::encode(QString::fromUtf8(
            "A\t40\r\n"
            "KT/1\t1\tHome<br>Start\tr3\temptydatei.gif\tr5\tr6\tStartseite\t0.00\tA\tr10\tr11\tStandard\t\t0\t\t1\t0\t1\t\t\t1\t0\t0\r\n"
            "KT/1/1\t2\tÜber uns\t\tbilder\\team.jpg\t\t\tÄrger & Söhne\t12.50\tB\t\t\tStandard\tNeu!\t3\tkontakt\t1\t1\t1\t01.01.2024\t31.12.2024 23:59\t1\t0\t1\r\n"
            "KT/1/1/1\t5\tTeam\t\temptydatei.gif\t\t\t\t0.00\tA\t\t\t\t\t\t\t0\t0\t1\t\t\t0\t0\t0\r\n"
            "KT/2\t9\tKontakt €\t\tlogo.gif\t\t\t\t0.00\tD\t\t\tShop\t\t0\thttp://x.de\t1\t0\t0\t\t\t1\t1\t1\r\n"));
        const QByteArray produkt = Cp1252::encode(QString::fromUtf8(
            "A\r\n"
            "1\t9\temptydatei.gif\t<P>Grüße</P>\t\t1\t\t\t0\t0\t0\r\n"
            "1\t9\tlogo.gif\t<P>zweiter</P>\t\t2\tmehr\tkontakt\t1\t1\t0\r\n"
            "2\t9\t\t\t\t\t\t\t0\t0\t0\r\n"
            "5\t9\tbilder\\team.jpg\t<B>fett</B>\t\t4\t\t\t0\t0\t0\r\n"
            "9\t9\t\t<P>ß</P>\t\t3\t\t\t0\t0\t1\r\n"));
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("daten");
        PageData d;
        const QList<int> parents = PageFiles::LeseBasis(lines(basis), d);
        PageFiles::LeseProdukt(lines(produkt), d);
        // The ids KT/1, KT/1/1, KT/1/1/1 and KT/2 give depths 1, 2, 3 and 1, hence the parents
        // {-1,0,1,-1}.
        QCOMPARE(parents, (QList<int>{-1, 0, 1, -1}));
        QCOMPARE(d.BasisArray[1].Name, QStringLiteral("Ärger & Söhne"));
        QCOMPARE(d.BasisArray[0].Content.size(), 2);
        const ProjectFolder folder(dir.path());
        const auto r = PageFiles::SaveBasisAndContent(folder, d, outlineOf(parents));
        QVERIFY2(r.ok, qPrintable(r.error));
        // Every character of the sample, umlauts and euro sign included, exists in Windows-1252,
        // so nothing had to be replaced.
        QVERIFY(!r.lossy);
        QCOMPARE(test::readBytes(dir.filePath("daten/basis.kiv")), basis);
        QCOMPARE(test::readBytes(dir.filePath("daten/produkt.kiv")), produkt);
    }

    void depthRule_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QList<int>>("parents");
        QTest::addColumn<QStringList>("written");
        // Only depth is taken from an id: KT/7, KT/7/3 and KT/9 read as depths 1, 2 and 1, and are
        // written numbered by position as KT/1, KT/1/1 and KT/2.
        QTest::newRow("renumbered") << QStringList{"KT/7", "KT/7/3", "KT/9"} << QList<int>{-1, 0, -1}
                                    << QStringList{"KT/1", "KT/1/1", "KT/2"};
        // Depth counts relative to the previous line; a skipped level is kept as read.
        QTest::newRow("skipped level") << QStringList{"KT/1", "KT/1/1/1", "KT/1/1/1", "KT/1/2"}
                                       << QList<int>{-1, 0, 0, -1}
                                       << QStringList{"KT/1", "KT/1/1", "KT/1/2", "KT/2"};
        // A first page at depth 2 has no page above it and becomes top-level; the next page, one
        // level deeper, becomes its child.
        QTest::newRow("first page deep") << QStringList{"KT/1/1", "KT/1/1/1"} << QList<int>{-1, 0}
                                         << QStringList{"KT/1", "KT/1/1"};
        // Dropping from depth 3 straight to depth 1 returns to the top level, so KT/2 gets no
        // parent.
        QTest::newRow("three levels up") << QStringList{"KT/1", "KT/1/1", "KT/1/1/1", "KT/2"}
                                         << QList<int>{-1, 0, 1, -1}
                                         << QStringList{"KT/1", "KT/1/1", "KT/1/1/1", "KT/2"};
        // Malformed paths stay at the top level instead of climbing above it.
        QTest::newRow("no slash") << QStringList{"KT/1", "KT/1/1", "", "x"} << QList<int>{-1, 0, -1, -1}
                                  << QStringList{"KT/1", "KT/1/1", "KT/2", "KT/3"};
    }
    // Page i gets key i+1 and text P<i> under a counter of 100, so keys never collide and only the
    // ids vary between rows.
    void depthRule()
    {
        QFETCH(QStringList, ids);
        QFETCH(QList<int>, parents);
        QFETCH(QStringList, written);
        QStringList l{"A\t100"};
        for (int i = 0; i < ids.size(); ++i)
            l << page(ids[i], QString::number(i + 1), "P" + QString::number(i));
        PageData d;
        const QList<int> got = PageFiles::LeseBasis(l, d);
        QCOMPARE(got, parents);
        const auto out = PageFiles::GenerateBasisIds(d, outlineOf(got));
        QStringList ids2;
        for (int i = 1; i < out.basis.size(); ++i)
            ids2 << out.basis[i].section('\t', 0, 0);
        QCOMPARE(ids2, written);
    }

    // Block lines are written grouped by page in outline order and, within a page, in file order.
    // Read as k1, t1, h1, t2, they come out as h1 (Home, key 7), then t1 and t2 (Team, key 3),
    // then k1 (Kontakt, key 9).
    void blocksFollowPreOrder()
    {
        PageData d;
        const auto parents = PageFiles::LeseBasis(
            {"A\t10", page("KT/7", "7", "Home"), page("KT/7/3", "3", "Team"), page("KT/9", "9", "Kontakt")}, d);
        PageFiles::LeseProdukt({"A", "9\t9\t\tk1\t\t\t\t\t0\t0\t0", "3\t9\t\tt1\t\t\t\t\t0\t0\t0",
                                "7\t9\t\th1\t\t\t\t\t0\t0\t0", "3\t9\t\tt2\t\t\t\t\t0\t0\t0"},
                               d);
        const auto out = PageFiles::GenerateBasisIds(d, outlineOf(parents));
        QStringList html;
        for (int i = 1; i < out.produkt.size(); ++i)
            html << out.produkt[i].section('\t', 3, 3);
        QCOMPARE(html, (QStringList{"h1", "t1", "t2", "k1"}));
    }

    // A block line of the older six-field form, with field 1 empty, is written with 9 in field 1
    // and padded to 11 fields; the padding stays empty rather than taking the 0s that full lines
    // carry.
    void olderBlockLine()
    {
        PageData d;
        PageFiles::LeseBasis({"A\t5", page("KT/1", "4", "Wir")}, d);
        PageFiles::LeseProdukt({"A", "4\t\tbild.gif\t<P>Wir</P>\t\t2"}, d);
        // ProduktZeile gives the line of one block record.
        QCOMPARE(ProduktZeile(d.BasisArray[0].Content[0]),
                 QStringLiteral("4\t9\tbild.gif\t<P>Wir</P>\t\t2\t\t\t\t\t"));
    }

    // A page without block lines keeps what is typed into its placeholder block; block lines
    // of no page are written back after the others.
    void noContentLoss()
    {
        PageData d;
        const auto parents = PageFiles::LeseBasis({"A\t5", page("KT/1", "1", "a"), page("KT/2", "2", "b")}, d);
        // Key 77 matches no page, so that line is kept apart and written after the blocks of all
        // pages.
        PageFiles::LeseProdukt({"A", "1\t9\t\tx\t\t\t\t\t0\t0\t0", "77\t9\t\twaise\t\t1\t\t\t0\t0\t0"}, d);
        // Page 2 has no block line, yet it gets one placeholder block carrying its key 2 and
        // version 9.
        QCOMPARE(d.BasisArray[1].Content.size(), 1);
        QCOMPARE(d.BasisArray[1].Content[0].Key, QStringLiteral("2"));
        QCOMPARE(d.BasisArray[1].Content[0].Version, QStringLiteral("9"));
        d.BasisArray[1].Content[0].TextHTML = "getippt";
        auto out = PageFiles::GenerateBasisIds(d, outlineOf(parents));
        QCOMPARE(out.produkt.last(), QStringLiteral("77\t9\t\twaise\t\t1\t\t\t0\t0\t0"));

        // Reading the written lines again shows that the typed HTML reached produkt.kiv in the
        // placeholder's line, and that the line of key 77 still belongs to no page.
        PageData again;
        PageFiles::LeseBasis(out.basis, again);
        PageFiles::LeseProdukt(out.produkt, again);
        QCOMPARE(again.BasisArray[1].Content[0].TextHTML, QStringLiteral("getippt"));
        QCOMPARE(again.orphanBlocks.size(), 1);
    }

    void keys_data()
    {
        QTest::addColumn<QStringList>("basis");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("duplicates");
        QTest::newRow("line 1 ahead") << QStringList{"A\t50", page("KT/1", "3", "a")} << 50 << 0;
        QTest::newRow("line 1 behind") << QStringList{"A\t2", page("KT/1", "3", "a"), page("KT/2", "8", "b")}
                                       << 9 << 0;
        QTest::newRow("no tab") << QStringList{"A", page("KT/1", "4", "a")} << 5 << 0;
        QTest::newRow("not a number") << QStringList{"A\tx", page("KT/1", "x", "a")} << 0 << 0;
        // 6.5 rounds half to even, giving 6.
        QTest::newRow("fraction half even") << QStringList{"A\t6.5"} << 6 << 0;
        // Two pages sharing key 4 count as one duplicate; the counter 9 stays above them.
        QTest::newRow("duplicates") << QStringList{"A\t9", page("KT/1", "4", "a"), page("KT/2", "4", "b")} << 9
                                    << 1;
        QTest::newRow("empty file") << QStringList{} << 0 << 0;
    }
    void keys()
    {
        QFETCH(QStringList, basis);
        QFETCH(int, next);
        QFETCH(int, duplicates);
        PageData d;
        PageFiles::LeseBasis(basis, d);
        QCOMPARE(d.NextBasisKey, next);
        QCOMPARE(d.duplicateKeys, duplicates);
        // Even an empty file leaves BasisArray with a record at index 0.
        QVERIFY(!d.BasisArray.isEmpty());
    }

    // Pages that share a key get keys of their own, from the key counter while it lasts,
    // then the lowest keys no page and no block line has; read again, no key is shared.
    void duplicateKeysGetFreeKeys_data()
    {
        QTest::addColumn<QStringList>("basis");
        QTest::addColumn<QStringList>("produkt");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("next");
        const QString orphan2 = "2\t9\t\tx\t\t\t\t\t0\t0\t0";
        // The counter 9 gives the second and third pages of key 4 the keys 9 and 10 and ends at
        // 11; the first page keeps 4.
        QTest::newRow("from the counter")
            << QStringList{"A\t9", page("KT/1", "4", "a"), page("KT/2", "4", "b"), page("KT/3", "4", "c")}
            << QStringList{"A"} << QStringList{"4", "9", "10"} << 11;
        // With the counter at INT_MAX, the duplicates take the lowest keys that no page (4 and 1)
        // and no block line (the orphan of key 2) uses: first 3, then 5.
        QTest::newRow("counter at the largest key")
            << QStringList{"A\t2147483647", page("KT/1", "4", "a"), page("KT/2", "4", "b"), page("KT/3", "4", "c"),
                           page("KT/4", "1", "d")}
            << QStringList{"A", orphan2} << QStringList{"4", "3", "5", "1"} << INT_MAX;
        // The counter has one key left, 2147483646, which the second page takes; the third page
        // then gets the lowest free key, 1.
        QTest::newRow("counter runs out")
            << QStringList{"A\t2147483646", page("KT/1", "4", "a"), page("KT/2", "4", "b"), page("KT/3", "4", "c")}
            << QStringList{"A"} << QStringList{"4", "2147483646", "1"} << INT_MAX;
        // The two empty lines read as pages with empty keys; the second shares the empty key and
        // gets 1. A page key above the int range puts the counter at INT_MAX.
        QTest::newRow("key beyond 32 bits")
            << QStringList{page("", "11222022224", ""), "", ""} << QStringList{} << QStringList{"11222022224", "", "1"}
            << INT_MAX;
    }
    void duplicateKeysGetFreeKeys()
    {
        QFETCH(QStringList, basis);
        QFETCH(QStringList, produkt);
        PageData d;
        const QList<int> parents = PageFiles::LeseBasis(basis, d);
        PageFiles::LeseProdukt(produkt, d);
        QStringList keys;
        for (int i = 0; i < parents.size(); ++i) {
            keys << d.BasisArray[i].Key;
            // The first block of each page carries the page's key, also when the page got a new
            // one, so its blocks follow it.
            QCOMPARE(d.BasisArray[i].Content.first().Key, d.BasisArray[i].Key);
        }
        QTEST(keys, "keys");
        QTEST(d.NextBasisKey, "next");

        const auto out = PageFiles::GenerateBasisIds(d, outlineOf(parents));
        PageData again;
        PageFiles::LeseBasis(out.basis, again);
        PageFiles::LeseProdukt(out.produkt, again);
        QCOMPARE(again.duplicateKeys, 0);
    }

    void duplicateKeyBlocksGoToFirstPage()
    {
        PageData d;
        PageFiles::LeseBasis({"A\t9", page("KT/1", "4", "a"), page("KT/2", "4", "b")}, d);
        PageFiles::LeseProdukt({"A", "4\t9\t\tx\t\t\t\t\t0\t0\t0", "4\t9\t\ty\t\t\t\t\t0\t0\t0"}, d);
        // Both block lines of key 4 go to the first page with that key; the second page is left
        // with only its placeholder block.
        QCOMPARE(d.BasisArray[0].Content.size(), 2);
        QCOMPARE(d.BasisArray[1].Content.size(), 1);
    }

    // A key at the top of the 64-bit range, on a page or on a block no page has: the key
    // counter does not wrap round to keys pages have; a new page is refused once no key is
    // left, and after a save every page still has its own text and blocks.
    void keysAtTheTopOfTheirRange_data()
    {
        QTest::addColumn<QStringList>("basis");
        QTest::addColumn<QStringList>("produkt");
        QTest::addColumn<int>("next");
        // The largest signed 64-bit value, far above what the int key counter can hold.
        const QString top = "9223372036854775807";
        const auto block = [](const QString &key, const QString &html) {
            return key + "\t9\t\t" + html + "\t\t1\t\t\t0\t0\t0";
        };
        const QStringList produkt{"A", block("1", "eins"), block("2", "zwei")};
        QTest::newRow("page key") << QStringList{"A\t0", page("KT/1", "1", "Eins"), page("KT/2", "2", "Zwei"),
                                                 page("KT/3", top, "Oben")}
                                  << (produkt + QStringList{block(top, "oben")}) << INT_MAX;
        // The same holds for a block line whose key no page has.
        QTest::newRow("block key of no page")
            << QStringList{"A\t0", page("KT/1", "1", "Eins"), page("KT/2", "2", "Zwei")}
            << (produkt + QStringList{block(top, "verwaist")}) << INT_MAX;
        QTest::newRow("line 1") << QStringList{"A\t" + top, page("KT/1", "1", "Eins"), page("KT/2", "2", "Zwei")}
                                << produkt << INT_MAX;
        // The largest key, 2147483645, sets the counter to 2147483646, one short of INT_MAX, so
        // one new page can still take a key from it.
        QTest::newRow("just below the counter's end")
            << QStringList{"A\t0", page("KT/1", "1", "Eins"), page("KT/2", "2147483645", "Zwei")}
            << QStringList{"A", block("1", "eins"), block("2147483645", "zwei")} << 2147483646;
    }
    void keysAtTheTopOfTheirRange()
    {
        QFETCH(QStringList, basis);
        QFETCH(QStringList, produkt);
        PageData d;
        QList<int> parents = PageFiles::LeseBasis(basis, d);
        PageFiles::LeseProdukt(produkt, d);
        QTEST(d.NextBasisKey, "next");

        // Collects every key held by a page or an orphan block line; each new page's key must be
        // outside this set.
        QSet<QString> taken;
        for (int i = 0; i < parents.size(); ++i)
            taken.insert(d.BasisArray[i].Key);
        for (const BlockRecord &b : std::as_const(d.orphanBlocks))
            taken.insert(b.Key);
        // A refused new page returns a negative index, leaves the counter at INT_MAX and is left
        // out of the outline; an accepted one joins the top level.
        for (int n = 0; n < 2; ++n) {
            // NeueSeiteAnlegen gives a page record whose first block sits at Content[0].
            BasisRecord r = NeueSeiteAnlegen("Standard");
            r.Text = QString("Neu %1").arg(n);
            r.Content[0].TextHTML = QString("neu %1").arg(n);
            const int index = d.SeiteHinzufuegen(r);
            if (index < 0) {
                QCOMPARE(d.NextBasisKey, INT_MAX);
                continue;
            }
            QVERIFY2(!taken.contains(d.BasisArray[index].Key), qPrintable(d.BasisArray[index].Key));
            taken.insert(d.BasisArray[index].Key);
            parents.append(-1);
        }

        // Keyed by page text, which differs between all pages here, so the comparison does not
        // depend on the order in which pages are read back.
        QMap<QString, QString> before; // page text: its blocks' HTML
        for (int i = 0; i < parents.size(); ++i) {
            QStringList html;
            for (const BlockRecord &b : std::as_const(d.BasisArray[i].Content))
                html << b.TextHTML;
            before.insert(d.BasisArray[i].Text, html.join('|'));
        }
        const auto out = PageFiles::GenerateBasisIds(d, outlineOf(parents));
        PageData again;
        const QList<int> read = PageFiles::LeseBasis(out.basis, again);
        PageFiles::LeseProdukt(out.produkt, again);
        QCOMPARE(again.duplicateKeys, 0);
        QMap<QString, QString> after;
        for (int i = 0; i < read.size(); ++i) {
            QStringList html;
            for (const BlockRecord &b : std::as_const(again.BasisArray[i].Content))
                html << b.TextHTML;
            after.insert(again.BasisArray[i].Text, html.join('|'));
        }
        QCOMPARE(after, before);
        QCOMPARE(again.NextBasisKey, d.NextBasisKey);
    }

    void seiteHinzufuegen()
    {
        PageData d;
        PageFiles::LeseBasis({"A\t7"}, d);
        for (int i = 0; i < 3; ++i) {
            const int idx = d.SeiteHinzufuegen(NeueSeiteAnlegen("Standard"));
            // Each new page takes the current counter as its key and gives the same key to its
            // first block; the counter then steps on, so the keys are 7, 8 and 9.
            QCOMPARE(d.BasisArray[idx].Key, QString::number(7 + i));
            QCOMPARE(d.BasisArray[idx].Content[0].Key, QString::number(7 + i));
            QCOMPARE(d.SucheSeite(QString::number(7 + i)), idx);
        }
        // Deleted again before writing: the tree is empty, the counter stays ahead.
        QCOMPARE(PageFiles::GenerateBasisIds(d, {}).basis, QStringList{"A\t10"});

        // With the counter at INT_MAX no key is left: the page is refused with -1 and the counter
        // does not move.
        d.NextBasisKey = INT_MAX;
        QCOMPARE(d.SeiteHinzufuegen(NeueSeiteAnlegen("")), -1);
        QCOMPARE(d.NextBasisKey, INT_MAX);
    }

    void variablen()
    {
        // Only the lines between the braces count; each is trimmed, and an empty line stays as an
        // empty name.
        QCOMPARE(PageFiles::LeseVorlagen({"{", "  Standard  ", "", "}"}), (QStringList{"Standard", ""}));
        QCOMPARE(PageFiles::LeseVorlagen({}), QStringList{});
    }

    void shortLinesArePadded()
    {
        PageData d;
        // A page line of three fields and block lines of one and three fields are all read.
        PageFiles::LeseBasis({"A\t3", "KT/1\t1\tNur drei"}, d);
        PageFiles::LeseProdukt({"A", "1", "1\t9\tb"}, d);
        // The outline {{0,1}} puts the page at index 0 at depth 1.
        const auto out = PageFiles::GenerateBasisIds(d, {{0, 1}});
        // 23 TABs make 24 fields and 10 TABs make 11, whatever the line held when it was read.
        QCOMPARE(out.basis[1].count('\t'), 23);
        for (int i = 1; i < out.produkt.size(); ++i)
            QCOMPARE(out.produkt[i].count('\t'), 10);
    }

    // Whatever a field holds, each record stays one line with its number of fields.
    void writerHardening_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cleaned");
        // A TAB is dropped and each line end, with CR LF counting as one, becomes a blank; a
        // character Windows-1252 lacks becomes "?", the only case that marks the save lossy.
        QTest::newRow("tab") << "a\tb" << "ab";
        QTest::newRow("crlf") << "a\r\nb" << "a b";
        QTest::newRow("cr") << "a\rb" << "a b";
        QTest::newRow("lf") << "a\nb" << "a b";
        QTest::newRow("arrow") << QString("a→b") << "a?b";
    }
    void writerHardening()
    {
        QFETCH(QString, value);
        QFETCH(QString, cleaned);
        PageData d;
        PageFiles::LeseBasis({"A\t5", page("KT/1", "1", "x")}, d);
        PageFiles::LeseProdukt({"A"}, d);
        BasisRecord &r = d.BasisArray[0];
        // The same value goes into several page and block fields, so the writer must clean each of
        // them.
        for (QString *f : {&r.Text, &r.Preview, &r.Name, &r.Template, &r.Syntax, &r.Reserved3})
            *f = value;
        BlockRecord &b = r.Content[0];
        for (QString *f : {&b.Bild, &b.Title, &b.Syntax, &b.TextHTML})
            *f = value;
        QTemporaryDir dir;
        const auto res = PageFiles::SaveBasisAndContent(ProjectFolder(dir.path()), d, {{0, 1}});
        QVERIFY(res.ok);
        QCOMPARE(res.lossy, cleaned.contains('?'));
        const QStringList bl = lines(test::readBytes(dir.filePath("daten/basis.kiv")));
        const QStringList pl = lines(test::readBytes(dir.filePath("daten/produkt.kiv")));
        QCOMPARE(bl.size(), 2);
        QCOMPARE(pl.size(), 2);
        const QStringList bf = bl[1].split('\t');
        const QStringList pf = pl[1].split('\t');
        QCOMPARE(bf.size(), 24);
        QCOMPARE(pf.size(), 11);
        // Field 7 of the page line and field 6 of the block line hold fields set above, cleaned as
        // plain text.
        QCOMPARE(bf[7], cleaned);
        QCOMPARE(pf[6], cleaned);
        // Block HTML keeps characters the code page lacks as character references.
        QCOMPARE(pf[3], QString(cleaned).replace("?", "&#8594;"));
        QVERIFY(!test::readBytes(dir.filePath("daten/basis.kiv")).contains('\x1a'));
    }

    void emojiInHtmlIsOneReference()
    {
        // The emoji is one code point, 128512, held in a QString as two UTF-16 units; the encoder
        // writes a single reference for the whole code point.
        QCOMPARE(encodeHtmlEntities(QString::fromUtf8("a😀b")), QStringLiteral("a&#128512;b"));
    }

    void failedWriteKeepsBothFiles()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("daten");
        // basis.kiv holds known bytes that must survive the failed save.
        QFile b(dir.filePath("daten/basis.kiv"));
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("A\t1\r\n");
        b.close();
        // produkt.kiv cannot be written: a folder stands in its place.
        QDir(dir.path()).mkpath("daten/produkt.kiv");
        PageData d;
        PageFiles::LeseBasis({"A\t5", page("KT/1", "1", "x")}, d);
        PageFiles::LeseProdukt({"A"}, d);
        const auto res = PageFiles::SaveBasisAndContent(ProjectFolder(dir.path()), d, {{0, 1}});
        // The save as a whole fails, and basis.kiv keeps its old bytes even though it alone could
        // have been written.
        QVERIFY(!res.ok);
        QCOMPARE(test::readBytes(dir.filePath("daten/basis.kiv")), QByteArray("A\t1\r\n"));
    }

    void diskFullInTheMiddleKeepsBothFiles()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("daten");
        for (const char *name : {"daten/basis.kiv", "daten/produkt.kiv"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("A\r\n");
        }
        PageData d;
        // A page text of 300 characters makes the new basis.kiv larger than the 100 given to the
        // limit.
        PageFiles::LeseBasis({"A\t5", page("KT/1", "1", QString(300, QLatin1Char('x')))}, d);
        PageFiles::LeseProdukt({"A"}, d);
        PageFiles::SaveResult res;
        {
            // The limit lives only in this block, so it is gone before the files are read back
            // below.
            test::FileSizeLimit limit(100);
            QVERIFY(limit.ok());
            res = PageFiles::SaveBasisAndContent(ProjectFolder(dir.path()), d, {{0, 1}});
        }
        QVERIFY(!res.ok);
        // Both files keep the bytes they had before the save.
        QCOMPARE(test::readBytes(dir.filePath("daten/basis.kiv")), QByteArray("A\r\n"));
        QCOMPARE(test::readBytes(dir.filePath("daten/produkt.kiv")), QByteArray("A\r\n"));
    }

    // Records end at CR LF; a lone CR or LF is part of its field and is written back as a
    // blank. A file without any CR LF is split at LF.
    void recordsEndAtCrLf_data()
    {
        QTest::addColumn<QByteArray>("basis");
        QTest::addColumn<QByteArray>("produkt");
        QTest::addColumn<QByteArray>("basisOut");
        QTest::addColumn<QByteArray>("produktOut");
        const QByteArray p1 = pageBytes("KT/1", "1", "Home", "home");
        const QByteArray p2 = pageBytes("KT/2", "2", "Zwei", "zwei");
        const QByteArray b1 = "1\t9\t\t<P>x</P>\t\t1\ttitel\tsyntax\t0\t0\t0";
        // The LF inside the block HTML stays in its record when read and is written back as a
        // blank.
        QTest::newRow("lf in block html")
            << "A\t5\r\n" + p1 + "\r\n" << QByteArray("A\r\n1\t9\t\t<P>one\ntwo</P>\t\t1\ttitel\tsyntax\t0\t0\t0\r\n")
            << "A\t5\r\n" + p1 + "\r\n" << QByteArray("A\r\n1\t9\t\t<P>one two</P>\t\t1\ttitel\tsyntax\t0\t0\t0\r\n");
        // The CR in the page text becomes a blank; page 2 has no block line, so a placeholder line
        // of key 2 and version 9 with empty fields is added.
        QTest::newRow("cr in page field")
            << "A\t5\r\n" + pageBytes("KT/1", "1", "Ho\rme", "home") + "\r\n" + p2 + "\r\n" << "A\r\n" + b1 + "\r\n"
            << "A\t5\r\n" + pageBytes("KT/1", "1", "Ho me", "home") + "\r\n" + p2 + "\r\n"
            << "A\r\n" + b1 + "\r\n2\t9\t\t\t\t\t\t\t\t\t\r\n";
        // With no CR LF anywhere, the file is split at LF; the writer always ends lines with CR
        // LF.
        QTest::newRow("linux editor: lf only")
            << "A\t5\n" + p1 + "\n" + p2 + "\n" << "A\n" + b1 + "\n"
            << "A\t5\r\n" + p1 + "\r\n" + p2 + "\r\n" << "A\r\n" + b1 + "\r\n2\t9\t\t\t\t\t\t\t\t\t\r\n";
        // In a file split at LF, a lone CR stays in its field; the missing final line end of
        // produkt.kiv is still added.
        QTest::newRow("lf only, lone cr in a field")
            << "A\t5\n" + pageBytes("KT/1", "1", "a\rb", "home") + "\n" << "A\n" + b1
            << "A\t5\r\n" + pageBytes("KT/1", "1", "a b", "home") + "\r\n" << "A\r\n" + b1 + "\r\n";
        // The last record is read although no line end follows it, and the writer ends it.
        QTest::newRow("no final line end")
            << "A\t5\r\n" + p1 << "A\r\n" + b1 << "A\t5\r\n" + p1 + "\r\n" << "A\r\n" + b1 + "\r\n";
    }
    void recordsEndAtCrLf()
    {
        QFETCH(QByteArray, basis);
        QFETCH(QByteArray, produkt);
        QTemporaryDir dir;
        putFile(dir.filePath("daten/basis.kiv"), basis);
        putFile(dir.filePath("daten/produkt.kiv"), produkt);
        const Saved out = openAndSave(dir.path());
        QTEST(out.basis, "basisOut");
        QTEST(out.produkt, "produktOut");
    }

    // A first line that is not line 1 of its file is a record; the writer adds line 1.
    void firstLineWithoutHeader_data()
    {
        QTest::addColumn<QByteArray>("basis");
        QTest::addColumn<QByteArray>("produkt");
        QTest::addColumn<QByteArray>("basisOut");
        QTest::addColumn<QByteArray>("produktOut");
        const QByteArray p1 = pageBytes("KT/1", "1", "Home");
        const QByteArray p2 = pageBytes("KT/2", "2", "Zwei");
        const QByteArray b1 = "1\t9\t\t<P>eins</P>\t\t\t\t\t0\t0\t0";
        const QByteArray b2 = "2\t9\t\t<P>zwei</P>\t\t\t\t\t0\t0\t0";
        QTest::newRow("basis without line 1")
            << p1 + "\r\n" + p2 + "\r\n" << "A\r\n" + b1 + "\r\n" + b2 + "\r\n"
            << "A\t3\r\n" + p1 + "\r\n" + p2 + "\r\n" << "A\r\n" + b1 + "\r\n" + b2 + "\r\n";
        QTest::newRow("produkt without line 1")
            << "A\t3\r\n" + p1 + "\r\n" + p2 + "\r\n" << b1 + "\r\n" + b2 + "\r\n"
            << "A\t3\r\n" + p1 + "\r\n" + p2 + "\r\n" << "A\r\n" + b1 + "\r\n" + b2 + "\r\n";
        QTest::newRow("line 1 kept") << "A\t3\r\n" + p1 + "\r\n" << "Anything\r\n" + b1 + "\r\n"
                                     << "A\t3\r\n" + p1 + "\r\n" << "A\r\n" + b1 + "\r\n";
    }
    void firstLineWithoutHeader()
    {
        QFETCH(QByteArray, basis);
        QFETCH(QByteArray, produkt);
        QTemporaryDir dir;
        putFile(dir.filePath("daten/basis.kiv"), basis);
        putFile(dir.filePath("daten/produkt.kiv"), produkt);
        const Saved out = openAndSave(dir.path());
        QTEST(out.basis, "basisOut");
        QTEST(out.produkt, "produktOut");
    }

    // The key counter stands above every key of either file: a new page never inherits the
    // blocks of a key that no page has.
    void keysAboveBlockKeys_data()
    {
        QTest::addColumn<QStringList>("basis");
        QTest::addColumn<QStringList>("produkt");
        QTest::addColumn<int>("next");
        const QString one = page("KT/1", "1", "a");
        // Orphan key 6 lies above the counter 5, so the counter becomes 7 and a new page can never
        // take 6.
        QTest::newRow("orphan above line 1") << QStringList{"A\t5", one}
                                             << QStringList{"A", "1\t9\t\tx\t\t\t\t\t0\t0\t0",
                                                            "6\t9\t\t<P>ALTER INHALT</P>\t\t\t\t\t0\t0\t0"}
                                             << 7;
        // An orphan in the older six-field form counts too: key 40 gives 41.
        QTest::newRow("older orphan line") << QStringList{"A\t5", one} << QStringList{"A", "40\t\tb.gif\tx\t\t1"} << 41;
        // Orphan keys below the counter leave it as it is.
        QTest::newRow("orphans below line 1") << QStringList{"A\t50", one} << QStringList{"A", "12\t9\tx"} << 50;
        // An orphan key that is no number is not counted.
        QTest::newRow("orphan not a number") << QStringList{"A\t5", one} << QStringList{"A", "x9\t9\tx"} << 5;
        // An orphan key beyond the int range leaves the counter at INT_MAX.
        QTest::newRow("orphan beyond 32 bits") << QStringList{"A\t5", one} << QStringList{"A", "99999999999\t9\tx"}
                                               << INT_MAX;
    }
    void keysAboveBlockKeys()
    {
        QFETCH(QStringList, basis);
        QFETCH(QStringList, produkt);
        QFETCH(int, next);
        PageData d;
        const QList<int> parents = PageFiles::LeseBasis(basis, d);
        PageFiles::LeseProdukt(produkt, d);
        QCOMPARE(d.NextBasisKey, next);
        // At INT_MAX new pages would be refused, so the part below is skipped.
        if (next == INT_MAX)
            return;

        // Two new pages, written and read again: each has its own empty block.
        QList<OutlineEntry> outline = outlineOf(parents);
        // Both new pages go to the top level at depth 1.
        for (int i = 0; i < 2; ++i)
            outline.append({d.SeiteHinzufuegen(NeueSeiteAnlegen("Standard")), 1});
        const auto out = PageFiles::GenerateBasisIds(d, outline);
        PageData again;
        PageFiles::LeseBasis(out.basis, again);
        PageFiles::LeseProdukt(out.produkt, again);
        for (int i = 1; i <= 2; ++i) {
            // The new pages are the last records read back; each has only its own empty block, not
            // the HTML of an orphan line such as the one of key 6.
            const BasisRecord &r = again.BasisArray[again.BasisArray.size() - i];
            QCOMPARE(r.Content.size(), 1);
            QCOMPARE(r.Content[0].TextHTML, QString());
        }
    }

    // Opening and saving twice gives the bytes of opening and saving once.
    void savingAgainChangesNothing_data()
    {
        // Each row is input that the first save may well change; only a second open-and-save must
        // leave the bytes the first one wrote.
        QTest::addColumn<QByteArray>("basis");
        QTest::addColumn<QByteArray>("produkt");
        const QByteArray p1 = pageBytes("KT/1", "4", "a");
        const QByteArray b4 = "4\t9\t\tx\t\t\t\t\t0\t0\t0\r\n";
        QTest::newRow("ff 0a 0a 0a") << QByteArray("\xff\n\n\n") << QByteArray("\xff\n\n\n");
        QTest::newRow("duplicate keys") << "A\t9\r\n" + p1 + "\r\n" + pageBytes("KT/2", "4", "b") + "\r\n" +
                                               pageBytes("KT/3", "4", "c") + "\r\n"
                                        << "A\r\n" + b4 + b4;
        QTest::newRow("empty lines in basis") << QByteArray("A\t3\r\n\r\n\r\n\r\n") << QByteArray("A\r\n");
        QTest::newRow("empty lines everywhere") << QByteArray("\r\n\r\n") << QByteArray("\r\n\r\n\r\n");
        QTest::newRow("orphans and empty keys") << "A\t2\r\n\r\n" + p1 + "\r\n"
                                                << QByteArray("A\r\n\t9\tx\r\n77\t\ty\r\n\t\t\r\n");
        QTest::newRow("header only") << QByteArray("A\t7\r\n") << QByteArray("A\r\n");
        QTest::newRow("empty files") << QByteArray() << QByteArray();
        QTest::newRow("cr and lf mixed") << "A\t1\r" + p1 + "\n\r\n\r" << QByteArray("A\n\r4\t9\r\n\n");
        QTest::newRow("key counter odd") << "A\t-3.5\r\n" + p1 << QByteArray("A");
        // literal keeps the NUL bytes that a C string would cut off.
        QTest::newRow("nul and controls") << literal("A\t1\r\nKT/1\t1\t\0\x1a\x81\r\n")
                                          << literal("A\r\n1\t9\t\0\r\n");
        QTest::newRow("tabs only") << QByteArray(40, '\t') << QByteArray(15, '\t');
        QTest::newRow("key beyond 32 bits, empty keys") << QByteArray("\t11222022224\n\n\n") << QByteArray();
        // The writer makes each line end in a key a blank: read, the keys already match.
        QTest::newRow("keys differing in a line end")
            << "A\t9\r\n" + pageBytes("KT/1", "4\n", "a") + "\r\n" + pageBytes("KT/2", "4\r", "b") + "\r\n"
            << QByteArray("A\r\n4\r\t9\t\tx\t\t\t\t\t0\t0\t0\r\n");
        // With the counter at INT_MAX or one below it, duplicate keys must take free keys once the
        // counter runs out.
        for (const char *counter : {"2147483647", "2147483646"})
            QTest::addRow("duplicate keys, counter %s", counter)
                << "A\t" + QByteArray(counter) + "\r\n" + p1 + "\r\n" + pageBytes("KT/2", "4", "b") + "\r\n" +
                       pageBytes("KT/3", "4", "c") + "\r\n"
                << "A\r\n" + b4 + b4;
    }
    void savingAgainChangesNothing()
    {
        QFETCH(QByteArray, basis);
        QFETCH(QByteArray, produkt);
        QTemporaryDir dir;
        putFile(dir.filePath("daten/basis.kiv"), basis);
        putFile(dir.filePath("daten/produkt.kiv"), produkt);
        const Saved once = openAndSave(dir.path());
        // The second run reads the files the first one wrote.
        const Saved twice = openAndSave(dir.path());
        QCOMPARE(twice.basis, once.basis);
        QCOMPARE(twice.produkt, once.produkt);
    }

    // The same for random files built from the characters that matter to the format (the
    // bytes a save would write, without the disk).
    void savingAgainChangesNothingForRandomFiles()
    {
        // Runs the same steps as openAndSave, kept in memory: readBytes instead of reading the
        // files, and fileBytes instead of the save.
        const auto openAndSaveBytes = [](const Saved &in) {
            PageData d;
            const QList<int> parents =
                PageFiles::LeseBasis(PageFiles::readBytes(PageFiles::Kind::Basis, in.basis).lines, d);
            PageFiles::LeseProdukt(PageFiles::readBytes(PageFiles::Kind::Produkt, in.produkt).lines, d);
            const auto lines = PageFiles::GenerateBasisIds(d, outlineOf(parents));
            return Saved{PageFiles::fileBytes(lines.basis), PageFiles::fileBytes(lines.produkt)};
        };
        // Field and line separators, letters and digits used in headers, ids and keys, and a few
        // bytes outside plain text.
        const char alphabet[] = {'\t', '\r', '\n', 'A', 'K', 'T', '/', '1', '2', '9', '\xff', '\0', 'x', '<'};
        // A fixed seed makes every round repeatable; a failing round reports both inputs in hex.
        QRandomGenerator rng(20261216);
        for (int round = 0; round < 2000; ++round) {
            QByteArray files[2];
            for (QByteArray &f : files) {
                // Each file is 0 to 119 bytes long, so the empty file is included.
                const int n = rng.bounded(120);
                for (int i = 0; i < n; ++i)
                    f += alphabet[rng.bounded(int(sizeof alphabet))];
            }
            const Saved once = openAndSaveBytes({files[0], files[1]});
            const Saved twice = openAndSaveBytes(once);
            if (twice.basis != once.basis || twice.produkt != once.produkt)
                QFAIL(qPrintable(QStringLiteral("round %1: basis %2, produkt %3")
                                     .arg(round)
                                     .arg(QString::fromLatin1(files[0].toHex()), QString::fromLatin1(files[1].toHex()))));
        }
    }

    // The save writes its bytes straight from the records: they are the lines the writer
    // gives, encoded, whatever the fields hold (line ends, TABs, characters Windows-1252
    // lacks, controls), and "lossy" is told the same way.
    void savedBytesAreTheWrittenLines()
    {
        // Line ends in every form, the Unicode line and paragraph separators, characters inside
        // and outside Windows-1252, an emoji, controls and a blank.
        const QList<QString> pieces{"a", "Zz", "\t", "\r", "\n", "\r\n", QString(QChar(0x2028)), QString(QChar(0x2029)),
                                    "\u00e4", "\u20ac", "\u2192", QString::fromUtf8("\xf0\x9f\x98\x80"),
                                    QString(QChar(0x01)), QString(QChar(0x7f)), QString(QChar(0x81)), "\u00ff", " "};
        QRandomGenerator rng(20261217);
        // Joins 0 to 4 pieces, so empty values occur too.
        const auto value = [&] {
            QString v;
            for (int n = rng.bounded(5); n > 0; --n)
                v += pieces[rng.bounded(int(pieces.size()))];
            return v;
        };
        QTemporaryDir dir;
        for (int round = 0; round < 40; ++round) {
            PageData d;
            PageFiles::LeseBasis({"A\t5"}, d);
            QList<OutlineEntry> outline;
            for (int p = 0; p < 8; ++p) {
                BasisRecord r;
                // Every field of the page, key and id included, gets a random value.
                QStringList f(BasisRecord::kFieldCount);
                for (QString &x : f)
                    x = value();
                r = BasisRecord::fromFields(f);
                // b starts at a value from 0 to 2 and counts down to 0, so each page gets one to
                // three blocks.
                for (int b = rng.bounded(3); b >= 0; --b) {
                    QStringList g(BlockRecord::kFieldCount);
                    for (QString &x : g)
                        x = value();
                    r.Content.append(BlockRecord::fromFields(g));
                }
                const int index = int(d.BasisArray.size());
                d.BasisArray.append(r);
                // The first page is at depth 1 and each later one at depth 1 or 2, so a depth-2
                // page always follows some page.
                outline.append({index, 1 + rng.bounded(2) * (p > 0 ? 1 : 0)});
            }
            BlockRecord orphan;
            orphan.TextHTML = value();
            d.orphanBlocks.append(orphan);

            const auto lines = PageFiles::GenerateBasisIds(d, outline);
            bool lossyBasis = false;
            bool lossyProdukt = false;
            // The expected bytes and lossy flags come from fileBytes alone, apart from the save.
            const QByteArray basis = PageFiles::fileBytes(lines.basis, &lossyBasis);
            const QByteArray produkt = PageFiles::fileBytes(lines.produkt, &lossyProdukt);
            const auto saved = PageFiles::SaveBasisAndContent(ProjectFolder(dir.path()), d, outline);
            QVERIFY(saved.ok);
            QCOMPARE(test::readBytes(dir.filePath("daten/basis.kiv")), basis);
            QCOMPARE(test::readBytes(dir.filePath("daten/produkt.kiv")), produkt);
            // The save is lossy exactly when the bytes of either file are.
            QCOMPARE(saved.lossy, lossyBasis || lossyProdukt);
        }
    }

    // What a save cut short leaves behind is put right before the files are read: the two
    // page files always belong to the same save, and no temporary file stays.
    void interruptedSaveIsPutRight_data()
    {
        QTest::addColumn<QStringList>("present"); // file=content pairs in daten/
        QTest::addColumn<QString>("basis");
        QTest::addColumn<QString>("produkt");
        // Only part of the new basis.kiv was written: the old files stay and the partial file
        // goes.
        QTest::newRow("cut while writing")
            << QStringList{"basis.kiv=alt", "produkt.kiv=alt", "basis.kiv.vcm-neu=ne"} << "alt" << "alt";
        // Both new files and the backup exist but nothing was renamed, so the old pair stays.
        QTest::newRow("cut before the first rename")
            << QStringList{"basis.kiv=alt", "produkt.kiv=alt", "basis.kiv.vcm-neu=neu", "produkt.kiv.vcm-neu=neu",
                           "basis.kiv.vcm-alt=alt"}
            << "alt" << "alt";
        // basis.kiv is already the new one and the new produkt.kiv is waiting, so the save is
        // completed rather than undone.
        QTest::newRow("cut between the renames")
            << QStringList{"basis.kiv=neu", "produkt.kiv=alt", "produkt.kiv.vcm-neu=neu", "basis.kiv.vcm-alt=alt"}
            << "neu" << "neu";
        // Both files are new; only the leftover backup has to go.
        QTest::newRow("cut before the backup went")
            << QStringList{"basis.kiv=neu", "produkt.kiv=neu", "basis.kiv.vcm-alt=alt"} << "neu" << "neu";
        // Only a new produkt.kiv is left over, so the old pair stays.
        QTest::newRow("cut while restoring after a failure")
            << QStringList{"basis.kiv=alt", "produkt.kiv=alt", "produkt.kiv.vcm-neu=neu"} << "alt" << "alt";
        // With basis.kiv already new and a .vcm-ohne file present, the waiting produkt.kiv is put
        // in place and the leftover names go.
        QTest::newRow("first save cut between the renames")
            << QStringList{"basis.kiv=neu", "produkt.kiv.vcm-neu=neu", "basis.kiv.vcm-ohne="} << "neu" << "neu";
        // With nothing left over, the files are untouched.
        QTest::newRow("nothing left over") << QStringList{"basis.kiv=alt", "produkt.kiv=alt"} << "alt" << "alt";
    }
    void interruptedSaveIsPutRight()
    {
        QFETCH(QStringList, present);
        QTemporaryDir dir;
        for (const QString &p : present)
            putFile(dir.filePath("daten/" + p.section('=', 0, 0)), p.section('=', 1).toLatin1());
        // A file whose name is none of the save's own names must survive the repair.
        putFile(dir.filePath("daten/basis.kiv.backup"), "mine");
        PageFiles::recoverInterruptedSave(ProjectFolder(dir.path()));
        QTEST(QString::fromLatin1(test::readBytes(dir.filePath("daten/basis.kiv"))), "basis");
        QTEST(QString::fromLatin1(test::readBytes(dir.filePath("daten/produkt.kiv"))), "produkt");
        // QDir lists by name by default, so the expected list is sorted.
        QCOMPARE(QDir(dir.filePath("daten")).entryList(QDir::Files),
                 (QStringList{"basis.kiv", "basis.kiv.backup", "produkt.kiv"}));
    }

    // When produkt.kiv cannot be put in place, basis.kiv is as it was before the save.
    void failedSecondRenameRestoresTheFirst_data()
    {
        QTest::addColumn<bool>("existed");
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("basis.kiv existed") << true << QByteArray("A\t1\r\n");
        QTest::newRow("basis.kiv empty") << true << QByteArray();
        QTest::newRow("no basis.kiv yet") << false << QByteArray();
    }
    void failedSecondRenameRestoresTheFirst()
    {
        QFETCH(bool, existed);
        QFETCH(QByteArray, before);
        QTemporaryDir dir;
        if (existed)
            putFile(dir.filePath("daten/basis.kiv"), before);
        // A folder in produkt.kiv's place: the new file is written, but cannot replace it.
        QVERIFY(QDir(dir.path()).mkpath("daten/produkt.kiv/x"));
        PageData d;
        PageFiles::LeseBasis({"A\t5", page("KT/1", "1", "x")}, d);
        PageFiles::LeseProdukt({"A"}, d);
        QVERIFY(!PageFiles::SaveBasisAndContent(ProjectFolder(dir.path()), d, {{0, 1}}).ok);
        // A basis.kiv that did not exist before still does not exist afterwards, and one that did
        // keeps its old bytes, even empty ones.
        QCOMPARE(QFileInfo::exists(dir.filePath("daten/basis.kiv")), existed);
        QCOMPARE(test::readBytes(dir.filePath("daten/basis.kiv")), before);
        // Only regular files are listed, so the produkt.kiv folder does not appear; no temporary
        // file is left.
        QCOMPARE(QDir(dir.filePath("daten")).entryList(QDir::Files), existed ? QStringList{"basis.kiv"} : QStringList{});
    }

    void saveLeavesNoTemporaryFiles()
    {
        QTemporaryDir dir;
        PageData d;
        PageFiles::LeseBasis({"A\t5", page("KT/1", "1", "x")}, d);
        PageFiles::LeseProdukt({"A"}, d);
        // No daten folder exists beforehand; the save creates it.
        QVERIFY(PageFiles::SaveBasisAndContent(ProjectFolder(dir.path()), d, {{0, 1}}).ok);
        // Only the two page files remain, with none of the save's temporary names.
        QCOMPARE(QDir(dir.filePath("daten")).entryList(QDir::Files), (QStringList{"basis.kiv", "produkt.kiv"}));
    }

    // Two instances of the program on one project: one saves the page files over and over,
    // the other starts (the repair at start) and opens the page editor (the repair and the
    // reading of both files) again and again. Every save succeeds, the two files read always
    // come from one save (page text and block HTML carry its number), and so do the files
    // left on the disk.
    void twoInstancesOnOneProject()
    {
        QTemporaryDir dir;
        const ProjectFolder folder(dir.path());
        // Each save writes 300 pages whose text is n and whose block HTML is n followed by 200
        // x's, so any page tells which save wrote it.
        const auto save = [&](int n) {
            PageData d;
            d.reset();
            // BasisArray is emptied after reset, so only the 300 added pages are written.
            d.BasisArray.clear();
            QList<OutlineEntry> outline;
            for (int i = 0; i < 300; ++i) {
                BasisRecord r = NeueSeiteAnlegen(QStringLiteral("Standard"));
                r.Text = QString::number(n);
                r.Content.first().TextHTML = QString::number(n) + QString(200, QLatin1Char('x'));
                outline.append({d.SeiteHinzufuegen(r), 1});
            }
            return PageFiles::SaveBasisAndContent(folder, d, outline).ok;
        };
        // The save numbers of the first page and of its block.
        const auto marks = [](const PageFiles::PairRead &pair) {
            PageData d;
            PageFiles::LeseBasis(pair.basis.lines, d);
            PageFiles::LeseProdukt(pair.produkt.lines, d);
            // The save number in the HTML is the part before the first x.
            return qMakePair(d.BasisArray.first().Text, d.BasisArray.first().Content.first().TextHTML.section('x', 0, 0));
        };
        // One save runs before the writer starts, so both files exist from the first read on.
        QVERIFY(save(0));

        test::ForkedSaver writer(save);
        QVERIFY(writer.started());
        int reads = 0, mixed = 0, damaged = 0;
        while (writer.saving()) {
            // Every other pass runs the repair before reading, so reads both with and without it
            // meet saves at every stage.
            if (reads % 2)
                PageFiles::recoverInterruptedSave(folder);
            const PageFiles::PairRead pair = PageFiles::readPair(folder);
            ++reads;
            // An unreadable or damaged file counts as damaged; otherwise a page text and block
            // number that differ mean the two files came from different saves.
            if (!pair.basis.read || !pair.produkt.read || pair.basis.damaged || pair.produkt.damaged)
                ++damaged;
            else if (const auto m = marks(pair); m.first != m.second)
                ++mixed;
        }
        const auto [saves, failed] = writer.counts();
        qInfo("%d saves, %d failed; %d readings, %d mixed, %d unreadable", saves, failed, reads, mixed, damaged);
        QVERIFY(saves > 0);
        QVERIFY(reads > 0);
        QCOMPARE(failed, 0);
        QCOMPARE(mixed, 0);
        QCOMPARE(damaged, 0);
        // Once the writer has stopped, the files on disk must be those of its last save, whose
        // number equals the count of saves.
        const auto last = marks(PageFiles::readPair(folder));
        QCOMPARE(last.first, QString::number(saves));
        QCOMPARE(last.second, QString::number(saves));
        // Hidden files are listed too, so a hidden temporary file would fail the check.
        QCOMPARE(QDir(dir.filePath("daten")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"basis.kiv", "produkt.kiv"}));
    }

    // A file that is no page file is told apart from a page file with a few odd lines.
    void damagedFiles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("damaged");
        // The data column holds the file kind as an int.
        const int basis = int(PageFiles::Kind::Basis);
        const int produkt = int(PageFiles::Kind::Produkt);
        QRandomGenerator rng(64);
        // 64 KiB of seeded random bytes.
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        for (char &c : noise)
            c = char(rng.bounded(256));
        QByteArray text;
        // 200 lines of text without a single TAB.
        for (int i = 0; i < 200; ++i)
            text += "Dies ist ein ganz gewoehnlicher Text ohne Tabulatoren.\r\n";
        const QByteArray p = pageBytes("KT/1", "1", "a") + "\r\n";
        const QByteArray b = "1\t9\t\tx\t\t\t\t\t0\t0\t0\r\n";
        QTest::newRow("random bytes, basis") << basis << noise << true;
        QTest::newRow("random bytes, produkt") << produkt << noise << true;
        QTest::newRow("plain text") << basis << text << true;
        // A single NUL after whole records is enough to make the file damaged.
        QTest::newRow("one nul byte") << basis << "A\t5\r\n" + p + QByteArray(1, '\0') << true;
        QTest::newRow("page file") << basis << "A\t5\r\n" + p + p << false;
        // The older six-field block line counts as a record of the block file.
        QTest::newRow("block file, older lines") << produkt << "A\r\n" + b + "1\t\tb.gif\tx\t\t2\r\n" << false;
        // One short line among whole records is tolerated.
        QTest::newRow("a few short lines") << basis << "A\t5\r\n" + p + p + "kurz\r\n" << false;
        QTest::newRow("header only") << basis << QByteArray("A\t5\r\n") << false;
        QTest::newRow("empty") << produkt << QByteArray() << false;
        // Block lines of three fields each, with no whole record among them, make the file
        // damaged.
        QTest::newRow("short block lines") << produkt << QByteArray("A\r\n1\t9\tx\r\n2\t9\ty\r\n") << true;
        // Short lines that a lone line end may part are no record the split can explain,
        // however many whole records surround them; a short line that merely ends in one is.
        QTest::newRow("short lines parted by lone lf among whole ones")
            << basis << "A\t5\r\n" + p + p + p + p + "KT/2\t2\tx\nKT/3\t3\ty\nKT/4\t4\tz\r\n" << true;
        // The line ends in a lone CR just before its CR LF; the CR merely stays in it, so the file
        // is not damaged.
        QTest::newRow("a short line ending in a lone cr") << basis << "A\t5\r\n" + p + p + "kurz\r\r\n" << false;
    }
    void damagedFiles()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, bytes);
        // readBytes decodes and splits the bytes of one file and judges them; only its damaged
        // flag is checked here.
        QTEST(PageFiles::readBytes(PageFiles::Kind(kind), bytes).damaged, "damaged");
    }

    // Lone line ends inside whole records (multi-line HTML pasted into blocks, line breaks
    // in page fields) do not make a page file damaged, however many there are.
    void loneLineEndsInWholeRecords_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("breaks"); // lone LFs in each record
        for (int kind : {int(PageFiles::Kind::Basis), int(PageFiles::Kind::Produkt)})
            for (int records : {1, 3, 10})
                for (int breaks = 0; breaks <= 5; ++breaks)
                    QTest::addRow("%s, %d records, %d lone lf each", kind == 0 ? "basis" : "produkt", records, breaks)
                        << kind << records << breaks;
    }
    void loneLineEndsInWholeRecords()
    {
        QFETCH(int, kind);
        QFETCH(int, records);
        QFETCH(int, breaks);
        QByteArray bytes = kind == int(PageFiles::Kind::Basis) ? "A\t99\r\n" : "A\r\n";
        QStringList values;
        for (int r = 0; r < records; ++r) {
            // Each value holds `breaks` lone LFs, each followed by more HTML.
            QString value = QString("<p>Absatz %1</p>").arg(r);
            for (int b = 0; b < breaks; ++b)
                value += QString("\n<p>Zeile %1</p>").arg(b);
            values << value;
            if (kind == int(PageFiles::Kind::Basis))
                bytes += pageBytes(QString("KT/%1").arg(r + 1), QString::number(r + 1), "Seite", value);
            else
                bytes += Cp1252::encode(QString("%1\t9\t\t%2\t\t1\t\t\t0\t0\t0").arg(r + 1).arg(value));
            // Records end in CR LF, which makes CR LF the file's line end, so the LFs stay inside.
            bytes += "\r\n";
        }
        const auto read = PageFiles::readBytes(PageFiles::Kind(kind), bytes);
        QVERIFY(!read.damaged);
        QCOMPARE(read.lines.size(), records + 1);
        for (int r = 0; r < records; ++r)
            QCOMPARE(read.lines[r + 1].split('\t').value(kind == int(PageFiles::Kind::Basis) ? 7 : 3), values[r]);
    }

    // The line end a file uses: CR LF wherever one occurs, else LF, else CR.
    void splitRecords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records");
        // Since CR LF occurs, a lone LF or CR stays inside its record, and the final CR LF adds no
        // empty record.
        QTest::newRow("cr lf, lone lf and cr stay") << "\na\r\nb\rc\r\n" << QStringList{"\na", "b\rc"};
        // One CR LF anywhere makes CR LF the line end, so the earlier LFs stay in the first
        // record.
        QTest::newRow("cr lf late in the text") << "a\nb\nc\r\nd" << QStringList{"a\nb\nc", "d"};
        // Without CR LF the split is at LF, and a lone CR stays in its record.
        QTest::newRow("lf, lone cr stays") << "a\rb\nc\n" << QStringList{"a\rb", "c"};
        // Split at CR alone, the empty record between two CRs is kept.
        QTest::newRow("cr only") << "a\rb\r\rc" << QStringList{"a", "b", "", "c"};
        // Two CR LFs give two empty records.
        QTest::newRow("empty lines") << "\r\n\r\n" << QStringList{"", ""};
        // An empty text gives no records at all.
        QTest::newRow("empty") << "" << QStringList{};
    }
    void splitRecords()
    {
        QFETCH(QString, text);
        QTEST(PageFiles::splitRecords(text), "records");
    }

    // Whatever ends the lines, every page and block of a page file is read; what cannot be
    // told apart is reported as damaged instead of being dropped.
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("basis");
        QTest::addColumn<QByteArray>("produkt");
        QTest::addColumn<QStringList>("pages");  // key:text of each page read, in file order
        QTest::addColumn<QStringList>("blocks"); // key:html of each block, in page order
        QTest::addColumn<bool>("basisDamaged");
        QTest::addColumn<bool>("produktDamaged");
        const QByteArray p1 = pageBytes("KT/1", "1", "Home");
        const QByteArray p2 = pageBytes("KT/1/1", "2", "Team");
        const QByteArray p3 = pageBytes("KT/2", "3", "Kontakt");
        const QByteArray b1 = "1\t9\t\t<P>h</P>\t\t1\t\t\t0\t0\t0";
        const QByteArray b2 = "2\t9\t\t<P>t</P>\t\t1\t\t\t0\t0\t0";
        const QByteArray b3 = "3\t\tk.gif\t<P>k</P>\t\t2"; // the older six-field form
        // The key:text of each page and the key:HTML of each block, expected whenever everything
        // is read.
        const QStringList all{"1:Home", "2:Team", "3:Kontakt"};
        const QStringList blocks{"1:<P>h</P>", "2:<P>t</P>", "3:<P>k</P>"};
        const auto crlf = [](const QList<QByteArray> &l) { return l.join("\r\n") + "\r\n"; };
        const QByteArray basis = crlf({"A\t14", p1, p2, p3});
        const QByteArray produkt = crlf({"A", b1, b2, b3});

        // Both files end their lines in CR alone; they are split at CR and read whole.
        QTest::newRow("cr only") << QByteArray("A\t14\r" + p1 + "\r" + p2 + "\r" + p3 + "\r")
                                 << QByteArray("A\r" + b1 + "\r" + b2 + "\r" + b3 + "\r") << all << blocks << false
                                 << false;
        // basis.kiv uses CR alone and has no final line end, while produkt.kiv uses CR LF.
        QTest::newRow("cr only, basis.kiv alone") << QByteArray("A\t14\r" + p1 + "\r" + p2 + "\r" + p3) << produkt
                                                  << all << blocks << false << false;
        // One page line in a CR LF file ends in LF; all pages are still read and nothing is
        // damaged.
        QTest::newRow("cr lf, a page line ends in lf")
            << QByteArray("A\t14\r\n" + p1 + "\n" + p2 + "\r\n" + p3 + "\r\n") << produkt << all << blocks << false
            << false;
        QTest::newRow("cr lf, line 1 ends in cr")
            << QByteArray("A\t14\r" + p1 + "\r\n" + p2 + "\r\n" + p3 + "\r\n") << produkt << all << blocks << false
            << false;
        // Some block lines end in LF among CR LF lines; all blocks are still read.
        QTest::newRow("cr lf, block lines end in lf") << basis << QByteArray("A\n" + b1 + "\n" + b2 + "\r\n" + b3 + "\n")
                                                      << all << blocks << false << false;
        // Lines end in LF with one CR LF at the end; all pages are still read.
        QTest::newRow("lf lines, one cr lf at the end")
            << QByteArray("A\t14\n" + p1 + "\n" + p2 + "\n" + p3 + "\r\n") << produkt << all << blocks << false
            << false;
        // A line end inside a field stays in the field (the writer makes it a blank).
        QTest::newRow("lf inside fields")
            << crlf({"A\t14", pageBytes("KT/1", "1", "Ho\nme"), p2, p3})
            << crlf({"A", "1\t9\t\t<P>\nh</P>\t\t1\t\t\t0\t0\t0", b2, b3}) << QStringList{"1:Ho\nme", "2:Team", "3:Kontakt"}
            << QStringList{"1:<P>\nh</P>", "2:<P>t</P>", "3:<P>k</P>"} << false << false;
        // Not to be told apart from a field: the file is kept unless the user agrees.
        QTest::newRow("line 1 runs into a short line")
            << QByteArray("A\t14\rKT/1\t1\tHome\r\n") << produkt << QStringList{} << QStringList{}
            << true << false;
        // The second page line cannot be told apart from a field of the first, so pages 1 and 3
        // are read and basis.kiv is damaged; block 2 then belongs to no page listed.
        QTest::newRow("a page line runs into a short one")
            << QByteArray("A\t14\r\n" + p1 + "\nKT/1/1\t2\tTeam\r\n" + p3 + "\r\n") << produkt
            << QStringList{"1:Home", "3:Kontakt"} << QStringList{"1:<P>h</P>", "3:<P>k</P>"} << true << false;
        // Multi-line HTML pasted into a block: however many lone line ends, the record is whole.
        QTest::newRow("far more line ends than lines")
            << basis << QByteArray("A\r\n1\t9\t\t<P>\n\n\n\n\n</P>\t\t1\t\t\t0\t0\t0\r\n") << all
            << QStringList{"1:<P>\n\n\n\n\n</P>"} << false << false;
    }
    void lineEnds()
    {
        QFETCH(QByteArray, basis);
        QFETCH(QByteArray, produkt);
        // Both files are read from bytes, then given to LeseBasis and LeseProdukt as openAndSave
        // does.
        const auto b = PageFiles::readBytes(PageFiles::Kind::Basis, basis);
        const auto p = PageFiles::readBytes(PageFiles::Kind::Produkt, produkt);
        PageData d;
        const QList<int> parents = PageFiles::LeseBasis(b.lines, d);
        PageFiles::LeseProdukt(p.lines, d);
        QStringList pages;
        QStringList blocks;
        for (int i = 0; i < parents.size(); ++i) {
            pages << d.BasisArray[i].Key + ":" + d.BasisArray[i].Text;
            for (const BlockRecord &block : d.BasisArray[i].Content)
                if (!block.TextHTML.isEmpty())
                    blocks << block.Key + ":" + block.TextHTML;
        }
        QTEST(pages, "pages");
        QTEST(blocks, "blocks");
        QTEST(b.damaged, "basisDamaged");
        QTEST(p.damaged, "produktDamaged");
    }
};

// QTEST_GUILESS_MAIN runs these tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(PageFilesTest)
#include "tst_pagefiles.moc"
