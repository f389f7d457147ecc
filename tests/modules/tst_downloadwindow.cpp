// The downloads editor used as a user uses it: the list and its buttons, the category, the
// file choice, the description with its "Headline" key, saving, and what activation keeps.
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/Dateiauswahlpaar.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "modules/ModuleWindows.h"
#include "modules/ui/Form_Download.h"
#include "modules/ui/RichTextEditor.h"
#include "shell/ShellState.h"
#include "support/TestFiles.h"
#include "ModuleWindowTest.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace vcm;
using namespace vcm::test;

namespace {

// \xdc is "Ü" in Windows-1252.
const QByteArray kFontKiv = "Art\tName\tSchrift\tGroesse\tFarbe\tKlasse\r\n"
                            "font\tStandard\tArial\t10\t000000\tstd\r\n"
                            "font_download\tZ_Download Standard\tVerdana\t9\t000000\tdl_std\r\n"
                            "font_download\tZ_Download \xdc" "berschrift\tVerdana\t12\t1F3A5C\tdl_head\r\n";

const QString kRtfHandbuch = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Verdana;}}\\f0\\fs18 Handbuch\\par<br>Teil 2}";

} // namespace

class DownloadWindowTest : public QObject, public test::ModuleWindowFixture
{
    Q_OBJECT

    QString dataFile() const { return path("daten/download.kiv"); }
    void writeData(const QStringList &lines) { QVERIFY(DataFile::writeLines(dataFile(), lines).ok); }
    QStringList fields(int line) const { return fileLines(dataFile()).value(line).split('\t'); }

