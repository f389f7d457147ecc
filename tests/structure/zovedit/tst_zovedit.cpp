// The HTML block editor on the real web engine: one control (one surface) for the whole
// program, a second one only where a control must be created afresh.
#include "common/Cp1252.h"
#include "common/ui/MessageService.h"
#include "shell/ShellServices.h"
#include "structure/zovedit/ClassDHTML.h"
#include "structure/zovedit/ZOVEdit.h"
#include "structure/zovedit/ZOVEditLink.h"
#include "structure/zovedit/ZOVEditSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/Controls.h"
#include "support/EditingSurfaceTestMain.h"
#include <QTimer>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>
#include <functional>

using namespace vcm;

namespace {

// Creates the file or empties an existing one, then writes the bytes. A failed open only ends this
// helper; the failure is recorded, but the calling test function keeps running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Answers the link dialog as soon as it is up (InsertLink reads the document first).
void whenLinkDialog(std::function<void(ZOVEditLink *)> act)
{
    // The timer has no parent, so it is deleted only through its own deleteLater. It polls every 5
    // ms because the link button does not return until the modal dialog closes: the ticks are
    // handled inside the event loop that keeps the dialog running, and that is where act can press
    // the dialog's buttons.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // activeModalWidget may be null or another modal window; qobject_cast gives null for
        // anything that is not a ZOVEditLink, and then the timer simply waits for the next tick.
        auto *dlg = qobject_cast<ZOVEditLink *>(QApplication::activeModalWidget());
        // The dialog can already be the modal widget before it is shown; acting on it then could
        // come before InsertLink has filled its fields.
        if (!dlg || !dlg->isVisible())
            return;
        // Stopping before act matters: act clicks buttons, and events handled during those clicks
        // could fire another tick, which would run act a second time on the same dialog.
        timer->stop();
        // deleteLater and not delete, because this runs inside the timer's own timeout slot.
        timer->deleteLater();
        act(dlg);
    });
    timer->start();
}

} // namespace

