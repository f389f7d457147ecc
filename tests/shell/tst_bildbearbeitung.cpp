// The image editor window driven as a user drives it: opening, the size boxes, the
// commands and their files, failures and cancelling.
#include "common/ui/MessageService.h"
#include "shell/ZOVFrame.h"
#include "shell/ui/Form_Bildbearbeitung.h"
#include "support/Controls.h"
#include "support/FileSizeLimit.h"
#include "support/PictureFiles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace vcm;

namespace {
QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, (x + y) % 256));
    return img;
}
} // namespace

class BildbearbeitungTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Form_Bildbearbeitung> m_ed;
    QList<MessageService::Message> m_messages;

    QString file(const QString &name) const { return m_dir->filePath(name); }
    template<typename T> T *find(const QString &name) const { return test::control<T>(m_ed.get(), name); }
    void click(const QString &name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    void type(const QString &box, const QString &text)
    {
        auto *e = find<QLineEdit>(box);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    QString text(const QString &box) const { return find<QLineEdit>(box)->text(); }
    void open(const QStringList &names)
    {
        QStringList paths;
        for (const QString &n : names)
            paths << file(n);
        m_ed = std::make_unique<Form_Bildbearbeitung>(paths);
        m_ed->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_ed.get()));
    }
    void picture(const QString &name, int w, int h)
    {
        QVERIFY(pattern(w, h).save(file(name)));
    }

