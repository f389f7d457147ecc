// The imprint / terms window, the contact window and the rich-text editor in them, used
// with the keyboard, the mouse and the clipboard.
#include "common/DataFile.h"
#include "common/EditorConfig.h"
#include "common/FontTable.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "modules/ModuleWindows.h"
#include "modules/richtext/RichTextFiles.h"
#include "modules/richtext/RtfReader.h"
#include "modules/richtext/TextDocumentRuns.h"
#include "modules/ui/Form_Anschrift.h"
#include "modules/ui/Form_Editor.h"
#include "modules/ui/RichTextEditor.h"
#include "modules/RichTextDump.h"
#include "support/TestFiles.h"
#include "ModuleWindowTest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>

using namespace vcm;
using vcm::test::fileLines;

namespace {

// Tests the rich-text editor RichTextEditor, both alone and inside the settings windows
// Form_Editor and Form_Anschrift, using real key, mouse and clipboard events. Each test checks the
// editor's document and the lines written to the data files. kFontKiv is the style table written
// as font.kiv into the temporary project folder; its rows Standard, Rot and Titel fill the style
// combo and show up as the formats and span classes below. initTestCase also registers a main
// window with an MDI area and sends every message into m_messages, always answering Ok. init gives
// each test an empty daten folder, no recorded messages and a clear clipboard.
const char kFontKiv[] = "Art\tName\tSchrift\tGroesse\tFarbe\tKlasse\r\n"
                        "font\tStandard\tArial\t10\t000000\tstd\r\n"
                        "font\tRot\tArial\t10\tFF0000\trot\r\n"
                        "font\tTitel\tVerdana\t14\t003366\ttitel\r\n";

// Written by a Windows rich-text box; CR LF stored as "<br>".
const char kR1[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                   "{\\f1\\fswiss\\fcharset0 Verdana;}}<br>{\\colortbl ;\\red0\\green51\\blue102;\\red255\\green0"
                   "\\blue0;}<br>\\viewkind4\\uc1\\pard\\cf1\\b\\f1\\fs28 Titel\\par<br>\\cf2\\b0\\f0\\fs20 Text rot "
                   "& M\\'fcller\\par<br>}<br>";

// A QTextCursor reports the format of the character before it, hence position + 1. The Qt format
// is turned into RichText::CharFormat against the document's default font; dumpFormat prints it
// as, for example, "[Arial 10 000000 b]".
RichText::CharFormat formatAt(QTextEdit *box, int position)
{
    QTextCursor c(box->document());
    c.setPosition(position + 1);
    return TextDocumentRuns::fromQt(c.charFormat(), box->document()->defaultFont());
}

// Finds a push button by its object name. The names hold umlauts, hence fromUtf8.
QWidget *button(QWidget *window, const char *name)
{
    auto *b = window->findChild<QPushButton *>(QString::fromUtf8(name));
    Q_ASSERT(b);
    return b;
}

// Clicks the toolbar widget that shows the action with this key, so the action is triggered the
// way a user would trigger it.
void clickTool(RichTextEditor *e, const char *key)
{
    QWidget *w = e->toolbarEdit()->widgetForAction(e->action(QString::fromUtf8(key)));
    Q_ASSERT(w);
    QTest::mouseClick(w, Qt::LeftButton);
}

// Selects all with Ctrl+A on the box, so the editor handles the selection change as it does for
// the keyboard.
void selectAll(QTextEdit *box)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
}

} // namespace

