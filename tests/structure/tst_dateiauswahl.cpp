// The folder and file chooser: listings, the value rule, matching a stored value, the
// fitted preview and the focus refreshes.
#include "common/Dateiauswahl.h"
#include "common/ui/Dateiauswahlpaar.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

#include "support/Controls.h"

using namespace vcm;

namespace {

// Creates an empty file at path. QVERIFY inside a helper returns only from the helper, though the
// failure is still recorded for the running test.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Writes a solid red picture of the given size, always in PNG format because the format is passed
// explicitly, so ".gif" names get PNG data too.
void picture(const QString &path, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(path, "PNG"));
}

// A window holding a pair's two lists, shown and active, so that they are used with the mouse.
struct PairWindow
{
    // w is declared before pair, so it exists when pair is built with it as parent, and pair is
    // destroyed first.
    QWidget w;
    Dateiauswahlpaar pair{"Combo_Fu_Pfad", "Combo_Fu_Datei", &w};
    // Both lists go into w's layout, so they are visible together once the window is shown.
    explicit PairWindow(const QString &area)
    {
        pair.setAreaPath(area);
        auto *layout = new QVBoxLayout(&w);
        layout->addWidget(pair.folderList());
        layout->addWidget(pair.fileList());
        w.resize(300, 100);
    }
    // Returns whether the window became active; the mouse-driven tests need an active window and
    // stop early otherwise.
    bool show()
    {
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }
};

} // namespace

class DateiauswahlTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // The area root inside the temporary directory; m_dir lives as long as the test object, so the
    // files made in initTestCase last through all tests.
    QString area() const { return m_dir.filePath("basis"); }

