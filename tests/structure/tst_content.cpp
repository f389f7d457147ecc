// The tab "Seiteninhalt" with the real HTML block editor: filling and storing blocks, the
// block commands, the thumbnails, the layout, and that the asynchronous editing surface
// never empties or rewrites a block behind the user's back.
#include "common/Bilddatei.h"
#include "common/DataFile.h"
#include "common/Cp1252.h"
#include "common/ProjectFolder.h"
#include "common/ui/Dateiauswahlpaar.h"
#include "common/ui/MessageService.h"
#include "shell/ZOVFrame.h"
#include "structure/pages/Blockliste.h"
#include "structure/ui/BlockThumbnails.h"
#include "structure/ui/Form_Struktureditor.h"
#include "structure/ui/PageTree.h"
#include "structure/zovedit/ZOVEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "support/Controls.h"
#include "support/PictureFiles.h"
#include "support/TestFiles.h"
#include "support/EditingSurfaceTestMain.h"
#include <QTreeWidgetItemIterator>

#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace vcm;

namespace {

// Tests the content tab of Form_Struktureditor against a project in a temporary folder. The
// project is either a small site written line by line or a copy of the demo project. Each test
// opens the editor and switches to the tab. It only drives the block editor ZOVEdit once the
// editor reports documentReady. Edits go in by setting the document body through script, so the
// surface reports the change itself. Results are read back from the page records in
// pages().BasisArray, from the thumbnails and from the files written by Uebernehmen. Messages go
// to a handler that records them and answers YesNo questions with m_answer.
QString pageLine(const QString &id, const QString &key, const QString &text, const QString &showContent = "1")
{
    // A page record has 24 tab-separated fields. Only the fields set here are filled and the rest
    // stay empty. Field 18 takes showContent, which standardSite sets to 0 for the page without
    // content.
    QStringList f(24);
    f[0] = id;
    f[1] = key;
    f[2] = text;
    f[4] = "emptydatei.gif";
    f[8] = "0.00";
    f[9] = "A";
    f[12] = "Standard";
    f[14] = "0";
    f[16] = "1";
    f[17] = "0";
    f[18] = showContent;
    f[21] = "1";
    f[22] = "0";
    f[23] = "0";
    return f.join('\t');
}

QString blockLine(const QString &key, const QString &html, const QString &pos = "1", const QString &bild = "")
{
    // The fields come in the order in which produkt.kiv stores blocks: key, version 9, picture,
    // HTML, an empty field, position, two empty text fields, then three flags at 0. demoScenario
    // checks the same layout in the written file.
    return key + "\t9\t" + bild + "\t" + html + "\t\t" + pos + "\t\t\t0\t0\t0";
}

QImage solid(int w, int h, Qt::GlobalColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

} // namespace

class ContentTest : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_dir;
    // Every message shown during the current test, in order, as recorded by the handler set in
    // init.
    QList<MessageService::Message> m_messages;
    // The answer given to YesNo questions; every other message is answered with Ok.
    MessageService::Answer m_answer = MessageService::Answer::Yes;

    void writeFile(const QString &rel, const QStringList &lines)
    {
        // Paths are relative to the temporary project folder.
        QVERIFY(DataFile::writeLines(m_dir->filePath(rel), lines));
    }
    QByteArray readFile(const QString &rel) const
    {
        return test::readBytes(m_dir->filePath(rel));
    }

    // Home (key 1, three blocks), Kontakt (key 2, one block), Leer (key 3, no content).
    void standardSite()
    {
        writeFile("font.kiv", {"Art\tBezeichnung\tSchriftart\tGroesse\tFarbe\tKlasse",
                               "font\tStandard\tArial\t10\t000000\tstd", "font\tTitel\tArial\t14\t1F3A5C\ttit"});
        writeFile("styles.css", {"p { margin: 0; }"});
        writeFile("variablen.kiv", {"Standard"});
        writeFile("daten/basis.kiv", {"A\t10", pageLine("KT/1", "1", "Home<br>Start"), pageLine("KT/2", "2", "Kontakt"),
                                      pageLine("KT/3", "3", "", "0")});
        // Home (key 1) gets three blocks. The first has an empty position. The second has position
        // 2 and bild.png. The third has position 2 and emptydatei.gif, which the thumbnails treat
        // as having no picture. Kontakt and Leer get one block each.
        writeFile("daten/produkt.kiv",
                  {"A", blockLine("1", "<P>eins</P>", ""), blockLine("1", "<p>zwei</p>", "2", "bild.png"),
                   blockLine("1", "<p>drei</p>", "2", "emptydatei.gif"), blockLine("2", "<p>k</p>"),
                   blockLine("3", "<p>leer</p>")});
        // Block pictures resolve under basis: bild.png is 122 by 51, and bilder/hoch.png is a 100
        // by 200 portrait.
        QVERIFY(solid(122, 51, Qt::red).save(m_dir->filePath("basis/bild.png")));
        QDir(m_dir->path()).mkpath("basis/bilder");
        QVERIFY(solid(100, 200, Qt::blue).save(m_dir->filePath("basis/bilder/hoch.png")));
    }

