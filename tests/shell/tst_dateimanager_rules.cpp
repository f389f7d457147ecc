// The file manager's rules without widgets: name rule, subfolders, copying, path.kiv, previews.
#include "common/Bilddatei.h"
#include "common/ProjectFolder.h"
#include "shell/filemanager/Dateimanager.h"
#include "support/FileSizeLimit.h"
#include "support/PictureFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QBuffer>
#include <QImageReader>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <chrono>
#include <future>

#include <sys/stat.h>

using namespace vcm;
using namespace vcm::Dateimanager;

namespace {
// Writes the bytes to the path, replacing any file there. If the open fails, QVERIFY records the
// failure and returns from this helper only, so the calling test goes on without the file; the
// file is closed when f goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// Runs the file manager's free functions and the Bilddatei picture readers on real files in
// temporary folders; each test makes its own QTemporaryDir, so nothing carries over between tests.
class DateimanagerRulesTest : public QObject
{
    Q_OBJECT
private slots:
    // The rows show the rule: all letters lower-cased, the extension too; each blank becomes one
    // underscore, so two blanks give two; Ä, Ö, Ü, ä, ö, ü, ß and ẞ become two letters; other
    // accented letters such as é stay as they are.
    void nameRule_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("umlaut upper") << "Hello World Ä.JPG" << "hello_world_ae.jpg";
        QTest::newRow("sharp s") << "Größe.PNG" << "groesse.png";
        QTest::newRow("other accents kept") << "café.gif" << "café.gif";
        QTest::newRow("capital sharp s") << "ÜBER ẞ.Txt" << "ueber_ss.txt";
        QTest::newRow("two blanks") << "a  b" << "a__b";
        QTest::newRow("all umlauts") << "ÄÖÜäöüß" << "aeoeueaeoeuess";
        QTest::newRow("unchanged") << "bild-1.gif" << "bild-1.gif";
    }
    void nameRule()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(BildeZielname(in), out);
    }

    // The area texts come in a fixed order, and each maps to a folder path below the project
    // folder; the newsletter area maps two levels deep and has no subfolders.
    void areasAndMissingAreaFolder()
    {
        QCOMPARE(areaTexts(), (QStringList{"Seitenmanager", "Download", "Galerie", "Newsletter - Dateianhang"}));
        QCOMPARE(areaFolder("Galerie"), QStringLiteral("galerie"));
        QVERIFY(!areaHasSubfolders("Newsletter - Dateianhang"));
        QVERIFY(areaHasSubfolders("Download"));
        QTemporaryDir dir;
        const ProjectFolder project(dir.path());
        // ensureAreaFolder creates the missing path, the intermediate "newsletter" folder
        // included, and returns it.
        const QString path = ensureAreaFolder(project, "Newsletter - Dateianhang");
        QCOMPARE(path, dir.filePath("newsletter/anhang"));
        QVERIFY(QFileInfo(path).isDir());
        // An area text not in the list gives an empty path and creates nothing.
        QVERIFY(ensureAreaFolder(project, "Unbekannt").isEmpty());
        // A file standing where the area folder belongs: reported as unusable, not replaced.
        writeFile(dir.filePath("download"), "x");
        QVERIFY(ensureAreaFolder(project, "Download").isEmpty());
    }

    // result holds a SubfolderResult as int; created is the one entry expected in the area
    // afterwards, empty for none.
    void subfolderNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("created");
        const int ok = int(SubfolderResult::Created), bad = int(SubfolderResult::Invalid);
        QTest::newRow("rule name") << "Neue Bilder" << ok << "neue_bilder";
        QTest::newRow("parent") << ".." << bad << "";
        QTest::newRow("dot") << "." << bad << "";
        QTest::newRow("slash traversal") << "../x" << bad << "";
        QTest::newRow("backslash traversal") << "..\\..\\x" << bad << "";
        // Each of the seven characters gets its own row, named by the character and placed between
        // "a" and "b".
        for (const char *c : {":", "*", "?", "\"", "<", ">", "|"})
            QTest::newRow(c) << QStringLiteral("a%1b").arg(QLatin1String(c)) << bad << "";
        QTest::newRow("tab") << "a\tb" << bad << "";
        // An empty name gives Empty, not Invalid, so the caller can tell the two apart.
        QTest::newRow("empty") << "" << int(SubfolderResult::Empty) << "";
    }
    // Each row starts from a fresh p/download tree, then checks the area, its parent and the
    // temporary root, so a traversal name that escaped upward would show up as an extra entry.
    void subfolderNames()
    {
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(QString, created);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("p/download");
        const QString area = dir.filePath("p/download");
        QString name;
        // The name out-parameter is filled by createSubfolder; only the return value is checked
        // here.
        QCOMPARE(int(createSubfolder(area, typed, &name)), result);
        // Nothing appears anywhere but (at most) the one new folder below the area.
        const QStringList inArea = QDir(area).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(inArea, created.isEmpty() ? QStringList() : QStringList{created});
        // The parent still holds only the area folder: neither ".." nor "../x" created anything
        // beside it.
        QCOMPARE(QDir(dir.filePath("p")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"download"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"p"});
    }

    // createSubfolder applies the name rule first, so "Info.PDF" is compared as "info.pdf", and a
    // plain file of that name counts as existing.
    void subfolderExistsAndRemove()
    {
        QTemporaryDir dir;
        const QString area = dir.path();
        writeFile(dir.filePath("info.pdf"), "pdf");
        QCOMPARE(createSubfolder(area, "Info.PDF"), SubfolderResult::Exists);
        // The existing file is left as it was, not turned into a folder.
        QVERIFY(QFileInfo(dir.filePath("info.pdf")).isFile());
        QCOMPARE(createSubfolder(area, "Fotos"), SubfolderResult::Created);
        // "fotos" meets the folder just made from "Fotos" under the rule name, so the second call
        // reports Exists.
        QCOMPARE(createSubfolder(area, "fotos"), SubfolderResult::Exists);
        writeFile(dir.filePath("fotos/a.jpg"), "a");
        // A folder that still holds a file is not removed, and its content stays.
        QVERIFY(!removeSubfolder(area, "fotos"));
        QVERIFY(QFile::exists(dir.filePath("fotos/a.jpg")));
        QVERIFY(QFile::remove(dir.filePath("fotos/a.jpg")));
        // ".." is refused before any removal is tried.
        QVERIFY(!removeSubfolder(area, ".."));
        QVERIFY(removeSubfolder(area, "fotos"));
        QVERIFY(!QFileInfo::exists(dir.filePath("fotos")));
    }

    // Copying with the rule flag true stores the file under its rule name and gives that name in
    // target; with false the name is kept. Each source holds its own name plus 3000 bytes, so a
    // copy landing in the wrong file would show in the byte comparison.
    void copyBothWays()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("pc");
        QDir(dir.path()).mkpath("galerie");
        const QString pc = dir.filePath("pc"), area = dir.filePath("galerie");
        const QStringList names{"Hello World Ä.JPG", "Größe.PNG", "café.gif"};
        for (const QString &n : names)
            writeFile(QDir(pc).filePath(n), n.toUtf8() + QByteArray(3000, 'x'));
        // An older file under a rule name, so the copy of "Größe.PNG" has to replace it.
        writeFile(QDir(area).filePath("groesse.png"), "old");
        for (const QString &n : names) {
            QString target;
            QCOMPARE(copyInto(QDir(pc).filePath(n), area, true, &target), CopyResult::Copied);
            QCOMPARE(test::readBytes(QDir(area).filePath(target)), test::readBytes(QDir(pc).filePath(n)));
        }
        // fileList returns the three rule names in this order, and the older "groesse.png" was
        // replaced, not doubled.
        QCOMPARE(fileList(area), (QStringList{"café.gif", "groesse.png", "hello_world_ae.jpg"}));
        // Back to the computer: names kept, an existing file replaced.
        QDir(dir.path()).mkpath("zurueck");
        writeFile(dir.filePath("zurueck/groesse.png"), "alt");
        QCOMPARE(copyInto(QDir(area).filePath("groesse.png"), dir.filePath("zurueck"), false), CopyResult::Copied);
        QCOMPARE(test::readBytes(dir.filePath("zurueck/groesse.png")), test::readBytes(QDir(pc).filePath("Größe.PNG")));
        // No temporary file is left behind.
        QCOMPARE(QDir(dir.filePath("zurueck")).entryList(QDir::Files | QDir::Hidden), QStringList{"groesse.png"});
    }

    void copyOntoItselfKeepsTheFile()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("bild.gif"), "GIF89a-data");
        // The rule name of "bild.gif" is "bild.gif", so the target is the source itself: SameFile,
        // and the bytes stay.
        QCOMPARE(copyInto(dir.filePath("bild.gif"), dir.path(), true), CopyResult::SameFile);
        QCOMPARE(test::readBytes(dir.filePath("bild.gif")), QByteArray("GIF89a-data"));
        // The same file reached through a link to its folder.
        QVERIFY(QFile::link(dir.path(), dir.filePath("link")));
        QCOMPARE(copyFile(dir.filePath("link/bild.gif"), dir.filePath("bild.gif")), CopyResult::SameFile);
        QCOMPARE(test::readBytes(dir.filePath("bild.gif")), QByteArray("GIF89a-data"));
    }

    void copyRefusesFoldersAndUnsafeNames()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("area");
        QDir(dir.path()).mkpath("ordner");
        // A folder as source gives NotAFile.
        QCOMPARE(copyInto(dir.filePath("ordner"), dir.filePath("area"), true), CopyResult::NotAFile);
        // On this platform backslashes are ordinary characters, so this is one file named
        // "..\..\x.gif" inside the temporary folder.
        writeFile(dir.filePath("..\\..\\x.gif"), "x");
        QCOMPARE(copyInto(dir.filePath("..\\..\\x.gif"), dir.filePath("area"), true), CopyResult::UnsafeName);
        // Neither refusal left anything in the area.
        QVERIFY(QDir(dir.filePath("area")).isEmpty());
    }

    // A copy that fails partway must leave the old target and no partial file beside it.
    void failedCopyKeepsOldTarget()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("gross.bin"), QByteArray(200000, 'g'));
        writeFile(dir.filePath("ziel.bin"), "alt");
        {
            // The limit object is given 50000, below the 200000-byte source; it lives only inside
            // this block, so the later reads and listing run without it.
            test::FileSizeLimit limit(50000);
            QVERIFY(limit.ok());
            QString error;
            QCOMPARE(copyFile(dir.filePath("gross.bin"), dir.filePath("ziel.bin"), &error), CopyResult::Failed);
        }
        QCOMPARE(test::readBytes(dir.filePath("ziel.bin")), QByteArray("alt"));
        // Exactly the source and the old target remain, hidden files counted, so no temporary copy
        // was left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void deleteReadOnly()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("nur_lesen.txt"), "r");
        // Only the owner's read permission is set; deleteFile still removes the file.
        QFile::setPermissions(dir.filePath("nur_lesen.txt"), QFileDevice::ReadOwner);
        QVERIFY(deleteFile(dir.filePath("nur_lesen.txt")));
        QVERIFY(!QFile::exists(dir.filePath("nur_lesen.txt")));
        // A missing file gives false.
        QVERIFY(!deleteFile(dir.filePath("fehlt.txt")));
    }

    // Each row is up to three lines: drive, folder, preview flag. The drive is kept only if it is
    // in the drive list passed in, the folder only if it exists, the flag only if it rounds to 0
    // or 1; blanks around it are trimmed, 0.5 rounds to 0, 7 is dropped.
    void pathKiv_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("drive");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("preview"); // -1: not read
        const QString tmp = QDir::tempPath();
        QTest::newRow("all three, blanks around the digit") << QStringList{"/", tmp, " 1 "} << true << true << 1;
        QTest::newRow("unticked") << QStringList{"/", tmp, "0"} << true << true << 0;
        QTest::newRow("rounded half to even") << QStringList{"/", tmp, "0.5"} << true << true << 0;
        // The folder does not exist, so only the drive is kept and the flag is not read.
        QTest::newRow("missing folder: drive only") << QStringList{"/", "/gibt/es/nicht", "1"} << true << false << -1;
        // "c: [System]" is not in the drive list, so nothing at all is kept.
        QTest::newRow("windows file fails silently") << QStringList{"c: [System]", "C:\\Daten", "1"} << false << false
                                                     << -1;
        QTest::newRow("two lines") << QStringList{"/", tmp} << true << true << -1;
        QTest::newRow("bad preview value") << QStringList{"/", tmp, "7"} << true << true << -1;
        QTest::newRow("empty") << QStringList{} << false << false << -1;
    }
    void pathKiv()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, drive);
        QFETCH(bool, folder);
        QFETCH(int, preview);
        // "/" and "/boot" stand for the drives known on this computer.
        const PathKiv r = parsePathKiv(lines, {"/", "/boot"});
        QCOMPARE(r.drive.has_value(), drive);
        QCOMPARE(r.folder.has_value(), folder);
        QCOMPARE(r.preview.has_value() ? int(*r.preview) : -1, preview);
    }

    void pathKivWrittenWithCrLf()
    {
        QTemporaryDir dir;
        QVERIFY(writePathKiv(dir.filePath("path.kiv"), "/", "/home/ä", false));
        // Each line ends in CR LF, ä is written as one byte, and false is written as "0".
        QCOMPARE(test::readBytes(dir.filePath("path.kiv")), QByteArray("/\r\n/home/\xe4\r\n0\r\n"));
        // A missing file gives no result at all rather than an empty PathKiv.
        QVERIFY(!readPathKiv(dir.filePath("fehlt.kiv"), {"/"}).has_value());
        QCOMPARE(driveList().value(0), QStringLiteral("/"));
        // driveOf picks the longest drive that is a whole path prefix: "/boot/efi" lies under
        // "/boot", while "/bootx" only shares letters with it and falls back to "/".
        QCOMPARE(driveOf("/boot/efi", {"/", "/boot"}), QStringLiteral("/boot"));
        QCOMPARE(driveOf("/bootx", {"/", "/boot"}), QStringLiteral("/"));
    }

    // From the rows, the shown area is 130 x 98. 260 x 98 is fitted to width 130, giving 49 high;
    // 100 x 200 fitted to height 98 gives 49 wide; 400 x 300 fitted to width gives 97.5, rounded
    // to 98, which already fits, so no fitting by height follows. A picture inside the box keeps
    // its size and is not stretched.
    void previewFit_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<bool>("stretched");
        QTest::newRow("wide") << QSize(260, 98) << QSize(130, 49) << true;
        QTest::newRow("tall") << QSize(100, 200) << QSize(49, 98) << true;
        QTest::newRow("97.5 high, second step skipped") << QSize(400, 300) << QSize(130, 98) << true;
        QTest::newRow("small at own size") << QSize(50, 40) << QSize(50, 40) << false;
    }
    void previewFit()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, shown);
        QFETCH(bool, stretched);
        QTemporaryDir dir;
        // A plain red bitmap of the row's size, so only the size varies.
        QImage img(picture, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(dir.filePath("p.bmp")));
        const Preview p = previewOf(dir.filePath("p.bmp"));
        QVERIFY(p.ok);
        QCOMPARE(p.caption, QStringLiteral("Bildgröße: %1 x %2").arg(picture.width()).arg(picture.height()));
        QCOMPARE(p.shownSize, shown);
        QCOMPARE(p.stretched, stretched);
        // The image is decoded at the shown size, not decoded whole and scaled afterwards.
        QCOMPARE(p.image.size(), shown); // decoded no larger than shown
    }

    // Previews are decoded at the size they are shown; a picture whose format can only be
    // decoded whole is not decoded beyond a bound, but still tells its size.
    void previewOfLargePictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("caption");
        // For each row ok and tooBig are opposite: a decoded row must be ok, a row without a size
        // must be tooBig.
        QTest::addColumn<QSize>("decoded"); // invalid: not decoded
        // 8000 x 6000 at 4:3 fitted to width 130 gives 97.5, rounded to 98.
        QTest::newRow("camera JPEG, decoded scaled") << "p.jpg" << test::jpegOf(8000, 6000) << "Bildgröße: 8000 x 6000"
                                                   << QSize(130, 98);
        // The extension says nothing, so the format is told from the file's content.
        QTest::newRow("JPEG told by its content") << "p.bin" << test::jpegOf(8000, 6000) << "Bildgröße: 8000 x 6000"
                                                << QSize(130, 98);
        // A whole-decode PNG this large is refused; the caption still shows its size.
        QTest::newRow("36 megapixel PNG") << "p.png" << test::pngBlack(6000, 6000) << "Bildgröße: 6000 x 6000" << QSize();
        QTest::newRow("PNG declaring 30000 x 30000") << "p.png" << test::pngDeclaring(30000, 30000)
                                                     << "Bildgröße: 30000 x 30000" << QSize();
        QTest::newRow("small PNG") << "p.png" << test::pngBlack(1300, 980) << "Bildgröße: 1300 x 980" << QSize(130, 98);
        // Files that decode to more than they declare are measured by what they decode to.
        QTest::newRow("small GIF") << "p.gif" << test::gifScreen(400, 300)
                                                          << "Bildgröße: 400 x 300" << QSize(130, 98);
        QTest::newRow("GIF screen of 36 megapixels") << "p.gif" << test::gifScreen(6000, 6000)
                                                     << "Bildgröße: 6000 x 6000" << QSize();
        QTest::newRow("icon holding a 36 megapixel PNG")
            << "p.ico" << test::icoHolding(test::pngMono(6000, 6000)) << "Bildgröße: 6000 x 6000" << QSize();
        // Refused by the size its PNG declares: nothing is decoded.
        QTest::newRow("icon holding a PNG declaring 30000 x 30000")
            << "p.ico" << test::icoHolding(test::pngDeclaring(30000, 30000)) << "Bildgröße: 30000 x 30000" << QSize();
    }
    // Every row checks the caption, the ok and tooBig flags and the image size; an image left
    // undecoded is a null QImage, whose size is 0 x 0.
    void previewOfLargePictures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, caption);
        QFETCH(QSize, decoded);
        QTemporaryDir dir;
        writeFile(dir.filePath(name), bytes);
        const Preview p = previewOf(dir.filePath(name));
        QCOMPARE(p.caption, caption);
        QCOMPARE(p.ok, decoded.isValid());
        QCOMPARE(p.tooBig, !decoded.isValid());
        QCOMPARE(p.image.size(), decoded.isValid() ? decoded : QSize(0, 0));
    }

    // Whether a preview goes to a worker thread is told by the header alone: the GIF's
    // screen, the PNG an icon holds.
    void slowPreviewByDeclaredSize_data()
    {
        // slow holds the declared size the picture is sent to a worker for; an invalid QSize means
        // it is decoded at once.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("slow"); // invalid: decoded at once
        QTest::newRow("GIF screen of 6 megapixels") << test::gifScreen(3000, 2000) << QSize(3000, 2000);
        QTest::newRow("icon holding a 6 megapixel PNG")
            << test::icoHolding(test::pngMono(3000, 2000)) << QSize(3000, 2000);
        QTest::newRow("icon holding a small PNG") << test::icoHolding(test::pngMono(64, 64)) << QSize();
    }
    void slowPreviewByDeclaredSize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, slow);
        QTemporaryDir dir;
        // The test bytes start with the GIF signature or else are an icon, and the extension is
        // chosen to match.
        const QString path = dir.filePath(bytes.startsWith("GIF") ? "p.gif" : "p.ico");
        writeFile(path, bytes);
        // langsameVorschau gives the declared size for a slow picture and an invalid size
        // otherwise: 3000 x 2000 is slow, 64 x 64 is not.
        QCOMPARE(Bilddatei::langsameVorschau(path), slow);
    }

    // A photograph stored on its side and turned by its EXIF data: turned as asked, decoded
    // at the size it is shown in that orientation.
    void previewTurnedByExif()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("hoch.jpg");
        // Stored landscape, 800 x 400, so any turn shows in the reported size.
        QImage stored(800, 400, QImage::Format_RGB32);
        stored.fill(Qt::darkGreen);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(stored.save(&buffer, "JPEG"));
        // An EXIF segment right after the start marker: orientation 6, turn 90 degrees clockwise.
        const QByteArray exif("\xff\xe1\0\x22"
                              "Exif\0\0"
                              "MM\0\x2a\0\0\0\x08"
                              "\0\x01"
                              "\x01\x12\0\x03\0\0\0\x01\0\x06\0\0"
                              "\0\0\0\0",
                              36);
        // The EXIF segment is put right after the first two bytes, the JPEG start marker, and the
        // rest of the JPEG follows unchanged.
        writeFile(path, jpeg.left(2) + exif + jpeg.mid(2));
        // Turned by EXIF the picture is 400 x 800; fitted into 100 x 60 by its height, 60, it is
        // 30 wide.
        const Bilddatei::Gelesen turned = Bilddatei::leseVorschau(path, QSize(100, 60), true);
        QCOMPARE(turned.size, QSize(400, 800));
        QCOMPARE(turned.image.size(), QSize(30, 60));
        // Without turning it stays 800 x 400 and fits the width: 100 x 50.
        const Bilddatei::Gelesen asStored = Bilddatei::leseVorschau(path, QSize(100, 60));
        QCOMPARE(asStored.size, QSize(800, 400));
        QCOMPARE(asStored.image.size(), QSize(100, 50));
    }

    // Qt's allocation limit is one number for the whole process. It is set as the program
    // starts, high enough for the editor's largest picture, and no decode changes it: a
    // preview decoded on another thread while the editor decodes a photograph keeps its own
    // bound, and the photograph opens.
    void previewBoundsHoldWhileTheEditorDecodes()
    {
        // QImageReader::allocationLimit is given in megabytes.
        const int limit = QImageReader::allocationLimit();
        // The limit must cover at least kMaxPixels at 8 bytes each, in bytes.
        QVERIFY(qint64(limit) * 1024 * 1024 >= Bilddatei::kMaxPixels * 8);
        QTemporaryDir dir;
        writeFile(dir.filePath("foto.jpg"), test::jpegOf(8000, 6000)); // 192 MB decoded
        writeFile(dir.filePath("bild.gif"), test::gifScreen(6000, 6000));
        writeFile(dir.filePath("symbol.ico"), test::icoHolding(test::pngMono(6000, 6000)));
        // std::launch::async runs the editor's decode on its own thread at once, not on wait or
        // get.
        std::future<Bilddatei::Gelesen> editor = std::async(
            std::launch::async, [path = dir.filePath("foto.jpg")] { return Bilddatei::leseBild(path); });
        int previews = 0;
        // At least one round runs; rounds repeat until the photograph is decoded. In each round
        // the limit must be unchanged and both pictures refused, with their size still told.
        do {
            QCOMPARE(QImageReader::allocationLimit(), limit);
            for (const char *name : {"bild.gif", "symbol.ico"}) {
                const Bilddatei::Gelesen p = Bilddatei::leseVorschau(dir.filePath(name), kPreviewBox);
                QVERIFY(p.zuGross);
                QVERIFY(p.image.isNull());
                QCOMPARE(p.size, QSize(6000, 6000));
            }
            ++previews;
        } while (editor.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
        // The photograph opens at full size although previews were refused meanwhile.
        QCOMPARE(editor.get().image.size(), QSize(8000, 6000));
        QCOMPARE(QImageReader::allocationLimit(), limit);
        qInfo("%d previews of each while the photograph was decoded", previews);
    }

    // A text file is no picture: not ok, and there is no caption.
    void previewOfNonPicture()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("text.txt"), "kein Bild");
        const Preview p = previewOf(dir.filePath("text.txt"));
        QVERIFY(!p.ok);
        QVERIFY(p.caption.isEmpty());
        // A missing file is not ok either.
        QVERIFY(!previewOf(dir.filePath("fehlt.gif")).ok);
    }

    // A photograph's preview asked for on a worker thread and cancelled (another picture was
    // clicked) before the thread took it up does not touch the file: here a named pipe, which
    // would hold the reading thread until something is written to it.
    void cancelledPreviewReadsNothing()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath("foto.jpg");
        // mkfifo makes a named pipe; opening it for reading blocks until a writer opens it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QThreadPool *pool = QThreadPool::globalInstance();
        // The thread count is saved so it can be restored below, then cut to one, so the preview
        // has to queue behind the blocking task.
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore go;
        // This task holds the only worker thread until the semaphore is released.
        pool->start([&go] { go.acquire(); }); // the worker thread is busy with an earlier task
        QFuture<Bilddatei::Gelesen> preview = Bilddatei::leseVorschauNebenher(pipe, kPreviewBox);
        // Cancelled while still queued, before the worker is free.
        preview.cancel();
        go.release();
        // Waits up to five seconds, running events meanwhile.
        const bool finished = QTest::qWaitFor([&] { return preview.isFinished(); }, 5000);
        if (!finished) {
            // The thread opened the pipe for reading: a writer closing at once lets it go.
            QFile writer(pipe);
            // Opening the pipe for writing lets a blocked reader's open return; closing the writer
            // at scope end gives it end of file, so the thread is not left hanging.
            QVERIFY(writer.open(QIODevice::WriteOnly));
        }
        // All tasks must end before the saved thread count is put back.
        pool->waitForDone();
        pool->setMaxThreadCount(threads);
        QVERIFY(finished);
        // A cancelled preview delivers no result.
        QCOMPARE(preview.resultCount(), 0);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(DateimanagerRulesTest)
#include "tst_dateimanager_rules.moc"
