// The page structure editor window: page commands, clipboard, dragging, the property panel
// and writing the page files.
#include "common/Cp1252.h"
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/Dateiauswahlpaar.h"
#include "common/ui/MessageService.h"
#include "shell/ShellServices.h"
#include "common/ui/WindowRegistry.h"
#include "structure/StructureWindows.h"
#include "structure/ui/Form_Struktureditor.h"
#include "structure/ui/PageTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "support/Controls.h"
#include "support/TestFiles.h"
#include "support/PlainFileAccess.h"
#include "support/EditingSurfaceTestMain.h"
#include <QRandomGenerator>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <sys/stat.h>
#include <unistd.h>

using namespace vcm;

namespace {

// These are the nine command buttons that enabledButtons checks, in this order, so the expected
// lists in the tests name them in the same order. Each name must exist on the form, because
// button() results are used directly.
const QStringList kButtons = {"Cbt_NeueSeite",    "Cbt_NeueUnterseite", "Cbt_SeiteLoeschen",
                              "Cbt_Ausschneiden", "Cbt_Kopieren",       "Cbt_Einfuegen",
                              "Cbt_UntergeordnetEinfuegen", "Cbt_NachOben", "Cbt_NachUnten"};

// Builds one basis.kiv page record: QStringList(24) holds 24 empty strings, the indexes below get
// fixed values, and the join gives 24 tab-separated fields. Index 0 is the tree path (KT/1/1 is
// the first child of KT/1), 1 is the page key, 2 the navigation text and 12 the template; other
// tests read index 4 as the page picture, 8 as the price and 9 as the value Combo_Fu_Ust shows.
QString pageLine(const QString &id, const QString &key, const QString &text, const QString &tpl = "Standard")
{
    QStringList f(24);
    f[0] = id;
    f[1] = key;
    f[2] = text;
    f[4] = "emptydatei.gif";
    f[8] = "0.00";
    f[9] = "A";
    f[12] = tpl;
    f[14] = "0";
    // Indexes 16 to 18 hold "1", "0", "1"; iconFollowsFlagsAtOnce finds them as the text
    // "\t1\t0\t1\t" to switch the first one off.
    f[16] = "1";
    f[17] = "0";
    f[18] = "1";
    f[21] = "1";
    f[22] = "0";
    f[23] = "0";
    return f.join('\t');
}

// One produkt.kiv block record of 11 tab-separated fields, with the page key first and the HTML at
// index 3. The key ties the block to the page of that key, which is how copied blocks are told
// from their source.
QString blockLine(const QString &key, const QString &html)
{
    return key + "\t9\t\t" + html + "\t\t1\t\t\t0\t0\t0";
}

} // namespace