    void copyDemo()
    {
        // Without a demo project in the folder named by VCM_TEST_SOURCE_DIR, the test is skipped,
        // not failed.
        const QString demo = qEnvironmentVariable("VCM_TEST_SOURCE_DIR") + "/demo";
        if (!QFile::exists(demo + "/daten/basis.kiv"))
            QSKIP("no demo project");
        QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString rel = QDir(demo).relativeFilePath(from);
            QDir(m_dir->path()).mkpath(QFileInfo(rel).path());
            // QFile::copy does not overwrite, so any existing target is removed first.
            QFile::remove(m_dir->filePath(rel));
            QVERIFY(QFile::copy(from, m_dir->filePath(rel)));
        }
    }

    std::unique_ptr<Form_Struktureditor> open()
    {
        auto f = std::make_unique<Form_Struktureditor>();
        // The fixed size keeps the layout numbers in layoutWidths reachable.
        f->resize(1100, 700);
        f->show();
        return f;
    }
    static QTabBar *tabs(Form_Struktureditor &f) { return f.findChild<QTabBar *>("TabStrip"); }
    static void selectPage(Form_Struktureditor &f, const QString &text)
    {
        // The tree is on the first tab, so that tab is selected before a page is chosen. The
        // exact, recursive match lets an empty text find the page that has no text.
        tabs(f)->setCurrentIndex(0);
        const auto items = f.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!items.isEmpty());
        f.tree()->setCurrentItem(items.first());
    }
    static bool contentTab(Form_Struktureditor &f)
    {
        tabs(f)->setCurrentIndex(1);
        // The editor must exist and have a ready document before a test may type into it.
        return f.editor() && ready(f);
    }
    // Waits for the surface's own report that the block's document takes input.
    static bool ready(Form_Struktureditor &f)
    {
        ZOVEdit *e = f.editor();
        // The spy is created before isReady is checked, so a documentReady signal sent between the
        // check and the wait is not lost. Each wait gives up after 10 s.
        QSignalSpy spy(e, &ZOVEdit::documentReady);
        while (!e->isReady())
            if (!spy.wait(10000))
                return false;
        return true;
    }
    static void clickBlock(Form_Struktureditor &f, int i)
    {
        BlockThumbnails *t = f.thumbnails();
        // The click lands in the centre of thumbnail i, in the thumbnail widget's own coordinates.
        QTest::mouseClick(t, Qt::LeftButton, {}, t->thumbnailRect(i).center());
    }
    static QAction *action(Form_Struktureditor &f, const QString &name) { return f.findChild<QAction *>(name); }
    static const QList<BlockRecord> &blocks(Form_Struktureditor &f, int page = 0)
    {
        // Page 0 is the first record, which is Home in standardSite.
        return f.pages().BasisArray[page].Content;
    }
    static QStringList htmls(Form_Struktureditor &f, int page = 0)
    {
        QStringList out;
        for (const BlockRecord &b : blocks(f, page))
            out << b.TextHTML;
        return out;
    }
    // Replaces the body as typing would: the surface reports the change itself.
    static void setBody(Form_Struktureditor &f, const QString &html)
    {
        // The script ends in 1, so a successful assignment gives a true result.
        QVERIFY(f.editor()->evaluate("document.body.innerHTML = " + ZOVEdit::jsString(html) + "; 1"));
    }
    // The folder, then the file, each chosen with the mouse from its open list.
    static void choosePicture(Dateiauswahlpaar *pair, const QString &folder, const QString &file)
    {
        // The folder is chosen first because the file list depends on it.
        test::chooseEntry(pair->folderList(), folder);
        test::chooseEntry(pair->fileList(), file);
        QCOMPARE(pair->folderList()->currentText(), folder);
        QCOMPARE(pair->fileList()->currentText(), file);
    }