    Form_Download *open()
    {
        WindowRegistry::instance().open("Form_Download");
        return WindowRegistry::instance().loaded<Form_Download>("Form_Download");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(path("download/docs")));
        QVERIFY(DataFile::writeText(path("download/docs/handbuch.pdf"), "pdf").ok);
        QVERIFY(DataFile::writeText(path("download/a.zip"), "zip").ok);
        setUp(kFontKiv, QSize(1100, 700));
    }

    void init() { resetData(); }

    void cleanup() { closeWindows(); }

    void cleanupTestCase() { tearDown(); }

    // Opening lists every entry; a save re-derives only the entry shown (its plain text from
    // the description, its file in the disk's letter case; its HTML stays, as nothing was
    // typed); the others and the dropped empty line stay as they were.
    void openAndSave()
    {
        writeData({"A", "F\talt\t<i>alt</i>\t" + kRtfHandbuch + "\tDOCS\\Handbuch.PDF\tDokumente", "",
                   "K\tÜberblick\t<b>x</b>\t{\\rtf1 x}\temptydatei.gif\tDokumente",
                   "X\tanders\t\t\ta.zip\tSonstiges"});
        Form_Download *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Download"));
        QListWidget *list = w->list();
        QCOMPARE(list->count(), 3);
        // Opening activates the window, which stores the entry shown: its list text follows
        // the description.
        QCOMPARE(list->item(0)->text(), QStringLiteral("Dokumente -> Handbuch - Teil 2"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Dokumente -> --- Überblick ---"));
        QCOMPARE(list->item(2)->text(), QStringLiteral("Sonstiges -> --- anders ---"));
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(w->kategorie()->text(), QStringLiteral("Dokumente"));
        QCOMPARE(w->pair()->folderList()->currentText(), QStringLiteral("docs"));
        QCOMPARE(w->pair()->fileList()->currentText(), QStringLiteral("handbuch.pdf"));

        click(w, "Cbt_Übernehmen");
        const QStringList lines = fileLines(dataFile());
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("A"));
        const QStringList f = lines[1].split('\t');
        QCOMPARE(f.size(), 6);
        QCOMPARE(f[1], QStringLiteral("Handbuch - Teil 2"));
        QCOMPARE(f[2], QStringLiteral("<i>alt</i>"));
        QCOMPARE(f[4], QStringLiteral("docs\\handbuch.pdf"));
        QCOMPARE(f[5], QStringLiteral("Dokumente"));
        QCOMPARE(lines[2], QString::fromUtf8("K\tÜberblick\t<b>x</b>\t{\\rtf1 x}\temptydatei.gif\tDokumente"));
        QCOMPARE(lines[3], QStringLiteral("X\tanders\t\t\ta.zip\tSonstiges"));

        // Reopened, it shows the same text again.
        WindowRegistry::instance().unloadAll();
        w = open();
        QCOMPARE(w->editor()->box()->toPlainText(), QStringLiteral("Handbuch\nTeil 2"));
    }

    // A click on another entry stores the one shown (with what was typed) before it loads the
    // clicked one; an unknown type keeps its type and list text.
    void clickStoresThenLoads()
    {
        writeData({"A", "F\teins\t\t\ta.zip\tA", "X\tzwei\t\t\ta.zip\tB"});
        Form_Download *w = open();
        w->kategorie()->selectAll();
        QTest::keyClicks(w->kategorie(), "Neue Kategorie");
        clickItem(w->list(), 1);
        QCOMPARE(w->list()->currentRow(), 1);
        QCOMPARE(w->AktuellerEintrag, 1);
        QCOMPARE(w->list()->item(0)->text(), QStringLiteral("Neue Kategorie -> "));
        QCOMPARE(w->kategorie()->text(), QStringLiteral("B"));
        QTest::keyClicks(w->kategorie(), "2");
        clickItem(w->list(), 0);
        QCOMPARE(w->Downloadzeilen[1].split('\t').value(0), QStringLiteral("X"));
        QCOMPARE(w->Downloadzeilen[1].split('\t').value(5), QStringLiteral("B2"));
        QCOMPARE(w->list()->item(1)->text(), QStringLiteral("B -> --- zwei ---"));
    }

    // "Hinzufügen" on an empty list: one file entry "Neu" in the downloads' standard style,
    // category "Standard"; deleting it empties the list again.
    void addToEmptyListThenDelete()
    {
        writeData({"A"});
        Form_Download *w = open();
        QCOMPARE(w->list()->count(), 0);
        QVERIFY(!w->kategorie()->isEnabled());
        QVERIFY(!w->editor()->isEnabled());
        click(w, "Cbt_Hinzufügen");
        QCOMPARE(w->list()->count(), 1);
        QCOMPARE(w->list()->item(0)->text(), QStringLiteral("Standard -> "));
        QVERIFY(w->kategorie()->isEnabled());
        QVERIFY(w->pair()->fileList()->isEnabled());
        QCOMPARE(w->editor()->box()->toPlainText(), QStringLiteral("Neu"));
        QCOMPARE(w->editor()->box()->textCursor().selectedText(), QStringLiteral("Neu"));
        click(w, "Cbt_Übernehmen");
        const QStringList f = fields(1);
        QCOMPARE(f.size(), 6);
        QCOMPARE(f[0], QStringLiteral("F"));
        QCOMPARE(f[1], QStringLiteral("Neu"));
        QCOMPARE(f[2], QStringLiteral("<span class='dl_std'>Neu</span>"));
        QVERIFY(f[3].startsWith("{\\rtf1"));
        QCOMPARE(f[4], QStringLiteral("emptydatei.gif"));
        QCOMPARE(f[5], QStringLiteral("Standard"));

        click(w, "Cbt_Löschen");
        QCOMPARE(w->list()->count(), 0);
        QCOMPARE(w->AktuellerEintrag, -1);
        QVERIFY(!w->editor()->isEnabled());
        QVERIFY(w->kategorie()->text().isEmpty());
        click(w, "Cbt_Übernehmen");
        QCOMPARE(test::readBytes(dataFile()), QByteArray("A\r\n"));
    }

    // "Hinzufügen" inserts right after the entry shown, with its category.
    void addAfterShownEntry()
    {
        writeData({"A", "F\teins\t\t\ta.zip\tX", "F\tzwei\t\t\ta.zip\tY"});
        Form_Download *w = open();
        click(w, "Cbt_Hinzufügen");
        QCOMPARE(w->list()->count(), 3);
        QCOMPARE(w->list()->currentRow(), 1);
        QCOMPARE(w->list()->item(1)->text(), QStringLiteral("X -> "));
        QCOMPARE(w->list()->item(2)->text(), QStringLiteral("Y -> zwei"));
        // The entry shown before was stored at its old place.
        QCOMPARE(w->Downloadzeilen[0].split('\t').value(4), QStringLiteral("a.zip"));
        click(w, "Cbt_Übernehmen");
        QCOMPARE(fields(2).value(1), QStringLiteral("Neu"));
        QCOMPARE(fields(2).value(5), QStringLiteral("X"));
    }

    void deleteAndMove()
    {
        writeData({"A", "F\teins\t\t\ta.zip\tA", "F\tzwei\t\t\ta.zip\tB", "F\tdrei\t\t\ta.zip\tC"});
        Form_Download *w = open();
        // "Nach oben" on the first entry moves nothing but stores it.
        w->kategorie()->selectAll();
        QTest::keyClicks(w->kategorie(), "A1");
        click(w, "Cbt_oben");
        QCOMPARE(w->list()->currentRow(), 0);
        QCOMPARE(w->list()->item(0)->text(), QStringLiteral("A1 -> "));
        click(w, "Cbt_unten");
        QCOMPARE(w->list()->currentRow(), 1);
        QCOMPARE(w->list()->item(1)->text(), QStringLiteral("A1 -> "));
        QCOMPARE(w->kategorie()->text(), QStringLiteral("A1"));
        click(w, "Cbt_unten");
        click(w, "Cbt_unten"); // at the end: nothing moves
        QCOMPARE(w->list()->currentRow(), 2);
        QCOMPARE(w->list()->item(0)->text(), QStringLiteral("B -> zwei"));
        // Deleting the last of three selects the new last; no question, nothing stored.
        click(w, "Cbt_Löschen");
        QCOMPARE(w->list()->count(), 2);
        QCOMPARE(w->list()->currentRow(), 1);
        QCOMPARE(w->AktuellerEintrag, 1);
        QCOMPARE(w->kategorie()->text(), QStringLiteral("C"));
        // Deleting the first selects the one that moved into its place.
        clickItem(w->list(), 0);
        click(w, "Cbt_Löschen");
        QCOMPARE(w->list()->count(), 1);
        QCOMPARE(w->kategorie()->text(), QStringLiteral("C"));
        click(w, "Cbt_Übernehmen");
        QCOMPARE(fileLines(dataFile()).size(), 2);
    }

    // "Headline" turns a file entry into a headline: headline list text, file choice off,
    // the file kept, the whole text in the headline style; a second click turns it back.
    void headlineKey()
    {
        writeData({"A", "F\tTitel\t\t{\\rtf1 Titel}\ta.zip\tK1"});
        Form_Download *w = open();
        QAction *key = w->editor()->action("Headline");
        QVERIFY(key);
        QVERIFY(!key->isChecked());
        QTest::mouseClick(w->editor()->toolbarEdit()->widgetForAction(key), Qt::LeftButton);
        QCOMPARE(w->AktuelleEintragsart, QStringLiteral("K"));
        QVERIFY(key->isChecked());
        QCOMPARE(w->list()->item(0)->text(), QStringLiteral("K1 -> --- Titel ---"));
        QVERIFY(!w->pair()->fileList()->isEnabled());
        QVERIFY(!w->pair()->folderList()->isEnabled());
        click(w, "Cbt_Übernehmen");
        QStringList f = fields(1);
        QCOMPARE(f[0], QStringLiteral("K"));
        QCOMPARE(f[2], QStringLiteral("<span class='dl_head'>Titel</span>"));
        QCOMPARE(f[4], QStringLiteral("a.zip"));

        QTest::mouseClick(w->editor()->toolbarEdit()->widgetForAction(key), Qt::LeftButton);
        QVERIFY(!key->isChecked());
        QVERIFY(w->pair()->fileList()->isEnabled());
        click(w, "Cbt_Übernehmen");
        f = fields(1);
        QCOMPARE(f[0], QStringLiteral("F"));
        QCOMPARE(f[2], QStringLiteral("<span class='dl_std'>Titel</span>"));
    }

    // The description never breaks its record: typed line breaks become " - " and "<br>",
    // "<br>" typed as text survives, a pasted TAB is a blank; a category cannot hold a TAB.
    void descriptionStaysOnOneLine()
    {
        writeData({"A", "F\t\t\t\ta.zip\tK"});
        Form_Download *w = open();
        RichTextBox *box = w->editor()->box();
        QTest::keyClicks(box, "a<br>b");
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, "c");
        w->kategorie()->insert("x\ty\nz");
        click(w, "Cbt_Übernehmen");
        const QStringList lines = fileLines(dataFile());
        QCOMPARE(lines.size(), 2);
        const QStringList f = lines[1].split('\t');
        QCOMPARE(f.size(), 6);
        QCOMPARE(f[1], QStringLiteral("a<br>b - c"));
        // Typed into an empty description: the combo's first style.
        QCOMPARE(f[2], QStringLiteral("<span class='std'>a<br>b<br>c</span>"));
        QCOMPARE(f[5], QStringLiteral("Kx y z"));
        WindowRegistry::instance().unloadAll();
        w = open();
        QCOMPARE(w->editor()->box()->toPlainText(), QStringLiteral("a<br>b\nc"));
    }

    // Setzen then Lesen on download/docs/handbuch.pdf and download/a.zip.
    void fileChoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("read");
        QTest::newRow("case from the disk") << "docs\\Handbuch.PDF" << "docs" << "handbuch.pdf" << "docs\\handbuch.pdf";
        QTest::newRow("root file") << "A.ZIP" << "Hauptverzeichnis" << "a.zip" << "a.zip";
        QTest::newRow("third part ignored") << "docs\\handbuch.pdf\\rest" << "docs" << "handbuch.pdf"
                                            << "docs\\handbuch.pdf";
        QTest::newRow("no file") << "emptydatei.gif" << "Hauptverzeichnis" << "kein" << "emptydatei.gif";
        // Not found: kept as it is, never replaced by a file of the same name elsewhere.
        QTest::newRow("folder gone") << "gone\\a.zip" << "Hauptverzeichnis" << "fehlt: gone\\a.zip" << "gone\\a.zip";
        QTest::newRow("file gone") << "docs\\x.pdf" << "docs" << "fehlt: docs\\x.pdf" << "docs\\x.pdf";
    }
    void fileChoice()
    {
        QFETCH(QString, stored);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(QString, read);
        writeData({"A", "F\t\t\t\t" + stored + "\tK"});
        Form_Download *w = open();
        QCOMPARE(w->pair()->folderList()->currentText(), folder);
        QCOMPARE(w->pair()->fileList()->currentText(), file);
        QCOMPARE(w->Dateiauswahl_Lesen(), read);
        click(w, "Cbt_Übernehmen");
        QCOMPARE(fields(1).value(4), read);
        // Picking a folder resets the file to "kein".
        pick(w->pair()->folderList(), "docs");
        QCOMPARE(w->pair()->fileList()->currentText(), QStringLiteral("kein"));
        QCOMPARE(w->Dateiauswahl_Lesen(), QStringLiteral("emptydatei.gif"));
        pick(w->pair()->fileList(), "handbuch.pdf");
        QCOMPARE(w->Dateiauswahl_Lesen(), QStringLiteral("docs\\handbuch.pdf"));
        click(w, "Cbt_Übernehmen");
        QCOMPARE(fields(1).value(4), QStringLiteral("docs\\handbuch.pdf"));
    }

    void missingDownloadFolder()
    {
        QVERIFY(QDir(path("download")).rename(path("download"), path("download-weg")));
        writeData({"A", "F\t\t\t\ta.zip\tK"});
        Form_Download *w = open();
        QCOMPARE(w->pair()->folderList()->count(), 1);
        QCOMPARE(w->pair()->fileList()->count(), 2); // "kein" and the kept value
        QCOMPARE(w->Dateiauswahl_Lesen(), QStringLiteral("a.zip"));
        QVERIFY(QDir(path("download-weg")).rename(path("download-weg"), path("download")));
    }

    // Coming back to the window stores and reloads the entry shown: files copied meanwhile
    // appear, a value not found on the disk stays as it is, and only a real change of the
    // active child window counts.
    void activationKeepsMissingFiles()
    {
        writeData({"A", "F\teins\t\t\tgone\\a.zip\tK", "F\tzwei\t\t\tfehlt.zip\tK"});
        Form_Download *w = open();
        auto *other = new QWidget;
        QMdiSubWindow *otherSub = area->addSubWindow(other);
        otherSub->show();
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);

        QVERIFY(DataFile::writeText(path("download/neu.zip"), "neu").ok);
        area->setActiveSubWindow(otherSub);
        area->setActiveSubWindow(sub);
        QVERIFY(w->pair()->fileList()->findText("neu.zip") > 0);
        QCOMPARE(w->Dateiauswahl_Lesen(), QStringLiteral("gone\\a.zip"));
        clickItem(w->list(), 1);
        clickItem(w->list(), 0);
        area->setActiveSubWindow(otherSub);
        area->setActiveSubWindow(sub);
        click(w, "Cbt_Übernehmen");
        QCOMPARE(fields(1).value(4), QStringLiteral("gone\\a.zip"));
        QCOMPARE(fields(2).value(4), QStringLiteral("fehlt.zip"));
        QFile::remove(path("download/neu.zip"));
        delete otherSub;
    }

    // A line cut short opens with its missing fields and is saved whole.
    void shortLine()
    {
        writeData({"A", "F\tkurz", "K"});
        Form_Download *w = open();
        QCOMPARE(w->list()->count(), 2);
        QCOMPARE(w->list()->item(1)->text(), QStringLiteral(" -> ---  ---"));
        QCOMPARE(w->pair()->fileList()->currentText(), QStringLiteral("kein"));
        clickItem(w->list(), 1);
        click(w, "Cbt_Übernehmen");
        QCOMPARE(fields(1).size(), 6);
        QCOMPARE(fields(1).value(4), QStringLiteral("emptydatei.gif"));
        QCOMPARE(fields(2).size(), 6);
        QCOMPARE(fields(2).value(0), QStringLiteral("K"));
    }

    // "Dateimanager" opens the file manager on the downloads area with MinSizeSkip set; nothing is
    // stored or written.
    void fileManagerOpener()
    {
        writeData({"A"});
        checkFileManagerOpener(open(), 1, dataFile());
        QCOMPARE(test::readBytes(dataFile()), QByteArray("A\r\n"));
    }

    void okWritesAndClosesCancelDiscards()
    {
        writeData({"A", "F\teins\t\t\ta.zip\tK"});
        Form_Download *w = open();
        QTest::keyClicks(w->kategorie(), "weg");
        click(w, "Cbt_Abbrechen");
        QTRY_VERIFY(!WindowRegistry::instance().isLoaded("Form_Download"));
        QCOMPARE(fields(1).value(5), QStringLiteral("K"));
        w = open();
        QTest::keyClicks(w->kategorie(), "2");
        click(w, "Cbt_OK");
        QTRY_VERIFY(!WindowRegistry::instance().isLoaded("Form_Download"));
        QCOMPARE(fields(1).value(5), QStringLiteral("K2"));
    }

    // The description editor's style list and toolbar stand where this window puts them.
    void editorPlaces()
    {
        writeData({"A"});
        Form_Download *w = open();
        QCOMPARE(w->editor()->comboSchrift()->geometry().topLeft(), QPoint(75 / 15, 255 / 15));
        QCOMPARE(w->editor()->comboSchrift()->width(), 2265 / 15);
        QCOMPARE(w->editor()->toolbarEdit()->pos(), QPoint(2400 / 15, 225 / 15));
    }

    void narrowWindow()
    {
        writeData({"A"});
        checkNarrowLayout(open());
    }

    void failedWriteIsReported()
    {
        writeData({"A", "F\teins\t\t\ta.zip\tK"});
        Form_Download *w = open();
        QDir(path("daten")).removeRecursively();
        QVERIFY(DataFile::writeText(path("daten"), "x").ok);
        click(w, "Cbt_OK");
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QStringLiteral("Download"));
        QVERIFY(messages[0].text.endsWith("kann nicht geschrieben werden!"));
        QVERIFY(WindowRegistry::instance().isLoaded("Form_Download"));
        messages.clear();
        QFile::remove(path("daten"));
    }
};

QTEST_MAIN(DownloadWindowTest)
#include "tst_downloadwindow.moc"