class EditorTest : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_dir;
    // Every message the editor raises, in the order raised, recorded by the handler that init
    // installs in place of a dialog.
    QList<MessageService::Message> m_messages;
    // The answer given to Yes/No questions; init resets it to Yes, and tests set No to see a
    // refusal. All other messages are answered Ok.
    MessageService::Answer m_answer = MessageService::Answer::Yes;

    void writeFile(const QString &rel, const QStringList &lines)
    {
        QVERIFY(DataFile::writeLines(m_dir->filePath(rel), lines));
    }
    // The two page files byte for byte, whatever they hold.
    void writePageFiles(const QByteArray &basis, const QByteArray &produkt)
    {
        // Raw bytes rather than DataFile lines, so a test can hand the editor damaged files, lone
        // CR or LF line ends and bytes no text form keeps.
        for (const auto &[name, bytes] : {std::pair{"daten/basis.kiv", basis}, std::pair{"daten/produkt.kiv", produkt}}) {
            QFile f(m_dir->filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
        }
    }
    QByteArray readFile(const QString &rel) const
    {
        return test::readBytes(m_dir->filePath(rel));
    }

    // Home (1) > Team (2), Kontakt (3), Shop (4) > Artikel (5); blocks on every page.
    void standardSite()
    {
        writeFile("variablen.kiv", {"Standard", "Shop"});
        // The header "A\t10" makes 10 the next free key, which is why the first new or copied page
        // in these tests gets key 10. The paths make Team a child of Home and Artikel a child of
        // Shop, and those two use the Shop template.
        writeFile("daten/basis.kiv", {"A\t10", pageLine("KT/1", "1", "Home<br>Start"), pageLine("KT/1/1", "2", "Team"),
                                      pageLine("KT/2", "3", "Kontakt"), pageLine("KT/3", "4", "Shop", "Shop"),
                                      pageLine("KT/3/1", "5", "Artikel", "Shop")});
        // Home has two blocks and each other page has one, matched to the pages by keys 1 to 5.
        writeFile("daten/produkt.kiv", {"A", blockLine("1", "<p>h1</p>"), blockLine("1", "<p>h2</p>"),
                                        blockLine("2", "<p>t</p>"), blockLine("3", "<p>k</p>"),
                                        blockLine("4", "<p>s</p>"), blockLine("5", "<p>a</p>")});
    }

    static QPushButton *button(QWidget *w, const QString &name) { return w->findChild<QPushButton *>(name); }
    // Names of the enabled buttons in kButtons order, so comparing the list also checks which
    // buttons are disabled.
    static QStringList enabledButtons(QWidget *w)
    {
        QStringList out;
        for (const QString &b : kButtons)
            if (button(w, b)->isEnabled())
                out << b;
        return out;
    }
    static QTreeWidgetItem *find(Form_Struktureditor &f, const QString &text)
    {
        // Exact text match over the whole tree, collapsed parts included. The first match is
        // returned, so tests click only names that are unique at that moment; the result is null
        // when nothing matches.
        const auto items = f.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
    static QString key(Form_Struktureditor &f, QTreeWidgetItem *node)
    {
        // The item's kIndexRole holds its index into BasisArray; the key comes from that record,
        // not from the item's text.
        return f.pages().BasisArray[node->data(0, PageTree::kIndexRole).toInt()].Key;
    }
    static void click(Form_Struktureditor &f, const QString &text)
    {
        QTreeWidgetItem *node = find(f, text);
        // Making an item current is what the editor reacts to: it stores the panel into the page
        // it leaves and shows the new one, which typedTextAndFilters relies on when it clicks away
        // to store.
        f.tree()->setCurrentItem(node);
    }
    // The tree as text: "Home(1)[Team(2)]" per top-level page.
    static QString shape(Form_Struktureditor &f)
    {
        // std::function lets the lambda call itself for the children. Each node is written as
        // text(key), with its children in brackets, and siblings are joined by commas in tree
        // order.
        std::function<QString(QTreeWidgetItem *)> one = [&](QTreeWidgetItem *n) {
            QString s = n->text(0) + "(" + key(f, n) + ")";
            if (n->childCount()) {
                QStringList c;
                for (int i = 0; i < n->childCount(); ++i)
                    c << one(n->child(i));
                s += "[" + c.join(",") + "]";
            }
            return s;
        };
        QStringList top;
        for (int i = 0; i < f.tree()->topLevelItemCount(); ++i)
            top << one(f.tree()->topLevelItem(i));
        return top.join(",");
    }

private slots:
    void init()
    {
        // Each test gets a fresh folder holding daten and basis and makes it the current project,
        // so no file from an earlier test is seen.
        m_dir.reset(new QTemporaryDir);
        QDir(m_dir->path()).mkpath("daten");
        QDir(m_dir->path()).mkpath("basis");
        ProjectFolder::setCurrent(ProjectFolder(m_dir->path()));
        m_messages.clear();
        m_answer = MessageService::Answer::Yes;
        // The handler records each message and answers Yes/No questions with m_answer and any
        // other message with Ok. cleanup removes it after each test.
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return m.buttons == MessageService::Buttons::YesNo ? m_answer : MessageService::Answer::Ok;
        });
    }
    void cleanup() { MessageService::setHandler({}); }

    void registeredAsMaximisedChild()
    {
        standardSite();
        QMainWindow main;
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        main.show();
        auto &reg = WindowRegistry::instance();
        reg.setMainWindow(&main, area);
        // Registering the structure windows supplies the caption and kind that are checked next.
        registerStructureWindows();
        QCOMPARE(reg.caption("Form_Struktureditor"), QStringLiteral("Seitenmanager"));
        QCOMPARE(reg.kind("Form_Struktureditor"), WindowRegistry::Kind::Child);
        reg.open("Form_Struktureditor");
        auto *f = reg.loaded<Form_Struktureditor>("Form_Struktureditor");
        QVERIFY(f);
        // The registry opens the editor as a maximised child of the MDI area.
        QVERIFY(area->subWindowList().first()->isMaximized());
        // "OK" writes and closes the window.
        QTest::mouseClick(f->findChild<QPushButton *>("Cbt_OK"), Qt::LeftButton);
        // Closing leaves the deletion to posted DeferredDelete events; delivering them now lets
        // the registry see that the window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!reg.isLoaded("Form_Struktureditor"));
        // The registry is a singleton that outlives this test, so it is emptied and its pointers
        // to the stack main window and area are cleared before those objects are destroyed.
        reg.unloadAll();
        reg.setMainWindow(nullptr, nullptr);
    }

    void headerOnlyFiles()
    {
        writeFile("daten/basis.kiv", {"A\t7"});
        writeFile("daten/produkt.kiv", {"A"});
        Form_Struktureditor f;
        QCOMPARE(f.tree()->topLevelItemCount(), 0);
        // With no pages, only Cbt_NeueSeite can act.
        QCOMPARE(enabledButtons(&f), QStringList{"Cbt_NeueSeite"});
        QVERIFY(f.Uebernehmen());
        // The save writes back the headers alone, each ended by CR LF, and the counter 7 is kept.
        QCOMPARE(readFile("daten/basis.kiv"), QByteArray("A\t7\r\n"));
        QCOMPARE(readFile("daten/produkt.kiv"), QByteArray("A\r\n"));
        QVERIFY(m_messages.isEmpty());
    }

    void missingFilesStartEmptyWithOneMessage()
    {
        Form_Struktureditor f;
        QCOMPARE(m_messages.size(), 1);
        // The single message names the missing file with a backslash path.
        QVERIFY(m_messages[0].text.contains("daten\\basis.kiv"));
        QCOMPARE(f.tree()->topLevelItemCount(), 0);
        f.Cbt_NeueSeite_Click();
        QVERIFY(f.Uebernehmen());
        // With no basis.kiv the counter starts at 0: the new page takes key 0, and the header is
        // written with counter 1.
        QVERIFY(readFile("daten/basis.kiv").startsWith("A\t1\r\nKT/1\t0\tNeue Seite\t"));
    }

    // A save cut between its renames that can be neither completed nor undone (files of
    // another user in a shared folder) is reported when the editor opens; the old basis.kiv
    // stays beside it, and the two files, which may come from different saves, are written
    // over only when the user agrees.
    void unrepairableCutSaveIsReported()
    {
        // The files describe a save stopped between its renames: basis.kiv is new and produkt.kiv
        // old, basis.kiv.vcm-alt keeps the old basis, and produkt.kiv.vcm-neu holds the new
        // produkt.
        const QString daten = m_dir->filePath("daten");
        const QByteArray basisAlt = "A\t2\r\n" + pageLine("KT/1", "1", "Alt").toLatin1() + "\r\n";
        const QByteArray basisNeu = "A\t3\r\n" + pageLine("KT/1", "1", "Neu").toLatin1() + "\r\n";
        const QByteArray produktAlt = "A\r\n" + blockLine("1", "alt").toLatin1() + "\r\n";
        writePageFiles(basisNeu, produktAlt);
        QVERIFY(DataFile::writeBytes(daten + "/basis.kiv.vcm-alt", basisAlt));
        QVERIFY(DataFile::writeBytes(daten + "/produkt.kiv.vcm-neu", "A\r\n" + blockLine("1", "neu").toLatin1() + "\r\n"));
        const uid_t other = 4242;
        // The sticky bit in 01777, together with another owner for the folder and both files, lets
        // only that owner or root rename or remove them. The editor therefore can neither finish
        // nor undo the renames.
        QVERIFY(::chmod(QFile::encodeName(daten).constData(), 01777) == 0);
        // chown needs root; without it the setup cannot be built, so the test is skipped.
        if (::chown(QFile::encodeName(daten).constData(), other, other) != 0)
            QSKIP("giving a file to another user needs root");
        for (const char *name : {"/basis.kiv", "/produkt.kiv"})
            QVERIFY(::chown(QFile::encodeName(daten + name).constData(), other, other) == 0);
        test::PlainFileAccess plain(true);
        QVERIFY(plain.ok());
        Form_Struktureditor f;
        // Opening gives two messages: the critical one about the cut save, then the report that
        // the page files are damaged.
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Critical);
        QVERIFY(m_messages[0].text.startsWith("Eine unterbrochene Speicherung von daten\\basis.kiv und "
                                              "daten\\produkt.kiv konnte weder abgeschlossen noch rückgängig "
                                              "gemacht werden!"));
        QVERIFY(m_messages[0].text.endsWith(
            "Die vorige Fassung von daten\\basis.kiv bleibt als daten\\basis.kiv.vcm-alt erhalten."));
        QVERIFY(m_messages[1].text.startsWith("Diese Seitendateien sind beschädigt"));
        // Answering No to the overwrite question makes Uebernehmen fail and leaves all three files
        // byte for byte as they were.
        m_answer = MessageService::Answer::No;
        QVERIFY(!f.Uebernehmen());
        QCOMPARE(readFile("daten/basis.kiv"), basisNeu);
        QCOMPARE(readFile("daten/produkt.kiv"), produktAlt);
        QCOMPARE(readFile("daten/basis.kiv.vcm-alt"), basisAlt);
    }

    void loadShowsFirstPageAndIndexInfo()
    {
        standardSite();
        Form_Struktureditor f;
        // The paths build the tree. The first page is active, and its navigation text shows each
        // <br> as a line break.
        QCOMPARE(shape(f), QStringLiteral("Home(1)[Team(2)],Kontakt(3),Shop(4)[Artikel(5)]"));
        QCOMPARE(f.activeIndex(), 0);
        QCOMPARE(f.findChild<QPlainTextEdit *>("Text_Fu_Navigationstext")->toPlainText(), QStringLiteral("Home\nStart"));
        // On the first page with an empty clipboard, Cbt_NachOben, Cbt_Einfuegen and
        // Cbt_UntergeordnetEinfuegen are disabled.
        QCOMPARE(enabledButtons(&f), (QStringList{"Cbt_NeueSeite", "Cbt_NeueUnterseite", "Cbt_SeiteLoeschen",
                                                  "Cbt_Ausschneiden", "Cbt_Kopieren", "Cbt_NachUnten"}));
        // Ctrl+L on the tree reports the index info as one message, which is compared here in
        // full.
        QTest::keyClick(f.tree(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Index info"));
        QCOMPARE(m_messages[0].text,
                 QStringLiteral("Version: V2.10.10\nBasisArray: 4\nIntermediateArray: 0\nNextBasisKey: 10"));
    }

    void windowRoundTripIsByteExact()
    {
        standardSite();
        const QByteArray basis = readFile("daten/basis.kiv");
        const QByteArray produkt = readFile("daten/produkt.kiv");
        Form_Struktureditor f;
        // Visiting pages shows and stores the panel. Nothing was typed, so the records stay as
        // they were read, and the save must give the bytes standardSite wrote.
        click(f, "Artikel");
        click(f, "Team");
        QVERIFY(f.Uebernehmen());
        QCOMPARE(readFile("daten/basis.kiv"), basis);
        QCOMPARE(readFile("daten/produkt.kiv"), produkt);
    }

    // The demo project's site opens, shows every page and is written back unchanged.
    void demoSiteRoundTrip()
    {
        // The demo project comes from the source folder named by VCM_TEST_SOURCE_DIR; the test is
        // skipped when it is absent.
        const QString demo = qEnvironmentVariable("VCM_TEST_SOURCE_DIR") + "/demo";
        if (!QFile::exists(demo + "/daten/basis.kiv"))
            QSKIP("no demo project");
        for (const QString &rel : {"daten/basis.kiv", "daten/produkt.kiv", "variablen.kiv"}) {
            // QFile::copy does not overwrite an existing file, so any earlier file is removed
            // first.
            QFile::remove(m_dir->filePath(rel));
            QVERIFY(QFile::copy(demo + "/" + rel, m_dir->filePath(rel)));
        }
        QDir(m_dir->path()).mkpath("basis/bilder");
        // The pictures named by the demo pages are copied so the preview can show them.
        for (const QString &rel : {"basis/logo.gif", "basis/bilder/team.jpg"})
            QVERIFY(QFile::copy(demo + "/" + rel, m_dir->filePath(rel)));
        const QByteArray basis = readFile("daten/basis.kiv");
        const QByteArray produkt = readFile("daten/produkt.kiv");
        Form_Struktureditor f;
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(f.tree()->topLevelItemCount(), 6);
        QVERIFY(f.previewPair()->previewHasPicture()); // logo.gif of the first page
        f.tree()->expandAll();
        // Every item becomes current once, so every page is shown and stored before the save.
        for (QTreeWidgetItemIterator it(f.tree()); *it; ++it)
            f.tree()->setCurrentItem(*it);
        QVERIFY(f.Uebernehmen());
        QCOMPARE(readFile("daten/basis.kiv"), basis);
        QCOMPARE(readFile("daten/produkt.kiv"), produkt);
    }

    void copyPasteGivesNewKeys()
    {
        standardSite();
        Form_Struktureditor f;
        click(f, "Home");
        // Copying leaves the tree as it is; the paste puts the copied subtree after the current
        // page, Kontakt.
        f.Cbt_Kopieren_Click();
        click(f, "Kontakt");
        f.Cbt_Einfuegen_Click();
        // The copies take fresh keys from the counter, 10 for Home and 11 for Team, so the counter
        // ends at 12. The pasted top page becomes current.
        QCOMPARE(shape(f), QStringLiteral("Home(1)[Team(2)],Kontakt(3),Home(10)[Team(11)],Shop(4)[Artikel(5)]"));
        QCOMPARE(f.pages().NextBasisKey, 12);
        QCOMPARE(f.tree()->currentItem()->text(0), QStringLiteral("Home"));
        QCOMPARE(key(f, f.tree()->currentItem()), QStringLiteral("10"));
        // The copy's blocks carry the copy's key; the source keeps its own.
        const BasisRecord &copy = f.pages().BasisArray[f.activeIndex()];
        QCOMPARE(copy.Content.size(), 2);
        QCOMPARE(copy.Content[1].Key, QStringLiteral("10"));
        QCOMPARE(f.pages().BasisArray[0].Content[0].Key, QStringLiteral("1"));
        // A copy is not a cut, so intermediateCut is false.
        QVERIFY(!f.intermediateCut());
    }

    void cutPasteKeepsKeyThenCopies()
    {
        standardSite();
        Form_Struktureditor f;
        click(f, "Shop");
        // The cut takes Shop and its child out of the tree at once.
        f.Cbt_Ausschneiden_Click();
        QCOMPARE(shape(f), QStringLiteral("Home(1)[Team(2)],Kontakt(3)"));
        click(f, "Home");
        // Pasted after Home, the cut subtree keeps its keys 4 and 5.
        f.Cbt_Einfuegen_Click();
        QCOMPARE(shape(f), QStringLiteral("Home(1)[Team(2)],Shop(4)[Artikel(5)],Kontakt(3)"));
        // Pasting the same clipboard again gives a copy with the new keys 10 and 11, placed after
        // the current Shop(4).
        f.Cbt_Einfuegen_Click();
        QCOMPARE(shape(f),
                 QStringLiteral("Home(1)[Team(2)],Shop(4)[Artikel(5)],Shop(10)[Artikel(11)],Kontakt(3)"));
    }

    void cutOnlyPage()
    {
        // A single page with key 4 and counter 5.
        writeFile("daten/basis.kiv", {"A\t5", pageLine("KT/1", "4", "Einzig")});
        writeFile("daten/produkt.kiv", {"A"});
        Form_Struktureditor f;
        f.Cbt_Ausschneiden_Click();
        QCOMPARE(f.tree()->topLevelItemCount(), 0);
        // With the tree empty, only a new page or the paste can act.
        QCOMPARE(enabledButtons(&f), (QStringList{"Cbt_NeueSeite", "Cbt_Einfuegen"}));
        f.Cbt_Einfuegen_Click();
        // The paste brings back key 4 and makes the page current, at BasisArray index 0.
        QCOMPARE(shape(f), QStringLiteral("Einzig(4)"));
        QCOMPARE(f.tree()->currentItem(), f.tree()->topLevelItem(0));
        QCOMPARE(f.activeIndex(), 0);
    }

    void copyThenDeleteChildStillPastesBoth()
    {
        standardSite();
        // standardSite supplies variablen.kiv and produkt.kiv; basis.kiv is replaced by Home with
        // the two children A and B.
        writeFile("daten/basis.kiv", {"A\t10", pageLine("KT/1", "1", "Home"), pageLine("KT/1/1", "2", "A"),
                                      pageLine("KT/1/2", "3", "B")});
        Form_Struktureditor f;
        click(f, "Home");
        // The copy is taken while B still exists.
        f.Cbt_Kopieren_Click();
        click(f, "B");
        f.Cbt_SeiteLoeschen_Click();
        QVERIFY(m_messages.isEmpty()); // no children: no question
        click(f, "Home");
        // Pasted as a child of Home, the copy goes after A and still holds B, because the
        // clipboard keeps what was copied rather than following the tree. Keys 10, 11 and 12 are
        // handed out in tree order.
        f.Cbt_UntergeordnetEinfuegen_Click();
        QCOMPARE(shape(f), QStringLiteral("Home(1)[A(2),Home(10)[A(11),B(12)]]"));
    }

    void deleteAsksWithNoAsDefault()
    {
        standardSite();
        Form_Struktureditor f;
        click(f, "Home");
        m_answer = MessageService::Answer::No;
        // Home has a child, so deleting asks first. No, which is the default answer, leaves the
        // tree unchanged.
        f.Cbt_SeiteLoeschen_Click();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Seite löschen"));
        QCOMPARE(m_messages[0].text, QStringLiteral("Seite mit allen untergeordneten Seiten löschen?"));
        QCOMPARE(m_messages[0].defaultAnswer, MessageService::Answer::No);
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Exclamation);
        QCOMPARE(shape(f), QStringLiteral("Home(1)[Team(2)],Kontakt(3),Shop(4)[Artikel(5)]"));
        m_answer = MessageService::Answer::Yes;
        f.Cbt_SeiteLoeschen_Click();
        // Yes removes Home together with Team, and the next page, Kontakt, becomes current.
        QCOMPARE(shape(f), QStringLiteral("Kontakt(3),Shop(4)[Artikel(5)]"));
        QCOMPARE(f.tree()->currentItem()->text(0), QStringLiteral("Kontakt"));
    }

    void moveUpAndDownKeepClipboard()
    {
        standardSite();
        Form_Struktureditor f;
        click(f, "Team");
        // Cutting Team leaves Home without children, so the moves act on three top-level pages.
        f.Cbt_Ausschneiden_Click();
        click(f, "Kontakt");
        QVERIFY(button(&f, "Cbt_NachOben")->isEnabled());
        f.Cbt_NachOben_Click();
        QCOMPARE(shape(f), QStringLiteral("Kontakt(3),Home(1),Shop(4)[Artikel(5)]"));
        QCOMPARE(f.tree()->currentItem()->text(0), QStringLiteral("Kontakt"));
        QCOMPARE(key(f, f.activeNode()), QStringLiteral("3"));
        // At the top, Cbt_NachOben is disabled.
        QVERIFY(!button(&f, "Cbt_NachOben")->isEnabled());
        f.Cbt_NachUnten_Click();
        // Two moves down bring Kontakt to the end, where Cbt_NachUnten is disabled. Moves hand out
        // no keys, so the counter stays 10.
        f.Cbt_NachUnten_Click();
        QCOMPARE(shape(f), QStringLiteral("Home(1),Shop(4)[Artikel(5)],Kontakt(3)"));
        QVERIFY(!button(&f, "Cbt_NachUnten")->isEnabled());
        QCOMPARE(f.pages().NextBasisKey, 10);
        // The cut survives the moves.
        QVERIFY(f.intermediateCut());
        f.Cbt_Einfuegen_Click();
        // The paste puts Team, with its key 2, after the current Kontakt.
        QCOMPARE(shape(f), QStringLiteral("Home(1),Shop(4)[Artikel(5)],Kontakt(3),Team(2)"));
    }

    void newPagesTakeKeysAndTemplate()
    {
        standardSite();
        Form_Struktureditor f;
        click(f, "Shop");
        // The new subpage goes last under Shop, takes key 10 and takes the Shop template of the
        // page it was made under.
        f.Cbt_NeueUnterseite_Click();
        QCOMPARE(shape(f), QStringLiteral("Home(1)[Team(2)],Kontakt(3),Shop(4)[Artikel(5),Neue Seite(10)]"));
        QCOMPARE(f.pages().BasisArray[f.activeIndex()].Template, QStringLiteral("Shop"));
        auto *nav = f.findChild<QPlainTextEdit *>("Text_Fu_Navigationstext");
        // The navigation text is selected, so typing replaces it.
        QCOMPARE(nav->textCursor().selectedText(), QStringLiteral("Neue Seite"));
        // Three pages made and deleted before writing leave the counter three higher.
        f.Cbt_SeiteLoeschen_Click();
        f.Cbt_NeueSeite_Click();
        f.Cbt_SeiteLoeschen_Click();
        f.Cbt_NeueSeite_Click();
        f.Cbt_SeiteLoeschen_Click();
        QVERIFY(f.Uebernehmen());
        // Keys 10, 11 and 12 were handed out and none is given back on delete, so the header
        // counter is 13.
        QVERIFY(readFile("daten/basis.kiv").startsWith("A\t13\r\n"));
    }

    void collapseMakesCollapsedNodeCurrent()
    {
        standardSite();
        Form_Struktureditor f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        click(f, "Artikel");
        // Making Artikel current expanded Shop.
        QVERIFY(find(f, "Shop")->isExpanded());
        f.tree()->collapseItem(find(f, "Shop"));
        // Collapsing Shop hides the current Artikel, so the collapsed node, Shop, becomes active.
        QCOMPARE(f.activeNode()->text(0), QStringLiteral("Shop"));
    }

    // ---- dragging

    void drag_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("dx");      // offset right of the target row's start; -1: below the last row
        // mode is the drop mode the tree must report over the target, and dragIcon must then be
        // mode + 1.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("result");
        // Team is cut before each drag, so every tree starts without it, and a refused drop leaves
        // this shape.
        const QString unchanged = "Home(1),Kontakt(3),Shop(4)[Artikel(5)]";
        // Onto the dragged page itself or onto its descendant, the mode is 0 and nothing moves.
        QTest::newRow("onto itself") << "Shop" << "Shop" << 30 << 0 << unchanged;
        QTest::newRow("onto descendant") << "Shop" << "Artikel" << 30 << 0 << unchanged;
        QTest::newRow("empty space") << "Kontakt" << "" << -1 << 0 << unchanged;
        // In these rows a point near a row's left edge (dx 2 or 5) gives mode 1 and places the
        // page after the target. Further right over Home (dx 25), the mode is 2 and the page
        // becomes Home's child.
        QTest::newRow("after") << "Shop" << "Home" << 5 << 1 << "Home(1),Shop(4)[Artikel(5)],Kontakt(3)";
        QTest::newRow("child") << "Kontakt" << "Home" << 25 << 2 << "Home(1)[Kontakt(3)],Shop(4)[Artikel(5)]";
        // After Artikel means inside Shop, following its child, not at top level.
        QTest::newRow("after a child") << "Home" << "Artikel" << 2 << 1 << "Kontakt(3),Shop(4)[Artikel(5),Home(1)]";
    }
    void drag()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(int, dx);
        QFETCH(int, mode);
        QFETCH(QString, result);
        standardSite();
        Form_Struktureditor f;
        // A fixed size keeps all rows, and empty space below them, inside the viewport.
        f.resize(1000, 700);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        click(f, "Team");
        f.Cbt_Ausschneiden_Click(); // a cut held by the user survives the drop
        // Expanding makes Artikel's row visible, so it can be a target.
        f.tree()->expandAll();
        QWidget *vp = f.tree()->viewport();
        const QRect src = f.tree()->visualItemRect(find(f, source));
        QPoint to;
        if (dx < 0) {
            // Three pixels above the viewport's bottom edge, in the empty space below the rows.
            to = QPoint(40, vp->height() - 3);
        } else {
            const QRect t = f.tree()->visualItemRect(find(f, target));
            to = QPoint(t.left() + dx, t.center().y());
        }
        // The press alone starts nothing; the move of 12 pixels with the left button held starts
        // the drag. The move event is built by hand so that it carries that held button.
        QTest::mousePress(vp, Qt::LeftButton, {}, src.center());
        QMouseEvent move(QEvent::MouseMove, QPointF(src.center() + QPoint(0, 12)),
                         vp->mapToGlobal(QPointF(src.center())), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        // Starting the drag also makes the dragged page active.
        QVERIFY(f.tree()->Dragging);
        QCOMPARE(f.activeNode(), find(f, source));
        QMouseEvent over(QEvent::MouseMove, QPointF(to), vp->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &over);
        QCOMPARE(f.tree()->DropMode, mode);
        // Mode and icon are checked while hovering, before the drop.
        QCOMPARE(f.tree()->dragIcon(), mode + 1);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
        // The release ends the drag, stops the hover timer and restores the cursor.
        QVERIFY(!f.tree()->Dragging);
        QVERIFY(!f.tree()->TimerDrag()->isActive());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(shape(f), result);
        // After the drop the moved page stays active. Moving hands out no keys, so the counter
        // stays 10.
        QCOMPARE(f.activeNode(), find(f, source));
        QCOMPARE(f.pages().NextBasisKey, 10);
        // The user's cut is still there: Team comes back with its own key.
        QVERIFY(f.intermediateCut());
        f.Cbt_Einfuegen_Click();
        QVERIFY(shape(f).contains("Team(2)"));
    }

    void dragEndsOutsideAndOnEscape()
    {
        standardSite();
        Form_Struktureditor f;
        f.resize(1000, 700);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QWidget *vp = f.tree()->viewport();
        const QPoint p = f.tree()->visualItemRect(find(f, "Kontakt")).center();
        auto startDrag = [&] {
            QTest::mousePress(vp, Qt::LeftButton, {}, p);
            QMouseEvent move(QEvent::MouseMove, QPointF(p + QPoint(0, 15)), vp->mapToGlobal(QPointF(p)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &move);
            QVERIFY(f.tree()->Dragging);
        };
        const QString before = shape(f);
        startDrag();
        // A release outside the viewport ends the drag without a drop and leaves no drop
        // highlight.
        const QPoint outside(vp->width() + 50, p.y());
        QTest::mouseRelease(vp, Qt::LeftButton, {}, outside);
        QVERIFY(!f.tree()->Dragging);
        QVERIFY(!f.tree()->dropHighlight());
        QCOMPARE(shape(f), before);
        startDrag();
        // Escape also ends a drag, with the same cleanup as a release.
        QTest::keyClick(f.tree(), Qt::Key_Escape);
        QVERIFY(!f.tree()->Dragging);
        QVERIFY(!f.tree()->TimerDrag()->isActive());
        QVERIFY(!QApplication::overrideCursor());
        // A press and release without moving starts no drag.
        QTest::mouseClick(vp, Qt::LeftButton, {}, p);
        QVERIFY(!f.tree()->Dragging);
        // The click still makes Kontakt active.
        QCOMPARE(f.activeNode(), find(f, "Kontakt"));
    }

    void hoverExpands()
    {
        standardSite();
        Form_Struktureditor f;
        f.resize(1000, 700);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.tree()->collapseAll();
        // A 20 ms hover timer keeps the test short.
        f.tree()->TimerDrag()->setInterval(20);
        QWidget *vp = f.tree()->viewport();
        const QPoint p = f.tree()->visualItemRect(find(f, "Kontakt")).center();
        const QRect home = f.tree()->visualItemRect(find(f, "Home"));
        QTest::mousePress(vp, Qt::LeftButton, {}, p);
        for (QPoint at : {p + QPoint(0, 15), QPoint(home.left() + 5, home.center().y())}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), vp->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &move);
        }
        // Hovering Home during the drag does not expand it at once, only when the timer fires,
        // which QTRY_VERIFY waits for.
        QVERIFY(!find(f, "Home")->isExpanded());
        QTRY_VERIFY(find(f, "Home")->isExpanded());
        // No release follows, so the drag is ended by hand.
        f.tree()->endDrag();
    }

    void rightClickOpensPopup()
    {
        standardSite();
        Form_Struktureditor f;
        f.resize(1000, 700);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QMenu menu;
        menu.addAction("Neue Seite");
        // The menu is registered as the shared popup that a right click on the tree opens.
        ShellServices::setPopupOptionen(&menu);
        int shown = 0;
        // Closing through a queued call lets the menu's own event loop return, so the click does
        // not block; shown counts the openings.
        connect(&menu, &QMenu::aboutToShow, [&] {
            ++shown;
            QTimer::singleShot(0, &menu, &QMenu::close);
        });
        click(f, "Kontakt");
        QWidget *vp = f.tree()->viewport();
        // A right click below the last row opens the menu but leaves the active page as it was.
        QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(40, vp->height() - 3));
        QCOMPARE(shown, 1);
        QCOMPARE(f.activeNode(), find(f, "Kontakt"));
        // A right click on a row makes that page active before the menu opens.
        QTest::mouseClick(vp, Qt::RightButton, {}, f.tree()->visualItemRect(find(f, "Shop")).center());
        QCOMPARE(shown, 2);
        QCOMPARE(f.activeNode(), find(f, "Shop"));
        // The menu belongs to this test, so it is unregistered before it is destroyed.
        ShellServices::setPopupOptionen(nullptr);
    }

    // ---- property panel

    void iconFollowsFlagsAtOnce()
    {
        // Replacing "\t1\t0\t1\t" switches the flag at index 16 from "1" to "0", which gives the
        // icon 13 that the hidden row of the icon rules expects.
        writeFile("daten/basis.kiv", {"A\t5", QString(pageLine("KT/1", "1", "Versteckt")).replace("\t1\t0\t1\t", "\t0\t0\t1\t")});
        writeFile("daten/produkt.kiv", {"A"});
        Form_Struktureditor f;
        QTreeWidgetItem *n = f.tree()->topLevelItem(0);
        QCOMPARE(n->data(0, PageTree::kIconRole).toInt(), 13);
        f.show();
        // A click on the box changes the record and the icon at once, without leaving the page.
        QTest::mouseClick(f.findChild<QCheckBox *>("Check_Fu_Hauptnavigation"), Qt::LeftButton);
        QCOMPARE(n->data(0, PageTree::kIconRole).toInt(), 1);
        QCOMPARE(f.pages().BasisArray[0].ShowNavi1, QStringLiteral("1"));
        // "007" is stored as "7" and the icon becomes 2, while the box keeps the three characters
        // as typed.
        f.findChild<QLineEdit *>("Text_Fu_Level")->setText("007");
        QCOMPARE(n->data(0, PageTree::kIconRole).toInt(), 2);
        QCOMPARE(f.pages().BasisArray[0].Level, QStringLiteral("7"));
        QCOMPARE(f.findChild<QLineEdit *>("Text_Fu_Level")->text(), QStringLiteral("007"));
    }

    void typedTextAndFilters()
    {
        standardSite();
        Form_Struktureditor f;
        f.show();
        auto *nav = f.findChild<QPlainTextEdit *>("Text_Fu_Navigationstext");
        nav->clear();
        QTest::keyClicks(nav, "Eins");
        QTest::keyClick(nav, Qt::Key_Return);
        QTest::keyClicks(nav, "Zwei");
        // After Return, the first line alone, "Eins", labels the node.
        QCOMPARE(f.activeNode()->text(0), QStringLiteral("Eins"));
        nav->moveCursor(QTextCursor::Start);
        // A break at the start makes the first line empty, so the label is empty and the stored
        // text begins with <br>.
        QTest::keyClick(nav, Qt::Key_Return);
        QCOMPARE(f.activeNode()->text(0), QString());

        auto *price = f.findChild<QLineEdit *>("Text_Fu_Preis");
        price->clear();
        // Typed keys pass the same filter as in the price rule: "12.5,x" becomes "12,5".
        QTest::keyClicks(price, "12.5,x");
        QCOMPARE(price->text(), QStringLiteral("12,5"));
        auto *level = f.findChild<QLineEdit *>("Text_Fu_Level");
        level->clear();
        QTest::keyClicks(level, "a1b");
        QCOMPARE(level->text(), QStringLiteral("1"));
        auto *von = f.findChild<QLineEdit *>("Text_Fu_Von");
        // The x between date and time is refused, and the other characters pass.
        QTest::keyClicks(von, "01.02.2024 x10:00");
        QCOMPARE(von->text(), QStringLiteral("01.02.2024 10:00"));
        // A paste obeys the same filter.
        level->clear();
        level->insert("x9y");
        // insert() is not a user edit, so textEdited is emitted by hand to run the filter that a
        // paste runs.
        emit level->textEdited(level->text());
        QCOMPARE(level->text(), QStringLiteral("9"));
        // A real paste from the clipboard, with the line break a copied cell brings.
        QApplication::clipboard()->setText("2024-01-02\r\n");
        von->clear();
        von->paste();
        // The dashes and the CR LF are dropped from the pasted date, leaving "20240102".
        QCOMPARE(von->text(), QStringLiteral("20240102"));
        price->clear();
        QApplication::clipboard()->setText("1.2.3 EUR");
        price->paste();
        // Only the first point survives, as a comma, and " EUR" is dropped.
        QCOMPARE(price->text(), QStringLiteral("1,23"));
        // This resets the box so that the stored price checked at the end is 12.5.
        price->setText("12,5");
        // At most 3 characters in Level and 19 in von and bis, typed or pasted.
        level->clear();
        QTest::keyClicks(level, "1234");
        QCOMPARE(level->text(), QStringLiteral("123"));
        QApplication::clipboard()->setText("01.02.2024 10:00:00 Uhr");
        von->clear();
        von->paste();
        // "01.02.2024 10:00:00" is exactly 19 characters, so " Uhr" is cut off and a further typed
        // "1" is refused.
        QCOMPARE(von->text(), QStringLiteral("01.02.2024 10:00:00"));
        QTest::keyClicks(von, "1");
        QCOMPARE(von->text(), QStringLiteral("01.02.2024 10:00:00"));
        von->setText("01.02.2024 10:00");

        // Moving to Kontakt stores the panel into Home.
        click(f, "Kontakt");
        const BasisRecord &home = f.pages().BasisArray[0];
        // Three lines, the first one empty, are stored with <br> between them.
        QCOMPARE(home.Text, QStringLiteral("<br>Eins<br>Zwei"));
        QCOMPARE(home.Price, QStringLiteral("12.5"));
        QCOMPARE(home.Time1, QStringLiteral("01.02.2024 10:00"));
    }

    // The filtered boxes refuse characters, not keys: Tab still moves on to the next box.
    void filteredBoxesLetTabThrough()
    {
        standardSite();
        Form_Struktureditor f;
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        for (const char *name : {"Text_Fu_Preis", "Text_Fu_Level", "Text_Fu_Von", "Text_Fu_Bis"}) {
            auto *box = f.findChild<QLineEdit *>(name);
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            const QString before = box->text();
            QTest::keyClick(box, Qt::Key_Tab);
            QVERIFY2(!box->hasFocus(), name);
            // Tab moves the focus away and adds nothing to the box.
            QCOMPARE(box->text(), before);
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            // Shift+Tab leaves the box as well.
            QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(!box->hasFocus(), name);
        }
        auto *nav = f.findChild<QPlainTextEdit *>("Text_Fu_Navigationstext");
        nav->setFocus();
        QTRY_VERIFY(nav->hasFocus());
        // Tab also leaves the plain-text box instead of being inserted into its text.
        QTest::keyClick(nav, Qt::Key_Tab);
        QVERIFY(!nav->hasFocus());
        QCOMPARE(nav->toPlainText(), QStringLiteral("Home\nStart"));
    }

    // The link / syntax box stores what is typed: the design list offers entries but does
    // not complete a typed beginning into one of them.
    void syntaxStoresWhatIsTyped()
    {
        standardSite();
        Form_Struktureditor f;
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto *syntax = f.findChild<QComboBox *>("Combo_Fu_Syntax");
        syntax->lineEdit()->setFocus();
        QTRY_VERIFY(syntax->lineEdit()->hasFocus());
        // For each prefix, the combo keeps exactly what was typed, and the record follows each
        // keystroke.
        for (const QString &typed : {QStringLiteral("a"), QStringLiteral("gal"), QStringLiteral("log")}) {
            syntax->lineEdit()->clear();
            QTest::keyClicks(syntax->lineEdit(), typed);
            QCOMPARE(syntax->currentText(), typed);
            QCOMPARE(f.pages().BasisArray[0].Syntax, typed);
        }
        // After "log", the page's icon is 5.
        QCOMPARE(f.activeNode()->data(0, PageTree::kIconRole).toInt(), 5);
        // Enter keeps the letter case typed, also when a keyword differs in case only.
        syntax->lineEdit()->clear();
        QTest::keyClicks(syntax->lineEdit(), "Kontakt");
        // Return keeps "Kontakt" as typed rather than taking a list entry that differs only in
        // case.
        QTest::keyClick(syntax->lineEdit(), Qt::Key_Return);
        QCOMPARE(syntax->currentText(), QStringLiteral("Kontakt"));
        QCOMPARE(f.pages().BasisArray[0].Syntax, QStringLiteral("Kontakt"));
    }

    // Looking at pages never changes them, even values the lists do not know.
    void showingKeepsRecords()
    {
        writeFile("variablen.kiv", {"Standard"});
        // The template "standard" differs in case from the only list entry, "Standard". The Ust
        // value "X" is not a list entry, and the picture does not exist.
        QStringList odd = pageLine("KT/2", "2", "Seltsam", "standard").split('\t');
        odd[9] = "X";
        odd[4] = "alt\\fehlt.gif";
        odd[8] = "3.50";
        // Values the boxes would refuse if typed, as older files hold them from a paste.
        QStringList pasted = pageLine("KT/3", "3", "Eingefuegt").split('\t');
        pasted[8] = "-5.00";
        pasted[14] = "1000a";
        pasted[19] = "ab 01.01.2024 bis Ende Mai";
        pasted[20] = "31.12.2024 - 18 Uhr";
        writeFile("daten/basis.kiv", {"A\t5", pageLine("KT/1", "1", "Normal"), odd.join('\t'), pasted.join('\t')});
        writeFile("daten/produkt.kiv", {"A"});
        const QByteArray basis = readFile("daten/basis.kiv");
        Form_Struktureditor f;
        // A copy of the records as read, to compare with after the pages have been shown.
        const QList<BasisRecord> records = f.pages().BasisArray;
        click(f, "Eingefuegt");
        click(f, "Seltsam");
        // The combo shows "X" although its list does not hold it.
        QCOMPARE(f.findChild<QComboBox *>("Combo_Fu_Ust")->currentText(), QStringLiteral("X"));
        // The price is shown with a comma.
        QCOMPARE(f.findChild<QLineEdit *>("Text_Fu_Preis")->text(), QStringLiteral("3,50"));
        // A missing picture is listed with "fehlt: " before its path.
        QCOMPARE(f.previewPair()->fileList()->currentText(), QStringLiteral("fehlt: alt\\fehlt.gif"));
        click(f, "Normal");
        click(f, "Seltsam");
        // After showing and leaving each page, every record is as read, including the values the
        // boxes would refuse if they were typed.
        QCOMPARE(f.pages().BasisArray, records);
        // The odd page's icon is 1.
        QCOMPARE(f.tree()->topLevelItem(1)->data(0, PageTree::kIconRole).toInt(), 1);
        QVERIFY(f.Uebernehmen());
        // The save writes the bytes the file held.
        QCOMPARE(readFile("daten/basis.kiv"), basis);
    }

    // The page picture chosen with the mouse in the open lists, as a user does: the lists show
    // it, the preview fits it, and "OK" stores it for the page.
    void previewChosenWithTheMouse()
    {
        // A 200×100 picture in basis/bilder and a 50×40 one in basis itself.
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QDir(m_dir->path()).mkpath("basis/bilder");
        QVERIFY(img.save(m_dir->filePath("basis/bilder/logo.png")));
        QVERIFY(img.copy(0, 0, 50, 40).save(m_dir->filePath("basis/klein.png")));
        standardSite();
        Form_Struktureditor f;
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Dateiauswahlpaar *pair = f.previewPair();
        QCOMPARE(pair->folderList()->currentText(), QStringLiteral("Hauptverzeichnis"));
        // The preview starts at 98×58.
        QCOMPARE(pair->preview()->size(), QSize(98, 58));

        test::chooseEntry(pair->fileList(), "klein.png");
        QCOMPARE(pair->fileList()->currentText(), QStringLiteral("klein.png"));
        // The small picture fits, so it is shown at its own size.
        QCOMPARE(pair->preview()->size(), QSize(50, 40));
        test::chooseEntry(pair->folderList(), "bilder");
        // Choosing a folder resets the file choice to "kein".
        QCOMPARE(pair->fileList()->currentText(), QStringLiteral("kein"));
        test::chooseEntry(pair->fileList(), "logo.png");
        QCOMPARE(pair->folderList()->currentText(), QStringLiteral("bilder"));
        QCOMPARE(pair->fileList()->currentText(), QStringLiteral("logo.png"));
        // 200×100 is scaled to the 98-pixel width, keeping its 2:1 ratio, which gives 98×49.
        QCOMPARE(pair->preview()->size(), QSize(98, 49));

        QTest::mouseClick(f.findChild<QPushButton *>("Cbt_OK"), Qt::LeftButton);
        // OK saves and closes the window.
        QVERIFY(!f.isVisible());
        const QStringList home = Cp1252::decode(readFile("daten/basis.kiv")).split("\r\n").value(1).split('\t');
        QCOMPARE(home.value(2), QStringLiteral("Home<br>Start"));
        // The picture is stored relative to basis, with a backslash.
        QCOMPARE(home.value(4), QStringLiteral("bilder\\logo.png"));
    }

    void tabSwitchStoresPanel()
    {
        standardSite();
        Form_Struktureditor f;
        f.findChild<QLineEdit *>("Text_Fu_Seitenbezeichnung")->setText("Geändert");
        auto *tabs = f.findChild<QTabBar *>("TabStrip");
        tabs->setCurrentIndex(1);
        // Switching to tab 1 stores the panel, so the new name is in the record without a page
        // change.
        QCOMPARE(f.pages().BasisArray[0].Name, QStringLiteral("Geändert"));
        QVERIFY(f.findChild<QWidget *>("Frame_Seiteninhalt")->isVisibleTo(&f));
        const QList<BasisRecord> records = f.pages().BasisArray;
        tabs->setCurrentIndex(0);
        // Switching back stores again and changes nothing.
        QCOMPARE(f.pages().BasisArray, records);
    }

    // Values longer than a line edit holds by default are shown whole and written back as
    // they were, on both tabs.
    void longValuesSurviveShowingAndSaving()
    {
        // 40000 characters exceed 32767, the default maxLength of QLineEdit, so a box left at its
        // defaults would cut these values.
        const QString big(40000, QLatin1Char('w'));
        QStringList page = pageLine("KT/1", "1", "Home").split('\t');
        page[7] = "N" + big;
        page[13] = "H" + big;
        // "12345" is longer than the 3 characters the level box takes when typed.
        page[14] = "12345";
        page[15] = "S" + big;
        page[19] = "V" + big;
        QStringList block = blockLine("1", "<p>h</p>").split('\t');
        block[6] = "T" + big;
        block[7] = "L" + big;
        writeFile("variablen.kiv", {"Standard"});
        writeFile("daten/basis.kiv", {"A\t2", page.join('\t')});
        writeFile("daten/produkt.kiv", {"A", block.join('\t')});
        const QByteArray basis = readFile("daten/basis.kiv");
        const QByteArray produkt = readFile("daten/produkt.kiv");

        Form_Struktureditor f;
        f.show();
        auto *tabs = f.findChild<QTabBar *>("TabStrip");
        // Both tabs are shown once, then the Übernehmen button saves.
        tabs->setCurrentIndex(1);
        tabs->setCurrentIndex(0);
        QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("Cbt_Übernehmen")), Qt::LeftButton);
        QCOMPARE(readFile("daten/basis.kiv"), basis);
        QCOMPARE(readFile("daten/produkt.kiv"), produkt);
    }

    // A page file that is no page file is reported once and written over only when the user
    // agrees to it.
    void damagedFileIsKeptUnlessTheUserAgrees()
    {
        writeFile("variablen.kiv", {"Standard"});
        // 64 KiB of random bytes from a fixed seed, so every run writes the same noise.
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        QRandomGenerator rng(7);
        for (char &c : noise)
            c = char(rng.bounded(256));
        {
            QFile b(m_dir->filePath("daten/basis.kiv"));
            QVERIFY(b.open(QIODevice::WriteOnly));
            b.write(noise);
        }
        writeFile("daten/produkt.kiv", {"A"});

        Form_Struktureditor f;
        f.show();
        // Opening reports the damage once, as a critical message naming the file.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Critical);
        QCOMPARE(m_messages[0].title, QStringLiteral("Seitenmanager"));
        QVERIFY(m_messages[0].text.contains("daten\\basis.kiv"));

        m_answer = MessageService::Answer::No;
        // OK asks before writing over the file. No, the default, keeps the window open and the
        // file untouched.
        QTest::mouseClick(f.findChild<QPushButton *>("Cbt_OK"), Qt::LeftButton);
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages[1].buttons, MessageService::Buttons::YesNo);
        QCOMPARE(m_messages[1].defaultAnswer, MessageService::Answer::No);
        QVERIFY(f.isVisible());
        QCOMPARE(readFile("daten/basis.kiv"), noise);

        m_answer = MessageService::Answer::Yes;
        // Agreeing lets the save write a new file, which starts with its header.
        QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("Cbt_Übernehmen")), Qt::LeftButton);
        QCOMPARE(m_messages.size(), 3);
        QVERIFY(readFile("daten/basis.kiv").startsWith("A\t"));
        // Agreed once: the next save asks no more.
        QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("Cbt_Übernehmen")), Qt::LeftButton);
        QCOMPARE(m_messages.size(), 3);
    }

    // Through the window as well, a second opening and saving writes what the first wrote,
    // also when showing the first page stores values the panel puts in its own form.
    void savingAgainThroughTheWindowChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("basis");
        QTest::addColumn<QByteArray>("produkt");
        // A first page whose text holds a lone CR and a LF, with a template that differs from
        // "Standard" in case, an empty index 14, "2" at index 16 and a price with a comma.
        QStringList odd = pageLine("KT/1", "4", "Ho\rme\nx").split('\t');
        odd[12] = "standard"; // differs from the list in case only
        odd[14] = "";
        odd[16] = "2";
        odd[8] = "1,5";
        const QByteArray p1 = odd.join('\t').toLatin1();
        // A second page with the same key 4.
        const QByteArray p2 = pageLine("KT/2", "4", "Zwei").toLatin1();
        // The other rows hold a 0xff byte with LF lines, pages with no header line, and, as the
        // row name says, a header key beyond 32 bits followed by empty lines.
        QTest::newRow("ff 0a 0a 0a") << QByteArray("\xff\n\n\n") << QByteArray("\xff\n\n\n");
        QTest::newRow("odd first page, duplicate key")
            << "A\t2\r\n" + p1 + "\r\n" + p2 + "\r\n" << QByteArray("A\r\n4\t9\t\t<p>a\nb</p>\r\n");
        QTest::newRow("no line 1, lf only") << p1 + "\n" + p2 << QByteArray("4\t\tb.gif\tx\t\t2\n");
        QTest::newRow("key beyond 32 bits, empty keys") << QByteArray("\t11222022224\n\n\n") << QByteArray();
    }
    void savingAgainThroughTheWindowChangesNothing()
    {
        QFETCH(QByteArray, basis);
        QFETCH(QByteArray, produkt);
        writeFile("variablen.kiv", {"Standard", "Shop"});
        writePageFiles(basis, produkt);
        QByteArray once[2];
        // The first save may convert what it read; the second opening must read that result back
        // and write it again byte for byte.
        for (int pass = 0; pass < 2; ++pass) {
            Form_Struktureditor f;
            QVERIFY(f.Uebernehmen());
            const QByteArray b = readFile("daten/basis.kiv");
            const QByteArray p = readFile("daten/produkt.kiv");
            if (pass == 0) {
                once[0] = b;
                once[1] = p;
            } else {
                QCOMPARE(b, once[0]);
                QCOMPARE(p, once[1]);
            }
        }
    }

    // A page file is read whatever ends its lines; one whose lines cannot be told apart is
    // reported and kept unless the user agrees.
    void lineEndsThroughTheWindow_data()
    {
        QTest::addColumn<QByteArray>("basis");
        QTest::addColumn<QByteArray>("produkt");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QByteArray>("basisOut"); // empty: the file stays as it was
        const QByteArray p1 = pageLine("KT/1", "1", "Home").toLatin1();
        const QByteArray p2 = pageLine("KT/1/1", "2", "Team").toLatin1();
        const QByteArray p3 = pageLine("KT/2", "3", "Kontakt").toLatin1();
        const QByteArray b1 = blockLine("1", "<p>h</p>").toLatin1();
        const QByteArray b2 = blockLine("2", "<p>t</p>").toLatin1();
        // Each readable case is written back with CR LF after every line, and the counter 14 is
        // kept.
        const QByteArray written = "A\t14\r\n" + p1 + "\r\n" + p2 + "\r\n" + p3 + "\r\n";
        // A lone CR ends every line.
        QTest::newRow("cr only") << QByteArray("A\t14\r" + p1 + "\r" + p2 + "\r" + p3 + "\r")
                                 << QByteArray("A\r" + b1 + "\r" + b2 + "\r") << "Home(1)[Team(2)],Kontakt(3)" << written;
        // A single LF among CR LF ends.
        QTest::newRow("a page line ends in lf") << QByteArray("A\t14\r\n" + p1 + "\r\n" + p2 + "\n" + p3 + "\r\n")
                                                << QByteArray("A\r\n" + b1 + "\r\n" + b2 + "\r\n")
                                                << "Home(1)[Team(2)],Kontakt(3)" << written;
        // The header ends in CR and the page line after it in CR LF with only three fields. The
        // file is reported damaged, the tree stays empty, and nothing is written.
        QTest::newRow("line 1 runs into a short line")
            << QByteArray("A\t14\rKT/1\t1\tHome\r\n") << QByteArray("A\r\n" + b1 + "\r\n") << "" << QByteArray();
    }
    void lineEndsThroughTheWindow()
    {
        QFETCH(QByteArray, basis);
        QFETCH(QByteArray, produkt);
        QFETCH(QByteArray, basisOut);
        writeFile("variablen.kiv", {"Standard"});
        writePageFiles(basis, produkt);
        Form_Struktureditor f;
        f.show();
        QTEST(shape(f), "tree");
        // An empty basisOut marks the damaged case, which also expects the message on opening.
        const bool damaged = basisOut.isEmpty();
        QCOMPARE(m_messages.size(), damaged ? 1 : 0);
        m_answer = MessageService::Answer::No;
        // No answers the overwrite question, which is asked only for the damaged file.
        QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("Cbt_Übernehmen")), Qt::LeftButton);
        QCOMPARE(readFile("daten/basis.kiv"), damaged ? basis : basisOut);
        if (damaged) {
            QCOMPARE(m_messages.size(), 2);
            QCOMPARE(m_messages[1].buttons, MessageService::Buttons::YesNo);
        }
    }

    // A CR LF project made on Windows whose blocks hold pasted multi-line HTML: every record
    // is whole, so it opens and saves without a word about damage.
    void pastedMultiLineHtmlIsNoDamage()
    {
        writeFile("variablen.kiv", {"Standard"});
        QByteArray basis = "A\t13\r\n";
        QByteArray produkt = "A\r\n";
        QStringList tree;
        int withBreaks = 0;
        // Twelve pages with keys 1 to 12 and three blocks each.
        for (int p = 1; p <= 12; ++p) {
            basis += pageLine(QString("KT/%1").arg(p), QString::number(p), QString("Seite %1").arg(p)).toLatin1() + "\r\n";
            tree << QString("Seite %1(%1)").arg(p);
            for (int b = 0; b < 3; ++b) {
                QString html = QString("<p>Block %1</p>").arg(b);
                // The second block of each of the first ten pages gets 4 or 5 more lines,
                // alternating, each after a lone LF.
                if (withBreaks < 10 && b == 1) {
                    for (int n = 0; n < 4 + withBreaks % 2; ++n)
                        html += "\n<p>Zeile</p>";
                    ++withBreaks;
                }
                produkt += blockLine(QString::number(p), html).toLatin1() + "\r\n";
            }
        }
        // One header line plus 36 blocks gives 37 CR LF ends, since the LFs inside the HTML stand
        // alone.
        QCOMPARE(produkt.count("\r\n"), 37);
        writePageFiles(basis, produkt);
        Form_Struktureditor f;
        f.show();
        QCOMPARE(shape(f), tree.join(","));
        QCOMPARE(m_messages.size(), 0);
        QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("Cbt_Übernehmen")), Qt::LeftButton);
        QCOMPARE(m_messages.size(), 0);
        QCOMPARE(readFile("daten/basis.kiv"), basis);
        // The writer makes each lone line end a blank; every block is still there.
        QCOMPARE(readFile("daten/produkt.kiv"), QByteArray(produkt).replace("\n<p>", " <p>"));
    }

    // A key at the top of the 64-bit range leaves no key for a new page: "Neue Seite" is
    // refused instead of handing out keys that pages already have, and the pages keep their
    // blocks through a save.
    void keyAtTheTopOfItsRange()
    {
        writeFile("variablen.kiv", {"Standard"});
        writeFile("daten/basis.kiv", {"A\t3", pageLine("KT/1", "1", "Home"), pageLine("KT/2", "2", "Kontakt")});
        // A block with the largest 64-bit key takes that key, so no key is left above it.
        writeFile("daten/produkt.kiv", {"A", blockLine("1", "<p>h</p>"), blockLine("2", "<p>k</p>"),
                                        blockLine("9223372036854775807", "<p>alt</p>")});
        {
            Form_Struktureditor f;
            f.show();
            // The click is refused with a message, and the tree stays as it was.
            QTest::mouseClick(f.findChild<QPushButton *>("Cbt_NeueSeite"), Qt::LeftButton);
            QCOMPARE(m_messages.size(), 1);
            QVERIFY(m_messages[0].text.contains("keine freien Seitenschl\u00fcssel"));
            QCOMPARE(shape(f), QStringLiteral("Home(1),Kontakt(2)"));
            QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("Cbt_Übernehmen")), Qt::LeftButton);
        }
        // The save writes counter 2147483647 into the header.
        QVERIFY(readFile("daten/basis.kiv").startsWith("A\t2147483647\r\n"));
        Form_Struktureditor f;
        QCOMPARE(shape(f), QStringLiteral("Home(1),Kontakt(2)"));
        // After reopening, each page still has exactly its own block.
        QCOMPARE(f.pages().BasisArray[0].Content.size(), 1);
        QCOMPARE(f.pages().BasisArray[0].Content[0].TextHTML, QStringLiteral("<p>h</p>"));
        QCOMPARE(f.pages().BasisArray[1].Content.size(), 1);
        QCOMPARE(f.pages().BasisArray[1].Content[0].TextHTML, QStringLiteral("<p>k</p>"));
    }

    // Pages sharing a key get keys of their own, as the message says, also when the key
    // counter is used up; saving again then writes the same files.
    void sharedKeysWithTheCounterUsedUp()
    {
        writeFile("variablen.kiv", {"Standard"});
        // Three pages share key 4 and the counter is 2147483647, so no new key can come from
        // above.
        writeFile("daten/basis.kiv", {"A\t2147483647", pageLine("KT/1", "4", "Home"), pageLine("KT/1/1", "4", "Team"),
                                      pageLine("KT/2", "4", "Kontakt")});
        writeFile("daten/produkt.kiv", {"A", blockLine("4", "<p>h</p>"), blockLine("4", "<p>t</p>")});
        QByteArray once[2];
        for (int pass = 0; pass < 2; ++pass) {
            m_messages.clear();
            Form_Struktureditor f;
            f.show();
            // Home keeps 4, while Team and Kontakt get 1 and 2, keys no page had. The second pass
            // reads those keys back from the file.
            QCOMPARE(shape(f), QStringLiteral("Home(4)[Team(1)],Kontakt(2)"));
            if (pass == 0) {
                QCOMPARE(m_messages.size(), 1);
                // The message counts the 2 pages that got new keys.
                QVERIFY(m_messages[0].text.contains("2 Seite(n)"));
                QVERIFY(m_messages[0].text.contains("die anderen erhalten einen neuen Schl\u00fcssel"));
            } else {
                QVERIFY(m_messages.isEmpty());
            }
            QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("Cbt_Übernehmen")), Qt::LeftButton);
            if (pass == 0) {
                once[0] = readFile("daten/basis.kiv");
                once[1] = readFile("daten/produkt.kiv");
                // Both old blocks keep key 4 and stay with Home; empty block lines for keys 1 and
                // 2 are added at the end.
                QCOMPARE(once[1], QByteArray("A\r\n" + blockLine("4", "<p>h</p>").toLatin1() + "\r\n" +
                                             blockLine("4", "<p>t</p>").toLatin1() + "\r\n1\t9\t\t\t\t\t\t\t\t\t\r\n"
                                             "2\t9\t\t\t\t\t\t\t\t\t\r\n"));
            } else {
                // The second save writes exactly what the first wrote.
                QCOMPARE(readFile("daten/basis.kiv"), once[0]);
                QCOMPARE(readFile("daten/produkt.kiv"), once[1]);
            }
        }
    }

    // Block lines of a key no page has keep their key to themselves: new pages take keys
    // above them.
    void newPagesDoNotInheritOrphanBlocks()
    {
        writeFile("variablen.kiv", {"Standard"});
        writeFile("daten/basis.kiv", {"A\t5", pageLine("KT/1", "1", "Home")});
        // Block key 6 belongs to no page, and the counter is 5.
        writeFile("daten/produkt.kiv", {"A", blockLine("1", "<p>h</p>"), blockLine("6", "<P>ALTER INHALT</P>")});
        {
            Form_Struktureditor f;
            f.Cbt_NeueSeite_Click();
            f.Cbt_NeueSeite_Click();
            QVERIFY(f.Uebernehmen());
        }
        Form_Struktureditor f;
        // The new pages get 7 and 8, above the orphan key 6, not 5 and 6.
        QCOMPARE(shape(f), QStringLiteral("Home(1),Neue Seite(7),Neue Seite(8)"));
        for (const BasisRecord &r : f.pages().BasisArray)
            for (const BlockRecord &b : r.Content)
                QVERIFY2(!b.TextHTML.contains("ALTER INHALT"), qPrintable(r.Key));
        // The orphan block line is kept at the end of produkt.kiv.
        QVERIFY(readFile("daten/produkt.kiv").endsWith("6\t9\t\t<P>ALTER INHALT</P>\t\t1\t\t\t0\t0\t0\r\n"));
    }

    void failedWriteKeepsWindowOpen()
    {
        standardSite();
        Form_Struktureditor f;
        f.show();
        QVERIFY(QFile::remove(m_dir->filePath("daten/produkt.kiv")));
        // A folder in place of produkt.kiv makes writing that file fail.
        QVERIFY(QDir(m_dir->path()).mkpath("daten/produkt.kiv"));
        QTest::mouseClick(f.findChild<QPushButton *>("Cbt_OK"), Qt::LeftButton);
        // On the failure, OK does not close the window, and one critical message is shown.
        QVERIFY(f.isVisible());
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Critical);
        QCOMPARE(m_messages[0].text, QStringLiteral("Die Seitendateien konnten nicht gespeichert werden."));
    }

    void cancelClosesWithoutWriting()
    {
        standardSite();
        const QByteArray basis = readFile("daten/basis.kiv");
        Form_Struktureditor f;
        f.show();
        // The new page exists only in memory.
        f.Cbt_NeueSeite_Click();
        QTest::mouseClick(f.findChild<QPushButton *>("Cbt_Abbrechen"), Qt::LeftButton);
        // Abbrechen closes without writing, so basis.kiv keeps the bytes standardSite wrote.
        QVERIFY(!f.isVisible());
        QCOMPARE(readFile("daten/basis.kiv"), basis);
    }
};

VCM_EDITING_SURFACE_TEST_MAIN(EditorTest)
#include "tst_struktureditor.moc"
