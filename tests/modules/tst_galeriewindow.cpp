// The gallery editor used as a user uses it: categories and their buttons, the preview text,
// the picture browser, both picture choices with their previews, saving, and what
// activation keeps.
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/Dateiauswahlpaar.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "modules/ModuleWindows.h"
#include "modules/ui/Form_Galerie.h"
#include "modules/ui/RichTextEditor.h"
#include "shell/ShellState.h"
#include "support/TestFiles.h"
#include "ModuleWindowTest.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;
using namespace vcm::test;

namespace {

// Tab-separated font table with a header row and CRLF line ends, handed to setUp in initTestCase
// before any window opens; no test below reads its rows itself.
const QByteArray kFontKiv = "Art\tName\tSchrift\tGroesse\tFarbe\tKlasse\r\n"
                            "font\tStandard\tArial\t10\t000000\tstd\r\n"
                            "font_download\tZ_Download Standard\tVerdana\t9\t000000\tdl_std\r\n";

// A full category record: name, preview HTML, description HTML, description RTF, category picture,
// picture count 3, then three "description=file" entries, nine fields in all. openAndSave expects
// the RTF escape to appear as "Schöne Tage" in the editor, and "<br>" to appear as a line break in
// the preview box.
const QString kUrlaub = "Urlaub\tSommer<br>am Meer\t<i>alt</i>\t{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
                        "Sch\\'f6ne Tage}\tsommer\\strand.jpg\t3\tStrand=sommer\\strand.jpg\tHütte=huette.jpg\t"
                        "Bild 3=emptydatei.gif";
// A minimal record with empty preview, HTML and RTF, the category picture emptydatei.gif (listed
// as "kein") and one picture entry, seven fields in all. Its picture file is never created on
// disk.
const QString kWinter = "Winter\t\t\t\temptydatei.gif\t1\tSchnee=winter.jpg";

// Writes a solid blue JPEG of w by h pixels. A failing QVERIFY here returns only from this helper,
// so the calling test records the failure and goes on.
void picture(const QString &path, int w, int h)
{
    // RGB32 has no alpha channel, which a JPEG could not store anyway.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QVERIFY(img.save(path, "JPEG"));
}

// Builds the count field and n entries for a record's tail; for example, pictures(2) gives
// "2\tP1=p1.jpg\tP2=p2.jpg". The p*.jpg files named here are never created.
QString pictures(int n)
{
    QStringList f;
    for (int i = 1; i <= n; ++i)
        f << QStringLiteral("P%1=p%1.jpg").arg(i);
    // The count comes first so that the string fills field 5 onward after the four text fields and
    // the category picture.
    return QString::number(n) + '\t' + f.join('\t');
}

} // namespace

class GalerieWindowTest : public QObject, public test::ModuleWindowFixture
{
    Q_OBJECT

    QString dataFile() const { return path("daten/galerie.kiv"); }
    // Each test passes "A" as the first line because the reader skips the first line whatever it
    // holds.
    void writeData(const QStringList &lines) { QVERIFY(DataFile::writeLines(dataFile(), lines).ok); }
    // value() gives an empty string past the end, and splitting that yields one empty field, so a
    // missing line fails a comparison instead of crashing.
    QStringList fields(int line) const { return fileLines(dataFile()).value(line).split('\t'); }

    // Goes through the registry as the application would. It returns the loaded instance, which
    // openAndSave checks for null before using it.
    Form_Galerie *open()
    {
        WindowRegistry::instance().open("Form_Galerie");
        return WindowRegistry::instance().loaded<Form_Galerie>("Form_Galerie");
    }

private slots:
    // Builds the picture folder once for all tests. It holds a landscape 400x300 in a subfolder, a
    // portrait 60x200, a 90x50 picture and a file called "kein" that is no picture. setUp comes
    // last, so the windows see these files.
    void initTestCase()
    {
        // The subfolder is what later shows as "sommer" in the folder list of a picture pair.
        QVERIFY(QDir().mkpath(path("galerie/sommer")));
        picture(path("galerie/sommer/strand.jpg"), 400, 300);
        picture(path("galerie/huette.jpg"), 60, 200);
        picture(path("galerie/klein.jpg"), 90, 50);
        // Named like the "kein" label for no picture, so pictureChoice and previews can tell a
        // real file of that name from no file.
        QVERIFY(DataFile::writeText(path("galerie/kein"), "no picture").ok);
        setUp(kFontKiv, QSize(1100, 800));
    }