// The fixture's own temporary folder becomes the project folder, and m_messages collects every
// message the windows raise, through the handler set in initTestCase.
class TextWindowsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QMainWindow *m_main = nullptr;
    QList<MessageService::Message> m_messages;

    QString path(const QString &rel) const { return m_dir.filePath(rel); }
    // The imprint settings: window title, editor title and data file, in that order, as the title
    // checks in legacyFileOpensAndSavesTwoLines show.
    EditorConfig config() const
    {
        return EditorConfig{"Impressum - Einstellungen", "Impressum", path("daten/impressum.kiv")};
    }
    void writeData(const QString &name, const QStringList &lines)
    {
        // QVERIFY here only returns from this helper if the write fails.
        QVERIFY(DataFile::writeLines(path("daten/" + name), lines).ok);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(DataFile::writeBytes(path("font.kiv"), kFontKiv).ok);
        // font.kiv is written before the folder is made current. The editors read their styles
        // from the current project folder, as selectionOnlyShowsTheStyle shows by switching the
        // folder.
        ProjectFolder::setCurrent(ProjectFolder(m_dir.path()));
        m_main = new QMainWindow;
        auto *area = new QMdiArea(m_main);
        m_main->setCentralWidget(area);
        WindowRegistry::instance().setMainWindow(m_main, area);
        // Every message is recorded and answered Ok, so no message box waits for input during a
        // test.
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages.append(m);
            return MessageService::Answer::Ok;
        });
    }

    void init()
    {
        // Removing and recreating daten gives each test an empty data folder, even after a test
        // left a file where the folder should be.
        QDir(path("daten")).removeRecursively();
        QVERIFY(QDir().mkpath(path("daten")));
        m_messages.clear();
        // A cleared clipboard keeps one test's copy from reaching another test's paste.
        QGuiApplication::clipboard()->clear();
    }

    void cleanupTestCase()
    {
        // Unloads the registry's windows before their main window is deleted.
        WindowRegistry::instance().unloadAll();
        delete m_main;
        // Removes the recording handler, whose lambda captures this.
        MessageService::setHandler({});
    }

    void documentRoundTrip_data()
    {
        QTest::addColumn<QString>("rtf");
        // A header with two fonts and one colour; each row then adds the body its name describes.
        const QString head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Verdana;}}{\\colortbl ;\\red255\\green0"
                             "\\blue0;}";
        // The empty first paragraph carries its own font, size, colour and bold, which must
        // survive although it has no text.
        QTest::newRow("empty first paragraph") << head + "\\f1\\fs28\\cf1\\b\\par\\f0\\fs20\\cf0\\b0 Text\\par}";
        QTest::newRow("empty paragraphs between and at the end")
            << head + "\\f0\\fs20 a\\par\\par\\i b\\line c\\tab d\\par\\par\\par}";
        QTest::newRow("styles in one line") << head + "\\f0\\fs20 a\\b b\\i c\\ul d\\f1\\fs21 e\\cf1 f\\par}";
    }

    void documentRoundTrip()
    {
        QFETCH(QString, rtf);
        const RichText::Runs runs = RtfReader::read(rtf, RtfReader::Scope::Document);
        RichTextEditor e;
        e.setRtf(rtf);
        // Loading through the editor must give the same runs as RtfReader alone, compared as dump
        // strings.
        QCOMPARE(test::dump(TextDocumentRuns::runs(*e.box()->document())), test::dump(runs));
        const QString written = e.rtf();
        RichTextEditor again;
        again.setRtf(written);
        // Loading what was written and writing it again must give the same RTF and the same number
        // of paragraphs, so no round adds or loses anything.
        QCOMPARE(again.rtf(), written);
        QCOMPARE(again.box()->document()->blockCount(), e.box()->document()->blockCount());
    }

    void legacyFileOpensAndSavesTwoLines()
    {
        // The first line "alt" does not reach the box: the text comes from the RTF in the second
        // line.
        writeData("impressum.kiv", {"alt", QString::fromLatin1(kR1)});
        Form_Editor w(config());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Impressum - Einstellungen"));
        QCOMPARE(w.editor()->title(), QStringLiteral("Impressum"));
        QTextEdit *box = w.editor()->box();
        QCOMPARE(box->toPlainText(), QString::fromUtf8("Titel\nText rot & Müller"));
        // Position 0 is in "Titel", which shows the Titel row's Verdana 14, colour 003366 and
        // bold. Position 6 is the first character after "Titel" and the break, in the Rot style.
        QCOMPARE(test::dumpFormat(formatAt(box, 0)), QStringLiteral("[Verdana 14 003366 b]"));
        QCOMPARE(test::dumpFormat(formatAt(box, 6)), QStringLiteral("[Arial 10 ff0000]"));

        QTest::mouseClick(button(&w, "Cbt_Übernehmen"), Qt::LeftButton);
        const QByteArray bytes = test::readBytes(config().Datendatei);
        // Exactly two CR LF: the file has two lines, and the last one is terminated too.
        QCOMPARE(bytes.count("\r\n"), 2);
        QVERIFY(bytes.endsWith("\r\n"));
        const QStringList lines = fileLines(config().Datendatei);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QString::fromLatin1("<span class='titel'><b>Titel<br></b></span><span class='rot'>Text rot & "
                                               "M\xfcller</span>"));
        QVERIFY(!lines[1].contains('\r') && !lines[1].contains('\n'));
        QVERIFY(w.isVisible()); // Übernehmen keeps the window open

        // Save, reopen, save: nothing grows.
        const int blocks = box->document()->blockCount();
        // Two more rounds of opening and saving keep the paragraph count and the file's bytes
        // unchanged.
        for (int round = 0; round < 2; ++round) {
            Form_Editor again(config());
            again.show();
            QCOMPARE(again.editor()->box()->document()->blockCount(), blocks);
            QTest::mouseClick(button(&again, "Cbt_Übernehmen"), Qt::LeftButton);
            QCOMPARE(test::readBytes(config().Datendatei), bytes);
        }
    }

    void typedMarkupSurvives()
    {
        Form_Editor w(config());
        w.show();
        // The typed "<br>" is kept as text: it is saved inside the span, and reloading gives back
        // the typed characters, not a break.
        QTest::keyClicks(w.editor()->box(), "a<br>b");
        QTest::mouseClick(button(&w, "Cbt_Übernehmen"), Qt::LeftButton);
        QCOMPARE(fileLines(config().Datendatei).value(0), QStringLiteral("<span class='std'>a<br>b</span>"));
        Form_Editor again(config());
        QCOMPARE(again.editor()->box()->toPlainText(), QStringLiteral("a<br>b"));
    }

    void okWritesAndClosesCancelDiscards()
    {
        // Two empty lines stand as the existing file; Cancel must leave them untouched.
        writeData("agb.kiv", {"", ""});
        EditorConfig cfg{"AGB's - Einstellungen", "AGB's", path("daten/agb.kiv")};
        auto *w = new Form_Editor(cfg);
        // With WA_DeleteOnClose the close deletes the window later, through the event loop. The
        // QPointer becomes null then, and QTRY_VERIFY waits for that.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QPointer<Form_Editor> alive(w);
        QTest::keyClicks(w->editor()->box(), "weg");
        QTest::mouseClick(button(w, "Cbt_Abbrechen"), Qt::LeftButton);
        QTRY_VERIFY(!alive);
        QCOMPARE(fileLines(cfg.Datendatei), QStringList({"", ""}));

        w = new Form_Editor(cfg);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        alive = w;
        // The cancelled "weg" was not saved, so the new window opens empty.
        QVERIFY(w->editor()->box()->toPlainText().isEmpty());
        QTest::keyClicks(w->editor()->box(), "AGB");
        QTest::mouseClick(button(w, "Cbt_OK"), Qt::LeftButton);
        QTRY_VERIFY(!alive);
        QCOMPARE(fileLines(cfg.Datendatei).value(0), QStringLiteral("<span class='std'>AGB</span>"));
    }

    void failedWriteIsReportedAndTheWindowStays()
    {
        // A file where the data folder should be.
        QDir(path("daten")).removeRecursively();
        QVERIFY(DataFile::writeText(path("daten"), "x").ok);
        Form_Editor w(config());
        w.show();
        QTest::keyClicks(w.editor()->box(), "Text");
        QTest::mouseClick(button(&w, "Cbt_OK"), Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Critical);
        QCOMPARE(m_messages[0].title, QStringLiteral("Impressum - Einstellungen"));
        // The message is Critical and carries the window's title and the fixed wording. The window
        // stays open with its text.
        QVERIFY(m_messages[0].text.endsWith("kann nicht geschrieben werden!"));
        QVERIFY(w.isVisible());
        QCOMPARE(w.editor()->box()->toPlainText(), QStringLiteral("Text"));
        // Removes the blocking file so that it does not stay in place for later tests.
        QFile::remove(path("daten"));
    }

    void unreadableFileIsReported()
    {
        // A folder where the data file should be: it is there but cannot be read.
        QVERIFY(QDir().mkpath(path("daten/kontakt.kiv")));
        // The construction alone reads the file and reports the failure, before the window is
        // shown.
        Form_Anschrift w;
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Kontakt - Einstellungen"));
        QVERIFY(m_messages[0].text.endsWith("kann nicht gelesen werden!"));
        QVERIFY(w.editor()->box()->toPlainText().isEmpty());
        // A missing file is no fault.
        m_messages.clear();
        // After init there is no impressum.kiv, and opening raises no message.
        Form_Editor e(config());
        QVERIFY(m_messages.isEmpty());
    }

    void linkKeys()
    {
        Form_Editor w(config());
        w.show();
        RichTextEditor *e = w.editor();
        QTextEdit *box = e->box();
        // Style "Rot" from the combo with the keyboard.
        e->comboSchrift()->setFocus();
        // Down from the first entry chooses "Rot", the second row of kFontKiv.
        QTest::keyClick(e->comboSchrift(), Qt::Key_Down);
        QCOMPARE(e->comboSchrift()->currentText(), QStringLiteral("Rot"));
        clickTool(e, "Link");
        QCOMPARE(box->toPlainText(), QStringLiteral("<a href='http://Link' \x1f target='_blank'>Beschreibung</a>"));
        QCOMPARE(box->textCursor().selectionStart(), 16);
        QCOMPARE(box->textCursor().selectedText(), QStringLiteral("Link"));
        // The inserted anchor is coloured 0000FF, not in the chosen Rot.
        QCOMPARE(formatAt(box, 0).colour, 0x0000FF);
        QTest::keyClicks(box, "www.example.de");
        // In the HTML the anchor gets class='rot' from the chosen style in place of the character
        // after the href value, inside the span of that style.
        QCOMPARE(w.GetHTML(), QStringLiteral("<span class='rot'><a href='http://www.example.de' class='rot' "
                                             "target='_blank'>Beschreibung</a></span>"));

        // A selected word becomes the link text; the e-mail key selects "E-Mail".
        selectAll(box);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, "Post");
        selectAll(box);
        // With "Post" selected, the EMail tool keeps it as the link text. It selects "E-Mail" at
        // 16, right after "<a href='mailto:".
        clickTool(e, "EMail");
        QCOMPARE(box->toPlainText(), QStringLiteral("<a href='mailto:E-Mail' \x1f>Post</a>"));
        QCOMPARE(box->textCursor().selectionStart(), 16);
        QCOMPARE(box->textCursor().selectedText(), QStringLiteral("E-Mail"));

        // The downloads' editor links without a target.
        RichTextVariant downloads;
        // With linkTarget false, the inserted anchor has no target='_blank'.
        downloads.linkTarget = false;
        RichTextEditor d(downloads);
        d.show();
        clickTool(&d, "Link");
        QCOMPARE(d.box()->toPlainText(), QStringLiteral("<a href='http://Link' \x1f>Beschreibung</a>"));
    }

    void boldToggles()
    {
        Form_Editor w(config());
        w.show();
        RichTextEditor *e = w.editor();
        QTextEdit *box = e->box();
        QTest::keyClicks(box, "ab");
        QTest::keyClick(box, Qt::Key_Home);
        // Shift+Right from Home selects "a" only.
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        clickTool(e, "Fett");
        QVERIFY(formatAt(box, 0).bold && !formatAt(box, 1).bold);
        QVERIFY(e->action("Fett")->isChecked());
        selectAll(box);
        QVERIFY(e->action("Fett")->isChecked()); // mixed: the button stays as it was
        // Bold on a mixed selection while the button is checked makes all the text bold; the next
        // click removes bold from all of it.
        clickTool(e, "Fett");
        QVERIFY(formatAt(box, 0).bold && formatAt(box, 1).bold);
        QVERIFY(e->action("Fett")->isChecked());
        clickTool(e, "Fett");
        QVERIFY(!formatAt(box, 0).bold && !formatAt(box, 1).bold);
        QVERIFY(!e->action("Fett")->isChecked());
        clickTool(e, "Kursiv");
        clickTool(e, "Unterstrichen");
        QVERIFY(formatAt(box, 1).italic && formatAt(box, 1).underline);
        // Italic and underline nest inside the style's span as <i><u>.
        QCOMPARE(w.GetHTML(), QStringLiteral("<span class='std'><i><u>ab</u></i></span>"));
    }

    void copyAndCutCarryTheMarker_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("cut");
        // Three ways to copy and three ways to cut. "Kopieren" and "Ausschneiden" are action keys,
        // clicked on the toolbar in the else branch below.
        for (const char *how : {"Ctrl+C", "Ctrl+Ins", "Kopieren"})
            QTest::newRow(how) << QString::fromLatin1(how) << false;
        for (const char *how : {"Ctrl+X", "Shift+Del", "Ausschneiden"})
            QTest::newRow(how) << QString::fromLatin1(how) << true;
    }

    void copyAndCutCarryTheMarker()
    {
        QFETCH(QString, how);
        QFETCH(bool, cut);
        Form_Editor w(config());
        w.show();
        RichTextEditor *e = w.editor();
        QTextEdit *box = e->box();
        QTest::keyClicks(box, "ab");
        QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
        // Only "b" is bold, so the copy carries two formats.
        clickTool(e, "Fett");
        selectAll(box);
        if (how == "Ctrl+C")
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        else if (how == "Ctrl+Ins")
            QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier);
        else if (how == "Ctrl+X")
            QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        else if (how == "Shift+Del")
            QTest::keyClick(box, Qt::Key_Delete, Qt::ShiftModifier);
        else
            clickTool(e, how.toUtf8().constData());
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(data->text(), QStringLiteral("ab"));
        // The RTF flavour starts as RTF and ends with "{kivv001}" after its closing brace. The
        // plain flavour is just "ab".
        const QByteArray rtf = data->data("text/rtf");
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.endsWith("}{kivv001}"));
        // A cut leaves the box empty; a copy leaves it as it was.
        QCOMPARE(box->toPlainText(), cut ? QString() : QStringLiteral("ab"));

        // Pasted in another editor, with each paste key: the formatting arrives.
        for (int k = 0; k < 3; ++k) {
            Form_Editor other(config());
            other.show();
            QTextEdit *b2 = other.editor()->box();
            if (k == 0)
                QTest::keyClick(b2, Qt::Key_V, Qt::ControlModifier);
            else if (k == 1)
                QTest::keyClick(b2, Qt::Key_Insert, Qt::ShiftModifier);
            else
                clickTool(other.editor(), "Einfügen");
            QCOMPARE(b2->toPlainText(), QStringLiteral("ab"));
            // The marked RTF is pasted with its formats: "a" plain and "b" bold, both in Arial 10
            // and colour 000000.
            QCOMPARE(test::dumpFormat(formatAt(b2, 0)), QStringLiteral("[Arial 10 000000]"));
            QCOMPARE(test::dumpFormat(formatAt(b2, 1)), QStringLiteral("[Arial 10 000000 b]"));
        }
    }

    void foreignPastesArePlain_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Each row gives the clipboard's RTF, HTML and text flavours and the box's text after the
        // paste. A TAB arrives as a blank.
        QTest::newRow("plain text with TAB") << "" << "" << "x\ty" << "x y";
        QTest::newRow("RTF without the marker")
            << "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}\\b\\fs40 fett}" << "" << "fett" << "fett";
        QTest::newRow("HTML") << "" << "<b style='color:green'>html</b>" << "html" << "html";
        // CR LF, a lone CR and a lone LF each become one paragraph break.
        QTest::newRow("line breaks") << "" << "" << "a\r\nb\rc\nd" << "a\nb\nc\nd";
    }

    void foreignPastesArePlain()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, html);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Form_Editor w(config());
        w.show();
        RichTextEditor *e = w.editor();
        e->comboSchrift()->setFocus();
        QTest::keyClick(e->comboSchrift(), Qt::Key_Down); // Rot
        // setMimeData gives the clipboard ownership of the QMimeData, so it is not deleted here.
        auto *data = new QMimeData;
        data->setText(text);
        if (!rtf.isEmpty())
            data->setData("text/rtf", rtf.toLatin1());
        if (!html.isEmpty())
            data->setHtml(html);
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(e->box(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e->box()->toPlainText(), expected);
        // Every character except a paragraph break has the Rot format chosen before the paste,
        // whatever format the source carried.
        for (int i = 0; i < expected.size(); ++i)
            if (expected[i] != '\n')
                QCOMPARE(test::dumpFormat(formatAt(e->box(), i)), QStringLiteral("[Arial 10 ff0000]"));
    }

    void emptyTextTakesTheComboStyle()
    {
        writeData("impressum.kiv", {"<span class='std'></span>", ""});
        Form_Editor w(config());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        RichTextEditor *e = w.editor();
        QTextEdit *box = e->box();
        QVERIFY(box->toPlainText().isEmpty());
        QTest::keyClicks(box, "x");
        // The first typed character gets the first style's format, that of Standard.
        QCOMPARE(test::dumpFormat(formatAt(box, 0)), QStringLiteral("[Arial 10 000000]"));

        // Titel chosen from the open combo list, text typed, all deleted: the next character
        // is in Titel again.
        test::chooseEntry(e->comboSchrift(), "Titel");
        QCOMPARE(e->comboSchrift()->currentText(), QStringLiteral("Titel"));
        QVERIFY(box->hasFocus());
        QTest::keyClicks(box, "z");
        // Position 1 is the "z" typed after "x", in the Titel format.
        QCOMPARE(test::dumpFormat(formatAt(box, 1)), QStringLiteral("[Verdana 14 003366]"));
        selectAll(box); // mixed styles: the combo keeps "Titel"
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, "y");
        QCOMPARE(test::dumpFormat(formatAt(box, 0)), QStringLiteral("[Verdana 14 003366]"));
    }

    void selectionOnlyShowsTheStyle()
    {
        QTemporaryDir other;
        // A header line, then two rows both named "Text" with different formats, then Erste and
        // Zweite with one and the same format.
        QVERIFY(DataFile::writeText(other.filePath("font.kiv"),
                                    "A\r\nfont\tText\tArial\t10\t000000\tt1\r\n"
                                    "font\tText\tArial\t12\tFF0000\tt2\r\n"
                                    "font\tErste\tVerdana\t9\t000080\ta\r\n"
                                    "font\tZweite\tVerdana\t9\t000080\tb\r\n")
                    .ok);
        // Restore puts the previous project folder back whenever the test leaves, including after
        // a failed check.
        struct Restore
        {
            ProjectFolder saved = ProjectFolder::current();
            ~Restore() { ProjectFolder::setCurrent(saved); }
        } restore;
        ProjectFolder::setCurrent(ProjectFolder(other.path()));
        // "abc" is in Arial at fs20, which is 10 points since RTF counts half points. "def" is in
        // Verdana at fs18, 9 points, in the colour 000080, the format of Erste and Zweite.
        QVERIFY(DataFile::writeLines(other.filePath("impressum.kiv"),
                                     {"", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Verdana;}}{\\colortbl ;\\red0"
                                          "\\green0\\blue128;}\\f0\\fs20 abc\\f1\\fs18\\cf1 def\\par}"})
                        .ok);
        {
            Form_Editor w(EditorConfig{"T", "T", other.filePath("impressum.kiv")});
            w.show();
            RichTextEditor *e = w.editor();
            QTextEdit *box = e->box();
            const QString before = test::dump(TextDocumentRuns::runs(*box->document()));
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClick(box, Qt::Key_Right);
            QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
            // Two rows named "Text": the entry is shown, no style is applied.
            QCOMPARE(e->comboSchrift()->currentText(), QStringLiteral("Text"));
            QCOMPARE(test::dump(TextDocumentRuns::runs(*box->document())), before);
            // The document is neither modified nor able to undo, so showing the style changed
            // nothing.
            QVERIFY(!box->document()->isModified());
            QVERIFY(!box->document()->isUndoAvailable());
            // Two rows of one format: the later one is shown.
            QTest::keyClick(box, Qt::Key_End);
            // At the end, inside "def", both Erste and Zweite match. Index 3 is Zweite, as index 0
            // is t1, 1 t2 and 2 Erste.
            QCOMPARE(e->comboSchrift()->currentIndex(), 3);
            // A mixed selection leaves the combo as it was.
            selectAll(box);
            QCOMPARE(e->comboSchrift()->currentIndex(), 3);
            QCOMPARE(test::dump(TextDocumentRuns::runs(*box->document())), before);
            QVERIFY(!box->document()->isModified());
        }
    }

    void conversionDisablesAndRestores()
    {
        writeData("impressum.kiv", {"", QString::fromLatin1(kR1)});
        Form_Editor w(config());
        w.show();
        RichTextEditor *e = w.editor();
        // The flags start opposite to the expected values, so only the probe can make the checks
        // pass.
        bool mainEnabled = true, progressShown = false, frameVisible = true, locked = false;
        // The zero timer can only fire during GetHTML if the conversion processes events, so it
        // records the state while the conversion runs.
        QTimer::singleShot(0, this, [&] {
            mainEnabled = m_main->isEnabled();
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->objectName() == "Form_Progress" && t->isVisible())
                    progressShown = true;
            frameVisible = e->isVisible();
            locked = e->Umwandlungssperre;
        });
        QTest::keyClick(e->box(), Qt::Key_Home);
        e->GetHTML();
        QVERIFY(!mainEnabled);
        QVERIFY(progressShown);
        QVERIFY(!frameVisible);
        QVERIFY(locked);
        QVERIFY(m_main->isEnabled());
        QVERIFY(e->isVisible());
        QVERIFY(!e->Umwandlungssperre);
        for (QWidget *t : QApplication::topLevelWidgets())
            QVERIFY(t->objectName() != "Form_Progress" || !t->isVisible());
        // Afterwards the cursor is at the end of the text, characterCount() - 1, without a
        // selection, not where Home put it.
        QCOMPARE(e->box()->textCursor().position(), e->box()->document()->characterCount() - 1);
        QVERIFY(!e->box()->textCursor().hasSelection());

        // An empty text: no progress window, the main window stays enabled.
        e->comboSchrift()->setFocus();
        // Home in the combo chooses the first style.
        QTest::keyClick(e->comboSchrift(), Qt::Key_Home);
        selectAll(e->box());
        QTest::keyClick(e->box(), Qt::Key_Delete);
        mainEnabled = false;
        progressShown = false;
        QTimer::singleShot(0, this, [&] {
            mainEnabled = m_main->isEnabled();
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->objectName() == "Form_Progress" && t->isVisible())
                    progressShown = true;
        });
        // An empty text converts to an empty span of the std class.
        QCOMPARE(e->GetHTML(), QStringLiteral("<span class='std'></span>"));
        QVERIFY(mainEnabled);
        QVERIFY(!progressShown);
    }

    void listEditorsConvertWithoutProgressWindow()
    {
        RichTextVariant list;
        list.progressWindow = false;
        RichTextEditor e(list);
        // A bare editor gets its styles from font.kiv through FontTable::read.
        e.ladeSchriftstile(FontTable::read(path("font.kiv")));
        e.show();
        e.selectFirstStyle();
        QTest::keyClicks(e.box(), "Datei");
        // progressShown starts true and only the probe resets it, so the check fails if the probe
        // never ran.
        bool mainEnabled = true, progressShown = true, frameVisible = false;
        QTimer::singleShot(0, this, [&] {
            mainEnabled = m_main->isEnabled();
            progressShown = false;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->objectName() == "Form_Progress" && t->isVisible())
                    progressShown = true;
            frameVisible = e.isVisible();
        });
        QCOMPARE(e.GetHTML(), QStringLiteral("<span class='std'>Datei</span>"));
        // The main window is still disabled during the conversion; the editor stays visible and no
        // progress window appears.
        QVERIFY(!mainEnabled);
        QVERIFY(!progressShown);
        QVERIFY(frameVisible);
        QVERIFY(m_main->isEnabled());
    }

    void plainTextLineAndNoStyles()
    {
        QTemporaryDir other;
        // A header line "A" and one row of the kind font_download.
        QVERIFY(DataFile::writeText(other.filePath("font.kiv"), "A\r\nfont_download\tD\tArial\t9\t000000\td\r\n").ok);
        struct Restore
        {
            ProjectFolder saved = ProjectFolder::current();
            ~Restore() { ProjectFolder::setCurrent(saved); }
        } restore;
        ProjectFolder::setCurrent(ProjectFolder(other.path()));
        // A stored line that is no RTF loads as plain text.
        QVERIFY(DataFile::writeLines(other.filePath("agb.kiv"), {"", "Hallo<br>Welt"}).ok);
        Form_Editor w(EditorConfig{"T", "T", other.filePath("agb.kiv")});
        w.show();
        RichTextEditor *e = w.editor();
        // No "font" row: an empty combo, the box's own font, no span.
        QCOMPARE(e->comboSchrift()->count(), 0);
        // The stored "<br>" becomes a paragraph break.
        QCOMPARE(e->box()->toPlainText(), QStringLiteral("Hallo\nWelt"));
        QTest::keyClick(e->box(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(e->box(), "!");
        // Without styles, GetHTML gives the plain text with CR LF between paragraphs and no span.
        QCOMPARE(w.GetHTML(), QStringLiteral("Hallo\r\nWelt!"));
    }

    void contactWindowSaves()
    {
        // Three lines: the address, an old HTML line, and RTF with "<br>" between its paragraphs,
        // which loads as two blocks.
        writeData("kontakt.kiv", {"info@example.de", "<alt>",
                                  "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20 Zeile 1\\par<br>Zeile 2\\par<br>}"});
        Form_Anschrift w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Kontakt - Einstellungen"));
        QCOMPARE(w.tbEMail()->text(), QStringLiteral("info@example.de"));
        QCOMPARE(w.editor()->box()->document()->blockCount(), 2);
        QTest::mouseClick(button(&w, "Cbt_Übernehmen"), Qt::LeftButton);
        // The save writes three lines. The HTML line is rebuilt from the text and replaces
        // "<alt>".
        const QStringList lines = fileLines(Form_Anschrift::dataPath());
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("info@example.de"));
        QCOMPARE(lines[1], QStringLiteral("<span class='std'>Zeile 1<br>Zeile 2</span>"));
        QCOMPARE(test::dump(RtfReader::read(RichTextFiles::rtfFromLine(lines[2]), RtfReader::Scope::Document)),
                 QStringLiteral("[Arial 10 000000]Zeile 1¶Zeile 2"));

        // The address as typed, also empty; a pasted line break becomes a blank.
        w.tbEMail()->clear();
        QTest::keyClicks(w.tbEMail(), "  keine Adresse ");
        QTest::mouseClick(button(&w, "Cbt_Übernehmen"), Qt::LeftButton);
        QCOMPARE(fileLines(Form_Anschrift::dataPath()).value(0), QStringLiteral("  keine Adresse "));
        w.tbEMail()->clear();
        QTest::mouseClick(button(&w, "Cbt_Übernehmen"), Qt::LeftButton);
        QCOMPARE(fileLines(Form_Anschrift::dataPath()).value(0), QString());
        // An empty address is still written as an empty line, so the file keeps three lines.
        QCOMPARE(fileLines(Form_Anschrift::dataPath()).size(), 3);
        QGuiApplication::clipboard()->setText("a\nb");
        QTest::keyClick(w.tbEMail(), Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(button(&w, "Cbt_Übernehmen"), Qt::LeftButton);
        QCOMPARE(fileLines(Form_Anschrift::dataPath()).value(0), QStringLiteral("a b"));
        QCOMPARE(fileLines(Form_Anschrift::dataPath()).size(), 3);
    }

    void contactWindowWithoutText()
    {
        // No file: the window opens empty, in the first style, and writes three lines.
        Form_Anschrift w;
        w.show();
        QTextEdit *box = w.editor()->box();
        QVERIFY(box->toPlainText().isEmpty());
        QVERIFY(w.tbEMail()->text().isEmpty());
        QTest::keyClicks(box, "x");
        QCOMPARE(test::dumpFormat(formatAt(box, 0)), QStringLiteral("[Arial 10 000000]"));
        QTest::mouseClick(button(&w, "Cbt_Übernehmen"), Qt::LeftButton);
        QCOMPARE(fileLines(Form_Anschrift::dataPath()), QStringList({"", "<span class='std'>x</span>",
                                                                     fileLines(Form_Anschrift::dataPath()).value(2)}));

        // An empty line 3 as well.
        writeData("kontakt.kiv", {"a@b.de", "<p>alt</p>", ""});
        Form_Anschrift again;
        again.show();
        QVERIFY(again.editor()->box()->toPlainText().isEmpty());
        QTest::keyClicks(again.editor()->box(), "y");
        QCOMPARE(test::dumpFormat(formatAt(again.editor()->box(), 0)), QStringLiteral("[Arial 10 000000]"));
    }

    void menuOpensTheRealWindows()
    {
        // EditorConfig::agb() is set before registering, so the registered window takes this title
        // and data file.
        EditorConfig::agb() = EditorConfig{"AGB's - Einstellungen", "AGB's", path("daten/agb.kiv")};
        registerModuleWindows();
        auto &r = WindowRegistry::instance();
        // window<Form_Editor> looks the registered window up by name and type; a null result fails
        // the check.
        auto *agb = r.window<Form_Editor>("Form_Editor_Agb");
        QVERIFY(agb);
        QCOMPARE(agb->windowTitle(), QStringLiteral("AGB's - Einstellungen"));
        QCOMPARE(agb->editor()->title(), QStringLiteral("AGB's"));
        QVERIFY(r.window<Form_Anschrift>("Form_Anschrift"));
        // Unloads the registered windows again, so later tests start without them.
        r.unloadAll();
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot of
// TextWindowsTest.
QTEST_MAIN(TextWindowsTest)
#include "tst_textwindows.moc"
