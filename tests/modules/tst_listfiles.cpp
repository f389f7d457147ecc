// The downloads and gallery data files: reading and writing byte for byte, lines that do not
// follow the format, the field cleaning and the picture browser's list operations.
#include "common/DataFile.h"
#include "modules/listfiles/Downloadeintrag.h"
#include "modules/listfiles/Galeriekategorie.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;

namespace {

// Windows-1252 bytes: \xe4 ä, \xf6 ö, \xfc ü, \xdf ß, \x80 the euro sign.
const QByteArray kDownloadKiv =
    "A\r\n"
    "F\tPreisliste f\xfcr 2025 - Stand M\xe4rz\t<span class='dl_std'>Preisliste f\xfcr 2025<br>Stand "
    "M\xe4rz</span>\t{\\rtf1\\ansi Preisliste f\\'fcr 2025\\par<br>Stand M\\'e4rz}\tpreise.pdf\tPreise\r\n"
    "K\tGro\xdf" "e Auswahl\t<span class='dl_head'>Gro\xdf" "e Auswahl</span>\t{\\rtf1 x}\temptydatei.gif\tPreise\r\n"
    "F\tHandbuch \x80\t<b>Handbuch \x80</b>\t{\\rtf1 y}\tdocs\\handbuch.pdf\tDokumente\r\n"
    "X\tunbekannt\t\t\temptydatei.gif\tSonstiges\r\n";

// Windows-1252 bytes, as in kDownloadKiv. The preview holds a "<br>" and the RTF holds a
// "\par<br>". The second category is the smallest complete record.
const QByteArray kGalerieKiv =
    "A\r\n"
    "Urlaub\tSommer am Meer<br>und in den Bergen\t<span class='std'>Sch\xf6ne Tage</span>\t{\\rtf1 "
    "Sch\\'f6ne Tage\\par<br>}\tsommer\\strand.jpg\t3\tStrand=sommer\\strand.jpg\tH\xfctte=huette.jpg\t"
    "Bild 3=emptydatei.gif\r\n"
    "Gr\xfc\xdf" "e\t\t\t\temptydatei.gif\t1\tBild 1=emptydatei.gif\r\n";

} // namespace