    // Runs before each test function. Each test then writes its own galerie.kiv through writeData.
    void init() { resetData(); }

    // Runs after each test function, so the next open() builds the window again and reads the file
    // anew.
    void cleanup() { closeWindows(); }

    void cleanupTestCase() { tearDown(); }

    // Opening shows the first category on its first picture; a save keeps the name, the
    // preview, the pictures and, as nothing was typed, the description's HTML, and leaves
    // the other categories as they were.
    void openAndSave()
    {
        // The empty third line is expected to be dropped: the list shows two categories and the
        // saved file has three lines.
        writeData({"A", kUrlaub, "", kWinter});
        Form_Galerie *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Galerie"));
        QCOMPARE(w->list()->count(), 2);
        // List entries read "name -> category picture"; emptydatei.gif is shown as "kein", as the
        // next line expects.
        QCOMPARE(w->list()->item(0)->text(), QStringLiteral("Urlaub -> sommer\\strand.jpg"));
        QCOMPARE(w->list()->item(1)->text(), QStringLiteral("Winter -> kein"));
        QCOMPARE(w->name()->text(), QStringLiteral("Urlaub"));
        QCOMPARE(w->vorschau()->toPlainText(), QStringLiteral("Sommer\nam Meer"));
        QCOMPARE(w->editor()->box()->toPlainText(), QStringLiteral("Schöne Tage"));
        // The label reads "current/count", counting pictures from 1.
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("1/3"));
        QCOMPARE(w->bildbeschreibung()->text(), QStringLiteral("Strand"));
        // The stored path "sommer\strand.jpg" is split into folder and file for the two lists.
        QCOMPARE(w->bildPaar()->folderList()->currentText(), QStringLiteral("sommer"));
        QCOMPARE(w->bildPaar()->fileList()->currentText(), QStringLiteral("strand.jpg"));