private slots:
    // The tree covers case-insensitive sorting and hidden entries. It also has a subfolder named
    // like the root entry, a file named like the no-file entry, and names with a backslash or tab.
    // Two pictures differ only in case, and one picture lies outside the area.
    void initTestCase()
    {
        QDir d(m_dir.path());
        d.mkpath("basis/bilder");
        d.mkpath("basis/Archiv");
        d.mkpath("basis/.versteckt");
        d.mkpath("basis/Hauptverzeichnis");
        touch(area() + "/Hauptverzeichnis/innen.gif");
        touch(area() + "/zebra.gif");
        touch(area() + "/Anfang.gif");
        touch(area() + "/.hidden.gif");
        touch(area() + "/kein");
        touch(area() + "/mit\\strich.gif");
        touch(area() + "/mit\ttab.gif");
        picture(area() + "/bilder/logo.gif", 200, 100);
        picture(area() + "/bilder/Logo.gif", 80, 40);
        picture(area() + "/hoch.png", 196, 174);
        picture(m_dir.filePath("draussen.png"), 10, 10);
    }

    void listings()
    {
        // folderListing puts the root entry "Hauptverzeichnis" first, then the subfolders in
        // case-insensitive order, without hidden ones; the real folder of that name appears again
        // in its sorted place.
        QCOMPARE(Dateiauswahl::folderListing(area()),
                 (QStringList{"Hauptverzeichnis", "Archiv", "bilder", "Hauptverzeichnis"}));
        // fileListing starts with "kein", then the folder's files in case-insensitive order.
        // Hidden files and the names with a backslash or tab are left out, and the file called
        // "kein" appears as an ordinary entry.
        QCOMPARE(Dateiauswahl::fileListing(area(), ""),
                 (QStringList{"kein", "Anfang.gif", "hoch.png", "kein", "zebra.gif"}));
        QCOMPARE(Dateiauswahl::fileListing(area(), "Hauptverzeichnis"), (QStringList{"kein", "innen.gif"}));
        // A missing folder, like a missing area, yields only the first entry.
        QCOMPARE(Dateiauswahl::fileListing(area(), "fehlt"), QStringList{"kein"});
        QCOMPARE(Dateiauswahl::folderListing(m_dir.filePath("nichts")), QStringList{"Hauptverzeichnis"});
    }

    // The first entries are told by their place: a subfolder called "Hauptverzeichnis" and a
    // file called "kein" are ordinary names.
    void valueRule_data()
    {
        QTest::addColumn<int>("folderIndex");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("fileIndex");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("value");
        // File index 0 means no file, whatever the folder, and gives "emptydatei.gif". Folder
        // index 0 means the root, so the value is the bare file name. Otherwise folder and file
        // are joined with a backslash.
        QTest::newRow("kein") << 2 << "bilder" << 0 << "kein" << "emptydatei.gif";
        QTest::newRow("root") << 0 << "Hauptverzeichnis" << 1 << "a.gif" << "a.gif";
        QTest::newRow("sub") << 2 << "bilder" << 1 << "a.gif" << "bilder\\a.gif";
        QTest::newRow("file named kein") << 0 << "Hauptverzeichnis" << 3 << "kein" << "kein";
        QTest::newRow("folder named Hauptverzeichnis")
            << 3 << "Hauptverzeichnis" << 1 << "innen.gif" << "Hauptverzeichnis\\innen.gif";
    }
    void valueRule()
    {
        QFETCH(int, folderIndex);
        QFETCH(QString, folder);
        QFETCH(int, fileIndex);
        QFETCH(QString, file);
        QFETCH(QString, value);
        QCOMPARE(Dateiauswahl::Dateiauswahlwert(folderIndex, folder, fileIndex, file), value);
    }

    void splitValue()
    {
        // split takes the text before the first backslash as folder and the next part as file, so
        // "a\\b\\c" gives "a" and "b"; a value without a backslash has an empty folder.
        QCOMPARE(Dateiauswahl::split("a\\b\\c").file, QStringLiteral("b"));
        QCOMPARE(Dateiauswahl::split("a\\b\\c").folder, QStringLiteral("a"));
        QCOMPARE(Dateiauswahl::split("x.gif").folder, QString());
    }

    void findEntry_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        // Empty text selects entry 0, and an exact match wins over a case-insensitive one.
        // Otherwise the last case-insensitive match is returned, or -1 if there is none. Entry 0
        // is never matched by name, so "kein" finds only a later file of that name.
        QTest::newRow("empty text") << QStringList{"kein", "a"} << "" << 0;
        QTest::newRow("exact wins") << QStringList{"kein", "Logo.gif", "logo.gif"} << "Logo.gif" << 1;
        QTest::newRow("last equal") << QStringList{"kein", "Logo.gif", "logo.gif"} << "LOGO.GIF" << 2;
        QTest::newRow("none") << QStringList{"kein", "a"} << "b" << -1;
        QTest::newRow("first entry is no name") << QStringList{"kein", "a"} << "kein" << -1;
        QTest::newRow("file named kein") << QStringList{"kein", "a", "kein"} << "KEIN" << 2;
    }
    void findEntry()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, text);
        QFETCH(int, index);
        QCOMPARE(Dateiauswahl::findEntry(entries, text), index);
    }

    void fit_data()
    {
        QTest::addColumn<QSizeF>("natural");
        QTest::addColumn<QSizeF>("fitted");
        QTest::newRow("wide") << QSizeF(200, 100) << QSizeF(98, 49);
        QTest::newRow("tall") << QSizeF(50, 200) << QSizeF(14.5, 58);
        // fitPreview shrinks to the 98 by 58 box, keeping the aspect and never enlarging. For 196
        // by 174, the height limit gives the scale 58 / 174 = 1/3, so the width is 196 / 3 = 98 *
        // 58 / 87, about 65.33.
        QTest::newRow("both") << QSizeF(196, 174) << QSizeF(98.0 * 58 / 87, 58);
        QTest::newRow("small") << QSizeF(80, 40) << QSizeF(80, 40);
        QTest::newRow("exact") << QSizeF(98, 58) << QSizeF(98, 58);
    }
    void fit()
    {
        QFETCH(QSizeF, natural);
        QFETCH(QSizeF, fitted);
        const QSizeF got = Dateiauswahl::fitPreview(natural, QSizeF(98, 58));
        // Sizes are compared within 0.01 because fitted sides are fractions.
        QVERIFY(qAbs(got.width() - fitted.width()) < 0.01);
        QVERIFY(qAbs(got.height() - fitted.height()) < 0.01);
    }

    void escapingValuesAreNotFollowed()
    {
        // picturePath gives an empty path for values that climb out of the area with "..", for
        // absolute Unix paths and for drive-letter paths, while a relative value inside the area
        // resolves.
        QVERIFY(Dateiauswahl::picturePath(area(), "..\\draussen.png").isEmpty());
        QVERIFY(Dateiauswahl::picturePath(area(), "/etc/passwd").isEmpty());
        QVERIFY(Dateiauswahl::picturePath(area(), "C:\\x.gif").isEmpty());
        QVERIFY(!Dateiauswahl::picturePath(area(), "bilder\\logo.gif").isEmpty());
    }

    // How the pair shows a stored value and what it stores afterwards.
    void pairValue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("value");
        // zeige selects the entries matching a stored value. A case-insensitive match takes the
        // disk's spelling, so the value is corrected. A value whose file or folder is missing is
        // shown as a marked "fehlt: " entry and kept as the value. The empty value stays ""
        // although the list shows "kein".
        QTest::newRow("none") << "emptydatei.gif" << "Hauptverzeichnis" << "kein" << "emptydatei.gif";
        QTest::newRow("case fixed") << "BILDER\\LOGO.GIF" << "bilder" << "logo.gif" << "bilder\\logo.gif";
        QTest::newRow("exact case") << "bilder\\Logo.gif" << "bilder" << "Logo.gif" << "bilder\\Logo.gif";
        QTest::newRow("root file") << "zebra.gif" << "Hauptverzeichnis" << "zebra.gif" << "zebra.gif";
        QTest::newRow("missing file kept") << "bilder\\weg.gif" << "bilder" << "fehlt: bilder\\weg.gif"
                                           << "bilder\\weg.gif";
        // The folder has gone: the root's file of the same name is not taken instead.
        QTest::newRow("missing folder kept") << "alt\\zebra.gif" << "Hauptverzeichnis" << "fehlt: alt\\zebra.gif"
                                             << "alt\\zebra.gif";
        QTest::newRow("escaping kept, not loaded") << "..\\draussen.png" << "Hauptverzeichnis"
                                                   << "fehlt: ..\\draussen.png" << "..\\draussen.png";
        QTest::newRow("empty kept") << "" << "Hauptverzeichnis" << "kein" << "";
        QTest::newRow("file named kein") << "kein" << "Hauptverzeichnis" << "kein" << "kein";
        QTest::newRow("folder named Hauptverzeichnis") << "hauptverzeichnis\\innen.gif" << "Hauptverzeichnis"
                                                       << "innen.gif" << "Hauptverzeichnis\\innen.gif";
    }
    void pairValue()
    {
        QFETCH(QString, stored);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(QString, value);
        PairWindow pw(area());
        Dateiauswahlpaar &pair = pw.pair;
        pair.setPreview(new QLabel(&pw.w), QSize(98, 58));
        QVERIFY(pw.show());
        pair.zeige(stored);
        QCOMPARE(pair.folderList()->currentText(), folder);
        QCOMPARE(pair.fileList()->currentText(), file);
        QCOMPARE(pair.value(), value);
        // The escaping value's file exists outside the area, yet the preview must stay without a
        // picture.
        if (stored.startsWith(".."))
            QVERIFY(!pair.previewHasPicture());
        // A user's choice replaces the kept value.
        test::chooseRow(pair.fileList(), 0);
        // Choosing row 0, the "kein" entry, replaces even a kept missing value with
        // "emptydatei.gif".
        QCOMPARE(pair.fileList()->currentIndex(), 0);
        QCOMPARE(pair.value(), QStringLiteral("emptydatei.gif"));
    }

    void preview()
    {
        QWidget w;
        Dateiauswahlpaar pair("a", "b", &w);
        pair.setAreaPath(area());
        auto *label = new QLabel(&w);
        pair.setPreview(label, QSize(98, 58));
        // The label takes the fitted preview size. 200 by 100 shrinks to 98 by 49 and counts as
        // stretched, while 80 by 40 fits and keeps its size. No picture leaves the full box, and
        // 196 by 174 gives 65 by 58.
        pair.zeige("bilder\\logo.gif");
        QCOMPARE(label->size(), QSize(98, 49));
        QVERIFY(pair.previewStretched());
        pair.zeige("bilder\\Logo.gif");
        QCOMPARE(label->size(), QSize(80, 40));
        QVERIFY(!pair.previewStretched());
        pair.zeige("emptydatei.gif");
        QCOMPARE(label->size(), QSize(98, 58));
        QVERIFY(!pair.previewHasPicture());
        pair.zeige("hoch.png");
        QCOMPARE(label->size(), QSize(65, 58));
    }

    // A photograph's preview is decoded on a worker thread: the box takes its fitted size at
    // once, the picture follows; one chosen meanwhile is not covered by the late photograph.
    void photographPreviewFollows()
    {
        // A 4000 by 3000 JPEG fits the box at 58 high and 58 * 4 / 3, about 77, wide; the label
        // gets that size before any decoding result arrives.
        const QByteArray jpeg = test::jpegOf(4000, 3000);
        QFile f(QDir(area()).filePath("foto.jpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(jpeg), jpeg.size());
        f.close();
        QWidget w;
        Dateiauswahlpaar pair("a", "b", &w);
        pair.setAreaPath(area());
        auto *label = new QLabel(&w);
        pair.setPreview(label, QSize(98, 58));
        pair.zeige("foto.jpg");
        QCOMPARE(pair.value(), QStringLiteral("foto.jpg"));
        QCOMPARE(label->size(), QSize(77, 58));
        QVERIFY(pair.previewStretched());
        QVERIFY(!pair.previewHasPicture());
        // QTRY_VERIFY keeps processing events until the worker's result has been put into the
        // preview, with no fixed wait.
        QTRY_VERIFY(pair.previewHasPicture());
        QCOMPARE(label->size(), QSize(77, 58));
        QVERIFY(label->pixmap().width() <= 98);
        // The red channel is compared in steps of 16, so small JPEG colour errors do not fail the
        // check.
        QCOMPARE(QColor(label->pixmap().toImage().pixel(2, 2)).red() / 16, 220 / 16); // the yellow field

        pair.zeige("foto.jpg");
        pair.zeige("bilder\\Logo.gif");
        // waitForDone lets the pending decode finish, and processEvents delivers its result, so
        // the checks below see what the late photograph did to the small picture's preview.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(label->size(), QSize(80, 40));
        QCOMPARE(label->pixmap().size(), QSize(80, 40));
        QVERIFY(!pair.previewStretched());
        QFile::remove(QDir(area()).filePath("foto.jpg"));
    }

    // Chosen with the mouse from the open lists: the list shows the entry clicked, and the pair
    // yields it. Opening a list re-reads the disk first, so a file copied in meanwhile is offered.
    void userChoosesWithTheMouse()
    {
        // A directory of its own, so files can be added during the test without touching the
        // shared tree.
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("bilder");
        touch(dir.filePath("a.gif"));
        touch(dir.filePath("b.gif"));
        touch(dir.filePath("bilder/logo.gif"));
        PairWindow pw(dir.path());
        Dateiauswahlpaar &pair = pw.pair;
        QStringList chosen;
        // Records every fileChosen value, so the test can check that each user choice emits
        // exactly one, repeats included.
        connect(&pair, &Dateiauswahlpaar::fileChosen, [&](const QString &v) { chosen << v; });
        QVERIFY(pw.show());
        pair.zeige("a.gif");

        test::chooseEntry(pair.fileList(), "b.gif");
        QCOMPARE(pair.fileList()->currentText(), QStringLiteral("b.gif"));
        QCOMPARE(pair.value(), QStringLiteral("b.gif"));

        // Choosing a folder resets the file list to "kein", so "emptydatei.gif" is emitted for it.
        test::chooseEntry(pair.folderList(), "bilder");
        QCOMPARE(pair.folderList()->currentText(), QStringLiteral("bilder"));
        QCOMPARE(pair.fileList()->currentText(), QStringLiteral("kein"));
        touch(dir.filePath("bilder/neu.gif"));
        test::chooseEntry(pair.fileList(), "neu.gif");
        QCOMPARE(pair.fileList()->currentText(), QStringLiteral("neu.gif"));
        QCOMPARE(pair.value(), QStringLiteral("bilder\\neu.gif"));

        // The same entry again, and the folder chosen again: each is a choice of its own.
        test::chooseEntry(pair.fileList(), "neu.gif");
        test::chooseEntry(pair.folderList(), "Hauptverzeichnis");
        QCOMPARE(pair.fileList()->currentText(), QStringLiteral("kein"));
        // Five choices, five signals: b.gif, the change to bilder, neu.gif twice, and the change
        // back to the root.
        QCOMPARE(chosen, (QStringList{"b.gif", "emptydatei.gif", "bilder\\neu.gif", "bilder\\neu.gif",
                                      "emptydatei.gif"}));
    }

    void focusRefreshes()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("sub");
        touch(dir.filePath("b.gif"));
        QWidget w;
        Dateiauswahlpaar pair("a", "b", &w);
        pair.setAreaPath(dir.path());
        pair.zeige("b.gif");
        touch(dir.filePath("a.gif"));
        touch(dir.filePath("c.gif"));
        // refreshWanted makes the list read the folder again. The two new files join in sorted
        // order, giving four entries with "kein", and b.gif stays selected with the value
        // unchanged.
        emit pair.fileList()->refreshWanted();
        QCOMPARE(pair.fileList()->count(), 4);
        QCOMPARE(pair.fileList()->itemText(1), QStringLiteral("a.gif"));
        QCOMPARE(pair.value(), QStringLiteral("b.gif"));

        // The chosen subfolder vanishes: the folder refresh falls back to the root and its
        // files, never leaving the old folder's list to choose from; the value stays what it
        // was, marked as missing, since the user chose nothing.
        touch(dir.filePath("sub/s.gif"));
        pair.zeige("sub\\s.gif");
        QVERIFY(QDir(dir.filePath("sub")).removeRecursively());
        emit pair.folderList()->refreshWanted();
        QCOMPARE(pair.folderList()->currentText(), QStringLiteral("Hauptverzeichnis"));
        QCOMPARE(pair.fileList()->itemText(1), QStringLiteral("a.gif"));
        // After the fallback, the current file entry is the marked form of the old value, as
        // markedEntry builds it.
        QCOMPARE(pair.fileList()->currentText(), Dateiauswahlpaar::markedEntry("sub\\s.gif"));
        QCOMPARE(pair.value(), QStringLiteral("sub\\s.gif"));
        // A later file refresh keeps the marked value too.
        emit pair.fileList()->refreshWanted();
        QCOMPARE(pair.value(), QStringLiteral("sub\\s.gif"));

        // A folder refresh that still finds the folder leaves the file list alone.
        QDir(dir.path()).mkpath("sub2");
        touch(dir.filePath("sub2/x.gif"));
        pair.zeige("sub2\\x.gif");
        emit pair.folderList()->refreshWanted();
        QCOMPARE(pair.value(), QStringLiteral("sub2\\x.gif"));
    }
};

// QTEST_MAIN creates a full application, which the widgets and window activation here need.
QTEST_MAIN(DateiauswahlTest)
#include "tst_dateiauswahl.moc"