private slots:
    void initTestCase()
    {
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return MessageService::Answer::Ok;
        });
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_messages.clear();
    }
    void cleanup() { m_ed.reset(); }

    // Walks three files in order: a picture that is turned and saved, a text file that cannot be
    // shown, and a PNG saved under its own name. Each "CmdSave" is expected to write the current
    // file and move on to the next, and the last one closes the window.
    void openSaveAndMoveOn()
    {
        picture("a.bmp", 800, 600);
        QFile t(file("b.txt"));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("kein Bild");
        t.close();
        // The third file only has to be a picture that Qt can both write and read back, so a small
        // PNG stands in for any non-BMP input.
        picture("c.png", 64, 48); // Qt writes no GIF
        // A file named like a working file is placed next to the inputs beforehand, so the end of
        // the test can show the editor neither overwrote nor removed it.
        QVERIFY(pattern(10, 10).save(file("temp1.bmp")));
        open({"a.bmp", "b.txt", "c.png"});
        QCOMPARE(m_ed->windowTitle(), QStringLiteral("Bild anpassen [%1]").arg(file("a.bmp")));
        QCOMPARE(find<ZOVFrame>("ZOVFrameVorschau")->Caption(),
                 QStringLiteral("Bild 1 von 3  |  Originalbreite: 800  |  Originalhöhe: 600"));
        QCOMPARE(text("TextW"), QStringLiteral("800"));
        QCOMPARE(text("TextH"), QStringLiteral("600"));
        QCOMPARE(m_ed->previewImage(), QImage(file("a.bmp")).convertToFormat(QImage::Format_RGB32));
        QCOMPARE(find<ZOVFrame>("ZOVFrameLightness")->Caption(), QStringLiteral("Helligkeit (0)"));

        // Turning by 90 keeps the width box and recomputes the height at the turned ratio: 800 *
        // 800 / 600 = 1066.67, rounded to 1067, which also becomes the saved file's name suffix.
        click("Option90");
        click("CmdRefresh");
        QCOMPARE(text("TextH"), QStringLiteral("1067"));
        QCOMPARE(m_ed->previewImage().size(), QSize(800, 1067));
        click("CmdSave");
        QCOMPARE(QImage(file("a_800x1067.jpg")).size(), QSize(800, 1067));
        // The second file cannot be shown.
        QCOMPARE(m_ed->windowTitle(), QStringLiteral("Bild anpassen [%1]").arg(file("b.txt")));
        QCOMPARE(find<QLabel>("LabelStatus")->text(),
                 QStringLiteral("Bild 2 von 3\r\nDie ausgewählte Datei kann nicht angezeigt werden!"));
        QCOMPARE(find<ZOVFrame>("ZOVFrameVorschau")->Caption(),
                 QStringLiteral("Bild 2 von 3  |  Datei kann nicht angezeigt werden!"));
        QVERIFY(find<QWidget>("PictureStatus")->isVisible());
        click("CmdSave");
        // Saving an unreadable file writes nothing: only the original text file matches "b*"
        // afterwards, while the index still advances past it.
        QCOMPARE(QDir(m_dir->path()).entryList({"b*"}), QStringList{"b.txt"});
        QCOMPARE(m_ed->session().CurrentIndex, 2);
        QVERIFY(!find<QWidget>("PictureStatus")->isVisible());
        click("Option0");
        // With "CheckFileName" ticked and no rotation, the picture is saved as c.jpg, without a
        // size suffix, and the original c.png stays beside it.
        QTest::mouseClick(find<QCheckBox>("CheckFileName"), Qt::LeftButton, {}, QPoint(5, 8));
        QVERIFY(find<QCheckBox>("CheckFileName")->isChecked());
        click("CmdSave");
        QVERIFY(QFile::exists(file("c.jpg")));
        QVERIFY(QFile::exists(file("c.png")));
        QVERIFY(!m_ed->isVisible());
        QVERIFY(m_messages.isEmpty());
        // A user's own temp1.bmp is untouched and no working files are left.
        QCOMPARE(QImage(file("temp1.bmp")).size(), QSize(10, 10));
        QVERIFY(!QFile::exists(file("temp2.bmp")));
    }

    // A first file that cannot be decoded leaves the editor in LoadFailed with the boxes at 640 x
    // 480, and no button then rebuilds the preview until a readable picture is reached.
    void failedFirstPictureBlocksResetsAndRefresh()
    {
        QFile t(file("kaputt.jpg"));
        QVERIFY(t.open(QIODevice::WriteOnly));
        // Writes bytes that are not a decodable picture, under a name whose extension promises
        // one.
        t.write("\xff\xd8 kein JPEG");
        t.close();
        picture("gut.bmp", 40, 20);
        open({"kaputt.jpg", "gut.bmp"});
        QVERIFY(m_ed->session().LoadFailed);
        QCOMPARE(text("TextW"), QStringLiteral("640"));
        QCOMPARE(text("TextH"), QStringLiteral("480"));
        // "Back" and "Refresh" from the window and the size frame's own "Back" are all pressed on
        // the failed picture, and none of them may produce a preview or change the boxes.
        for (const char *b : {"CmdBack", "CmdRefresh"})
            click(b);
        QTest::mouseClick(find<ZOVFrame>("ZOVFrameSize")->findChild<QAbstractButton *>("Back"), Qt::LeftButton);
        QVERIFY(m_ed->session().LoadFailed);
        QVERIFY(m_ed->previewImage().isNull());
        QCOMPARE(text("TextW"), QStringLiteral("640"));
        QVERIFY(find<QWidget>("PictureStatus")->isVisible());
        click("CmdJump");
        QVERIFY(!m_ed->session().LoadFailed);
        // The next picture, 40 x 20, is sized from the width box at its own ratio: 640 * 20 / 40 =
        // 320.
        QCOMPARE(m_ed->previewImage().size(), QSize(640, 320)); // the boxes' width at its own ratio
        QVERIFY(m_messages.isEmpty());
    }

    // Each row types into one box of a freshly opened picture and states what both boxes must then
    // show.
    void sizeBoxes_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("width leads") << QSize(1024, 768) << "TextW" << "1000" << "1000" << "750";
        QTest::newRow("height leads") << QSize(1024, 768) << "TextH" << "600" << "800" << "600";
        // Shows the rounding of the other side: 5 * 100 / 200 = 2.5 becomes 2 and 7 * 100 / 200 =
        // 3.5 becomes 4, so halves go to the even neighbour.
        QTest::newRow("half to even down") << QSize(200, 100) << "TextW" << "5" << "5" << "2";
        QTest::newRow("half to even up") << QSize(200, 100) << "TextW" << "7" << "7" << "4";
        // Neither character is taken, so the width box stays empty after the backspace, and the
        // height is expected to read "1".
        QTest::newRow("letters and minus refused") << QSize(200, 100) << "TextW" << "a-" << "" << "1";
        // 3000 is the largest accepted side; 3000 * 768 / 1024 gives 2250 without any message.
        QTest::newRow("3000 accepted") << QSize(1024, 768) << "TextW" << "3000" << "3000" << "2250";
    }
    // Typing goes through key events rather than setText, so the boxes' input checks and their
    // coupling run as they do for a user.
    void sizeBoxes()
    {
        QFETCH(QSize, picture);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, width);
        QFETCH(QString, height);
        this->picture("p.bmp", picture.width(), picture.height());
        open({"p.bmp"});
        type(box, typed);
        QCOMPARE(text("TextW"), width);
        QCOMPARE(text("TextH"), height);
        QVERIFY(m_messages.isEmpty());
    }

    void sizeLimitAndRatioBox()
    {
        picture("p.bmp", 1024, 768);
        open({"p.bmp"});
        // The keystrokes produce 3, 30, 300 and 3001, and only the last is over the limit, so
        // exactly one message is expected and the boxes end clamped at 3000 x 2250.
        type("TextW", "3001");
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Bildgröße"));
        QCOMPARE(m_messages[0].text, QStringLiteral("Bitte verwenden Sie für Breite und Höhe keine Werte über 3000 Pixel."));
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Information);
        QCOMPARE(text("TextW"), QStringLiteral("3000"));
        QCOMPARE(text("TextH"), QStringLiteral("2250"));
        // Unticked: the height stays; ticked again: it follows the width.
        auto *ratio = find<QCheckBox>("CheckRelation");
        // Clicking near the left edge at half height unticks the ratio box; afterwards a new width
        // leaves the height alone.
        QTest::mouseClick(ratio, Qt::LeftButton, {}, QPoint(5, ratio->height() / 2));
        type("TextW", "512");
        QCOMPARE(text("TextH"), QStringLiteral("2250"));
        // Ticking it again recomputes the height from the current width: 512 * 768 / 1024 = 384.
        QTest::mouseClick(ratio, Qt::LeftButton, {}, QPoint(5, ratio->height() / 2));
        QCOMPARE(text("TextH"), QStringLiteral("384"));
        // A size of 0 is refused at refresh.
        QTest::mouseClick(ratio, Qt::LeftButton, {}, QPoint(5, ratio->height() / 2));
        // With the ratio unticked a height of 0 can be typed; the refresh must then report it as a
        // second message and keep the preview at the loaded 1024 x 768.
        type("TextH", "0");
        click("CmdRefresh");
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_ed->previewImage().size(), QSize(1024, 768));
    }

    // A side that the ratio would take past 3000 is cut to 3000 and the other follows, so the
    // saved picture keeps its shape; the user is told as for a typed size over 3000.
    void ratioKeptAtTheLimit_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QSize>("saved");
        // 1000 x 2000 with width 2000 would give height 4000, so the height is cut to 3000 and the
        // width follows: 3000 * 1000 / 2000 = 1500.
        QTest::newRow("tall picture, width typed") << QSize(1000, 2000) << "Option0" << "TextW" << "2000" << QSize(1500, 3000);
        QTest::newRow("wide picture, height typed") << QSize(2000, 1000) << "Option0" << "TextH" << "2000" << QSize(3000, 1500);
        // Turning keeps the width box at 3000 and would make the height 3000 * 3000 / 2000 = 4500,
        // which is cut to 3000 with width 2000; this is why a message is expected even without
        // typing.
        QTest::newRow("wide picture turned") << QSize(3000, 2000) << "Option90" << "" << "" << QSize(2000, 3000);
        QTest::newRow("wide picture turned back") << QSize(3000, 2000) << "Option270" << "" << "" << QSize(2000, 3000);
    }
    void ratioKeptAtTheLimit()
    {
        QFETCH(QSize, picture);
        QFETCH(QString, rotation);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QSize, saved);
        this->picture("p.bmp", picture.width(), picture.height());
        open({"p.bmp"});
        click(rotation);
        // Rows that only turn the picture have no typed box, so the boxes are checked only through
        // the saved file.
        if (!box.isEmpty()) {
            type(box, typed);
            QCOMPARE(QSize(text("TextW").toInt(), text("TextH").toInt()), saved);
        }
        click("CmdSave");
        const QString name = QStringLiteral("p_%1x%2.jpg").arg(saved.width()).arg(saved.height());
        // The saved name carries the final size, so exactly one JPEG with the clamped dimensions
        // may exist.
        QCOMPARE(QDir(m_dir->path()).entryList({"*.jpg"}), QStringList{name});
        QCOMPARE(QImage(file(name)).size(), saved);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Bildgröße"));
        QCOMPARE(m_messages[0].text, QStringLiteral("Bitte verwenden Sie für Breite und Höhe keine Werte über 3000 Pixel."));
    }

    // "Alle speichern" gives every picture the sizes the boxes had at the start: a tall picture
    // cut to 3000 high does not narrow the ones after it, and the run asks nothing.
    void saveAllKeepsTheStartingSizes()
    {
        // The boxes start at 3000 wide; b at that width would be 6000 high and ends as 1500 x
        // 3000, while c is still saved 3000 wide instead of inheriting b's 1500.
        picture("a.bmp", 3000, 1000);
        picture("b.bmp", 1000, 2000);
        picture("c.bmp", 3000, 1000);
        open({"a.bmp", "b.bmp", "c.bmp"});
        // The absence of messages shows the clamp during a save-all run stays silent, unlike the
        // same clamp after typing.
        click("CmdSaveAll");
        QCOMPARE(QDir(m_dir->path()).entryList({"*.jpg"}),
                 (QStringList{"a_3000x1000.jpg", "b_1500x3000.jpg", "c_3000x1000.jpg"}));
        QCOMPARE(QImage(file("b_1500x3000.jpg")).size(), QSize(1500, 3000));
        QVERIFY(m_messages.isEmpty());
    }

    // Photographs of today's cameras open; a file declaring far more pixels than the editor
    // holds is refused before it is decoded, and the status panel says why.
    void largePhotoOpensAndBombIsRefused()
    {
        // 8000 x 6000 is 48 megapixels and opens; 60000 x 60000 is 3600 megapixels, far over the
        // 100-megapixel limit named in the status text.
        for (const auto &[name, bytes] : {std::pair{"foto.jpg", test::jpegOf(8000, 6000)},
                                           std::pair{"bombe.png", test::pngDeclaring(60000, 60000)}}) {
            QFile f(file(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Comparing the written count with the data size makes a short write fail here rather
            // than later as an unrelated load failure.
            QCOMPARE(f.write(bytes), bytes.size());
        }
        open({"foto.jpg", "bombe.png"});
        QVERIFY(!m_ed->session().LoadFailed);
        QCOMPARE(find<ZOVFrame>("ZOVFrameVorschau")->Caption(),
                 QStringLiteral("Bild 1 von 2  |  Originalbreite: 8000  |  Originalhöhe: 6000"));
        QCOMPARE(text("TextW"), QStringLiteral("8000"));
        // The label named "wp" must show a non-empty pixmap for the large photograph.
        QVERIFY(find<QLabel>("wp")->isVisible());
        QVERIFY(!find<QLabel>("wp")->pixmap().isNull());

        click("CmdJump");
        QVERIFY(m_ed->session().LoadFailed);
        QVERIFY(m_ed->previewImage().isNull()); // the photograph is no longer held
        auto *status = find<QLabel>("LabelStatus");
        QCOMPARE(status->text(), QStringLiteral("Bild 2 von 2\r\nDie ausgewählte Datei kann nicht angezeigt werden!\r\n"
                                                "Das Bild hat 60000 x 60000 Pixel; bearbeitet werden Bilder bis 100 "
                                                "Megapixel."));
        QVERIFY(status->isVisible());
        // The three-line status text has to fit: the label may not be shorter than it asks to be.
        QVERIFY(status->height() >= status->sizeHint().height());
        QCOMPARE(find<ZOVFrame>("ZOVFrameVorschau")->Caption(),
                 QStringLiteral("Bild 2 von 2  |  Datei kann nicht angezeigt werden!"));
        QVERIFY(m_messages.isEmpty());
    }

    // Files that decode to more pixels than they declare are refused once their size is
    // known: a GIF whose screen exceeds its frame before anything is decoded, an icon whose
    // PNG exceeds its entry once the PNG is decoded (at one bit a pixel).
    void filesHoldingMoreThanTheyDeclareAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("size");
        // A GIF whose declared screen is 12000 x 12000, i.e. 144 megapixels, must be refused
        // before decoding.
        QTest::newRow("GIF screen") << "bild.gif" << test::gifScreen(12000, 12000) << "12000 x 12000";
        // The PNG inside the icon is 10001 x 10000, or 100,010,000 pixels, just over the
        // 100-megapixel limit, and is one bit a pixel so the file itself stays small.
        QTest::newRow("icon's PNG") << "symbol.ico" << test::icoHolding(test::pngMono(10001, 10000))
                                    << "10001 x 10000";
    }
    void filesHoldingMoreThanTheyDeclareAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, size);
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        open({name});
        QVERIFY(m_ed->session().LoadFailed);
        QVERIFY(m_ed->previewImage().isNull());
        QCOMPARE(find<QLabel>("LabelStatus")->text(),
                 QStringLiteral("Bild 1 von 1\r\nDie ausgewählte Datei kann nicht angezeigt werden!\r\n"
                                "Das Bild hat %1 Pixel; bearbeitet werden Bilder bis 100 Megapixel.")
                     .arg(size));
        QVERIFY(find<QLabel>("LabelStatus")->isVisible());
    }

    void slidersFiltersAndTitleButtons()
    {
        picture("p.bmp", 40, 30);
        open({"p.bmp"});
        const QImage original = m_ed->previewImage();
        auto *slider = find<QSlider>("SliderLightness");
        // Moving the slider updates the frame caption at once but leaves the preview alone until a
        // refresh.
        slider->setValue(-35);
        QCOMPARE(find<ZOVFrame>("ZOVFrameLightness")->Caption(), QStringLiteral("Helligkeit (-35)"));
        QCOMPARE(m_ed->previewImage(), original);
        click("OptionSharpen");
        click("CmdRefresh");
        const QImage once = m_ed->previewImage();
        QVERIFY(once != original);
        // A second refresh with unchanged settings must give the very same image, so repeated
        // refreshes do not stack the sharpening.
        click("CmdRefresh");
        QCOMPARE(m_ed->previewImage(), once);
        // The lightness frame's "Back" puts the slider to 0 and refreshes.
        QTest::mouseClick(find<ZOVFrame>("ZOVFrameLightness")->findChild<QAbstractButton *>("Back"), Qt::LeftButton);
        QCOMPARE(slider->value(), 0);
        // Putting the lightness back to 0 and refreshing must give a different image from the one
        // rendered at -35.
        QVERIFY(m_ed->previewImage() != once);
        // The file-name frame has "Back" only; it unticks without rebuilding.
        auto *fileFrame = find<ZOVFrame>("ZOVFrameFileName");
        QVERIFY(!fileFrame->findChild<QAbstractButton *>("Refresh"));
        // Ticked directly, so the following "Back" is the only action that can untick it.
        find<QCheckBox>("CheckFileName")->setChecked(true);
        const QImage before = m_ed->previewImage();
        QTest::mouseClick(fileFrame->findChild<QAbstractButton *>("Back"), Qt::LeftButton);
        QVERIFY(!find<QCheckBox>("CheckFileName")->isChecked());
        QCOMPARE(m_ed->previewImage(), before);
        // The preview frame's "Back" resets everything to the picture as loaded.
        QTest::mouseClick(find<ZOVFrame>("ZOVFrameVorschau")->findChild<QAbstractButton *>("Back"), Qt::LeftButton);
        QVERIFY(find<QRadioButton>("OptionNo")->isChecked());
        QCOMPARE(m_ed->previewImage(), original);
    }

    // Save-all starts at the current picture: after one jump, only p2 to p4 are written, and the
    // window closes after the last.
    void saveAllFromSecondPicture()
    {
        for (const char *n : {"p1.bmp", "p2.bmp", "p3.bmp", "p4.bmp"})
            picture(n, 30, 20);
        open({"p1.bmp", "p2.bmp", "p3.bmp", "p4.bmp"});
        click("CmdJump");
        QCOMPARE(m_ed->session().CurrentIndex, 1);
        click("CmdSaveAll");
        QCOMPARE(QDir(m_dir->path()).entryList({"*.jpg"}),
                 (QStringList{"p2_30x20.jpg", "p3_30x20.jpg", "p4_30x20.jpg"}));
        QVERIFY(!m_ed->isVisible());
    }

    void cancelDuringSaveAllStopsAfterCurrentPicture()
    {
        for (const char *n : {"p1.bmp", "p2.bmp", "p3.bmp"})
            picture(n, 30, 20);
        open({"p1.bmp", "p2.bmp", "p3.bmp"});
        // With the turn, the first picture's preparation yields to the event loop, which lets the
        // queued timer run in the middle of the save-all.
        click("Option90"); // so that the first picture's steps let events through
        // Clicked while the first picture is being prepared.
        QTimer::singleShot(0, this, [this] {
            QVERIFY(m_ed->isBusy());
            click("CmdCancel");
            click("CmdRefresh"); // ignored meanwhile
        });
        click("CmdSaveAll");
        // Only the picture in progress is completed: 30 x 20 turned gives 30 * 30 / 20 = 45, hence
        // p1_30x45.jpg, and the window closes instead of continuing.
        QCOMPARE(QDir(m_dir->path()).entryList({"*.jpg"}), QStringList{"p1_30x45.jpg"});
        QVERIFY(!m_ed->isVisible());
    }

    void failedSaveIsReportedAndStays()
    {
        picture("gross.bmp", 400, 300);
        picture("zwei.bmp", 20, 20);
        open({"gross.bmp", "zwei.bmp"});
        {
            // While this scope holds, written files may not exceed 1000 bytes, so saving the 400 x
            // 300 picture fails; leaving the scope lifts the limit again.
            test::FileSizeLimit limit(1000);
            QVERIFY(limit.ok());
            click("CmdSave");
        }
        // The failure is reported once under the title "Bildbearbeitung", names the target file,
        // leaves no partial file and keeps the editor on the same picture.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Bildbearbeitung"));
        QVERIFY(m_messages[0].text.contains(file("gross_400x300.jpg")));
        QCOMPARE(m_ed->session().CurrentIndex, 0);
        QVERIFY(!QFile::exists(file("gross_400x300.jpg")));
        QVERIFY(m_ed->isVisible());
        // Once the limit is gone the same save succeeds and only then moves to the second picture.
        click("CmdSave");
        QVERIFY(QFile::exists(file("gross_400x300.jpg")));
        QCOMPARE(m_ed->session().CurrentIndex, 1);
        click("CmdJump"); // after the last picture the window closes without saving
        QVERIFY(!m_ed->isVisible());
        QVERIFY(!QFile::exists(file("zwei_20x20.jpg")));
    }
};

QTEST_MAIN(BildbearbeitungTest)
#include "tst_bildbearbeitung.moc"