        click(w, "Cbt_Übernehmen");
        const QStringList lines = fileLines(dataFile());
        // Header plus two categories; the empty line read at opening is not written back.
        QCOMPARE(lines.size(), 3);
        const QStringList f = lines[1].split('\t');
        // Nine fields is 4 text fields, the category picture, the count and 3 entries.
        QCOMPARE(f.size(), 9);
        QCOMPARE(f.mid(0, 2), (QStringList{"Urlaub", "Sommer<br>am Meer"}));
        // The description HTML is written back as read, because nothing was typed into the editor.
        QCOMPARE(f[2], QStringLiteral("<i>alt</i>"));
        QCOMPARE(f.mid(4), kUrlaub.split('\t').mid(4));
        // The category not shown is written back byte for byte.
        QCOMPARE(lines[2], kWinter);
    }

    // The empty gallery: "Hinzufügen" makes the category "Standard" with one picture
    // "Bild 1" and no files; "Löschen" empties it again and the file is "A" alone.
    void emptyGallery()
    {
        // Only the header, so the list is empty and the edit fields are disabled.
        writeData({"A"});
        Form_Galerie *w = open();
        QCOMPARE(w->list()->count(), 0);
        QVERIFY(!w->name()->isEnabled());
        QVERIFY(!w->vorschau()->isEnabled());
        QVERIFY(!w->bildbeschreibung()->isEnabled());
        // With no category selected, moving and deleting leave the list empty and must not fail.
        click(w, "Cbt_oben");
        click(w, "Cbt_Löschen");
        QCOMPARE(w->list()->count(), 0);
        click(w, "Cbt_Hinzufügen");
        QCOMPARE(w->list()->count(), 1);
        QCOMPARE(w->list()->item(0)->text(), QStringLiteral("Standard -> kein"));
        QVERIFY(w->name()->isEnabled());
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("1/1"));
        QCOMPARE(w->bildbeschreibung()->text(), QStringLiteral("Bild 1"));
        click(w, "Cbt_Übernehmen");
        const QStringList f = fields(1);
        // Seven fields is 4 text fields, the category picture, the count "1" and one entry.
        QCOMPARE(f.size(), 7);
        QCOMPARE(f[0], QStringLiteral("Standard"));
        QCOMPARE(f[1], QString());
        QCOMPARE(f.mid(4), (QStringList{"emptydatei.gif", "1", "Bild 1=emptydatei.gif"}));
        click(w, "Cbt_Löschen");
        QCOMPARE(w->list()->count(), 0);
        // -1 marks that no category is selected after the last one is deleted.
        QCOMPARE(w->AktuelleKategorie, -1);
        click(w, "Cbt_Übernehmen");
        // A gallery without categories is written as the header line and its CRLF alone.
        QCOMPARE(test::readBytes(dataFile()), QByteArray("A\r\n"));
    }

    // A name typed before "Hinzufügen" names the category shown as well as the new one.
    void typedNameThenAdd()
    {
        writeData({"A", kWinter});
        Form_Galerie *w = open();
        // The click selects the whole name; QTRY waits until the selection has happened.
        QTest::mouseClick(w->name(), Qt::LeftButton);
        QTRY_COMPARE(w->name()->selectedText(), QStringLiteral("Winter"));
        // The typed text replaces the selected "Winter".
        QTest::keyClicks(w->name(), "Herbst");
        // The name typed is stored into the shown category first; the new category then takes the
        // name box's text instead of "Standard". That is why both list entries read "Herbst".
        click(w, "Cbt_Hinzufügen");
        QCOMPARE(w->list()->count(), 2);
        // The new category is appended at the end and becomes the current one.
        QCOMPARE(w->list()->currentRow(), 1);
        QCOMPARE(w->list()->item(0)->text(), QStringLiteral("Herbst -> kein"));
        QCOMPARE(w->list()->item(1)->text(), QStringLiteral("Herbst -> kein"));
        // After adding, the focus moves on to the preview box.
        QVERIFY(w->vorschau()->hasFocus());
    }

    void deleteAndMove()
    {
        // Three categories with one picture each, so only the names tell them apart.
        writeData({"A", "Eins\t\t\t\temptydatei.gif\t1\ta=x.jpg", "Zwei\t\t\t\temptydatei.gif\t1\tb=x.jpg",
                   "Drei\t\t\t\temptydatei.gif\t1\tc=x.jpg"});
        Form_Galerie *w = open();
        // "Nach oben" on the first moves nothing but stores it.
        w->name()->setText("Erste");
        click(w, "Cbt_oben");
        QCOMPARE(w->list()->currentRow(), 0);
        QCOMPARE(w->list()->item(0)->text(), QStringLiteral("Erste -> kein"));
        // "Nach unten" swaps the first two rows and follows the moved category, so "Zwei" is on
        // top and the name box still shows "Erste".
        click(w, "Cbt_unten");
        QCOMPARE(w->list()->currentRow(), 1);
        QCOMPARE(w->list()->item(0)->text(), QStringLiteral("Zwei -> kein"));
        QCOMPARE(w->name()->text(), QStringLiteral("Erste"));
        // Deleting the last row selects the row above it, which now holds "Erste".
        clickItem(w->list(), 2);
        click(w, "Cbt_Löschen");
        QCOMPARE(w->list()->count(), 2);
        QCOMPARE(w->list()->currentRow(), 1);
        QCOMPARE(w->name()->text(), QStringLiteral("Erste"));
        clickItem(w->list(), 0);
        click(w, "Cbt_Löschen");
        QCOMPARE(w->name()->text(), QStringLiteral("Erste"));
        click(w, "Cbt_Übernehmen");
        const QStringList lines = fileLines(dataFile());
        // Header plus the one category left after two deletions.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1].split('\t').value(0), QStringLiteral("Erste"));
        // The moved category keeps its picture fields through the moves and deletions.
        QCOMPARE(lines[1].split('\t').mid(4), (QStringList{"emptydatei.gif", "1", "a=x.jpg"}));
    }

    // Every line break typed into the preview becomes "<br>"; nothing typed breaks a record.
    void previewAndNamesStayOnOneLine()
    {
        writeData({"A", kWinter});
        Form_Galerie *w = open();
        // Typing on the category "Winter", whose preview is empty.
        QTest::keyClicks(w->vorschau(), "Zeile1");
        QTest::keyClick(w->vorschau(), Qt::Key_Return);
        QTest::keyClicks(w->vorschau(), "Zeile2");
        QTest::keyClick(w->vorschau(), Qt::Key_Tab); // moves the focus, types nothing
        // insert() bypasses the key handling, so the TAB and CRLF reach the box. The save is
        // expected to drop them and keep "Winterneu" on one field.
        w->name()->insert("\tneu\r\n");
        // "=" cannot be typed into a picture description.
        w->bildbeschreibung()->selectAll();
        // The "=" is refused because it separates the description from the file in an entry.
        QTest::keyClicks(w->bildbeschreibung(), "a=b");
        QCOMPARE(w->bildbeschreibung()->text(), QStringLiteral("ab"));
        click(w, "Cbt_Übernehmen");
        const QStringList lines = fileLines(dataFile());
        QCOMPARE(lines.size(), 2);
        const QStringList f = lines[1].split('\t');
        QCOMPARE(f.size(), 7);
        QCOMPARE(f[0], QStringLiteral("Winterneu"));
        QCOMPARE(f[1], QStringLiteral("Zeile1<br>Zeile2"));
        QCOMPARE(f[6], QStringLiteral("ab=winter.jpg"));
    }

    // The picture browser's buttons, as the label and the description show them.
    void pictureButtons()
    {
        // Five pictures named P1 to P5, each with a file that is not on disk.
        writeData({"A", "Fünf\t\t\t\temptydatei.gif\t" + pictures(5)});
        Form_Galerie *w = open();
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("1/5"));
        // Stepping back on the first picture stays at 1/5.
        click(w, "Cbt_zurück");
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("1/5"));
        click(w, "Cbt_vor");
        click(w, "Cbt_vor");
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("3/5"));
        QCOMPARE(w->bildbeschreibung()->text(), QStringLiteral("P3"));
        // BLinks swaps the shown picture with the one before it and follows it. The order becomes
        // P1,P3,P2,P4,P5, shown 2, still P3.
        click(w, "Cbt_BLinks");
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("2/5"));
        QCOMPARE(w->bildbeschreibung()->text(), QStringLiteral("P3"));
        // Two BRechts give P1,P2,P3,P4,P5 shown 3, then P1,P2,P4,P3,P5 shown 4 (P3).
        click(w, "Cbt_BRechts");
        click(w, "Cbt_BRechts");
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("4/5"));
        // Deleting P3 at position 4 leaves P1,P2,P4,P5; position 4 now shows P5, which is also the
        // last, so 4/4.
        click(w, "Cbt_BLöschen");
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("4/4"));
        QCOMPARE(w->bildbeschreibung()->text(), QStringLiteral("P5"));
        // A new picture is appended and shown, named "Bild" plus the new count 5, with no file
        // chosen.
        click(w, "Cbt_BHinzufügen");
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("5/5"));
        QCOMPARE(w->bildbeschreibung()->text(), QStringLiteral("Bild 5"));
        QCOMPARE(w->bildPaar()->folderList()->currentText(), QStringLiteral("Hauptverzeichnis"));
        QCOMPARE(w->bildPaar()->fileList()->currentText(), QStringLiteral("kein"));
        QCOMPARE(w->bildPaar()->preview()->size(), QSize(98, 86));
        QVERIFY(!w->bildPaar()->previewHasPicture());
        // Another category and back opens it on its first picture.
        click(w, "Cbt_Übernehmen");
        QCOMPARE(fields(1).mid(5), (QStringList{"5", "P1=p1.jpg", "P2=p2.jpg", "P4=p4.jpg", "P5=p5.jpg",
                                                "Bild 5=emptydatei.gif"}));
    }

    void pictureLimits()
    {
        // The first category is at the 500-picture limit; the second has a single picture.
        writeData({"A", "Voll\t\t\t\temptydatei.gif\t" + pictures(500), "Eins\t\t\t\temptydatei.gif\t1\tx=y.jpg"});
        Form_Galerie *w = open();
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("1/500"));
        // At the limit, adding does nothing and the position stays 1/500.
        click(w, "Cbt_BHinzufügen");
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("1/500"));
        clickItem(w->list(), 1);
        // On a single picture, the delete is refused and the moves and steps have nowhere to go;
        // together they leave it 1/1 with description "x".
        for (const char *b : {"Cbt_BLöschen", "Cbt_zurück", "Cbt_vor", "Cbt_BLinks", "Cbt_BRechts"})
            click(w, b);
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("1/1"));
        QCOMPARE(w->bildbeschreibung()->text(), QStringLiteral("x"));
        click(w, "Cbt_Übernehmen");
        // 506 fields is 4 text fields, the category picture, the count and 500 entries.
        QCOMPARE(fields(1).size(), 506);
        QCOMPARE(fields(2).mid(5), (QStringList{"1", "x=y.jpg"}));
    }

    // The picture pair writes the picture shown at once: a folder resets it to no file, a
    // file names it; the case of stored names follows the disk.
    void pictureChoice()
    {
        // The stored names differ in case from the files on disk: the folder is "sommer" and the
        // file "strand.jpg".
        writeData({"A", "K\t\t\t\tSOMMER\\Strand.JPG\t2\ta=Sommer\\STRAND.jpg\tb=klein.jpg"});
        Form_Galerie *w = open();
        // The entries are 1-based; on opening, entry 1 already carries the name as it is on disk.
        QCOMPARE(w->Bilder.Bilddateien[1], QStringLiteral("sommer\\strand.jpg"));
        // Picking only a folder writes "no file" into the entry at once, and the preview empties.
        pick(w->bildPaar()->folderList(), "sommer");
        QCOMPARE(w->Bilder.Bilddateien[1], QStringLiteral("emptydatei.gif"));
        QVERIFY(!w->bildPaar()->previewHasPicture());
        // Picture 2 is "klein.jpg" in the main folder, so the file list shows it.
        click(w, "Cbt_vor");
        QCOMPARE(w->bildPaar()->fileList()->currentText(), QStringLiteral("klein.jpg"));
        pick(w->bildPaar()->fileList(), "huette.jpg");
        QCOMPARE(w->Bilder.Bilddateien[2], QStringLiteral("huette.jpg"));
        // A file named "kein" is a file like any other.
        pick(w->kategoriePaar()->folderList(), "Hauptverzeichnis");
        pick(w->kategoriePaar()->fileList(), "kein");
        // Index 0 is not the chosen one, so the file "kein" was taken as a real file.
        QVERIFY(w->kategoriePaar()->fileList()->currentIndex() > 0);
        click(w, "Cbt_Übernehmen");
        // The category picture is the file "kein"; entry a holds the "no file" from the folder
        // pick, and b holds huette.jpg.
        QCOMPARE(fields(1).mid(4), (QStringList{"kein", "2", "a=emptydatei.gif", "b=huette.jpg"}));
        // The file "kein" and no picture look the same in the list entry.
        QCOMPARE(w->list()->item(0)->text(), QStringLiteral("K -> kein"));
    }

    // Previews fit their boxes keeping the aspect ratio (rounded to whole pixels); a smaller
    // picture keeps its size, a file that is no picture shows nothing.
    void previews_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("vorschau");
        QTest::addColumn<QSize>("detail");
        // Detail: 400x300 scaled to width 98 gives 300*98/400 = 73.5, rounded to 74.
        QTest::newRow("400x300") << "sommer\\strand.jpg" << QSize(77, 58) << QSize(98, 74);
        // Detail: 60x200 scaled to height 86 gives 60*86/200 = 25.8, rounded to 26.
        QTest::newRow("60x200") << "huette.jpg" << QSize(17, 58) << QSize(26, 86);
        QTest::newRow("90x50") << "klein.jpg" << QSize(90, 50) << QSize(90, 50);
    }
    void previews()
    {
        QFETCH(QString, file);
        QFETCH(QSize, vorschau);
        QFETCH(QSize, detail);
        // The category picture and picture 1 are the same file; picture 2 is the non-picture file
        // "kein".
        writeData({"A", "K\t\t\t\t" + file + "\t2\ta=" + file + "\tb=kein"});
        Form_Galerie *w = open();
        // The labels are found by object name, so renaming them in the form breaks this test.
        auto *imageVorschau = w->findChild<QLabel *>("Image_Vorschau");
        auto *imageDetail = w->findChild<QLabel *>("Image_Detail");
        QCOMPARE(imageVorschau->size(), vorschau);
        QCOMPARE(imageDetail->size(), detail);
        QVERIFY(!imageDetail->pixmap().isNull());
        // Picture 2 is "kein", which is no image: the detail shows nothing and the stored name
        // stays "kein".
        click(w, "Cbt_vor");
        QVERIFY(imageDetail->pixmap().isNull());
        QCOMPARE(w->Bilder.Bilddateien[2], QStringLiteral("kein"));
    }

    // Switching windows or categories never changes a picture that is not on the disk.
    void activationKeepsMissingPictures()
    {
        // None of alt\titel.jpg, alt\huette.jpg or weg.jpg exists, so both pairs list them with
        // the "fehlt: " prefix.
        writeData({"A", "Alt\t\t\t\talt\\titel.jpg\t2\ta=alt\\huette.jpg\tb=weg.jpg", kWinter});
        Form_Galerie *w = open();
        QCOMPARE(w->kategoriePaar()->fileList()->currentText(), QStringLiteral("fehlt: alt\\titel.jpg"));
        QCOMPARE(w->bildPaar()->fileList()->currentText(), QStringLiteral("fehlt: alt\\huette.jpg"));
        // A second subwindow in the same MDI area gives the form something to lose activation to.
        auto *other = new QWidget;
        QMdiSubWindow *otherSub = area->addSubWindow(other);
        otherSub->show();
        // The form sits in its own MDI subwindow, which is what gets activated again.
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        // Moving to picture 2 first shows that reactivation resets the view to picture 1.
        click(w, "Cbt_vor");
        // The file appears while the form is still active; the form lists it only after the
        // activation switch below.
        picture(path("galerie/neu.jpg"), 10, 10);
        area->setActiveSubWindow(otherSub);
        area->setActiveSubWindow(sub);
        // Back on the first picture, with the new file listed.
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("1/2"));
        QVERIFY(w->bildPaar()->fileList()->findText("neu.jpg") > 0);
        // Switching categories and back also leaves the missing names as stored.
        clickItem(w->list(), 1);
        clickItem(w->list(), 0);
        click(w, "Cbt_Übernehmen");
        QCOMPARE(fields(1).mid(4), (QStringList{"alt\\titel.jpg", "2", "a=alt\\huette.jpg", "b=weg.jpg"}));
        // Removes the added file so later tests see the picture folder as initTestCase made it.
        // Deleting the subwindow also deletes the widget it holds.
        QFile::remove(path("galerie/neu.jpg"));
        delete otherSub;
    }

    // Lines that do not follow the format open without harm and are saved sanely.
    void malformedLines()
    {
        // One line with a name only; one with "x" as its count and an entry with no "=".
        writeData({"A", "Nur ein Name", "Ohne Zahl\t\t\t\tteam.jpg\tx\tText ohne Gleich"});
        Form_Galerie *w = open();
        QCOMPARE(w->list()->item(0)->text(), QStringLiteral("Nur ein Name -> kein"));
        // A line without pictures gets one picture named "Bild 1".
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("1/1"));
        QCOMPARE(w->bildbeschreibung()->text(), QStringLiteral("Bild 1"));
        clickItem(w->list(), 1);
        QCOMPARE(w->labelBPos()->text(), QStringLiteral("1/1"));
        // An entry without "=" becomes the description, with no file.
        QCOMPARE(w->bildbeschreibung()->text(), QStringLiteral("Text ohne Gleich"));
        click(w, "Cbt_Übernehmen");
        QCOMPARE(fields(1).mid(4), (QStringList{"emptydatei.gif", "1", "Bild 1=emptydatei.gif"}));
        // The count "x" is written as 1, and the file missing from the entry as emptydatei.gif.
        QCOMPARE(fields(2).mid(4), (QStringList{"team.jpg", "1", "Text ohne Gleich=emptydatei.gif"}));
    }

    // "Dateimanager" opens the file manager on the gallery area with MinSizeSkip set; nothing is
    // stored or written.
    void fileManagerOpener()
    {
        writeData({"A"});
        checkFileManagerOpener(open(), 2, dataFile());
        // After the check the data file is still the header alone.
        QCOMPARE(test::readBytes(dataFile()), QByteArray("A\r\n"));
    }

    void narrowWindow()
    {
        writeData({"A"});
        checkNarrowLayout(open());
    }

    void okWritesAndClosesCancelDiscards()
    {
        writeData({"A", kWinter});
        Form_Galerie *w = open();
        w->name()->setText("weg");
        // Cancel closes without writing; QTRY waits because the window may close only after the
        // click returns.
        click(w, "Cbt_Abbrechen");
        QTRY_VERIFY(!WindowRegistry::instance().isLoaded("Form_Galerie"));
        QCOMPARE(fields(1).value(0), QStringLiteral("Winter"));
        // w is fetched again, because the old pointer belonged to the closed window.
        w = open();
        w->name()->setText("Winter 2");
        click(w, "Cbt_OK");
        QTRY_VERIFY(!WindowRegistry::instance().isLoaded("Form_Galerie"));
        QCOMPARE(fields(1).value(0), QStringLiteral("Winter 2"));
    }
};

// QTEST_MAIN creates a GUI application, which the form windows need.
QTEST_MAIN(GalerieWindowTest)
#include "tst_galeriewindow.moc"
