// The image editor's picture work without widgets: operations, the ratio rule, the save
// names, JPEG quality and the preview pipeline.
#include "shell/filemanager/BildOperationen.h"
#include "shell/filemanager/BildSession.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;
using namespace vcm::Bildbearbeitung;

namespace {

// Left half red, right half blue.
QImage halves(int w, int h)
{
    // Columns below w / 2 are pure red and the rest pure blue. For the 20x10 picture the rotation
    // test uses, x 0..9 is red and x 10..19 is blue, so a point a few pixels away from the seam
    // has a known colour after any rotation.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return img;
}

// A picture with detail, so that the filters change it.
QImage pattern(int w, int h)
{
    // Each channel comes from a different formula of x and y, so neighbouring pixels differ in all
    // three channels and a blur or sharpen must change some of them.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, ((x ^ y) * 5) % 256));
    return img;
}

// The first entry of the luminance quantisation table (DQT, table 0) of a JPEG file.
int dqtLuminance0(const QByteArray &jpeg)
{
    // Walks the marker segments after the two start-of-image bytes. Each segment is 0xFF, a marker
    // byte and a big-endian length that counts its own two bytes but not the marker, so the next
    // segment starts at i + 2 + len. The bound i + 5 < size keeps every byte read in one pass
    // inside the buffer.
    for (int i = 2; i + 5 < jpeg.size();) {
        // Anything but 0xFF where a segment should start means the walk has left the file's
        // structure, so it answers -1 rather than read a wrong byte as a table value.
        if (uchar(jpeg[i]) != 0xFF)
            return -1;
        const uchar marker = uchar(jpeg[i + 1]);
        const int len = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        // In a DQT segment the byte after the length holds the precision in its high nibble and
        // the table number in its low nibble. Table 0 is the luminance table, and for 8-bit
        // precision the next byte is its first entry.
        if (marker == 0xDB && (uchar(jpeg[i + 4]) & 0x0F) == 0)
            return uchar(jpeg[i + 5]);
        i += 2 + len;
    }
    // Reaching the end without finding a table 0 also gives -1, which never equals the value the
    // test expects.
    return -1;
}

} // namespace

class BildbearbeitungRulesTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the size after turning the 20x10 halves picture counter-clockwise by the
    // angle, plus one point that must be red and one that must be blue. At 90 the blue right side
    // ends on top, so in the 10x20 result (5, 4) is blue and (5, 15) is red. At 270 it is the
    // other way round.
    void rotationIsCounterClockwise_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("redAt");
        QTest::addColumn<QPoint>("blueAt");
        // 20x10, red left, blue right.
        QTest::newRow("90: blue on top") << 90 << QSize(10, 20) << QPoint(5, 15) << QPoint(5, 4);
        QTest::newRow("180: blue left") << 180 << QSize(20, 10) << QPoint(15, 5) << QPoint(4, 5);
        QTest::newRow("270: red on top") << 270 << QSize(10, 20) << QPoint(5, 4) << QPoint(5, 15);
        QTest::newRow("0: unchanged") << 0 << QSize(20, 10) << QPoint(4, 5) << QPoint(15, 5);
    }
    void rotationIsCounterClockwise()
    {
        QFETCH(int, angle);
        QFETCH(QSize, size);
        QFETCH(QPoint, redAt);
        QFETCH(QPoint, blueAt);
        const QImage out = rotateCcw(halves(20, 10), angle);
        QCOMPARE(out.size(), size);
        QCOMPARE(QColor(out.pixel(redAt)), QColor(255, 0, 0));
        QCOMPARE(QColor(out.pixel(blueAt)), QColor(0, 0, 255));
    }

    void filtersAndTones()
    {
        // A single-colour picture has no edges, so any filter that changes it would be shifting
        // colours rather than sharpening or softening.
        QImage flat(8, 8, QImage::Format_RGB32);
        flat.fill(qRgb(100, 150, 200));
        // A flat picture stays flat under both filters.
        QCOMPARE(sharpen(flat), flat);
        QCOMPARE(soften(flat), flat);
        const QImage p = pattern(16, 16);
        QVERIFY(sharpen(p) != p);
        QVERIFY(soften(p) != p);
        QCOMPARE(sharpen(p).size(), p.size());
        // Softening narrows the spread of values, sharpening widens it.
        auto spread = [](const QImage &img) {
            // Only the red channel is measured, and the one-pixel border is skipped so that the
            // filters' handling of edges does not count.
            int lo = 255, hi = 0;
            for (int y = 1; y < img.height() - 1; ++y)
                for (int x = 1; x < img.width() - 1; ++x) {
                    lo = qMin(lo, qRed(img.pixel(x, y)));
                    hi = qMax(hi, qRed(img.pixel(x, y)));
                }
            return hi - lo;
        };
        QVERIFY(spread(soften(p)) < spread(p));
        // Traced on (100, 150, 200): lightness 200 adds 128 to each channel, so 100 becomes 228
        // while 278 and 328 clamp to 255. Lightness -200 subtracts 128, so -28 clamps to 0 and the
        // others become 22 and 72.
        QCOMPARE(QColor(lightness(flat, 200).pixel(0, 0)), QColor(228, 255, 255));
        QCOMPARE(QColor(lightness(flat, -200).pixel(0, 0)), QColor(0, 22, 72));
        // Contrast works around 128. At -200 every channel collapses to 128. At 100 each distance
        // from 128 doubles: 100 (28 below) becomes 72, 150 (22 above) becomes 172, and 200 (72
        // above) would be 272 and clamps to 255.
        QCOMPARE(QColor(contrast(flat, -200).pixel(0, 0)), QColor(128, 128, 128));
        QCOMPARE(QColor(contrast(flat, 100).pixel(0, 0)), QColor(72, 172, 255));
        // resize ignores the ratio, so 8x8 becomes exactly 3x5.
        QCOMPARE(resize(flat, 3, 5).size(), QSize(3, 5));
    }

    // keepRatio multiplies the typed side by the other-to-typed ratio and rounds halves to even,
    // so 2.5 gives 2 and 3.5 gives 4. A derived side above 3000 is cut to 3000, the typed side is
    // recomputed from it, and limited is set. Neither side goes below 1.
    void derivedSizes_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("fromWidth");
        QTest::addColumn<QSize>("boxes"); // width and height box afterwards
        QTest::addColumn<bool>("limited");
        QTest::newRow("1024x768 width 1000") << QSize(1024, 768) << 1000 << true << QSize(1000, 750) << false;
        QTest::newRow("1024x768 height 600") << QSize(1024, 768) << 600 << false << QSize(800, 600) << false;
        QTest::newRow("halves to even, 2.5") << QSize(200, 100) << 5 << true << QSize(5, 2) << false;
        QTest::newRow("halves to even, 3.5") << QSize(200, 100) << 7 << true << QSize(7, 4) << false;
        // 600x800 at width 800: 800 * 800 / 600 = 1066.67, rounded to 1067.
        QTest::newRow("turned 800x600") << QSize(600, 800) << 800 << true << QSize(800, 1067) << false;
        QTest::newRow("3000 exactly is kept") << QSize(1000, 1500) << 2000 << true << QSize(2000, 3000) << false;
        // Past 3000 the derived side is cut and the leading one follows: the shape stays.
        QTest::newRow("1000x2000 width 2000") << QSize(1000, 2000) << 2000 << true << QSize(1500, 3000) << true;
        // 2000x3000 at width 3000 would need a height of 4500. It is cut to 3000, and the width
        // follows as 3000 * 2000 / 3000 = 2000.
        QTest::newRow("turned 3000x2000 width 3000") << QSize(2000, 3000) << 3000 << true << QSize(2000, 3000) << true;
        QTest::newRow("2000x1000 height 2000") << QSize(2000, 1000) << 2000 << false << QSize(3000, 1500) << true;
        // 10x1000 at width 3000 asks for a height of 300000. It is cut to 3000, and the width
        // follows as 3000 * 0.01 = 30.
        QTest::newRow("narrow picture, no overflow") << QSize(10, 1000) << 3000 << true << QSize(30, 3000) << true;
        QTest::newRow("never below 1") << QSize(1000, 10) << 5 << true << QSize(5, 1) << false;
        // 1x30000 at width 200 asks for a height of 6000000. It is cut to 3000, and the width 3000
        // / 30000 = 0.1 is raised to 1.
        QTest::newRow("cut leading never below 1") << QSize(1, 30000) << 200 << true << QSize(1, 3000) << true;
    }
    void derivedSizes()
    {
        QFETCH(QSize, picture);
        QFETCH(int, value);
        QFETCH(bool, fromWidth);
        QFETCH(QSize, boxes);
        QFETCH(bool, limited);
        // Both ratios come from the picture. For height-typed rows they swap places, so keepRatio
        // always gets the typed side, then the ratio other/typed, then its inverse.
        const float hw = float(double(picture.height()) / picture.width());
        const float wh = float(double(picture.width()) / picture.height());
        const Seiten sides = fromWidth ? keepRatio(value, hw, wh) : keepRatio(value, wh, hw);
        // Seiten holds the typed side first, so height-typed rows are turned back into width x
        // height before comparing.
        QCOMPARE(fromWidth ? QSize(sides.leading, sides.other) : QSize(sides.other, sides.leading), boxes);
        QCOMPARE(sides.limited, limited);
    }

    // Without overwrite, "_640x480.jpg" replaces the suffix. With overwrite, a .jpg or .jpeg name
    // in any case is kept, and any other suffix becomes .jpg. Only the last dot of the file name
    // counts as a suffix; dots in folder names are ignored, and a name without a suffix gets the
    // size appended whole.
    void saveNames_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("saved");
        QTest::newRow("size appended") << "/p/galerie/foto.gif" << false << "/p/galerie/foto_640x480.jpg";
        QTest::newRow("gif kept, jpg beside it") << "/p/galerie/foto.gif" << true << "/p/galerie/foto.jpg";
        QTest::newRow("jpg replaced") << "/p/galerie/foto.jpg" << true << "/p/galerie/foto.jpg";
        QTest::newRow("upper-case JPG replaced") << "/p/galerie/FOTO.JPG" << true << "/p/galerie/FOTO.JPG";
        QTest::newRow("jpeg replaced") << "/p/galerie/foto.Jpeg" << true << "/p/galerie/foto.Jpeg";
        QTest::newRow("dotted project folder, no suffix")
            << "/www.beispiel.de/basis/logo" << false << "/www.beispiel.de/basis/logo_640x480.jpg";
        QTest::newRow("dotted subfolder") << "/p/galerie/urlaub.2020/bild" << false
                                          << "/p/galerie/urlaub.2020/bild_640x480.jpg";
        QTest::newRow("last dot only") << "/p/a.b.gif" << false << "/p/a.b_640x480.jpg";
    }
    void saveNames()
    {
        QFETCH(QString, original);
        QFETCH(bool, overwrite);
        QFETCH(QString, saved);
        QCOMPARE(saveName(original, overwrite, 640, 480), saved);
    }

    void jpegQuality80AndFailedSave()
    {
        QTemporaryDir dir;
        // The save must succeed before its bytes are examined.
        QVERIFY(saveJpeg(pattern(64, 48), dir.filePath("a.jpg")));
        const QByteArray bytes = test::readBytes(dir.filePath("a.jpg"));
        // Under the IJG scaling that libjpeg applies, quality 80 scales the standard tables to 200
        // - 2 * 80 = 40 percent. The standard first luminance entry 16 becomes (16 * 40 + 50) /
        // 100 = 6.
        QCOMPARE(dqtLuminance0(bytes), 6);
        QCOMPARE(QImage(dir.filePath("a.jpg")).size(), QSize(64, 48));
        // A full disk: reported, the old file stays whole.
        {
            // The limit lasts only for this block. ok() is checked so that the test cannot pass
            // merely because no limit could be set.
            test::FileSizeLimit limit(200);
            QVERIFY(limit.ok());
            QString error;
            // A 256x256 picture does not fit under the limit, so saveJpeg must return false.
            QVERIFY(!saveJpeg(pattern(256, 256), dir.filePath("a.jpg"), &error));
        }
        // Once the limit is gone, a.jpg must still hold exactly the bytes of the first save, so a
        // failed save may not truncate or replace the existing file.
        QCOMPARE(test::readBytes(dir.filePath("a.jpg")), bytes);
    }

    void pipelineRotatesScalesAndNeverAccumulates()
    {
        QTemporaryDir dir;
        // a.bmp and c.bmp hold the same picture. b.txt sits between them and is no picture, so the
        // session's entry at index 1 fails to load.
        QVERIFY(pattern(800, 600).save(dir.filePath("a.bmp")));
        QFile::copy(dir.filePath("a.bmp"), dir.filePath("c.bmp"));
        QFile t(dir.filePath("b.txt"));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("text");
        t.close();
        BildSession s({dir.filePath("a.bmp"), dir.filePath("b.txt"), dir.filePath("c.bmp")});
        // The counter names the first of three files, with the text file counted too.
        QCOMPARE(s.counter(), QStringLiteral("Bild 1 von 3"));
        QVERIFY(s.LoadCurrentImage());
        s.ReadWorkingSize();
        const QImage original = s.image();
        QCOMPARE(original.size(), QSize(800, 600));

        // The settings start at the picture's own 800x600, so the first run has nothing to rotate
        // or scale.
        BildSession::Settings st;
        st.width = 800;
        st.height = 600;
        QStringList steps;
        auto status = [&](const QString &t) { steps << t; };
        // Unchanged geometry: the working copy only, no step texts.
        QVERIFY(s.ApplySettings(st, status).ran);
        // The status callback was never called for that run.
        QVERIFY(steps.isEmpty());
        QCOMPARE(s.image(), original);

        st.angle = 90;
        // Turning 800x600 by 90 gives 600x800. With the ratio kept and width 800, the height is
        // 800 * 800 / 600 = 1067, as in derivedSizes. The status texts arrive in the order
        // preview, rotate, resize.
        const auto r = s.ApplySettings(st, status);
        QCOMPARE(steps, (QStringList{"Vorschau vorbereiten...", "Bild drehen...", "Bildgröße anpassen..."}));
        QCOMPARE(QSize(r.width, r.height), QSize(800, 1067));
        QCOMPARE(s.image().size(), QSize(800, 1067));
        QCOMPARE(s.decodeCount(), 1); // the master is reused, the file not read again

        // With the ratio off, the typed 800x600 is used as it stands, stretching the turned
        // picture.
        st.keepRatio = false;
        st.height = 600;
        s.ApplySettings(st);
        QCOMPARE(s.image().size(), QSize(800, 600));

        st.schaerfe = BildSession::Schaerfe::Schaerfen;
        st.lightness = 30;
        st.contrast = -40;
        // Running the same filter settings twice must give identical pictures. Each run starts
        // from the decoded master, not from the previous result, so sharpening and tone changes
        // never stack.
        s.ApplySettings(st);
        const QImage once = s.image();
        s.ApplySettings(st);
        QCOMPARE(s.image(), once);
        st.schaerfe = BildSession::Schaerfe::Keine;
        st.lightness = st.contrast = 0;
        // Clearing the filters gives a different picture, so the filtered result never replaced
        // the master.
        s.ApplySettings(st);
        const QImage plain = s.image();
        QVERIFY(plain != once);
        QCOMPARE(rotateCcw(original, 90).size(), QSize(600, 800));

        QString saved;
        // Without overwrite, the size is appended to the bmp's base name and the suffix becomes
        // .jpg.
        QVERIFY(s.SaveImage(false, &saved));
        QCOMPARE(saved, dir.filePath("a_800x600.jpg"));
        QCOMPARE(QImage(saved).size(), QSize(800, 600));

        // A file that is no picture: failed, nothing applied or saved.
        s.CurrentIndex = 1;
        // Moving to the text file makes loading fail and sets LoadFailed.
        QVERIFY(!s.LoadCurrentImage());
        QVERIFY(s.LoadFailed);
        QVERIFY(!s.ApplySettings(st).ran);
        // Saving after a failed load still returns true, but the folder listing shows that no
        // b_... file was written.
        QVERIFY(s.SaveImage(false));
        QCOMPARE(QDir(dir.path()).entryList({"b*"}), QStringList{"b.txt"});
        s.CurrentIndex = 2;
        QVERIFY(s.LoadCurrentImage());
        QVERIFY(!s.LoadFailed);
        // Overwrite on a bmp writes c.jpg beside it. c.bmp remains, because only jpg and jpeg
        // names are replaced in place.
        QVERIFY(s.SaveImage(true, &saved));
        QCOMPARE(saved, dir.filePath("c.jpg"));
        QVERIFY(QFile::exists(dir.filePath("c.bmp")));
    }
};

// No widgets are made here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(BildbearbeitungRulesTest)
#include "tst_bildbearbeitung_rules.moc"