private slots:
    void init()
    {
        // Each test gets a fresh project folder, with daten and basis made current for the editor.
        m_dir.reset(new QTemporaryDir);
        QDir(m_dir->path()).mkpath("daten");
        QDir(m_dir->path()).mkpath("basis");
        ProjectFolder::setCurrent(ProjectFolder(m_dir->path()));
        m_messages.clear();
        m_answer = MessageService::Answer::Yes;
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return m.buttons == MessageService::Buttons::YesNo ? m_answer : MessageService::Answer::Ok;
        });
    }
    // Removes the recording handler so no later code uses this test object.
    void cleanup() { MessageService::setHandler({}); }

    // The controls show the current block; a thumbnail click stores them into it first.
    void fillStoreAndThumbnails()
    {
        standardSite();
        auto f = open();
        QVERIFY(contentTab(*f));
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(f->findChild<ZOVFrame *>("ZOVFrameInhalt")->Caption(), QStringLiteral("Home"));
        // A block with an empty position shows position 1 as checked.
        QVERIFY(action(*f, "Bildposition1")->isChecked()); // empty position
        QCOMPARE(f->blockPair()->fileList()->currentText(), QStringLiteral("kein"));

        // Three thumbnails from their templates; "minus" on, "nach oben" off at block 0.
        BlockThumbnails *t = f->thumbnails();
        QCOMPARE(t->count(), 3);
        // Thumbnails are 105 pixels apart, starting at 5: the second starts at 110 and the third
        // at 215. Three of them make 105 * 3 + 10 = 325.
        QCOMPARE(t->thumbnailRect(1).top(), 110);
        QCOMPARE(t->thumbnailRect(2).top(), 215);
        QCOMPARE(t->height(), 325);
        QVERIFY(action(*f, "minus")->isEnabled());
        QVERIFY(!action(*f, "nach oben")->isEnabled());
        QVERIFY(action(*f, "nach unten")->isEnabled());
        const QImage red = solid(122, 51, Qt::red);
        // thumbnail takes the position, whether the block is current, and its picture. A block
        // without a usable picture is drawn at position 0.
        QCOMPARE(t->picture(0), Blockliste::thumbnail(0, true, {}));
        QCOMPARE(t->picture(1), Blockliste::thumbnail(2, false, red));
        QCOMPARE(t->picture(2), Blockliste::thumbnail(0, false, {})); // no picture at position 2

        // The newline in the body becomes a space in the stored HTML.
        setBody(*f, "<p>Hallo\nWelt</p>");
        f->findChild<QLineEdit *>("Text_Title")->setText("Mehr");
        f->findChild<QLineEdit *>("Text_Syntax")->setText("kontakt");
        f->findChild<QCheckBox *>("Check_Link")->setChecked(true);
        action(*f, "Bildposition3")->trigger();
        QCOMPARE(f->aktuelleBildposition(), QStringLiteral("3"));
        // Clicking another block first stores the form into block 0, then loads block 1.
        clickBlock(*f, 1);

        const BlockRecord &b0 = blocks(*f)[0];
        QCOMPARE(b0.TextHTML, QStringLiteral("<p>Hallo Welt</p>"));
        QCOMPARE(b0.Title, QStringLiteral("Mehr"));
        QCOMPARE(b0.Syntax, QStringLiteral("kontakt"));
        QCOMPARE(b0.Link, QStringLiteral("1"));
        QCOMPARE(b0.Intern, QStringLiteral("0"));
        QCOMPARE(b0.Bildposition, QStringLiteral("3"));
        // No picture was chosen, so the empty Bild is kept.
        QCOMPARE(b0.Bild, QString()); // nothing chosen: kept as it was
        QCOMPARE(b0.Key, QStringLiteral("1"));
        // Key and version come from the record and are not changed by storing.
        QCOMPARE(b0.Version, QStringLiteral("9"));

        QCOMPARE(f->aktuellerBlock(), 1);
        QVERIFY(action(*f, "Bildposition2")->isChecked());
        QCOMPARE(f->blockPair()->fileList()->currentText(), QStringLiteral("bild.png"));
        QCOMPARE(f->blockBild().size(), QSize(122, 51));
        // The current flag has moved from thumbnail 0 to thumbnail 1.
        QCOMPARE(t->picture(1), Blockliste::thumbnail(2, true, red));
        QCOMPARE(t->picture(0), Blockliste::thumbnail(0, false, {}));
        QVERIFY(f->findChild<QLineEdit *>("Text_Title")->text().isEmpty());

        // A picture chosen in the lists shows in the pane and the thumbnail at once.
        choosePicture(f->blockPair(), "bilder", "hoch.png");
        const QRect pane = f->findChild<QWidget *>("PictureBack")->contentsRect();
        // Decoded as large as the pane shows it.
        const QSize preview = Bilddatei::vorschauGroesse(
            QSize(100, 200), pane.size().expandedTo(QSize(Blockliste::kBoxWidth, Blockliste::kBoxHeight)));
        QCOMPARE(f->blockBild().size(), preview);
        QCOMPARE(t->picture(1), Blockliste::thumbnail(2, true, solid(preview.width(), preview.height(), Qt::blue)));
        const QRect shown = f->imagedtGeometry();
        QVERIFY(pane.contains(shown));
        // The picture either fills the pane's height or, if it is shorter, shows at its own height
        // of 200.
        QVERIFY(shown.height() == pane.height() || shown.height() == 200);
        action(*f, "Bildposition4")->trigger();
        // A position change redraws the thumbnail at once, without storing first.
        QCOMPARE(t->picture(1), Blockliste::thumbnail(4, true, solid(preview.width(), preview.height(), Qt::blue)));

        // The picture-less block at position 2: text only, while its button shows 2.
        clickBlock(*f, 2);
        // The stored path is relative to basis, with a backslash separator.
        QCOMPARE(blocks(*f)[1].Bild, QStringLiteral("bilder\\hoch.png"));
        QCOMPARE(blocks(*f)[1].Bildposition, QStringLiteral("4"));
        QVERIFY(action(*f, "Bildposition2")->isChecked());
        // Block 2 has position 2, but its picture file is emptydatei.gif, so its thumbnail is
        // drawn at position 0.
        QCOMPARE(t->picture(2), Blockliste::thumbnail(0, true, {}));
        QVERIFY(!action(*f, "nach unten")->isEnabled());
    }

    // Looking at every block of every page, waiting or clicking on at once, writes the
    // page files back unchanged: the surface's own serialisation never replaces a block.
    void viewedBlocksKeepTheirBytes()
    {
        copyDemo();
        const QByteArray basis = readFile("daten/basis.kiv");
        const QByteArray produkt = readFile("daten/produkt.kiv");
        auto f = open();
        f->tree()->expandAll();
        QList<QTreeWidgetItem *> nodes;
        for (QTreeWidgetItemIterator it(f->tree()); *it; ++it)
            nodes << *it;
        // The first pass waits for each document before clicking on. The second pass clicks while
        // documents are still loading.
        for (bool wait : {true, false}) {
            for (QTreeWidgetItem *node : nodes) {
                tabs(*f)->setCurrentIndex(0);
                f->tree()->setCurrentItem(node);
                tabs(*f)->setCurrentIndex(1);
                const int n = f->thumbnails()->count();
                for (int i = 0; i < n; ++i) {
                    if (wait)
                        QVERIFY(ready(*f));
                    clickBlock(*f, i);
                }
                if (wait)
                    QVERIFY(ready(*f));
            }
        }
        // Uebernehmen writes the page files, and their bytes must match the copied originals
        // exactly.
        QVERIFY(f->Uebernehmen());
        QCOMPARE(readFile("daten/produkt.kiv"), produkt);
        QCOMPARE(readFile("daten/basis.kiv"), basis);
    }

    // A switch while the next block still loads stores neither an empty nor a foreign body.
    void quickSwitchNeverEmptiesABlock()
    {
        standardSite();
        auto f = open();
        QVERIFY(contentTab(*f));
        setBody(*f, "<p>neu</p>");
        clickBlock(*f, 1);
        // The load of block 1 has not finished, so the following clicks happen while no document
        // is ready. None of them may store a body into any block.
        QVERIFY(!f->editor()->isReady());
        clickBlock(*f, 2);
        clickBlock(*f, 0);
        clickBlock(*f, 1);
        // Block 0 keeps the text typed while it was ready, and blocks 1 and 2 are untouched.
        QCOMPARE(htmls(*f), QStringList({"<p>neu</p>", "<p>zwei</p>", "<p>drei</p>"}));
        QVERIFY(ready(*f));
        clickBlock(*f, 0);
        QVERIFY(ready(*f));
        // Coming back to block 0 shows the stored text.
        QCOMPARE(f->editor()->TextHTML(), QStringLiteral("<p>neu</p>"));
        QCOMPARE(htmls(*f), QStringList({"<p>neu</p>", "<p>zwei</p>", "<p>drei</p>"}));
    }

    void addDeleteMove()
    {
        standardSite();
        auto f = open();
        QVERIFY(contentTab(*f));
        clickBlock(*f, 1);
        QVERIFY(ready(*f));
        setBody(*f, "<p>zwei, bearbeitet</p>");
        // "plus" on block 1 of three stores block 1 first; the new block 2 is current.
        action(*f, "plus")->trigger();
        QCOMPARE(f->aktuellerBlock(), 2);
        // The new empty block sits right after block 1, and the former block 2 moves to index 3.
        QCOMPARE(htmls(*f), QStringList({"<P>eins</P>", "<p>zwei, bearbeitet</p>", "", "<p>drei</p>"}));
        // The new block is a NeuerInhaltsblock for the page key 1.
        QCOMPARE(blocks(*f)[2], NeuerInhaltsblock("1"));
        QCOMPARE(f->thumbnails()->count(), 4);
        QVERIFY(action(*f, "plus")->isEnabled());
        QVERIFY(ready(*f));

        // "minus": No changes nothing; Yes drops the block with its unsaved edits.
        setBody(*f, "<p>verworfen</p>");
        // With No, the block and its count stay as they were, and only the question is recorded.
        m_answer = MessageService::Answer::No;
        action(*f, "minus")->trigger();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Inhaltsblock löschen"));
        QCOMPARE(m_messages[0].text, QStringLiteral("Wollen Sie dieses Element wirklich löschen?"));
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Exclamation);
        QCOMPARE(blocks(*f).size(), 4);
        QVERIFY(action(*f, "minus")->isEnabled());
        m_answer = MessageService::Answer::Yes;
        action(*f, "minus")->trigger();
        QCOMPARE(htmls(*f), QStringList({"<P>eins</P>", "<p>zwei, bearbeitet</p>", "<p>drei</p>"}));
        QCOMPARE(f->aktuellerBlock(), 2); // the block that followed took the place
        // On the last block the one before becomes current.
        action(*f, "minus")->trigger();
        QCOMPARE(f->aktuellerBlock(), 1);
        QCOMPARE(htmls(*f), QStringList({"<P>eins</P>", "<p>zwei, bearbeitet</p>"}));
        QCOMPARE(f->thumbnails()->count(), 2);

        // Moves keep the unsaved editor text with the moved block.
        QVERIFY(ready(*f));
        setBody(*f, "<p>wandert</p>");
        action(*f, "nach oben")->trigger();
        QCOMPARE(f->aktuellerBlock(), 0);
        // The list still holds the moved block's stored text. The editor text travels with the
        // block and is written by the next store, here Uebernehmen.
        QCOMPARE(htmls(*f), QStringList({"<p>zwei, bearbeitet</p>", "<P>eins</P>"}));
        QVERIFY(!action(*f, "nach oben")->isEnabled());
        QVERIFY(action(*f, "nach unten")->isEnabled());
        action(*f, "nach unten")->trigger();
        QCOMPARE(f->aktuellerBlock(), 1);
        QVERIFY(!action(*f, "nach unten")->isEnabled());
        // Index 1 is the moved block again. It still has bild.png at position 2 and is marked as
        // current.
        QCOMPARE(f->thumbnails()->picture(1), Blockliste::thumbnail(2, true, solid(122, 51, Qt::red)));
        QVERIFY(f->Uebernehmen());
        QCOMPARE(htmls(*f), QStringList({"<P>eins</P>", "<p>wandert</p>"}));

        // The last block stays.
        action(*f, "minus")->trigger();
        // With one block left, minus is disabled.
        QVERIFY(!action(*f, "minus")->isEnabled());
        clickBlock(*f, 0);
        m_messages.clear();
        action(*f, "minus")->trigger();
        QVERIFY(!action(*f, "minus")->isEnabled());
        // Even with the action forced on, the last block is not deleted and no question is asked.
        action(*f, "minus")->setEnabled(true);
        action(*f, "minus")->trigger();
        QCOMPARE(blocks(*f).size(), 1);
        QVERIFY(m_messages.isEmpty());
    }

    // A page without content: everything disabled and emptied, and nothing typed there
    // reaches its blocks.
    void pageWithoutContent()
    {
        standardSite();
        auto f = open();
        // The page with no text is the Leer page, whose record turns its content off.
        selectPage(*f, "");
        QVERIFY(contentTab(*f));
        QCOMPARE(f->findChild<ZOVFrame *>("ZOVFrameInhalt")->Caption(), QString());
        QVERIFY(!f->thumbnails()->isVisible());
        QVERIFY(!f->findChild<QWidget *>("ToolbarBlock")->isEnabled());
        QVERIFY(!f->findChild<QWidget *>("Frame_Bild")->isEnabled());
        QVERIFY(!f->findChild<QWidget *>("Check_Fenster")->isEnabled());
        QVERIFY(!f->findChild<QWidget *>("VScrollBlock")->isEnabled());
        // The editor stays enabled but empty. Typing there must not reach the page's stored
        // blocks.
        QVERIFY(f->editor()->isEnabled());
        QCOMPARE(f->editor()->TextHTML(), QString());
        const QList<BlockRecord> before = blocks(*f, 2);
        setBody(*f, "<p>getippt</p>");
        QVERIFY(f->Uebernehmen());
        tabs(*f)->setCurrentIndex(0);
        QCOMPARE(blocks(*f, 2), before);
        // The Leer page's block is written back as it was read.
        QVERIFY(readFile("daten/produkt.kiv").contains("3\t9\t\t<p>leer</p>"));
    }

    // A block picture is shown only as small as a thumbnail: one above the previews' bound
    // is not decoded, whatever Qt's own limit for the process allows; its name stays chosen.
    void blockPictureTooLargeForAPreview()
    {
        standardSite();
        QFile big(m_dir->filePath("basis/gross.png"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(test::pngMono(6000, 5000)); // 30 megapixels, a few kilobytes on disk
        big.close();
        auto f = open();
        selectPage(*f, "Home");
        QVERIFY(contentTab(*f));
        clickBlock(*f, 1);
        // Block 1 starts with bild.png at its full 122 by 51.
        QCOMPARE(f->blockBild().size(), QSize(122, 51));
        choosePicture(f->blockPair(), QStringLiteral("Hauptverzeichnis"), QStringLiteral("gross.png"));
        // The image is null because it was not decoded, while the chosen name stays in the list.
        QVERIFY(f->blockBild().isNull());
        QCOMPARE(f->blockPair()->fileList()->currentText(), QStringLiteral("gross.png"));

        // A photograph of the same size is decoded at the pane's size and shown.
        QFile foto(m_dir->filePath("basis/foto.jpg"));
        QVERIFY(foto.open(QIODevice::WriteOnly));
        foto.write(test::jpegOf(6000, 5000));
        foto.close();
        choosePicture(f->blockPair(), QStringLiteral("Hauptverzeichnis"), QStringLiteral("foto.jpg"));
        const QSize box = f->findChild<QWidget *>("PictureBack")->contentsRect().size().expandedTo(
            QSize(Blockliste::kBoxWidth, Blockliste::kBoxHeight));
        // The JPEG is not refused and is decoded at the size the pane needs.
        QCOMPARE(f->blockBild().size(), Bilddatei::vorschauGroesse(QSize(6000, 5000), box));
    }

    // Leaving the tab stores the block; coming back shows the same block.
    void tabSwitchStoresAndReturns()
    {
        standardSite();
        auto f = open();
        QVERIFY(contentTab(*f));
        clickBlock(*f, 2);
        QVERIFY(ready(*f));
        setBody(*f, "<p>drei+</p>");
        // Leaving the tab stores the edited body into block 2.
        tabs(*f)->setCurrentIndex(0);
        QCOMPARE(blocks(*f)[2].TextHTML, QStringLiteral("<p>drei+</p>"));
        QVERIFY(contentTab(*f));
        QCOMPARE(f->aktuellerBlock(), 2);
        QCOMPARE(f->editor()->TextHTML(), QStringLiteral("<p>drei+</p>"));
        // Another page starts at its first block, with its own caption.
        selectPage(*f, "Kontakt");
        QVERIFY(contentTab(*f));
        // A newly selected page starts at its first block. With its only block current, minus is
        // off.
        QCOMPARE(f->aktuellerBlock(), 0);
        QCOMPARE(f->findChild<ZOVFrame *>("ZOVFrameInhalt")->Caption(), QStringLiteral("Kontakt"));
        QVERIFY(!action(*f, "minus")->isEnabled());
    }


    // Every caption, label and tool tip of the tab as the user reads it.
    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("block panel") << "ZOVFrameBlock" << "Inhaltsblöcke";
        QTest::newRow("picture panel") << "ZOVFrameBild" << "Bild";
        QTest::newRow("list frame") << "FrameListe" << "Liste";
        QTest::newRow("editor frame") << "FrameInhalt" << "Inhalt";
        QTest::newRow("picture frame") << "Frame_Bild" << "Bild";
        QTest::newRow("link frame") << "Frame_Link" << "Link";
        QTest::newRow("plus") << "plus" << "Hinzufügen";
        QTest::newRow("minus") << "minus" << "Löschen";
        QTest::newRow("up") << "nach oben" << "nach oben";
        QTest::newRow("down") << "nach unten" << "nach unten";
        QTest::newRow("position 1") << "Bildposition1" << "Bildposition 1  -  links";
        QTest::newRow("position 2") << "Bildposition2" << "Bildposition 2  -  rechts";
        QTest::newRow("position 3") << "Bildposition3" << "Bildposition 3  -  oben";
        QTest::newRow("position 4") << "Bildposition4" << "Bildposition 4  -  unten";
        QTest::newRow("position label") << "Label_Position" << "Position:";
        QTest::newRow("folder label") << "Label_Path" << "Pfad:";
        QTest::newRow("file label") << "Label_Datei" << "Datei:";
        QTest::newRow("preview label") << "Label_Vorschau" << "Vorschau:";
        QTest::newRow("title label") << "Label_Text" << "Text:";
        QTest::newRow("link label") << "Label_Link" << "Link:";
        QTest::newRow("option label") << "Label_Option" << "Option:";
        QTest::newRow("link flag") << "Check_Link" << "Link";
        QTest::newRow("intern flag") << "Check_Intern" << "Intern";
        QTest::newRow("window flag") << "Check_Fenster" << "Neues Fenster";
        QTest::newRow("file manager") << "Cbt_DManager" << "Dateimanager";
        QTest::newRow("ok") << "Cbt_OK" << "OK";
        QTest::newRow("cancel") << "Cbt_Abbrechen" << "Abbrechen";
        QTest::newRow("apply") << "Cbt_Übernehmen" << "Übernehmen";
    }
    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        standardSite();
        // The form is never shown, because only the texts of its objects are read.
        Form_Struktureditor f;
        QObject *o = f.findChild<QObject *>(name);
        QVERIFY2(o, qPrintable(name));
        // Which text is compared depends on the object's type: the tool tip for actions, the
        // caption for ZOVFrame, the title for group boxes, and the text for labels and buttons.
        if (auto *a = qobject_cast<QAction *>(o))
            QCOMPARE(a->toolTip(), text);
        else if (auto *z = qobject_cast<ZOVFrame *>(o))
            QCOMPARE(z->Caption(), text);
        else if (auto *g = qobject_cast<QGroupBox *>(o))
            QCOMPARE(g->title(), text);
        else if (auto *l = qobject_cast<QLabel *>(o))
            QCOMPARE(l->text(), text);
        else if (auto *b = qobject_cast<QAbstractButton *>(o))
            QCOMPARE(b->text(), text);
        else
            QFAIL("no text to compare");
    }

    // The side columns keep their widths; the tree and the editor take what is left. The
    // pages stand 4 pixels in from the window's sides and 11 above the button bar, which
    // ends 4 pixels in from the right and the bottom; inside the panels the frames stand 7
    // pixels in and end 4 above the bottom, their controls 8 pixels in from the frame.
    void layoutWidths()
    {
        standardSite();
        auto f = open();
        auto inWindow = [&f](const char *name) {
            QWidget *w = f->findChild<QWidget *>(name);
            // Each rectangle is mapped into window coordinates so that widgets with different
            // parents can be compared.
            return w ? QRect(w->mapTo(f.get(), QPoint(0, 0)), w->size()) : QRect();
        };
        QWidget *tree = f->tree();
        QWidget *panel = f->findChild<QWidget *>("Frame_Funktion");
        QVERIFY(tree->width() > 0);
        const int treeWidth = tree->width();
        // The function panel keeps 476 pixels, and the tree takes what is left to its left.
        QCOMPARE(panel->width(), 476);
        QCOMPARE(panel->x(), tree->geometry().right() + 1);
        const QRect option = inWindow("Frame_Option");
        QCOMPARE(option.size(), QSize(362, 26));
        // QRect::right() is left + width - 1, so f->width() - 5 leaves a 4-pixel margin. For the
        // 1100-pixel window that is 1095.
        QCOMPARE(option.right(), f->width() - 5);
        QCOMPARE(option.bottom(), f->height() - 5);
        const QRect structure = inWindow("Frame_Struktureditor");
        QCOMPARE(structure.left(), 4);
        QCOMPARE(structure.width(), f->width() - 8);
        // The gap is the number of rows strictly between the pages' bottom and the button bar's
        // top.
        QCOMPARE(option.top() - structure.bottom() - 1, 11);
        QCOMPARE(inWindow("TreeView").left(), 4);
        QCOMPARE(inWindow("Frame_Funktion").right(), f->width() - 5);

        QVERIFY(contentTab(*f));
        QWidget *page = f->findChild<QWidget *>("Frame_Seiteninhalt");
        QWidget *block = f->findChild<QWidget *>("ZOVFrameBlock");
        QWidget *inhalt = f->findChild<QWidget *>("ZOVFrameInhalt");
        QWidget *bild = f->findChild<QWidget *>("ZOVFrameBild");
        const QRect area = page->layout()->contentsRect();
        const int cw = area.width();
        QCOMPARE(inWindow("Frame_Seiteninhalt"), structure);
        QCOMPARE(block->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(block->width(), 251);
        QCOMPARE(bild->width(), 350);
        // The editor column takes what is left of the contents width after the fixed 251 and 350
        // columns and the two 4-pixel gaps.
        QCOMPARE(inhalt->width(), cw - 251 - 350 - 2 * 4);
        QCOMPARE(inhalt->x() - block->geometry().right() - 1, 4);
        QCOMPARE(bild->x() - inhalt->geometry().right() - 1, 4);
        QCOMPARE(bild->geometry().right(), page->width() - 1);
        QCOMPARE(inWindow("ZOVFrameBild").right(), option.right());

        // Frames in their panels, controls in their frames: left, right and bottom margins.
        auto margins = [&](const char *inner, const char *outer) {
            const QRect i = inWindow(inner);
            const QRect o = inWindow(outer);
            // The top margin is left at 0 because only the left, right and bottom margins are
            // compared.
            return QMargins(i.left() - o.left(), 0, o.right() - i.right(), o.bottom() - i.bottom());
        };
        QCOMPARE(inWindow("FrameListe").width(), 237);
        QCOMPARE(margins("FrameListe", "ZOVFrameBlock"), QMargins(7, 0, 7, 4));
        QCOMPARE(margins("FrameInhalt", "ZOVFrameInhalt"), QMargins(7, 0, 7, 4));
        QCOMPARE(inWindow("Frame_Bild").width(), 337);
        QCOMPARE(margins("Frame_Link", "ZOVFrameBild"), QMargins(7, 0, 6, 4));
        QCOMPARE(inWindow("Frame_Link").height(), 90);
        for (const char *row : {"Text_Title", "Text_Syntax", "Check_Fenster"}) {
            QWidget *w = f->findChild<QWidget *>(row);
            QVERIFY2(w->height() >= w->sizeHint().height(), row); // the rows are not squeezed
            QVERIFY2(inWindow("Frame_Link").contains(inWindow(row)), row);
        }
        QCOMPARE(inWindow("Frame_Link").top() - inWindow("Frame_Bild").bottom() - 1, 4);
        QCOMPARE(margins("PictureWindow", "FrameListe").left(), 8);
        QCOMPARE(margins("PictureWindow", "FrameListe").bottom(), 8);
        QCOMPARE(inWindow("PictureWindow").top() - inWindow("FrameListe").top(), 43);
        QCOMPARE(inWindow("PictureWindow").width(), 204);
        QCOMPARE(inWindow("VScrollBlock").left(), inWindow("PictureWindow").right() + 1);
        QCOMPARE(inWindow("VScrollBlock").width(), 17);
        QCOMPARE(margins("VScrollBlock", "FrameListe").right(), 8);
        // The editor's size is captured before the resize below, so the two can be compared.
        const QRect editor(f->editor()->mapTo(f.get(), QPoint(0, 0)), f->editor()->size());
        const QRect frameInhalt = inWindow("FrameInhalt");
        QCOMPARE(editor.left() - frameInhalt.left(), 8);
        QCOMPARE(editor.top() - frameInhalt.top(), 20);
        QCOMPARE(frameInhalt.right() - editor.right(), 8);
        QCOMPARE(frameInhalt.bottom() - editor.bottom(), 8);
        QCOMPARE(margins("PictureBack", "Frame_Bild"), QMargins(8, 0, 8, 8));

        const int inhaltWidth = inhalt->width();
        const int bildX = bild->x();
        // Growing the window by 100 pixels goes entirely to the editor column on this tab and to
        // the tree on the first tab. The fixed columns keep their widths.
        f->resize(f->width() + 100, f->height() + 50);
        QCOMPARE(inhalt->width(), inhaltWidth + 100);
        QCOMPARE(bild->x(), bildX + 100);
        QCOMPARE(block->width(), 251);
        QCOMPARE(block->height(), page->height());
        QCOMPARE(bild->height(), page->height());
        QCOMPARE(editor.width() + 100, f->editor()->width());
        tabs(*f)->setCurrentIndex(0);
        QCOMPARE(tree->width(), treeWidth + 100);
        QCOMPARE(panel->width(), 476);
    }

    // The list scrolls beyond 16 bits; once it fits, it shows from the top again.
    void longListScrolls()
    {
        standardSite();
        QStringList lines{"A"};
        for (int i = 0; i < 400; ++i)
            lines << blockLine("1", QString("<p>%1</p>").arg(i));
        writeFile("daten/produkt.kiv", lines);
        auto f = open();
        QVERIFY(contentTab(*f));
        auto *bar = f->findChild<QScrollBar *>("VScrollBlock");
        QWidget *viewport = f->findChild<QWidget *>("PictureWindow");
        // 400 thumbnails at 105 pixels plus 10 make 42010, so the scroll maximum is above 32767,
        // the limit of a 16-bit range.
        QCOMPARE(f->thumbnails()->height(), 105 * 400 + 10);
        QVERIFY(bar->isEnabled());
        QCOMPARE(bar->maximum(), 105 * 400 + 10 - viewport->height());
        QVERIFY(bar->maximum() > 32767);
        bar->setValue(bar->maximum());
        // The thumbnail strip moves up by exactly the scroll value.
        QCOMPARE(f->thumbnails()->y(), -bar->maximum());
        clickBlock(*f, 399);
        QCOMPARE(f->aktuellerBlock(), 399);
        QVERIFY(ready(*f));
        QCOMPARE(f->editor()->TextHTML(), QStringLiteral("<p>399</p>"));

        // A short page: the bar goes back to 0 and off.
        selectPage(*f, "Kontakt");
        QVERIFY(contentTab(*f));
        // A page whose list fits resets the bar to 0 and disables it.
        QCOMPARE(bar->value(), 0);
        QVERIFY(!bar->isEnabled());
        QCOMPARE(f->thumbnails()->y(), 0);
    }

    // The demo site: blocks added, edited, reordered, saved and read again; the thumbnails
    // follow the stored blocks.
    void demoScenario()
    {
        copyDemo();
        {
            auto f = open();
            selectPage(*f, "Home");
            QVERIFY(contentTab(*f));
            QCOMPARE(f->thumbnails()->count(), 2);
            // plus on block 0 inserts the new block at index 1 and makes it current.
            action(*f, "plus")->trigger();
            QCOMPARE(f->aktuellerBlock(), 1);
            QVERIFY(ready(*f));
            setBody(*f, "<p class=\"tit\">Frisch aus dem Ofen</p>\n<ul><li>Brot</li><li><b>Kuchen</b></li></ul>");
            choosePicture(f->blockPair(), "bilder", "team.jpg");
            action(*f, "Bildposition4")->trigger();
            f->findChild<QLineEdit *>("Text_Title")->setText("Zum Team");
            f->findChild<QLineEdit *>("Text_Syntax")->setText("index.php?page=3");
            f->findChild<QCheckBox *>("Check_Intern")->setChecked(true);
            // Moving the new block up makes it the first block.
            action(*f, "nach oben")->trigger();
            QCOMPARE(f->aktuellerBlock(), 0);
            // The second block is edited too, then the first is shown again.
            clickBlock(*f, 2);
            QVERIFY(ready(*f));
            setBody(*f, "<p>Öffnungszeiten: täglich</p>");
            // Going back to block 0 stores block 2 before Uebernehmen writes the files.
            clickBlock(*f, 0);
            QVERIFY(f->Uebernehmen());
        }
        // The file is stored in CP1252 and is decoded before searching it for text with umlauts.
        const QString produkt = Cp1252::decode(readFile("daten/produkt.kiv"));
        // The new block is written first, with its newline stored as a space and its flags as they
        // were set. It is followed by the demo's former first block, which keeps logo.gif.
        QVERIFY(produkt.contains("1\t9\tbilder\\team.jpg\t<p class=\"tit\">Frisch aus dem Ofen</p> "
                                 "<ul><li>Brot</li><li><b>Kuchen</b></li></ul>\t\t4\tZum Team\t"
                                 "index.php?page=3\t0\t1\t0\r\n"
                                 "1\t9\tlogo.gif\t<P>Herzlich willkommen"));
        QVERIFY(produkt.contains("1\t9\t\t<p>Öffnungszeiten: täglich</p>\t\t1\tZu den Neuigkeiten"));

        // A new form reads the written files again.
        auto f = open();
        selectPage(*f, "Home");
        QVERIFY(contentTab(*f));
        QCOMPARE(f->thumbnails()->count(), 3);
        QImage team(m_dir->filePath("basis/bilder/team.jpg"));
        QImage logo(m_dir->filePath("basis/logo.gif"));
        // The thumbnails follow the stored positions and pictures. The third block has no picture.
        QCOMPARE(f->thumbnails()->picture(0), Blockliste::thumbnail(4, true, team));
        QCOMPARE(f->thumbnails()->picture(1), Blockliste::thumbnail(2, false, logo));
        QCOMPARE(f->thumbnails()->picture(2), Blockliste::thumbnail(0, false, {}));
        QVERIFY(action(*f, "Bildposition4")->isChecked());
        QCOMPARE(f->findChild<QLineEdit *>("Text_Title")->text(), QStringLiteral("Zum Team"));
        QVERIFY(f->findChild<QCheckBox *>("Check_Intern")->isChecked());
        QCOMPARE(f->blockPair()->value(), QStringLiteral("bilder\\team.jpg"));
    }

    // After the surface's renderer died, an edited block keeps its last body and the other
    // blocks keep theirs. Last of all: a view made soon after a killed renderer may wait
    // long for its first document.
    void rendererFailureEmptiesNoBlock()
    {
        standardSite();
        auto f = open();
        QVERIFY(contentTab(*f));
        setBody(*f, "<p>vor dem Absturz</p>");
        QCOMPARE(f->editor()->TextHTML(), QStringLiteral("<p>vor dem Absturz</p>"));
        QWebEnginePage *page = f->editor()->surface()->page();
        const qint64 pid = page->renderProcessPid();
        // The renderer runs in its own process, which is killed with SIGKILL through POSIX kill.
        QVERIFY(pid > 0);
        QSignalSpy dead(page, &QWebEnginePage::renderProcessTerminated);
        QVERIFY(::kill(pid_t(pid), SIGKILL) == 0);
        QVERIFY(dead.wait(10000));
        // These switches happen while there is no renderer. They must store neither an empty body
        // nor another block's body.
        clickBlock(*f, 1);
        clickBlock(*f, 0);
        QCOMPARE(htmls(*f), QStringList({"<p>vor dem Absturz</p>", "<p>zwei</p>", "<p>drei</p>"}));
        QVERIFY(ready(*f));
        // Once the view is ready again, block 0 shows the body it had before the crash.
        QCOMPARE(f->editor()->TextHTML(), QStringLiteral("<p>vor dem Absturz</p>"));
    }
};

VCM_EDITING_SURFACE_TEST_MAIN(ContentTest)

#include "tst_content.moc"