// Works on its own temporary folder only; no window is opened.
class ListFilesTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void downloadFileRoundTrip()
    {
        QVERIFY(DataFile::writeBytes(path("download.kiv"), kDownloadKiv).ok);
        const DownloadFile::Content c = DownloadFile::read(path("download.kiv"));
        QVERIFY(c.found);
        // The header "A" is not among the lines, leaving four entries, the unknown type X
        // included.
        QCOMPARE(c.lines.size(), 4);
        const Downloadeintrag e = Downloadeintrag::fromLine(c.lines[0]);
        // The expectation shows the bytes decoded from Windows-1252 into umlauts.
        QCOMPARE(e.Text, QStringLiteral("Preisliste für 2025 - Stand März"));
        QCOMPARE(e.Datei, QStringLiteral("preise.pdf"));
        QCOMPARE(e.Kategorie, QStringLiteral("Preise"));
        // Parsing a line and writing it back must give the same text for every type, X included.
        for (const QString &l : c.lines)
            QCOMPARE(Downloadeintrag::fromLine(l).line(), l);
        QVERIFY(DownloadFile::write(path("download2.kiv"), c.lines).ok);
        // Byte-equal means the header, the CRLF endings and the Windows-1252 encoding all survive.
        QCOMPARE(test::readBytes(path("download2.kiv")), kDownloadKiv);
    }

    void downloadListText_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("file") << "F\tText\t\t\ta.zip\tKat" << "Kat -> Text";
        // Any type other than F is listed as a headline between dashes, as the next row shows for
        // X.
        QTest::newRow("headline") << "K\tTitel\t\t\ta.zip\tKat" << "Kat -> --- Titel ---";
        QTest::newRow("other type") << "X\tTitel\t\t\ta.zip\tKat" << "Kat -> --- Titel ---";
        // A new entry has an empty text, so its list text ends after the arrow.
        QTest::newRow("new entry") << Downloadeintrag::neu("Standard").line() << "Standard -> ";
    }
    void downloadListText()
    {
        QFETCH(QString, line);
        QFETCH(QString, text);
        QCOMPARE(Downloadeintrag::fromLine(line).listText(), text);
    }

    // Empty lines are dropped, the first line is skipped whatever it holds, a line cut short
    // gets its missing fields, an empty list is "A" alone.
    void downloadFileOddLines()
    {
        // The first line is a full entry yet is skipped as the header; empty lines vanish.
        QVERIFY(DataFile::writeBytes(path("odd.kiv"), "F\tweg\t\t\ta\tb\r\n\r\nF\tkurz\r\n\r\nK\r\n").ok);
        const DownloadFile::Content c = DownloadFile::read(path("odd.kiv"));
        // Short lines are padded to six fields, with emptydatei.gif as the file and an empty
        // category.
        QCOMPARE(c.lines, (QStringList{"F\tkurz\t\t\temptydatei.gif\t", "K\t\t\t\temptydatei.gif\t"}));
        QVERIFY(DownloadFile::write(path("odd2.kiv"), {}).ok);
        QCOMPARE(test::readBytes(path("odd2.kiv")), QByteArray("A\r\n"));
        // A missing file reports found as false.
        QVERIFY(!DownloadFile::read(path("fehlt.kiv")).found);
    }

    // What the editor gives is stored on one line: a TAB or a line break never splits the
    // record.
    void downloadFromEditor()
    {
        // The text contains \n, a TAB, the Unicode paragraph separator and \r\n.
        const Downloadeintrag e = Downloadeintrag::fromEditor(
            "F", QString("Zeile 1\nZeile\t2\u2029Zeile 3\r\nEnde"), "<b>a\tb</b>\r\nc", "{\\rtf1 a\\par\r\nb}",
            "docs\\x.pdf", "Kat\tegorie\nneu");
        // In the text, each line break becomes " - " and the TAB becomes a space.
        QCOMPARE(e.Text, QStringLiteral("Zeile 1 - Zeile 2 - Zeile 3 - Ende"));
        // In HTML and RTF, the TAB becomes a space and the CRLF becomes "<br>".
        QCOMPARE(e.HTML, QStringLiteral("<b>a b</b><br>c"));
        QCOMPARE(e.RTF, QStringLiteral("{\\rtf1 a\\par<br>b}"));
        const QStringList fields = e.line().split('\t');
        QCOMPARE(fields.size(), 6);
        // The category's TAB and newline each become a space, so the line keeps six fields.
        QCOMPARE(fields[5], QStringLiteral("Kat egorie neu"));
        QVERIFY(!e.line().contains('\n') && !e.line().contains('\r'));
    }

    void galerieFileRoundTrip()
    {
        QVERIFY(DataFile::writeBytes(path("galerie.kiv"), kGalerieKiv).ok);
        const GalerieFile::Content c = GalerieFile::read(path("galerie.kiv"));
        QVERIFY(c.found);
        // Two categories; the header is not counted.
        QCOMPARE(c.lines.size(), 2);
        const Galeriekategorie k = Galeriekategorie::fromLine(c.lines[0]);
        QCOMPARE(k.Name, QStringLiteral("Urlaub"));
        // previewText turns each "<br>" into CRLF for the preview box.
        QCOMPARE(GalerieFile::previewText(k.Vorschau), QStringLiteral("Sommer am Meer\r\nund in den Bergen"));
        QCOMPARE(k.Bilder.count(), 3);
        // Index 0 is an empty placeholder, so picture n is found at index n.
        QCOMPARE(k.Bilder.Bildbeschreibungen, (QStringList{"", "Strand", "Hütte", "Bild 3"}));
        QCOMPARE(k.Bilder.Bilddateien, (QStringList{"", "sommer\\strand.jpg", "huette.jpg", "emptydatei.gif"}));
        QCOMPARE(k.listText(), QStringLiteral("Urlaub -> sommer\\strand.jpg"));
        // The category picture emptydatei.gif is listed as "kein".
        QCOMPARE(Galeriekategorie::fromLine(c.lines[1]).listText(), QStringLiteral("Grüße -> kein"));
        QVERIFY(GalerieFile::write(path("galerie2.kiv"), c.lines).ok);
        // The write gives back the bytes read, encoding and line ends included.
        QCOMPARE(test::readBytes(path("galerie2.kiv")), kGalerieKiv);

        // A new category has empty texts, no category picture and one picture "Bild 1" with no
        // file.
        QCOMPARE(Galeriekategorie::neu("Standard").line(),
                 QStringLiteral("Standard\t\t\t\temptydatei.gif\t1\tBild 1=emptydatei.gif"));
        QVERIFY(GalerieFile::write(path("leer.kiv"), {}).ok);
        QCOMPARE(test::readBytes(path("leer.kiv")), QByteArray("A\r\n"));
    }

    // Lines that do not follow the format load without harm and are written back sanely.
    void galerieOddLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("written");
        QTest::newRow("well formed") << "K\tp\th\tr\tb.jpg\t2\tx=a.jpg\ty=b.jpg" << "K\tp\th\tr\tb.jpg\t2\tx=a.jpg\ty=b.jpg";
        // The count follows the entries that are there: 5 claimed, 2 present, written as 2.
        QTest::newRow("count too large") << "K\t\t\t\tb.jpg\t5\tx=a.jpg\ty=b.jpg" << "K\t\t\t\tb.jpg\t2\tx=a.jpg\ty=b.jpg";
        // A count of 1 keeps only the first entry; y=b.jpg is dropped.
        QTest::newRow("count too small") << "K\t\t\t\tb.jpg\t1\tx=a.jpg\ty=b.jpg" << "K\t\t\t\tb.jpg\t1\tx=a.jpg";
        // A count below 1, or one that is no number, is read as 1. The later rows take the first
        // entry if there is one, and "Bild 1" with no file otherwise.
        QTest::newRow("count 0") << "K\t\t\t\tb.jpg\t0\tx=a.jpg" << "K\t\t\t\tb.jpg\t1\tx=a.jpg";
        QTest::newRow("count 0, no entry") << "K\t\t\t\tb.jpg\t0" << "K\t\t\t\tb.jpg\t1\tBild 1=emptydatei.gif";
        QTest::newRow("count no number") << "K\t\t\t\tb.jpg\tdrei\tx=a.jpg" << "K\t\t\t\tb.jpg\t1\tx=a.jpg";
        QTest::newRow("negative count") << "K\t\t\t\tb.jpg\t-2\tx=a.jpg" << "K\t\t\t\tb.jpg\t1\tx=a.jpg";
        QTest::newRow("entry without =") << "K\t\t\t\tb.jpg\t1\tnur Text" << "K\t\t\t\tb.jpg\t1\tnur Text=emptydatei.gif";
        // Only the first "=" splits, so the file is "a=b.jpg".
        QTest::newRow("split at first =") << "K\t\t\t\tb.jpg\t1\tx=a=b.jpg" << "K\t\t\t\tb.jpg\t1\tx=a=b.jpg";
        QTest::newRow("name only") << "K" << "K\t\t\t\temptydatei.gif\t1\tBild 1=emptydatei.gif";
    }
    void galerieOddLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, written);
        QCOMPARE(Galeriekategorie::fromLine(line).line(), written);
        // The same line must come out alike through fromLine and through reading a whole file.
        QVERIFY(DataFile::writeLines(path("odd.kiv"), {"A", line}).ok);
        QCOMPARE(GalerieFile::read(path("odd.kiv")).lines, QStringList{written});
    }

    void galerieFieldCleaning()
    {
        // Unlike downloads, the name's TAB and newline are removed, not replaced by spaces:
        // "Nameneu".
        Galeriekategorie k = Galeriekategorie::neu("Na\tme\nneu");
        // Each of \n, \r, \r\n and the paragraph separator becomes one "<br>"; the TAB is removed.
        k.Vorschau = GalerieFile::previewField("Zeile1\nZeile2\rZeile3\r\nZeile4\u2029Ende\tx");
        // The "=" and the TAB are both removed from the description, giving "abc".
        k.Bilder.Bildbeschreibungen[1] = "a=b\tc";
        k.Bilder.Bilddateien[1] = "sub\\x.jpg";
        const QStringList f = k.line().split('\t');
        QCOMPARE(f.size(), 7);
        QCOMPARE(f[0], QStringLiteral("Nameneu"));
        QCOMPARE(f[1], QStringLiteral("Zeile1<br>Zeile2<br>Zeile3<br>Zeile4<br>Endex"));
        QCOMPARE(f[6], QStringLiteral("abc=sub\\x.jpg"));
        QVERIFY(!k.line().contains('\n') && !k.line().contains('\r'));
    }

    // The picture browser's operations: the conditions and where the picture shown goes.
    void bildliste_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("shownAfter");
        QTest::addColumn<QStringList>("order");
        // Deleting the last of three shows the new last picture, number 2.
        QTest::newRow("delete last of 3") << 3 << 3 << "del" << true << 2 << QStringList{"1", "2"};
        // Deleting the middle one keeps position 2, which now holds "3".
        QTest::newRow("delete middle of 3") << 3 << 2 << "del" << true << 2 << QStringList{"1", "3"};
        // The only picture is never deleted; the call reports false.
        QTest::newRow("delete only") << 1 << 1 << "del" << false << 1 << QStringList{"1"};
        // Add appends "Bild" plus the new count and shows it.
        QTest::newRow("add") << 3 << 1 << "add" << true << 4 << QStringList{"1", "2", "3", "Bild 4"};
        // Forward swaps the shown picture with the one before it and follows it: 3 goes to
        // position 2.
        QTest::newRow("forward of 5") << 5 << 3 << "vorne" << true << 2 << QStringList{"1", "3", "2", "4", "5"};
        QTest::newRow("forward first") << 5 << 1 << "vorne" << false << 1 << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("backward") << 3 << 2 << "hinten" << true << 3 << QStringList{"1", "3", "2"};
        QTest::newRow("backward last") << 3 << 3 << "hinten" << false << 3 << QStringList{"1", "2", "3"};
        // "zurueck" only changes the shown position; the order stays as it was.
        QTest::newRow("back") << 3 << 2 << "zurueck" << true << 1 << QStringList{"1", "2", "3"};
        QTest::newRow("back at first") << 1 << 1 << "zurueck" << false << 1 << QStringList{"1"};
        QTest::newRow("next at last") << 2 << 2 << "vor" << false << 2 << QStringList{"1", "2"};
    }
    void bildliste()
    {
        QFETCH(int, count);
        QFETCH(int, shown);
        QFETCH(QString, op);
        QFETCH(bool, changed);
        QFETCH(int, shownAfter);
        QFETCH(QStringList, order);
        // Index 0 is the empty placeholder; pictures start at 1.
        Bildliste b;
        b.Bildbeschreibungen = {QString()};
        b.Bilddateien = {QString()};
        for (int i = 1; i <= count; ++i) {
            b.Bildbeschreibungen << QString::number(i);
            b.Bilddateien << QString::number(i) + ".jpg";
        }
        b.AktuellesBild = shown;
        // Any op not named here runs zurueck.
        const bool result = op == "del"      ? b.loeschen()
                            : op == "add"    ? b.hinzufuegen()
                            : op == "vorne"  ? b.nachVorne()
                            : op == "hinten" ? b.nachHinten()
                            : op == "vor"    ? b.vor()
                                             : b.zurueck();
        QCOMPARE(result, changed);
        QCOMPARE(b.AktuellesBild, shownAfter);
        QCOMPARE(b.Bildbeschreibungen.mid(1), order);
        // The two lists must stay the same length, or descriptions and files would drift apart.
        QCOMPARE(b.Bilddateien.size(), b.Bildbeschreibungen.size());
        // Files travel with their descriptions.
        for (int j = 1; j <= b.count(); ++j)
            if (!b.Bildbeschreibungen[j].startsWith("Bild"))
                QCOMPARE(b.Bilddateien[j], b.Bildbeschreibungen[j] + ".jpg");
            else
                QCOMPARE(b.Bilddateien[j], QStringLiteral("emptydatei.gif"));
    }

    // neu starts with one picture, so 499 adds succeed before the limit is reached.
    void bildlisteLimit()
    {
        Galeriekategorie k = Galeriekategorie::neu("Viele");
        while (k.Bilder.count() < Bildliste::kMaxBilder)
            QVERIFY(k.Bilder.hinzufuegen());
        // The add after the limit is refused and changes nothing.
        QVERIFY(!k.Bilder.hinzufuegen());
        QCOMPARE(k.Bilder.count(), 500);
        QCOMPARE(k.Bilder.Bildbeschreibungen[500], QStringLiteral("Bild 500"));
        // After deleting one of four, the next one is called "Bild 4" again.
        Bildliste b = Galeriekategorie::neu("x").Bilder;
        b.hinzufuegen();
        b.hinzufuegen();
        b.hinzufuegen();
        b.AktuellesBild = 2;
        QVERIFY(b.loeschen());
        QVERIFY(b.hinzufuegen());
        QCOMPARE(b.Bildbeschreibungen.mid(1), (QStringList{"Bild 1", "Bild 3", "Bild 4", "Bild 4"}));
    }

    // A write that fails (full disk) leaves the old file whole.
    void writeFailsAtomically()
    {
        QVERIFY(DataFile::writeBytes(path("voll.kiv"), kGalerieKiv).ok);
        {
            // The limit lasts only for this block, so the read and the directory listing below run
            // without it.
            test::FileSizeLimit limit(64);
            // The 500-character extra line makes the new content larger than the limit allows, so
            // the write fails.
            QVERIFY(!GalerieFile::write(path("voll.kiv"), GalerieFile::read(path("voll.kiv")).lines + QStringList{
                                                              QString(500, 'x')}).ok);
        }
        QCOMPARE(test::readBytes(path("voll.kiv")), kGalerieKiv);
        // No temporary file is left beside the data file after the failed write.
        QCOMPARE(QDir(m_dir.path()).entryList({"voll.kiv*"}, QDir::Files | QDir::Hidden), QStringList{"voll.kiv"});
    }

    // What a save killed half way left beside galerie.kiv goes when the gallery is read next.
    void leftoverOfCutSaveGoesAtTheNextRead()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("galerie.kiv");
        QVERIFY(DataFile::writeBytes(p, kGalerieKiv).ok);
        // A name in the form the save's temporary file takes beside galerie.kiv.
        QFile cut(p + ".vcm-tmp-ab12CD");
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Only the first 40 bytes are written, as a save cut short would leave them.
        cut.write(kGalerieKiv.left(40));
        cut.close();
        // The two categories come from galerie.kiv itself, not from the cut file.
        QCOMPARE(GalerieFile::read(p).lines.size(), 2);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"galerie.kiv"});
    }
};

// No widgets are used here, so a core application is enough.
QTEST_GUILESS_MAIN(ListFilesTest)
#include "tst_listfiles.moc"