// One ZOVEdit, created in initTestCase, serves all test functions, and each test loads its own
// block with load(). The helpers drive the surface's script object zov through evaluate(). Many
// scripts return the sequence number of the state report they push, and stateAt waits until the
// control has taken over that report. Button and class-list checks are only meaningful after such
// a wait.
class ZOVEditTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owned by the test object; deleted in cleanupTestCase.
    ZOVEdit *m_edit = nullptr;
    // Filled by the message handler installed in initTestCase. Tests that expect no message or
    // exactly one read it and then clear it.
    QList<MessageService::Message> m_messages;

    // Actions are found by object name, such as "fett" or "code". The result is null for an
    // unknown key, and the callers check for that.
    QAction *action(const char *key) { return m_edit->findChild<QAction *>(QString::fromLatin1(key)); }
    QComboBox *cssClass() { return m_edit->findChild<QComboBox *>("CssClass"); }

    // evaluate gives an empty optional when the script does not answer in time. The warning names
    // the script, and the invalid QVariant returned then reads as an empty string or 0, so a
    // timeout shows up as a failed comparison rather than a crash.
    QVariant js(const QString &script)
    {
        auto r = m_edit->evaluate(script);
        if (!r)
            qWarning("script timed out: %s", qPrintable(script));
        return r.value_or(QVariant());
    }
    // Reads the body as the web engine serializes it, with lower-case tags and quoted attributes.
    // TextHTML can instead return the block's stored bytes unchanged, for example "<P>" against
    // "<p>" in startsWithTheStyleTable.
    QString body() { return js("zov.read().html").toString(); }

    // The spy exists before setTextHTML, so a documentReady that arrives quickly is still counted.
    // The result is false on a 5-second timeout or when the control does not report itself ready.
    bool load(const QString &html)
    {
        QSignalSpy ready(m_edit, &ZOVEdit::documentReady);
        m_edit->setTextHTML(html);
        return ready.wait(5000) && m_edit->isReady();
    }
    // Waits until the control has taken over a state report at least as new as `seq`.
    bool stateAt(int seq)
    {
        // One spy serves all rounds. Each wait ends early when displayChanged comes, so the loop
        // waits at most about 50 × 100 ms = 5 s and usually much less.
        QSignalSpy spy(m_edit, &ZOVEdit::displayChanged);
        for (int i = 0; i < 50; ++i) {
            // Compares with >= because a later report from another event also carries everything
            // that report seq carried.
            if (m_edit->surfaceState().value("seq").toInt() >= seq)
                return true;
            spy.wait(100);
        }
        return false;
    }
    // zov.selectText returns the sequence number of the report it pushed. A result of 0 or a
    // timeout (read as 0) means the text was not found, so the helper fails without waiting.
    bool selectText(const QString &needle, int occurrence = 0)
    {
        // jsString turns the needle into a script string literal, so quotes in the needle do not
        // end the script's argument.
        const int seq = js(QString("zov.selectText(%1, %2)").arg(ZOVEdit::jsString(needle)).arg(occurrence)).toInt();
        return seq > 0 && stateAt(seq);
    }
    // The third argument puts a collapsed caret at that offset inside the match. For example,
    // zov.selectText('eins', 0, 4) followed by inserting ' zwei' gives "eins zwei", so offset 4 is
    // the end of the four-letter word. The default of 1 puts the caret after the first letter.
    bool caretIn(const QString &needle, int offset = 1)
    {
        const int seq = js(QString("zov.selectText(%1, 0, %2)").arg(ZOVEdit::jsString(needle)).arg(offset)).toInt();
        return seq > 0 && stateAt(seq);
    }
    // The selector is passed to zov as a CSS selector string. With contentsOnly true the element's
    // contents are selected; with false the element itself is selected, which for an img gives a
    // report of type "Control" in objectSelectionChangesNothing.
    bool selectNode(const QString &selector, bool contentsOnly)
    {
        const int seq = js(QString("zov.selectNode(%1, %2)")
                               .arg(ZOVEdit::jsString(selector), contentsOnly ? "true" : "false"))
                            .toInt();
        return seq > 0 && stateAt(seq);
    }
    // Pushes a report that nothing has changed and waits for it. Every report sent by earlier
    // events is then taken over, so button states read afterwards match the surface.
    bool freshState()
    {
        return stateAt(js("zov.pushState()").toInt());
    }
    // Triggers the action directly instead of through its toolbar button. A missing or disabled
    // action fails the check, and trigger is then skipped.
    void click(const char *key)
    {
        QAction *a = action(key);
        QVERIFY2(a && a->isEnabled(), key);
        a->trigger();
    }

    // The widget of the surface that takes the user's keys and mouse.
    QWidget *input() { return m_edit->surface()->focusProxy(); }
    // Where a text of the document shows, in the coordinates of input().
    QPoint textPoint(const QString &needle, int occurrence = 0)
    {
        // The walker visits only text nodes. Because of the &&, k counts down only on nodes that
        // contain the needle, so occurrence 1 means the second text node holding it; a second
        // match inside the same node is never found. The result is the centre of the match's
        // bounding rectangle, or an empty array when no node matches.
        const QVariantList r =
            js(QString("(function(){var w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT),k=%2;"
                       "while(w.nextNode()){var t=w.currentNode,i=t.data.indexOf(%1);if(i>=0&&k--===0){"
                       "var r=document.createRange();r.setStart(t,i);r.setEnd(t,i+%1.length);"
                       "var b=r.getBoundingClientRect();return [b.left+b.width/2,b.top+b.height/2];}}return [];})()")
                   .arg(ZOVEdit::jsString(needle))
                   .arg(occurrence))
                .toList();
        // (-1, -1) marks "not found"; clickText checks x >= 0 before clicking. Rounding turns
        // fractional layout positions into whole pixels.
        return r.size() == 2 ? QPoint(qRound(r[0].toDouble()), qRound(r[1].toDouble())) : QPoint(-1, -1);
    }
    // The window in front and the keyboard in the surface (a dialog closed offscreen leaves
    // no window active).
    void focusSurface()
    {
        // Activates the window, waits until it is active, and then waits up to QTRY's default time
        // for the keyboard focus to reach the surface's input widget.
        m_edit->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_edit));
        m_edit->focusEditor();
        QTRY_VERIFY(QApplication::focusWidget() == input());
    }
    // A click into the text, as the user makes it.
    void clickText(const QString &needle)
    {
        // Always clicks the first occurrence, at the centre of its text.
        const QPoint at = textPoint(needle);
        QVERIFY2(at.x() >= 0, qPrintable(needle));
        QTest::mouseClick(input(), Qt::LeftButton, {}, at);
    }
    // A toolbar button pressed with the mouse.
    void press(const char *key)
    {
        // Unlike click(), this goes through the real toolbar button with a mouse click, so the
        // path a user's press takes is the one that runs. The first toolbar that has a widget for
        // the action is used.
        QAction *a = action(key);
        QVERIFY2(a, key);
        QWidget *w = nullptr;
        for (auto *bar : m_edit->findChildren<QToolBar *>())
            if (!w)
                w = bar->widgetForAction(a);
        // A hidden button or a disabled action fails here, before any click is sent.
        QVERIFY2(w && w->isVisible(), key);
        QVERIFY2(a->isEnabled(), key);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

private slots:
    void initTestCase()
    {
        // The project folder is a temporary directory that is removed when the test object is
        // destroyed.
        QVERIFY(m_dir.isValid());
        // The style table is Cp1252-encoded and tab-separated, with a header row and CRLF line
        // ends. Two rows share the class std, and the last row's type is font_download.
        // startsWithTheStyleTable expects five combo entries (an empty one, then one per row,
        // including the download row) but CSS rules only for font rows.
        writeFile(m_dir.filePath("font.kiv"),
                  Cp1252::encode("Art\tBez\tFont\tGr\tFarbe\tKlasse\r\n"
                                 "font\tStandard\tArial\t10\t000000\tstd\r\n"
                                 "font\tTitel\tArial\t14\t1F3A5C\ttit\r\n"
                                 "font\tStandard zwei\tArial\t11\t000000\tstd\r\n"
                                 "font_download\tDownload\tArial\t9\t000000\tdl\r\n"
                                 "\r\n"));
        // This rule is expected to appear in the document head.
        writeFile(m_dir.filePath("styles.css"), "p { margin: 0; }\r\n");
        QDir(m_dir.path()).mkdir("basis");
        // Each message is recorded and answered with Ok, so no message box waits for a user during
        // the run.
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages.append(m);
            return MessageService::Answer::Ok;
        });
        // A top-level window with no parent; the test object deletes it itself.
        m_edit = new ZOVEdit(ProjectFolder(m_dir.path()));
        m_edit->resize(700, 400);
        m_edit->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_edit));
        m_edit->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_edit));
        // The first web engine start can take long, hence 10 seconds instead of the usual timeout.
        QTRY_VERIFY_WITH_TIMEOUT(m_edit->isReady(), 10000);
    }

    void cleanupTestCase()
    {
        // The editor is deleted while the recording handler is still set, so messages sent while
        // it closes still reach the handler, which captures this.
        delete m_edit;
        m_edit = nullptr;
        MessageService::setHandler({});
    }

    // Runs first among the tests and relies on the state initTestCase left: no message, fonts
    // loaded, and the initial document.
    void startsWithTheStyleTable()
    {
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_edit->fontsLoaded());
        QVERIFY(m_edit->isEnabled());
        QComboBox *c = cssClass();
        // An empty entry plus the four table rows. The entries' data equals their index (entry 4
        // has data 4).
        QCOMPARE(c->count(), 5);
        QCOMPARE(c->itemText(0), QString());
        QCOMPARE(c->itemText(2), QStringLiteral("Titel"));
        QCOMPARE(c->itemData(4).toInt(), 4);
        // The first document is a plain paragraph; nothing was edited, so it reads back as set.
        QCOMPARE(body(), QStringLiteral("<p>&nbsp;</p>"));
        // Nothing was edited, so TextHTML gives the stored form with its upper-case tag, while
        // body() shows the engine's lower-case form.
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<P>&nbsp;</P>"));
        // The document carries the style rules (font rows only) and the style sheet.
        const QString head = js("document.head.innerHTML").toString();
        // The row with size 10 shows up in its rule as font-size 12px.
        QVERIFY(head.contains(".std { font-family: Arial; font-size: 12px;"));
        QVERIFY(head.contains(".tit {"));
        // The font_download row gets an entry in the class list but no CSS rule.
        QVERIFY(!head.contains(".dl {"));
        QVERIFY(head.contains("p { margin: 0; }"));
        // Scripts of the page itself never run.
        QCOMPARE(js("typeof zov").toString(), QStringLiteral("object"));
    }

    void toolbarsAsDesigned_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("buttons"); // key, "*" for a check button, "|" a separator
        QTest::newRow("Toolbar1") << "Toolbar1" << "| ausschneiden kopieren einfuegen | tags* code* |";
        QTest::newRow("Toolbar2")
            << "Toolbar2"
            << "fett* kursiv* unterstrichen* | link_einfuegen link_loeschen | tabelle zeile_einfuegen "
               "spalte_einfuegen zeile_loeschen spalte_loeschen | liste_punkte* liste_nummern* | undo redo |";
    }
    // Builds a string in the data column's notation from the toolbar's actions in order: "|" for a
    // separator, and the object name, followed by "*" when the action is checkable.
    void toolbarsAsDesigned()
    {
        QFETCH(QString, bar);
        QFETCH(QString, buttons);
        auto *tb = m_edit->findChild<QToolBar *>(bar);
        QVERIFY(tb);
        QStringList seen;
        for (QAction *a : tb->actions())
            seen << (a->isSeparator() ? QStringLiteral("|") : a->objectName() + (a->isCheckable() ? "*" : ""));
        QCOMPARE(seen.join(' '), buttons);
    }

    void toolTips_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("tip");
        QTest::newRow("ausschneiden") << "ausschneiden" << "Ausschneiden";
        QTest::newRow("kopieren") << "kopieren" << "Kopieren";
        QTest::newRow("einfuegen") << "einfuegen" << "Einfügen";
        QTest::newRow("tags") << "tags" << "Formatierungen anzeigen";
        QTest::newRow("code") << "code" << "Quelltext anzeigen (body)";
        QTest::newRow("fett") << "fett" << "Fett";
        QTest::newRow("kursiv") << "kursiv" << "Kursiv";
        QTest::newRow("unterstrichen") << "unterstrichen" << "Unterstrichen";
        QTest::newRow("link_einfuegen") << "link_einfuegen" << "Link einfügen";
        QTest::newRow("link_loeschen") << "link_loeschen" << "Link entfernen";
        QTest::newRow("tabelle") << "tabelle" << "Tabelle einfügen";
    }
    void toolTips()
    {
        QFETCH(QString, key);
        QFETCH(QString, tip);
        // action() takes a C string, so the key is converted to Latin-1 first.
        QAction *a = action(key.toLatin1().constData());
        QVERIFY(a);
        QCOMPARE(a->toolTip(), tip);
    }

    // Every non-separator action on every toolbar must render as a 16×16 picture with some drawn
    // pixels.
    void everyButtonShowsAPicture()
    {
        // Pictures from the resources, not glyphs of whatever font is installed.
        for (auto *bar : m_edit->findChildren<QToolBar *>()) {
            QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
            for (QAction *a : bar->actions()) {
                if (a->isSeparator())
                    continue;
                // Converting to ARGB32 makes qAlpha read the real alpha of each pixel, whatever
                // format the pixmap came in.
                const QImage img = a->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
                QVERIFY2(img.size() == QSize(16, 16), qPrintable(a->objectName()));
                int inked = 0;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        inked += qAlpha(img.pixel(x, y)) > 128;
                // More than 12 of the 256 pixels must be more than half opaque, so an empty or
                // almost blank icon fails.
                QVERIFY2(inked > 12, qPrintable(a->objectName()));
            }
        }
    }

    // A second control is built afresh on an empty folder, where no font.kiv exists. It must
    // report exactly one Critical message, stay disabled, offer a three-entry class list starting
    // with "groß", and still load documents.
    void missingStyleTableDisablesButDocumentsLoad()
    {
        QTemporaryDir empty;
        // Cleared first so that only this control's messages are counted.
        m_messages.clear();
        // Lives on the stack and is destroyed at the end of this test, taking its own surface with
        // it.
        ZOVEdit other{ProjectFolder(empty.path())};
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QStringLiteral("Die Datei font.kiv konnte nicht geladen werden!"));
        QCOMPARE(m_messages[0].title, QStringLiteral("ZOVEdit"));
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Critical);
        QVERIFY(!other.isEnabled());
        auto *c = other.findChild<QComboBox *>("CssClass");
        QCOMPARE(c->count(), 3);
        QCOMPARE(c->itemText(0), QStringLiteral("groß"));
        QSignalSpy ready(&other, &ZOVEdit::documentReady);
        other.setTextHTML("");
        // A new control starts its own surface, so it gets the longer timeout.
        QVERIFY(ready.wait(10000));
        QCOMPARE(other.evaluate("zov.read().html")->toString(), QStringLiteral("<p>&nbsp;</p>"));
        // Loading the document must not add a second message.
        QCOMPARE(m_messages.size(), 1);
        // Cleared so that later tests that expect no message start from an empty list.
        m_messages.clear();
    }

    // An empty block is shown as a std paragraph, but because nothing was typed, the block still
    // reads back as empty and is not marked as modified.
    void emptyBlockGetsTheDefaultStyle()
    {
        QVERIFY(load(""));
        QCOMPARE(body(), QStringLiteral("<p class=\"std\">&nbsp;</p>"));
        // Only viewed: the block stays empty.
        QCOMPARE(m_edit->TextHTML(), QString());
        QVERIFY(!m_edit->isModified());
    }

    // The stored block has upper-case tags, an unquoted class and a double space. Moving the caret
    // pushes a state report, and that report must not turn the block into the engine's serialized
    // form.
    void viewedBlockKeepsItsBytes()
    {
        const QString stored = "<P class=std>Hallo  <B>Welt</B></P><TABLE><TR><TD>x</TD></TR></TABLE>";
        QVERIFY(load(stored));
        QVERIFY(caretIn("Hallo"));
        QCOMPARE(m_edit->TextHTML(), stored);
        // Opening and closing the source view without a change keeps the bytes too.
        click("code");
        QVERIFY(m_edit->codeView());
        // The source box shows the stored bytes, not the engine's serialization.
        QCOMPARE(m_edit->findChild<QPlainTextEdit *>("Code")->toPlainText(), stored);
        click("code");
        QVERIFY(!m_edit->codeView());
        QCOMPARE(m_edit->TextHTML(), stored);
    }

    void readBackNeverLosesTheBlock()
    {
        // While the document loads, the block is what was set.
        m_edit->setTextHTML("<P>eins</P>");
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<P>eins</P>"));
        QSignalSpy ready(m_edit, &ZOVEdit::documentReady);
        QVERIFY(ready.wait(5000));
        // An edit is read from the surface at once, without waiting for its report.
        js("zov.selectText('eins', 0, 4); document.execCommand('insertText', false, ' zwei'); 1");
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<p>eins zwei</p>"));
        // A quick switch: the next block is never empty and never the old one.
        m_edit->setTextHTML("<P>drei</P>");
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<P>drei</P>"));
        QVERIFY(ready.wait(5000));
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<P>drei</P>"));
    }

    // Kills the surface's render process with SIGKILL. The edited body must survive that, and when
    // the surface comes back and reports documentReady again, it must show the edited body once
    // more.
    void surfaceFailureKeepsTheEditedBody()
    {
        QVERIFY(load("<P>vorher</P>"));
        js("zov.selectText('vorher', 0, 6); document.execCommand('insertText', false, '!'); 1");
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<p>vorher!</p>"));
        // renderProcessPid is 0 when no render process exists, which the check rules out before
        // kill is used.
        const qint64 pid = m_edit->surface()->page()->renderProcessPid();
        QVERIFY(pid > 0);
        // Both spies are created before the kill, so neither signal can be missed.
        QSignalSpy gone(m_edit->surface()->page(), &QWebEnginePage::renderProcessTerminated);
        QSignalSpy ready(m_edit, &ZOVEdit::documentReady);
        ::kill(pid_t(pid), SIGKILL);
        QVERIFY(gone.wait(5000));
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<p>vorher!</p>"));
        QVERIFY(ready.wait(10000));
        QCOMPARE(body(), QStringLiteral("<p>vorher!</p>"));
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<p>vorher!</p>"));
    }

    void formattingCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fett") << "fett" << "<p class=\"std\">Hallo <b>Welt</b></p>";
        QTest::newRow("kursiv") << "kursiv" << "<p class=\"std\">Hallo <i>Welt</i></p>";
        QTest::newRow("unterstrichen") << "unterstrichen" << "<p class=\"std\">Hallo <u>Welt</u></p>";
        // Lists never stay nested inside a paragraph.
        QTest::newRow("liste_punkte") << "liste_punkte" << "<ul><li>Hallo Welt</li></ul>";
        QTest::newRow("liste_nummern") << "liste_nummern" << "<ol><li>Hallo Welt</li></ol>";
    }
    // Each row loads the same paragraph, selects "Welt", runs one button, and then undoes it.
    void formattingCommands()
    {
        QFETCH(QString, button);
        QFETCH(QString, expected);
        QVERIFY(load("<P class=std>Hallo Welt</P>"));
        QVERIFY(selectText("Welt"));
        click(button.toLatin1());
        QCOMPARE(body(), expected);
        // undo takes the command back
        QVERIFY(freshState());
        click("undo");
        QTRY_COMPARE(body(), QStringLiteral("<p class=\"std\">Hallo Welt</p>"));
        // The block stays modified after undo, even though its content is back to the original.
        QVERIFY(m_edit->isModified());
    }

    // Each caret move waits for its report; then the checked and enabled states of the buttons,
    // and QueryStatus for bold, must match the caret's place.
    void buttonStatesFollowTheCaret()
    {
        QVERIFY(load("<P class=std>plain <B>fett</B></P><OL><LI>eins</LI></OL>"));
        QVERIFY(caretIn("fett"));
        QVERIFY(action("fett")->isChecked());
        // Inside the B element bold reads as DECMDF_LATCHED; in plain text below it reads as
        // DECMDF_ENABLED.
        QCOMPARE(m_edit->QueryStatus(DECMD_BOLD), int(DECMDF_LATCHED));
        QVERIFY(!action("liste_nummern")->isChecked());
        QVERIFY(!action("zeile_einfuegen")->isEnabled());
        QVERIFY(!action("link_loeschen")->isEnabled());
        QVERIFY(!action("link_einfuegen")->isEnabled()); // a caret outside a link
        QVERIFY(!action("kopieren")->isEnabled());       // nothing selected
        QVERIFY(action("tabelle")->isEnabled());
        QVERIFY(action("code")->isEnabled() && action("tags")->isEnabled());
        QVERIFY(caretIn("plain"));
        QVERIFY(!action("fett")->isChecked());
        QCOMPARE(m_edit->QueryStatus(DECMD_BOLD), int(DECMDF_ENABLED));
        QVERIFY(caretIn("eins"));
        QVERIFY(action("liste_nummern")->isChecked());
        QVERIFY(!action("liste_punkte")->isChecked());
        QVERIFY(selectText("plain"));
        QVERIFY(action("kopieren")->isEnabled() && action("ausschneiden")->isEnabled());
        QVERIFY(action("link_einfuegen")->isEnabled());
    }


    // The same state changes as in buttonStatesFollowTheCaret, but caused by real mouse clicks and
    // keys into the input widget instead of zov scripts.
    void toolbarFollowsTheUsersSelection()
    {
        QVERIFY(load("<P class=std>Hallo Welt</P><P class=tit>Zweite <B>Zeile</B></P>"));
        m_edit->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_edit));
        // The user clicks into the text and selects the first word with the keys.
        clickText("Welt");
        QTRY_VERIFY(QApplication::focusWidget() == input());
        // Ctrl+Home goes to the start of the document, and Ctrl+Shift+Right then selects the first
        // word, "Hallo".
        QTest::keyClick(input(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(input(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        // Key handling in the surface is asynchronous, so the test waits until the selection's
        // report has enabled copy.
        QTRY_VERIFY(action("kopieren")->isEnabled());
        QVERIFY(action("fett")->isEnabled() && !action("fett")->isChecked());
        QVERIFY(action("kursiv")->isEnabled() && action("unterstrichen")->isEnabled());
        QVERIFY(action("ausschneiden")->isEnabled() && action("link_einfuegen")->isEnabled());
        QVERIFY(action("liste_punkte")->isEnabled() && action("tabelle")->isEnabled());
        QVERIFY(cssClass()->isEnabled());
        QCOMPARE(cssClass()->currentText(), QStringLiteral("Standard"));
        // "F" makes the word bold and then shows pressed; undo is offered.
        press("fett");
        QTRY_VERIFY(body().startsWith("<p class=\"std\"><b>Hallo"));
        QTRY_VERIFY(action("fett")->isChecked());
        QVERIFY(action("undo")->isEnabled());
        // A click into bold text of another class moves the class list and the buttons along.
        clickText("Zeile");
        QTRY_COMPARE(cssClass()->currentText(), QStringLiteral("Titel"));
        QVERIFY(action("fett")->isChecked());
        QVERIFY(!action("kopieren")->isEnabled());
        // Home moves the caret to the start of the line, before the bold word, so bold is
        // released.
        QTest::keyClick(input(), Qt::Key_Home);
        QTRY_VERIFY(!action("fett")->isChecked());
        // After the source view was opened and closed, everything comes back with the caret.
        press("code");
        QVERIFY(m_edit->codeView());
        press("code");
        QVERIFY(!m_edit->codeView());
        clickText("Welt");
        QTRY_VERIFY(action("fett")->isEnabled());
        QTRY_VERIFY(cssClass()->isEnabled() && action("tags")->isEnabled());
        QTRY_COMPARE(cssClass()->currentText(), QStringLiteral("Standard"));
        QTest::keyClick(input(), Qt::Key_End, Qt::ShiftModifier);
        QTRY_VERIFY(action("kopieren")->isEnabled());
    }


    void everyCommandIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("selection"); // "caret:TEXT", "text:TEXT"
        QTest::addColumn<QString>("command");   // a button key, "class", "source:TEXT", "link", "type:TEXT", "paste:TEXT"
        QTest::addColumn<QString>("expected");  // the body after the command; empty: any change
        const QString p = "<P class=std>Hallo Welt</P>";
        const QString table = "<TABLE><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD><TD>d</TD></TR></TABLE>";
        QTest::newRow("fett") << p << "text:Welt" << "fett" << "<p class=\"std\">Hallo <b>Welt</b></p>";
        QTest::newRow("kursiv") << p << "text:Welt" << "kursiv" << "<p class=\"std\">Hallo <i>Welt</i></p>";
        QTest::newRow("unterstrichen") << p << "text:Welt" << "unterstrichen" << "<p class=\"std\">Hallo <u>Welt</u></p>";
        QTest::newRow("liste_punkte") << p << "caret:Welt" << "liste_punkte" << "<ul><li>Hallo Welt</li></ul>";
        QTest::newRow("liste_nummern") << p << "caret:Welt" << "liste_nummern" << "<ol><li>Hallo Welt</li></ol>";
        QTest::newRow("class, caret") << p << "caret:Hallo" << "class" << "<p class=\"tit\">Hallo Welt</p>";
        QTest::newRow("class, part") << p << "text:Welt" << "class"
                                     << "<p class=\"std\">Hallo <span class=\"tit\">Welt</span></p>";
        QTest::newRow("tabelle") << p << "caret:Welt" << "tabelle" << "";
        // The caret is in front of "d", in the second row and second column. The expected bodies
        // show where each table command acts: a new empty row goes in above the caret's row, a new
        // empty cell goes in front of the caret's cell in every row, and the delete commands
        // remove the caret's row or the caret's column.
        QTest::newRow("zeile_einfuegen") << table << "caret:d" << "zeile_einfuegen"
                                         << "<table><tbody><tr><td>a</td><td>b</td></tr><tr><td></td><td></td></tr>"
                                            "<tr><td>c</td><td>d</td></tr></tbody></table>";
        QTest::newRow("spalte_einfuegen") << table << "caret:d" << "spalte_einfuegen"
                                          << "<table><tbody><tr><td>a</td><td></td><td>b</td></tr>"
                                             "<tr><td>c</td><td></td><td>d</td></tr></tbody></table>";
        QTest::newRow("zeile_loeschen") << table << "caret:d" << "zeile_loeschen"
                                        << "<table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>";
        QTest::newRow("spalte_loeschen") << table << "caret:d" << "spalte_loeschen"
                                         << "<table><tbody><tr><td>a</td></tr><tr><td>c</td></tr></tbody></table>";
        // Choosing an internal link with page 7 gives the href index.php?page=7.
        QTest::newRow("link_einfuegen") << p << "text:Welt" << "link"
                                        << "<p class=\"std\">Hallo <a href=\"index.php?page=7\">Welt</a></p>";
        QTest::newRow("link_loeschen") << "<P>Hallo <A href=\"x.html\">Welt</A> da</P>" << "caret:Welt"
                                       << "link_loeschen" << "<p>Hallo Welt da</p>";
        QTest::newRow("source view") << p << "caret:Welt" << "source:<P class=tit>Neu</P>" << "<p class=\"tit\">Neu</p>";
        QTest::newRow("ausschneiden") << p << "text:Welt" << "ausschneiden" << "<p class=\"std\">Hallo </p>";
        QTest::newRow("einfuegen") << p << "caret:Welt" << "paste:X" << "<p class=\"std\">Hallo XWelt</p>";
        QTest::newRow("typed word") << p << "caret:Welt" << "type:neue " << "<p class=\"std\">Hallo neue Welt</p>";
    }
    // Each command must leave exactly one undo step. Afterwards undo is enabled and redo is not;
    // one undo restores the body from before and disables undo again; one redo restores the body
    // from after.
    void everyCommandIsOneUndoStep()
    {
        QFETCH(QString, html);
        QFETCH(QString, selection);
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QVERIFY(load(html));
        // Keys and toolbar presses need the window active and the focus in the surface.
        focusSurface();
        const QString what = selection.section(':', 1);
        // Offset 0 puts the caret at the very start of the text, so "paste:X" and "type:" insert
        // in front of "Welt".
        if (selection.startsWith("caret"))
            QVERIFY(caretIn(what, 0));
        else
            QVERIFY(selectText(what));
        const QString before = body();
        // A freshly loaded block has an empty history, so the step counted below is the command's
        // only step.
        QVERIFY(!action("undo")->isEnabled());
        const QString arg = command.section(':', 1);
        if (command == "class") {
            test::chooseEntry(cssClass(), "Titel");
        } else if (command.startsWith("source:")) {
            press("code");
            // The source is replaced while the view is open, and pressing "code" again leaves the
            // view, which applies the new source as one change.
            m_edit->findChild<QPlainTextEdit *>("Code")->setPlainText(arg);
            press("code");
        } else if (command == "link") {
            // The answer is set up before the press, because the press does not return until the
            // dialog closes. Closing an offscreen dialog leaves no window active, so the focus is
            // restored afterwards.
            whenLinkDialog([](ZOVEditLink *d) {
                d->findChild<QRadioButton *>("OptionIntern")->click();
                d->findChild<QLineEdit *>("TextLink1")->setText("7");
                d->findChild<QPushButton *>("CmdOK")->click();
            });
            press("link_einfuegen");
            focusSurface();
        } else if (command.startsWith("type:")) {
            QTest::keyClicks(input(), arg);
        } else if (command.startsWith("paste:")) {
            // A fresh report after changing the clipboard, so that the paste button's state
            // reflects the new content before it is pressed.
            QGuiApplication::clipboard()->setText(arg);
            QVERIFY(freshState());
            press("einfuegen");
        } else {
            press(command.toLatin1().constData());
        }
        // An empty expected body only requires that the body changed, as for the table template,
        // whose markup is checked in tableTemplateAndRowsAndColumns.
        if (expected.isEmpty())
            QTRY_VERIFY(body() != before);
        else
            QTRY_COMPARE(body(), expected);
        const QString after = body();
        QTRY_VERIFY(action("undo")->isEnabled());
        QVERIFY(!action("redo")->isEnabled());
        press("undo");
        QTRY_COMPARE(body(), before);
        QTRY_VERIFY(action("redo")->isEnabled());
        QVERIFY(!action("undo")->isEnabled());
        press("redo");
        QTRY_COMPARE(body(), after);
        QTRY_VERIFY(!action("redo")->isEnabled());
    }

    // Undo and redo from the surface's right-click menu must walk the same history as the toolbar
    // buttons; here the history holds one class change.
    void contextMenuUndoUsesTheSameHistory()
    {
        QVERIFY(load("<P class=std>Hallo Welt</P>"));
        focusSurface();
        QVERIFY(selectText("Welt"));
        test::chooseEntry(cssClass(), "Titel");
        const QString classed = "<p class=\"std\">Hallo <span class=\"tit\">Welt</span></p>";
        QTRY_COMPARE(body(), classed);
        QTRY_VERIFY(action("undo")->isEnabled());
        // The user's right click into the text, then the menu's first or second entry.
        auto fromMenu = [this](int entry) {
            QTest::mouseClick(input(), Qt::RightButton, {}, textPoint("Hallo"));
            QMenu *menu = nullptr;
            // The assignment inside the condition keeps the menu found. The lambda returns void,
            // so a failed check only leaves the lambda, and the later comparisons then fail.
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
            const QList<QAction *> entries = menu->actions();
            QVERIFY(entries.size() > entry);
            QAction *a = entries.at(entry);
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
            // The entry is triggered directly and the menu is then closed, so no popup stays open
            // for the next right click.
            a->trigger();
            menu->close();
        };
        fromMenu(0); // undo
        QTRY_COMPARE(body(), QStringLiteral("<p class=\"std\">Hallo Welt</p>"));
        QTRY_VERIFY(action("redo")->isEnabled());
        fromMenu(1); // redo
        QTRY_COMPARE(body(), classed);
    }

    // Three steps are built up: typing " da", making "Hallo" bold, and giving it the class tit.
    // Ctrl+Z must take them back one at a time in reverse order, so the three typed characters
    // count as a single step.
    void undoWalksCommandsAndTypingInOrder()
    {
        QVERIFY(load("<P class=std>Hallo Welt</P>"));
        focusSurface();
        clickText("Welt");
        QTest::keyClick(input(), Qt::Key_End);
        QTest::keyClicks(input(), " da");
        QTRY_COMPARE(body(), QStringLiteral("<p class=\"std\">Hallo Welt da</p>"));
        QTest::keyClick(input(), Qt::Key_Home);
        QTest::keyClick(input(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(action("kopieren")->isEnabled());
        press("fett");
        QTRY_VERIFY(body().contains("<b>"));
        const QString bold = body();
        test::chooseEntry(cssClass(), "Titel");
        QTRY_VERIFY(body().contains("tit"));
        const QString classed = body();
        // Ctrl+Z walks back one step at a time, Ctrl+Y forward again.
        focusSurface();
        // The expected bodies after each Ctrl+Z: the bold state, then the state after typing, then
        // the loaded block.
        const QStringList back{bold, "<p class=\"std\">Hallo Welt da</p>", "<p class=\"std\">Hallo Welt</p>"};
        for (const QString &state : back) {
            QTest::keyClick(input(), Qt::Key_Z, Qt::ControlModifier);
            QTRY_COMPARE(body(), state);
        }
        // After three undos the history is used up.
        QTRY_VERIFY(!action("undo")->isEnabled());
        QTest::keyClick(input(), Qt::Key_Y, Qt::ControlModifier);
        QTRY_COMPARE(body(), QStringLiteral("<p class=\"std\">Hallo Welt da</p>"));
        press("redo");
        QTRY_COMPARE(body(), bold);
        press("redo");
        QTRY_COMPARE(body(), classed);
        // A new change after an undo drops the steps ahead.
        press("undo");
        QTRY_COMPARE(body(), bold);
        focusSurface();
        QTest::keyClick(input(), Qt::Key_End);
        QTest::keyClicks(input(), "!");
        QTRY_VERIFY(body().contains("da!"));
        QTRY_VERIFY(!action("redo")->isEnabled());
        // The next block starts with a history of its own.
        QVERIFY(load("<P>anders</P>"));
        QVERIFY(freshState());
        QVERIFY(!action("undo")->isEnabled() && !action("redo")->isEnabled());
    }

    // The entry index follows the first table row for a class. std is both row 1 ("Standard") and
    // row 3 ("Standard zwei"), and 1 is expected. A missing or unknown class selects the empty
    // entry 0, while GetCurrentClass still returns the unknown name.
    void currentClassAndClassList_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("caretText");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<int>("entry");
        QTest::newRow("paragraph class") << "<P class=tit>Titel</P>" << "Titel" << "tit" << 2;
        QTest::newRow("inside bold, class from paragraph") << "<P class=tit>a <B>fett</B></P>" << "fett" << "tit" << 2;
        QTest::newRow("span wins") << "<P class=tit>a <SPAN class=std>innen</SPAN></P>" << "innen" << "std" << 1;
        QTest::newRow("no class") << "<P>ohne</P>" << "ohne" << "" << 0;
        QTest::newRow("unknown class") << "<P class=fremd>x</P>" << "x" << "fremd" << 0;
        // Two rows with one class: the first entry is chosen.
        QTest::newRow("duplicate class") << "<P class=std>y</P>" << "y" << "std" << 1;
    }
    void currentClassAndClassList()
    {
        QFETCH(QString, html);
        QFETCH(QString, caretText);
        QFETCH(QString, klasse);
        QFETCH(int, entry);
        QVERIFY(load(html));
        QVERIFY(caretIn(caretText));
        QCOMPARE(m_edit->GetCurrentClass(), klasse);
        QCOMPARE(cssClass()->currentIndex(), entry);
    }

    // A selection inside one paragraph, even across bold, keeps the class list enabled. A
    // selection that spans two paragraphs disables both the class list and link insertion.
    void classListEnabledOnlyForInlineSelections()
    {
        QVERIFY(load("<P class=std>erste <B>fett</B> Zeile</P><P class=std>zweite</P>"));
        QVERIFY(selectNode("p", true)); // one whole paragraph's content, bold included
        QVERIFY(cssClass()->isEnabled());
        // The range runs from offset 2 of the first paragraph's text, "erste ", to offset 3 of
        // "zweite" in the second paragraph.
        const int seq = js("(function(){var ps=document.body.querySelectorAll('p');var r=document.createRange();"
                           "r.setStart(ps[0].firstChild,2);r.setEnd(ps[1].firstChild,3);var s=getSelection();"
                           "s.removeAllRanges();s.addRange(r);return zov.pushState();})()").toInt();
        QVERIFY(stateAt(seq));
        QVERIFY(!cssClass()->isEnabled());
        QVERIFY(!action("link_einfuegen")->isEnabled());
        // A caret in a single paragraph enables the class list again.
        QVERIFY(caretIn("zweite"));
        QVERIFY(cssClass()->isEnabled());
    }

    // A caret gives the whole paragraph the class. Part of a text gets a new span. A selection
    // that covers a whole inline element, such as the B around "Welt", puts the class on that
    // element. A paragraph's whole content gives the paragraph the class.
    void classListClick_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("selection"); // "caret:TEXT", "text:TEXT", "contents:SELECTOR"
        QTest::addColumn<QString>("expected");
        QTest::newRow("caret gives the paragraph the class")
            << "<P class=std>Hallo Welt</P>" << "caret:Hallo" << "<p class=\"tit\">Hallo Welt</p>";
        QTest::newRow("part of a paragraph is wrapped")
            << "<P class=std>Hallo Welt</P>" << "text:Welt" << "<p class=\"std\">Hallo <span class=\"tit\">Welt</span></p>";
        QTest::newRow("whole bold word takes the class")
            << "<P class=std>Hallo <B>Welt</B></P>" << "text:Welt" << "<p class=\"std\">Hallo <b class=\"tit\">Welt</b></p>";
        QTest::newRow("whole paragraph content")
            << "<P class=std>Hallo</P>" << "contents:p" << "<p class=\"tit\">Hallo</p>";
    }
    void classListClick()
    {
        QFETCH(QString, html);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        QVERIFY(load(html));
        const QString what = selection.section(':', 1);
        if (selection.startsWith("caret"))
            QVERIFY(caretIn(what));
        else if (selection.startsWith("text"))
            QVERIFY(selectText(what));
        else
            QVERIFY(selectNode(what, true));
        QComboBox *c = cssClass();
        QVERIFY(c->isEnabled());
        test::chooseEntry(c, "Titel");
        QCOMPARE(body(), expected);
    }

    // A class name containing a double quote must be stored as an attribute value with &quot; and
    // must not create an onclick attribute.
    void classNamesAreQuotedInMarkup()
    {
        QVERIFY(load("<P>ab cd</P>"));
        QVERIFY(selectText("cd"));
        // applyClass is called directly, since the combo could never offer such a name.
        js("zov.applyClass('x\" onclick=\"y')");
        const QString html = body();
        QCOMPARE(js("document.body.querySelectorAll('[onclick]').length").toInt(), 0);
        QVERIFY2(html.contains("class=\"x&quot; onclick=&quot;y\""), qPrintable(html));
    }

    // While the source view is open, only the "code" action is enabled among the named actions,
    // and the class list is disabled.
    void sourceView()
    {
        QVERIFY(load("<P class=std>Quelle</P>"));
        QVERIFY(caretIn("Quelle"));
        click("code");
        QVERIFY(m_edit->codeView());
        auto *code = m_edit->findChild<QPlainTextEdit *>("Code");
        QVERIFY(code->isVisible());
        QVERIFY(!cssClass()->isEnabled());
        for (QAction *a : m_edit->findChildren<QAction *>())
            if (!a->objectName().isEmpty())
                QCOMPARE(a->isEnabled(), a->objectName() == "code");
        QCOMPARE(code->font().family(), QStringLiteral("Courier New"));
        // What the user types in the source view is what the block holds, as parsed.
        code->setPlainText("<P class=tit>Neu\nZeile</P>");
        // The block follows the text box at once, serialized by the engine (lower-case tag, quoted
        // class), while the source view is still open.
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<p class=\"tit\">Neu\nZeile</p>"));
        QVERIFY(m_edit->codeView());
        click("code");
        QVERIFY(!m_edit->codeView());
        // After leaving the view, the first report from the surface enables the buttons the caret
        // allows; in this paragraph either bold or the table button qualifies.
        QTRY_VERIFY(action("fett")->isEnabled() || action("tabelle")->isEnabled());
        QCOMPARE(body(), QStringLiteral("<p class=\"tit\">Neu\nZeile</p>"));
        // Loading a block ends the source view.
        click("code");
        QVERIFY(m_edit->codeView());
        // Loading a new block closes an open source view and shows the surface again.
        QVERIFY(load("<P>anderer</P>"));
        QVERIFY(!m_edit->codeView());
        QVERIFY(!action("code")->isChecked());
        QVERIFY(m_edit->surface()->isVisible());
        // Text left in the source box when the next block loads belongs to no block: the
        // new one is shown as it was stored, unchanged.
        click("code");
        code->setPlainText("<P>verworfen</P>");
        QVERIFY(load("<P>neu</P>"));
        QVERIFY(!m_edit->isModified());
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<P>neu</P>"));
        QCOMPARE(body(), QStringLiteral("<p>neu</p>"));
        QVERIFY(code->toPlainText().isEmpty());
    }

    // The table template has one head row and two data rows of three cells each. In every row the
    // first cell gets a "-first" class and the others a "-normal" class.
    void tableTemplateAndRowsAndColumns()
    {
        QVERIFY(load("<P class=std>vor</P>"));
        // Offset 3 is the end of "vor", so the table goes in after the paragraph and not inside
        // it.
        QVERIFY(caretIn("vor", 3));
        click("tabelle");
        QCOMPARE(js("document.body.querySelectorAll('table').length").toInt(), 1);
        QCOMPARE(js("document.body.querySelectorAll('p table').length").toInt(), 0);
        QCOMPARE(js("document.querySelector('table').rows.length").toInt(), 3);
        QCOMPARE(js("Array.from(document.querySelectorAll('td')).map(function(c){return c.className;}).join(' ')").toString(),
                 QStringLiteral("usr_table-head-first usr_table-head-normal usr_table-head-normal "
                                "usr_table-data-first usr_table-data-normal usr_table-data-normal "
                                "usr_table-data-first usr_table-data-normal usr_table-data-normal"));
        QCOMPARE(js("document.querySelector('table').className").toString(), QStringLiteral("usr_table"));
        // The empty cells can be clicked: editor-only height that never reaches the block.
        QVERIFY(js("document.querySelector('td').getBoundingClientRect().height").toDouble() > 5);
        QVERIFY(!body().contains("style"));
        // Caret into the middle data cell.
        QVERIFY(stateAt(js("(function(){var c=document.querySelector('table').rows[1].cells[1];"
                           "var r=document.createRange();r.setStart(c,0);r.collapse(true);var s=getSelection();"
                           "s.removeAllRanges();s.addRange(r);return zov.pushState();})()").toInt()));
        QVERIFY(action("zeile_einfuegen")->isEnabled());
        click("zeile_einfuegen");
        // The new row makes four. The row at index 1 still gets the data class names and not the
        // head ones.
        QCOMPARE(js("document.querySelector('table').rows.length").toInt(), 4);
        QCOMPARE(js("document.querySelector('table').rows[1].cells[0].className").toString(),
                 QStringLiteral("usr_table-data-first"));
        // Each table command moves the surface's state, so a fresh report comes before the next
        // button's enabled state is checked.
        QVERIFY(freshState());
        click("spalte_einfuegen");
        QCOMPARE(js("Array.from(document.querySelector('table').rows).map(function(r){return r.cells.length;}).join()").toString(),
                 QStringLiteral("4,4,4,4"));
        QVERIFY(freshState());
        // Two column deletes take four cells per row down to two.
        click("spalte_loeschen");
        QVERIFY(freshState());
        click("spalte_loeschen");
        QCOMPARE(js("Array.from(document.querySelector('table').rows).map(function(r){return r.cells.length;}).join()").toString(),
                 QStringLiteral("2,2,2,2"));
        // Four row deletes empty the table. Before each one, a fresh report confirms that the
        // caret still sits in a row, so the button is enabled.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(freshState());
            click("zeile_loeschen");
        }
        // The last row deleted takes the table with it.
        QCOMPARE(js("document.body.querySelectorAll('table').length").toInt(), 0);
        QCOMPARE(body(), QStringLiteral("<p class=\"std\">vor</p>"));
    }

    // Showing the tags sets the class zov-tags on the document element. Neither the body nor the
    // stored bytes change, and the setting stays on across loads until it is switched off.
    void tagGlyphsStayOutOfTheBlock()
    {
        QVERIFY(load("<P class=std>Tags</P>"));
        click("tags");
        QTRY_VERIFY(js("document.documentElement.classList.contains('zov-tags')").toBool());
        QCOMPARE(body(), QStringLiteral("<p class=\"std\">Tags</p>"));
        QCOMPARE(m_edit->TextHTML(), QStringLiteral("<P class=std>Tags</P>"));
        // They stay on for the next block.
        QVERIFY(load("<P>weiter</P>"));
        QVERIFY(js("document.documentElement.classList.contains('zov-tags')").toBool());
        click("tags");
        QTRY_VERIFY(!js("document.documentElement.classList.contains('zov-tags')").toBool());
    }

    // Offset 2 puts the caret between "We" and "lt". Removing the link without a selection must
    // remove the whole A element and keep its text.
    void unlinkWithCaretInsideLink()
    {
        QVERIFY(load("<P>Hallo <A href=\"x.html\">Welt</A> da</P>"));
        QVERIFY(caretIn("Welt", 2));
        QVERIFY(action("link_loeschen")->isEnabled());
        click("link_loeschen");
        QCOMPARE(body(), QStringLiteral("<p>Hallo Welt da</p>"));
    }

    // With an image selected as an object, the report type is "Control", bold keeps the enabled
    // state it had at the caret, and both a class and a table command leave the body unchanged.
    void objectSelectionChangesNothing()
    {
        QVERIFY(load("<P>a<IMG src=\"bild.gif\">b</P>"));
        QVERIFY(caretIn("a", 1));
        const bool boldEnabled = action("fett")->isEnabled();
        QVERIFY(selectNode("img", false));
        QCOMPARE(m_edit->surfaceState().value("type").toString(), QStringLiteral("Control"));
        QCOMPARE(action("fett")->isEnabled(), boldEnabled);
        js("zov.applyClass('tit'); zov.exec('inserttable')");
        QCOMPARE(body(), QStringLiteral("<p>a<img src=\"bild.gif\">b</p>"));
    }

    void listsNeverStayInsideAParagraph()
    {
        // However a list got into a paragraph, the next command takes it out, keeping the
        // text around it in paragraphs of the same class.
        QVERIFY(load("<P class=std>x</P>"));
        // Builds the invalid structure directly in the page: a list inside the paragraph, with
        // text on both sides of it.
        js("(function(){var p=document.querySelector('p');p.innerHTML='vor';var ol=document.createElement('ol');"
           "ol.innerHTML='<li>eins</li>';p.appendChild(ol);p.appendChild(document.createTextNode('nach'));})()");
        QVERIFY(caretIn("eins"));
        click("fett");
        // The text on each side of the list ends up in its own paragraph, both carrying the
        // paragraph's class std.
        QCOMPARE(body(), QStringLiteral("<p class=\"std\">vor</p><ol><li>eins</li></ol><p class=\"std\">nach</p>"));
    }

    // A double click that also gives the surface the focus must clear the selection; in a surface
    // that already has the focus, the same events must leave the selection as it was.
    void focusingDoubleClickSelectsNothing()
    {
        // The surface reports focus, click and double click as the browser engine sends
        // them: a double click is click (detail 1), click (detail 2), dblclick.
        auto doubleClick = [this](bool focusing) {
            QString events;
            if (focusing)
                events += "window.dispatchEvent(new FocusEvent('focus'));";
            // The array holds pairs of event name and detail. reduce visits every index, and at
            // even indices it dispatches the event with the next element as detail; the
            // accumulator k is not used for anything.
            events += "['click',1,'click',2,'dblclick',2].reduce(function(k,v,i,a){"
                      "if(i%2===0)document.body.dispatchEvent(new MouseEvent(v,{bubbles:true,detail:a[i+1]}));"
                      "return k;},0);";
            js("(function(){" + events + "})()");
            // Everything the events sent has been handled once a later report is in.
            QVERIFY(freshState());
        };
        QVERIFY(load("<P>Hallo Welt</P>"));
        m_edit->focusEditor();
        // focusEditor makes this control's subClass the active one; until then the focus event
        // would not be handled as the editor's own.
        QTRY_COMPARE(ActiveDHTML(), m_edit->subClass());
        QVERIFY(selectText("Welt"));
        doubleClick(true);
        QTRY_COMPARE(js("window.getSelection().rangeCount").toInt(), 0);
        // In a surface that already had the focus a double click selects as usual.
        QVERIFY(selectText("Welt"));
        doubleClick(false);
        QVERIFY(freshState());
        QCOMPARE(js("window.getSelection().toString()").toString(), QStringLiteral("Welt"));
    }

    // shortcutCode groups keys: Ctrl+X and Shift+Delete give 0, Ctrl+C and Ctrl+Insert give 1,
    // Ctrl+V, Ctrl+Shift+V and Shift+Insert give 2, and any other combination, such as a plain V,
    // Alt+V or Ctrl+B, gives -1.
    void shortcutCodes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("code");
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << 2;
        QTest::newRow("Ctrl+Shift+V") << int(Qt::Key_V) << int(Qt::ControlModifier | Qt::ShiftModifier) << 2;
        QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << 2;
        QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << 0;
        QTest::newRow("plain v") << int(Qt::Key_V) << int(Qt::NoModifier) << -1;
        QTest::newRow("Alt+V") << int(Qt::Key_V) << int(Qt::AltModifier) << -1;
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << -1;
    }
    void shortcutCodes()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(int, code);
        // The event is built on the stack and sent to no widget; only its key and modifiers are
        // read.
        QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(mods));
        QCOMPARE(ClassDHTML::shortcutCode(&e), code);
    }

    // With the keyboard hook installed, keys in the focused editor must pass through, a plain
    // letter is typed and emits no Shortcut, while Ctrl+C emits Shortcut(1) and leaves a marker
    // pending. With the focus in another widget, no editor is active and nothing is emitted.
    void keyFilterFeedsTheFocusedEditor()
    {
        registerZovEdit();
        ShellServices::KeyboardHook();
        QVERIFY(keyboardHookInstalled());
        QVERIFY(load("<P class=std>Tasten</P>"));
        m_edit->focusEditor();
        QTRY_COMPARE(ActiveDHTML(), m_edit->subClass());
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target && m_edit->isAncestorOf(target));
        QSignalSpy shortcut(m_edit->subClass(), &ClassDHTML::Shortcut);
        QTest::keyClick(target, Qt::Key_V);
        QCOMPARE(shortcut.count(), 0);
        // The surface takes keys on its own time: the letter is in before the test goes on.
        QTRY_VERIFY(body().contains("v"));
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(shortcut.count(), 1);
        QCOMPARE(shortcut.at(0).at(0).toInt(), 1);
        QVERIFY(m_edit->markerPending());
        // Focus elsewhere: the editor hears nothing.
        QLineEdit other;
        other.show();
        other.setFocus();
        QTRY_VERIFY(ActiveDHTML() == nullptr);
        QTest::keyClick(&other, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(shortcut.count(), 1);
        other.hide();
        m_edit->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_edit));
        // Removes the hook again, so later tests run without it.
        ShellServices::KeyboardUnhook();
        QVERIFY(!keyboardHookInstalled());
    }

    // Copying the selected bold element puts the text followed by "ZOVEdit" and the element's HTML
    // on the clipboard. Pasting that back inserts the HTML, so the bold survives, and the paste
    // leaves the clipboard as it was.
    void copyCarriesTheMarkerAndPastesOwnHtml()
    {
        QClipboard *cb = QGuiApplication::clipboard();
        QVERIFY(load("<P class=std>Hallo <B>fett</B> Ende</P>"));
        QVERIFY(selectNode("b", false));
        cb->setText(QStringLiteral("vorher"));
        click("kopieren");
        // Waits for the text itself: on X a late notice of an earlier change may come first.
        QTRY_COMPARE_WITH_TIMEOUT(cb->text(), QStringLiteral("fettZOVEdit"), 5000);
        QVERIFY(cb->mimeData()->html().contains("<b>fett</b>"));
        // Offset 4 is the end of "Ende", so the paste is appended after it.
        QVERIFY(caretIn("Ende", 4));
        click("einfuegen");
        QTRY_COMPARE(body(), QStringLiteral("<p class=\"std\">Hallo <b>fett</b> Ende<b>fett</b></p>"));
        // The clipboard is left as it was.
        QCOMPARE(cb->text(), QStringLiteral("fettZOVEdit"));
    }

    // Clipboard content without the editor's marker is pasted as text only. The h1 and its style
    // are dropped, while the clipboard itself keeps its HTML. Shift+Insert must behave the same as
    // the button.
    void foreignContentArrivesAsText()
    {
        QClipboard *cb = QGuiApplication::clipboard();
        auto *md = new QMimeData;
        md->setHtml("<h1 style=\"color:red\">X</h1>");
        md->setText("X");
        // QClipboard takes ownership of the mime data, so md is not deleted here.
        cb->setMimeData(md);
        QVERIFY(load("<P class=std>ab</P>"));
        QVERIFY(caretIn("ab", 1));
        click("einfuegen");
        QTRY_COMPARE(body(), QStringLiteral("<p class=\"std\">aXb</p>"));
        QVERIFY(cb->mimeData()->hasHtml());
        QVERIFY(cb->mimeData()->html().contains("<h1"));
        // Shift+Insert takes the same road.
        m_edit->focusEditor();
        QTRY_VERIFY(QApplication::focusWidget() && m_edit->isAncestorOf(QApplication::focusWidget()));
        // Offset 3 is the end of "aXb".
        QVERIFY(caretIn("aXb", 3));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
        QTRY_COMPARE(body(), QStringLiteral("<p class=\"std\">aXbX</p>"));
    }

    // Plain text pasted into an empty block, an nbsp paragraph or a br paragraph lands in a std
    // paragraph. A paragraph that already has a class keeps it. Content with the marker is pasted
    // as its own HTML, with no class added.
    void pasteIntoEmptyBlockTakesTheDefaultStyle_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<bool>("own"); // the clipboard carries the editor's marker
        QTest::addColumn<QString>("expected");
        const QString std = "<p class=\"std\">Neu</p>";
        QTest::newRow("empty") << "" << false << std;
        QTest::newRow("empty paragraph") << "<P>&nbsp;</P>" << false << std;
        QTest::newRow("paragraph with break") << "<p><br></p>" << false << std;
        QTest::newRow("empty paragraph keeps its own class")
            << "<P class=tit>&nbsp;</P>" << false << "<p class=\"tit\">Neu</p>";
        QTest::newRow("own content takes no default style")
            << "<P>&nbsp;</P>" << true << "<p><b>Neu</b></p>";
    }
    void pasteIntoEmptyBlockTakesTheDefaultStyle()
    {
        QFETCH(QString, block);
        QFETCH(bool, own);
        QFETCH(QString, expected);
        // The "own" rows build clipboard content in the same form
        // copyCarriesTheMarkerAndPastesOwnHtml produces: text followed by the marker, plus HTML.
        if (own) {
            auto *md = new QMimeData;
            md->setText("NeuZOVEdit");
            md->setHtml("<b>Neu</b>");
            QGuiApplication::clipboard()->setMimeData(md);
        } else {
            QGuiApplication::clipboard()->setText("Neu");
        }
        QVERIFY(load(block));
        // A fresh report after loading, so the paste button's state and the undo history are
        // current before the paste.
        QVERIFY(freshState());
        const QString before = body();
        click("einfuegen");
        QTRY_COMPARE(body(), expected);
        QCOMPARE(m_edit->TextHTML(), expected);
        // The paste and the paragraph made for it are one undo step.
        QTRY_VERIFY(action("undo")->isEnabled());
        click("undo");
        QTRY_COMPARE(body(), before);
        // A single undo brings back the empty block, so the new paragraph and the paste formed one
        // step.
        QTRY_VERIFY(!action("undo")->isEnabled());
        click("redo");
        QTRY_COMPARE(body(), expected);
    }

    // Ctrl+C with only a caret must leave the clipboard alone; the first change seen must come
    // from the later copy of "Welt".
    void copyWithoutSelectionLeavesTheClipboard()
    {
        QClipboard *cb = QGuiApplication::clipboard();
        cb->setText("fremd");
        QVERIFY(load("<P>Hallo Welt</P>"));
        m_edit->focusEditor();
        QTRY_VERIFY(QApplication::focusWidget() && m_edit->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(caretIn("Hallo", 2));
        // What the clipboard holds at each change. On X a change may be told twice (at once
        // and again when the server's notice comes back), and the notice of the test's own
        // setText may come late, under load after this point: it still says "fremd".
        QStringList seen;
        // The watcher is the context of the connection, so the connection ends when the function
        // returns, before seen and cb, which the lambda captures by reference, go out of scope.
        QObject watcher;
        connect(cb, &QClipboard::dataChanged, &watcher, [&] { seen << cb->text(); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        // A real copy afterwards is the first and only change.
        QVERIFY(selectText("Welt"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty() && seen.last() == QStringLiteral("WeltZOVEdit"), 5000);
        // Late notices of the earlier setText, and repeated notices of one change, are removed
        // before the comparison, so only real changes are counted.
        seen.removeAll(QStringLiteral("fremd"));
        seen.removeDuplicates();
        QCOMPARE(seen, QStringList{QStringLiteral("WeltZOVEdit")});
        QCOMPARE(cb->text(), QStringLiteral("WeltZOVEdit"));
    }

    // Cutting puts the cut text with the marker on the clipboard and removes it from the body,
    // keeping the space before it.
    void cutRemovesAndMarks()
    {
        QClipboard *cb = QGuiApplication::clipboard();
        QVERIFY(load("<P>Hallo Welt</P>"));
        QVERIFY(selectText("Welt"));
        cb->setText(QStringLiteral("vorher"));
        click("ausschneiden");
        // Waits for the text itself: on X a late notice of an earlier change may come first.
        QTRY_COMPARE_WITH_TIMEOUT(cb->text(), QStringLiteral("WeltZOVEdit"), 5000);
        QCOMPARE(body(), QStringLiteral("<p>Hallo </p>"));
    }

    void newLinkOverSelection()
    {
        QVERIFY(load("<P class=std>Hallo Welt</P>"));
        QVERIFY(selectText("Welt"));
        bool checked = false;
        whenLinkDialog([&](ZOVEditLink *d) {
            checked = d->LinkCaption() == "Welt" && d->LinkType() == 0 && d->Link() == "https://" &&
                      !d->NewWindow() && d->windowTitle() == "Externer Link";
            d->findChild<QRadioButton *>("OptionIntern")->click();
            d->findChild<QLineEdit *>("TextLink1")->setText("7");
            d->findChild<QCheckBox *>("CheckWindow")->setChecked(true);
            d->findChild<QPushButton *>("CmdOK")->click();
        });
        click("link_einfuegen");
        QVERIFY(checked);
        QCOMPARE(body(), QStringLiteral("<p class=\"std\">Hallo <a href=\"index.php?page=7\" target=\"_blank\">Welt</a></p>"));
    }

    // An existing index.php?page=7 link with target _blank is read back as type 1 with the link
    // "7" and a new window. Switching to mail disables the window box, and the result carries a
    // mailto href and no target.
    void editLinkKinds()
    {
        QVERIFY(load("<P class=std>Hallo <A href=\"index.php?page=7\" target=_blank>Welt</A></P>"));
        QVERIFY(caretIn("Welt", 2));
        QVERIFY(action("link_einfuegen")->isEnabled());
        bool checked = false;
        whenLinkDialog([&](ZOVEditLink *d) {
            checked = d->LinkType() == 1 && d->Link() == "7" && d->NewWindow() && d->LinkCaption() == "Welt";
            d->findChild<QRadioButton *>("OptionMail")->click();
            QVERIFY(!d->findChild<QCheckBox *>("CheckWindow")->isEnabled());
            QVERIFY(d->NewWindow()); // the tick stays, but a mail link never opens a window
            d->findChild<QLineEdit *>("TextLink2")->setText("info@example.org");
            d->findChild<QPushButton *>("CmdOK")->click();
        });
        click("link_einfuegen");
        QVERIFY(checked);
        QCOMPARE(body(), QStringLiteral("<p class=\"std\">Hallo <a href=\"mailto:info@example.org\">Welt</a></p>"));
    }

    // A "Mailto:" link written with a capital M is read back as type 0, with its target kept
    // exactly as written. Cancel, and also the close box, discard the change typed into the
    // dialog, leaving both the body and the stored bytes untouched.
    void linkDialogCancelAndForeignCase()
    {
        const QString block = "<P>Hallo <A href=\"Mailto:a@b.de\">Welt</A></P>";
        QVERIFY(load(block));
        const QString before = body();
        QVERIFY(caretIn("Welt", 2));
        bool checked = false;
        whenLinkDialog([&](ZOVEditLink *d) {
            checked = d->LinkType() == 0 && d->Link() == "Mailto:a@b.de" && !d->NewWindow();
            d->findChild<QLineEdit *>("TextLink0")->setText("geaendert");
            d->findChild<QPushButton *>("CmdCancel")->click();
        });
        click("link_einfuegen");
        QVERIFY(checked);
        QCOMPARE(body(), before);
        // The close box counts as "Abbrechen".
        whenLinkDialog([&](ZOVEditLink *d) { d->close(); });
        click("link_einfuegen");
        QCOMPARE(body(), before);
        QCOMPARE(m_edit->TextHTML(), block);
    }

    // A link target containing double quotes must stay whole inside the href value and must not
    // create an onmouseover attribute; the link text remains "Welt".
    void linkTargetCannotBreakTheMarkup()
    {
        QVERIFY(load("<P>Hallo Welt</P>"));
        QVERIFY(selectText("Welt"));
        whenLinkDialog([&](ZOVEditLink *d) {
            d->findChild<QLineEdit *>("TextLink0")->setText("x\" onmouseover=\"y");
            d->findChild<QPushButton *>("CmdOK")->click();
        });
        click("link_einfuegen");
        QCOMPARE(js("document.body.querySelectorAll('[onmouseover]').length").toInt(), 0);
        QCOMPARE(js("document.querySelector('a').getAttribute('href')").toString(), QStringLiteral("x\" onmouseover=\"y"));
        QCOMPARE(js("document.querySelector('a').textContent").toString(), QStringLiteral("Welt"));
    }
};

VCM_EDITING_SURFACE_TEST_MAIN(ZOVEditTest)

#include "tst_zovedit.moc"
