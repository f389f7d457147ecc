// The ticker, form-mail recipient, order form and users windows, used with the keyboard,
// the mouse and the clipboard; every file they write is compared byte for byte.
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "modules/ModuleWindows.h"
#include "modules/ui/Form_Bestellen.h"
#include "modules/ui/Form_Login.h"
#include "modules/ui/Form_Login_Einst.h"
#include "modules/ui/Form_Ticker.h"
#include "ModuleTestFolder.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;

namespace {

// Looks up a descendant by object name and type, with T defaulting to QLineEdit. A missing or
// wrongly typed child stops debug builds at the assert.
template<typename T = QLineEdit> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromUtf8(name));
    Q_ASSERT(c);
    return c;
}

// Pasting through the clipboard and Ctrl+V sends the text through the box's own paste handling, so
// the same filters apply as for a user.
void paste(QLineEdit *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// The box a label names, as a user finds it by its caption.
QWidget *boxOf(QWidget *w, const QString &caption)
{
    // Returns the buddy of the first label whose text equals the caption exactly, colon included.
    // It returns nullptr if there is no such label, and the label's own null if it has no buddy.
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->text() == caption)
            return l->buddy();
    return nullptr;
}

// Collects the row texts of the list from top to bottom.
QStringList names(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// The data files live in the daten folder under m_dir. m_messages collects the messages shown, and
// the failure tests read it.
class SettingsWindowsTest : public QObject, private test::ModuleTestFolder
{
    Q_OBJECT

    QString path(const QString &name) const { return m_dir.filePath("daten/" + name); }
    // Replaces the file's bytes exactly as given, so each test controls line ends and blanks.
    void write(const QString &name, const QByteArray &bytes) { QVERIFY(DataFile::writeBytes(path(name), bytes).ok); }
    QByteArray read(const QString &name) const { return test::readBytes(path(name)); }

private slots:
    void initTestCase() { QVERIFY(setUpFolder()); }
    // Runs before each test, so every test starts with an empty data folder and, for the failure
    // checks, no messages.
    void init() { QVERIFY(emptyDataFolder()); }
    void cleanupTestCase() { tearDownFolder(); }

    // The main window's menu items open these windows by name.
    void registeredUnderTheirNames()
    {
        // Fills the registry from which the main window opens these windows by name.
        registerModuleWindows();
        auto &r = WindowRegistry::instance();
        const QList<std::pair<QString, QString>> expected{
            {"Form_Ticker", "Ticker"},
            {"Form_Login_Einst", "Formularempfänger - Einstellungen"},
            {"Form_Bestellen", "Bestellschein - Einstellungen"},
            {"Form_Login", "Login"}};
        for (const auto &[name, caption] : expected) {
            // All four settings windows are registered as modal.
            QCOMPARE(r.kind(name), WindowRegistry::Kind::Modal);
            QWidget *w = r.window(name);
            QVERIFY(w);
            QCOMPARE(w->objectName(), name);
            QCOMPARE(w->windowTitle(), caption);
            // Unloading makes the next window() call build a fresh window.
            r.unload(name);
        }
        // Form_Termine is registered as a child window, unlike the four above.
        QCOMPARE(r.kind("Form_Termine"), WindowRegistry::Kind::Child);
    }

    // ---- Ticker ----

    void tickerLoadsAndSavesSevenLines()
    {
        write("ticker.kiv", " 1\r\nHallo Welt\r\n25\r\n");
        Form_Ticker w;
        w.show();
        QVERIFY(child<QCheckBox>(&w, "Check_aktiv")->isChecked());
        QCOMPARE(child(&w, "TB_Text")->text(), QStringLiteral("Hallo Welt"));
        QCOMPARE(child<QSpinBox>(&w, "TB_Geschw")->value(), 25);
        QVERIFY(child(&w, "TB_Link")->text().isEmpty());
        QVERIFY(!child<QCheckBox>(&w, "Check_Link")->isChecked());
        test::clickButton(&w, "Cbt_OK");
        QVERIFY(!w.isVisible());
        // OK hides the window and writes all seven lines: the flag trimmed to "1", an empty link
        // and 0 for each missing flag.
        QCOMPARE(read("ticker.kiv"), QByteArray("1\r\nHallo Welt\r\n25\r\n\r\n0\r\n0\r\n0\r\n"));
    }

    // A long ticker text and link open at their start, where the user reads them.
    void tickerOpensAtTheStart()
    {
        QByteArray text = "Anfang";
        while (text.size() < 5000)
            text += " und weiter";
        write("ticker.kiv", "1\r\n" + text + " Ende\r\n25\r\nhttp://" + text.replace(' ', '-') + "\r\n1\r\n0\r\n0\r\n");
        Form_Ticker w;
        w.show();
        // The box geometry is only real once the window is exposed, and cursorPositionAt depends
        // on it.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const char *name : {"TB_Text", "TB_Link"}) {
            QLineEdit *box = child(&w, name);
            QVERIFY(box->text().size() > 5000);
            // The character at the box's left edge is the first one.
            const QRect inside = box->contentsRect();
            // Position 0 at the left edge means the box was not scrolled to the end of its text.
            QCOMPARE(box->cursorPositionAt(QPoint(inside.left() + 3, inside.center().y())), 0);
        }
    }

    // The ticker's text and link take at most 10,000 characters from the user; a longer
    // stored value is shown whole (see the stored-values test) but cannot grow.
    void tickerLimitsWhatIsTyped()
    {
        // The stored link is 12000 characters, longer than a user may type.
        write("ticker.kiv", "1\r\nkurz\r\n25\r\n" + QByteArray(12000, 'L') + "\r\n1\r\n0\r\n0\r\n");
        Form_Ticker w;
        w.show();
        QLineEdit *text = child(&w, "TB_Text");
        paste(text, QString(12000, 'x'));
        // 12000 pasted characters are cut to 10000.
        QCOMPARE(text->text().size(), 10000);
        QLineEdit *link = child(&w, "TB_Link");
        QCOMPARE(link->text().size(), 12000);
        link->setFocus();
        // end(false) moves the cursor to the end without selecting, so typed keys would append.
        link->end(false);
        QTest::keyClicks(link, "yz");
        // The appended "yz" is refused, and the 12000-character link is kept as stored.
        QCOMPARE(link->text(), QString(12000, 'L'));
    }

    // A bad flag in line 1 does not stop the loading: the later lines are there, and the
    // next save keeps them.
    void tickerBadFlagKeepsTheRest()
    {
        write("ticker.kiv", "5\r\nText\r\n10\r\nhttp://x.de\r\n1\r\n0\r\n1\r\n");
        Form_Ticker w;
        w.show();
        QVERIFY(!child<QCheckBox>(&w, "Check_aktiv")->isChecked());
        QCOMPARE(child(&w, "TB_Link")->text(), QStringLiteral("http://x.de"));
        QVERIFY(child<QCheckBox>(&w, "Check_Target")->isChecked());
        // Übernehmen saves but keeps the window open, and the bad flag is written as 0.
        test::clickButton(&w, "Cbt_Übernehmen");
        QVERIFY(w.isVisible());
        QCOMPARE(read("ticker.kiv"), QByteArray("0\r\nText\r\n10\r\nhttp://x.de\r\n1\r\n0\r\n1\r\n"));
    }

    void tickerEditedByTheUser()
    {
        Form_Ticker w; // no file yet
        w.show();
        QTest::mouseClick(child<QCheckBox>(&w, "Check_aktiv"), Qt::LeftButton);
        // The line end and the tab in the pasted text each become one blank.
        paste(child(&w, "TB_Text"), "Neu\nheute\tda");
        // The speed spin box is found by its caption. Without a file it starts at 0, so two Up
        // keys give 2.
        auto *speed = qobject_cast<QSpinBox *>(boxOf(&w, "Geschwindigkeit:"));
        QVERIFY(speed);
        speed->setFocus();
        QTest::keyClick(speed, Qt::Key_Up);
        QTest::keyClick(speed, Qt::Key_Up);
        QTest::keyClicks(child(&w, "TB_Link"), "kontakt.php");
        QTest::mouseClick(child<QCheckBox>(&w, "Check_Intern"), Qt::LeftButton);
        test::clickButton(&w, "Cbt_Übernehmen");
        QCOMPARE(read("ticker.kiv"), QByteArray("1\r\nNeu heute da\r\n2\r\nkontakt.php\r\n0\r\n1\r\n0\r\n"));
    }

    void cancelWritesNothing()
    {
        // Each window gets its own file, and after Abbrechen both files must hold exactly these
        // bytes.
        write("ticker.kiv", "1\r\nalt\r\n5\r\n\r\n0\r\n0\r\n0\r\n");
        write("emailobt.kiv", "a@x.de\r\n");
        {
            Form_Ticker w;
            w.show();
            QTest::keyClicks(child(&w, "TB_Text"), "neu");
            test::clickButton(&w, "Cbt_Abbrechen");
            QVERIFY(!w.isVisible());
        }
        {
            Form_Login_Einst w;
            w.show();
            QTest::keyClicks(child(&w, "TB_EMail"), "x");
            test::clickButton(&w, "Cbt_Abbrechen");
        }
        QCOMPARE(read("ticker.kiv"), QByteArray("1\r\nalt\r\n5\r\n\r\n0\r\n0\r\n0\r\n"));
        QCOMPARE(read("emailobt.kiv"), QByteArray("a@x.de\r\n"));
    }

    // A write that fails is reported, the window stays open and the old file is kept.
    void failedWriteIsReported()
    {
        // A plain file named daten stands where the folder should be, so no data file can be
        // created under it.
        QDir(m_dir.filePath("daten")).removeRecursively();
        QVERIFY(DataFile::writeBytes(m_dir.filePath("daten"), "a file in the way").ok);
        Form_Login_Einst w;
        w.show();
        QTest::keyClicks(child(&w, "TB_EMail"), "a@x.de");
        test::clickButton(&w, "Cbt_OK");
        QVERIFY(w.isVisible());
        // Exactly one message appears, titled with the window's caption and naming the file.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Formularempfänger - Einstellungen"));
        QVERIFY(m_messages[0].text.contains("emailobt.kiv"));
        // Removing the blocking file lets the next init create the folder again.
        QFile::remove(m_dir.filePath("daten"));
    }

    // A full disk: the old users file stays whole, and the failure is reported.
    void fullDiskKeepsOldFile()
    {
        // The old file is 33 bytes long.
        const QByteArray old = "Name\tPasswort\tLevel\r\nAnna\tpw\t2\r\n";
        write("login.kiv", old);
        Form_Login w;
        w.show();
        // Each added user's line is at least 15 bytes ("Neu", a password of at least 8 characters,
        // a 0, two tabs and CR LF). Five of them with the old lines exceed the 64-byte limit.
        for (int i = 0; i < 5; ++i)
            test::clickButton(&w, "Cbt_Hinzufügen");
        {
            test::FileSizeLimit limit(64);
            QVERIFY(limit.ok());
            test::clickButton(&w, "Cbt_OK");
        }
        QVERIFY(w.isVisible());
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Login"));
        QCOMPARE(read("login.kiv"), old);
    }

    // A data file that is there but cannot be read is reported when the window opens, so
    // that its empty boxes are not taken for the file's content; a missing file is no fault.
    void unreadableFileIsReported_data()
    {
        // One row per data window, Form_Termine included. Each window is opened through the
        // registry.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("ticker") << "Form_Ticker" << "ticker.kiv" << "Ticker";
        QTest::newRow("recipient") << "Form_Login_Einst" << "emailobt.kiv" << "Formularempfänger - Einstellungen";
        QTest::newRow("order form") << "Form_Bestellen" << "bestellen.kiv" << "Bestellschein - Einstellungen";
        QTest::newRow("users") << "Form_Login" << "login.kiv" << "Login";
        QTest::newRow("dates") << "Form_Termine" << "termine.kiv" << "Termine";
    }
    void unreadableFileIsReported()
    {
        QFETCH(QString, window);
        QFETCH(QString, file);
        QFETCH(QString, title);
        registerModuleWindows();
        auto &r = WindowRegistry::instance();
        QVERIFY(r.window(window));
        r.unload(window);
        // A window opened with no file present shows no message.
        QCOMPARE(m_messages.size(), 0);

        // A directory at the file's path makes the path exist but unreadable, so the second
        // opening must report it.
        QVERIFY(QDir().mkpath(path(file))); // in the way of reading
        QVERIFY(r.window(window));
        r.unload(window);
        // Exactly one message appears, titled with the window's caption and naming the file.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, title);
        QVERIFY(m_messages[0].text.contains(file));
    }

    // A greyed flag from the file stays greyed until the user clicks it; clicking then
    // only checks and unchecks.
    void greyedFlagIsNotSetByTheUser()
    {
        write("ticker.kiv", "0\r\nT\r\n5\r\n\r\n2\r\n0\r\n0\r\n");
        Form_Ticker w;
        w.show();
        auto *link = child<QCheckBox>(&w, "Check_Link");
        QCOMPARE(link->checkState(), Qt::PartiallyChecked);
        QList<Qt::CheckState> states;
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(link, Qt::LeftButton);
            states << link->checkState();
        }
        // User clicks cycle only between checked and unchecked and never return to partial.
        QCOMPARE(states, (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
        test::clickButton(&w, "Cbt_Übernehmen");
        // After four clicks the flag is unchecked and is written as 0.
        QCOMPARE(read("ticker.kiv"), QByteArray("0\r\nT\r\n5\r\n\r\n0\r\n0\r\n0\r\n"));
    }

    // ---- Form-mail recipient ----

    void recipient_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("written");
        // Of several lines in the file, the last one is shown, and the save writes only that one
        // line.
        QTest::newRow("last line wins") << true << QByteArray("alt@x.de\r\nneu@x.de\r\n") << "neu@x.de"
                                        << QByteArray("neu@x.de\r\n");
        // An empty file and a missing file both show an empty box and save a lone CR LF.
        QTest::newRow("empty file") << true << QByteArray() << "" << QByteArray("\r\n");
        QTest::newRow("missing file") << false << QByteArray() << "" << QByteArray("\r\n");
    }
    void recipient()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(QByteArray, written);
        if (exists)
            write("emailobt.kiv", file);
        else
            QDir(m_dir.filePath("daten")).removeRecursively();
        Form_Login_Einst w;
        w.show();
        QCOMPARE(child(&w, "TB_EMail")->text(), shown);
        test::clickButton(&w, "Cbt_OK");
        QVERIFY(!w.isVisible());
        QCOMPARE(read("emailobt.kiv"), written);
    }

    void recipientPastedOnOneLine()
    {
        Form_Login_Einst w;
        w.show();
        // CR and LF each become one blank, giving two blanks between the parts.
        paste(child(&w, "TB_EMail"), "info@\r\nx.de");
        test::clickButton(&w, "Cbt_Übernehmen");
        QCOMPARE(read("emailobt.kiv"), QByteArray("info@  x.de\r\n"));
    }

    // ---- Order form ----

    void orderFormUntouchedSave()
    {
        // The lines are e-mail, rates A to D, and the net flag. Rate A "19.123" is shown with a
        // comma and cut to two decimals.
        write("bestellen.kiv", "shop@example.de\r\n19.123\r\n7\r\n\r\n16.5\r\n1\r\n");
        Form_Bestellen w;
        w.show();
        QCOMPARE(child(&w, "TB_GruppeA")->text(), QStringLiteral("19,12"));
        QCOMPARE(child(&w, "TB_GruppeB")->text(), QStringLiteral("7"));
        QCOMPARE(child(&w, "TB_GruppeD")->text(), QStringLiteral("16,5"));
        QVERIFY(child<QCheckBox>(&w, "CB_Netto")->isChecked());
        test::clickButton(&w, "Cbt_OK");
        // Rate A is saved as 19.12; the empty rate C line and rate D's "16.5" are written
        // unchanged.
        QCOMPARE(read("bestellen.kiv"), QByteArray("shop@example.de\r\n19.12\r\n7\r\n\r\n16.5\r\n1\r\n"));
    }

    // What the user types into a rate box, what it shows, and what it shows after leaving it.
    void rateTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("left");
        // Typing turns "." into ",", refuses a third decimal and a second comma, and drops
        // letters. On leaving, the value is padded to two decimals, and an empty box becomes 0,00.
        QTest::newRow("point becomes comma") << "1.5" << "1,5" << "1,50";
        QTest::newRow("third decimal") << "19,999" << "19,99" << "19,99";
        QTest::newRow("second comma") << "1,2,3" << "1,23" << "1,23";
        QTest::newRow("letters") << "a1b9%" << "19" << "19,00";
        QTest::newRow("comma first") << ",5" << ",5" << "0,50";
        QTest::newRow("nothing") << "" << "" << "0,00";
    }
    void rateTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, left);
        Form_Bestellen w;
        w.show();
        // Tab only moves focus when the window is active, and the padding happens when focus
        // leaves.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *box = qobject_cast<QLineEdit *>(boxOf(&w, "Gruppe C"));
        QVERIFY(box);
        box->setFocus();
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), shown);
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(!box->hasFocus());
        QCOMPARE(box->text(), left);
    }

    // A paste gets the same filter as typing: digits and one comma, "." becoming ",".
    void ratePasted_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters") << "" << "abc" << "";
        QTest::newRow("point") << "" << "16.5" << "16,5";
        // The second comma in "5,5" is dropped, so "7," plus "5,5" gives "7,55".
        QTest::newRow("second comma") << "7," << "5,5" << "7,55";
        // "19.999x" keeps two decimals and loses the letter, giving 19,99.
        QTest::newRow("too many decimals") << "" << "19.999x" << "19,99";
    }
    void ratePasted()
    {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        Form_Bestellen w;
        w.show();
        QLineEdit *box = child(&w, "TB_GruppeA");
        box->setFocus();
        QTest::keyClicks(box, before);
        paste(box, pasted);
        QCOMPARE(box->text(), shown);
    }

    // A menu opening over a rate box (its context menu, to paste) is no leaving of the box.
    void rateKeptWhileMenuOpens()
    {
        Form_Bestellen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit *box = child(&w, "TB_GruppeB");
        box->setFocus();
        QTest::keyClicks(box, "19");
        // The popup takes focus from the box. If the box treated that as leaving, it would show
        // 19,00.
        QMenu menu;
        menu.addAction(QStringLiteral("Einfügen"));
        menu.popup(box->mapToGlobal(box->rect().center()));
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(box->text(), QStringLiteral("19"));
        menu.close();
        // Focus returns to the box after the menu closes, so the typing that follows appends to
        // "19".
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, ",5");
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->text(), QStringLiteral("19,50"));
    }

    void orderFormEdited()
    {
        Form_Bestellen w; // no file
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClicks(child(&w, "TB_EMail"), "bestellung@shop.de");
        QLineEdit *a = child(&w, "TB_GruppeA");
        a->setFocus();
        QTest::keyClicks(a, "1.5");
        QTest::mouseClick(child<QCheckBox>(&w, "CB_Netto"), Qt::LeftButton);
        test::clickButton(&w, "Cbt_Übernehmen");
        // Rates B to D stay empty and are saved as empty lines. A is saved as 1.50, and the
        // clicked net flag as 1.
        QCOMPARE(read("bestellen.kiv"), QByteArray("bestellung@shop.de\r\n1.50\r\n\r\n\r\n\r\n1\r\n"));
    }

    // ---- Users ----

    void usersLoadSortedAndSaveUnchanged()
    {
        // The header line is fixed and the empty line is skipped. Anna's line has a fourth field,
        // which stays part of the level text ("2\tx").
        const QByteArray file = "Name\tPasswort\tLevel\r\nZoe\tgeheim\t1\r\n\r\nAnna\tpw\t2\tx\r\n";
        write("login.kiv", file);
        Form_Login w;
        w.show();
        auto *list = child<QListWidget>(&w, "LB_Benutzer");
        QCOMPARE(names(list), (QStringList{"Anna", "Zoe"}));
        // After loading, the list is sorted and the first user is selected and shown.
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(child(&w, "TB_Name")->text(), QStringLiteral("Anna"));
        QCOMPARE(child(&w, "TB_Level")->text(), QStringLiteral("2\tx"));
        // The password is masked on the screen and stored as typed.
        QCOMPARE(child(&w, "TB_Passwort")->echoMode(), QLineEdit::Password);
        QCOMPARE(child(&w, "TB_Passwort")->text(), QStringLiteral("pw"));
        test::clickButton(&w, "Cbt_Übernehmen");
        // Übernehmen writes the users in list order, Anna before Zoe.
        QCOMPARE(read("login.kiv"), QByteArray("Name\tPasswort\tLevel\r\nAnna\tpw\t2\tx\r\nZoe\tgeheim\t1\r\n"));
    }

    // Every box change rebuilds the selected user's line at once; a TAB or line break
    // pasted into name or password becomes a blank.
    void usersEdited()
    {
        write("login.kiv", "Name\tPasswort\tLevel\r\nAnna\tpw\t2\r\nZoe\tgeheim\t1\r\n");
        Form_Login w;
        w.show();
        auto *list = child<QListWidget>(&w, "LB_Benutzer");
        // Clicking row 1 selects Zoe and loads her fields into the boxes.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(child(&w, "TB_Name")->text(), QStringLiteral("Zoe"));
        QLineEdit *name = child(&w, "TB_Name");
        name->selectAll();
        // The tab in the pasted name becomes a blank, and the list row updates at once.
        paste(name, "Zoe\tMai");
        QCOMPARE(list->item(1)->text(), QStringLiteral("Zoe Mai"));
        QLineEdit *pw = child(&w, "TB_Passwort");
        pw->selectAll();
        // "neu\r\n" becomes "neu" with two trailing blanks.
        paste(pw, "neu\r\n");
        auto *level = qobject_cast<QLineEdit *>(boxOf(&w, "Level:"));
        QVERIFY(level);
        level->setFocus();
        level->selectAll();
        // The level box keeps only digits, a minus and a comma, so "a-1,2x" gives "-1,2".
        QTest::keyClicks(level, "a-1,2x");
        QCOMPARE(level->text(), QStringLiteral("-1,2"));
        // The paste goes through the same filter: "3b\t4" adds only 3 and 4.
        paste(level, "3b\t4");
        QCOMPARE(level->text(), QStringLiteral("-1,234"));
        // The user's stored line already holds every edit before the save.
        QCOMPARE(w.Benutzerzeilen()[1], QStringLiteral("Zoe Mai\tneu  \t-1,234"));
        test::clickButton(&w, "Cbt_OK");
        QVERIFY(!w.isVisible());
        QCOMPARE(read("login.kiv"), QByteArray("Name\tPasswort\tLevel\r\nAnna\tpw\t2\r\nZoe Mai\tneu  \t-1,234\r\n"));
    }

    void usersAddToEmptyList()
    {
        write("login.kiv", "Name\tPasswort\tLevel\r\n");
        Form_Login w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *list = child<QListWidget>(&w, "LB_Benutzer");
        // An empty list starts with no selection.
        QCOMPARE(list->count(), 0);
        // With no user selected the boxes take no input.
        for (const char *name : {"TB_Name", "TB_Passwort", "TB_Level"})
            QVERIFY(!child(&w, name)->isEnabled());
        // Sorting and deleting on an empty list do nothing.
        test::clickButton(&w, "Cbt_Sortieren");
        test::clickButton(&w, "Cbt_Löschen");
        QCOMPARE(list->count(), 0);

        // Adding selects the new "Neu" row and focuses the name box with its text selected, so
        // typing replaces it.
        test::clickButton(&w, "Cbt_Hinzufügen");
        QCOMPARE(names(list), QStringList{"Neu"});
        QCOMPARE(list->currentRow(), 0);
        QLineEdit *name = child(&w, "TB_Name");
        QVERIFY(name->isEnabled());
        QVERIFY(name->hasFocus());
        QCOMPARE(name->selectedText(), QStringLiteral("Neu"));
        const QString password = child(&w, "TB_Passwort")->text();
        // A new user gets a generated password of at least 8 characters.
        QVERIFY(password.size() >= 8);
        QCOMPARE(child(&w, "TB_Level")->text(), QStringLiteral("0"));
        test::clickButton(&w, "Cbt_Übernehmen");
        QCOMPARE(read("login.kiv"), "Name\tPasswort\tLevel\r\nNeu\t" + password.toLatin1() + "\t0\r\n");

        // The next user gets another password.
        test::clickButton(&w, "Cbt_Hinzufügen");
        QCOMPARE(list->count(), 2);
        // A second added user gets a different password from the first.
        QVERIFY(child(&w, "TB_Passwort")->text() != password);
    }

    void usersDelete_data()
    {
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("selectedAfter");
        // After a delete, the selection stays at the same index, or moves to the previous row if
        // the last row was deleted. Deleting the only user is refused.
        QTest::newRow("last entry") << QStringList{"A", "B", "C"} << 2 << QStringList{"A", "B"} << 1;
        QTest::newRow("middle entry") << QStringList{"A", "B", "C"} << 1 << QStringList{"A", "C"} << 1;
        QTest::newRow("first entry") << QStringList{"A", "B", "C"} << 0 << QStringList{"B", "C"} << 0;
        QTest::newRow("one user left") << QStringList{"A"} << 0 << QStringList{"A"} << 0;
    }
    void usersDelete()
    {
        QFETCH(QStringList, users);
        QFETCH(int, selected);
        QFETCH(QStringList, left);
        QFETCH(int, selectedAfter);
        QByteArray file = "Name\tPasswort\tLevel\r\n";
        for (const QString &u : users)
            file += u.toLatin1() + "\tpw" + u.toLatin1() + "\t1\r\n";
        write("login.kiv", file);
        Form_Login w;
        w.show();
        auto *list = child<QListWidget>(&w, "LB_Benutzer");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(selected)).center());
        test::clickButton(&w, "Cbt_Löschen");
        QCOMPARE(names(list), left);
        QCOMPARE(list->currentRow(), selectedAfter);
        QCOMPARE(child(&w, "TB_Name")->text(), left[selectedAfter]);
        // The boxes show the newly selected user, down to the password.
        QCOMPARE(child(&w, "TB_Passwort")->text(), "pw" + left[selectedAfter]);
    }

    void usersSortKeepsSelection()
    {
        write("login.kiv", "Name\tPasswort\tLevel\r\nBerta\tb\t1\r\nCarl\tc\t1\r\n");
        Form_Login w;
        w.show();
        auto *list = child<QListWidget>(&w, "LB_Benutzer");
        test::clickButton(&w, "Cbt_Hinzufügen");
        // The name box has focus with "Neu" selected, so typing replaces it with "Anton".
        QTest::keyClicks(child(&w, "TB_Name"), "Anton");
        QCOMPARE(names(list), (QStringList{"Berta", "Carl", "Anton"}));
        test::clickButton(&w, "Cbt_Sortieren");
        QCOMPARE(names(list), (QStringList{"Anton", "Berta", "Carl"}));
        // Sorting keeps the selected user selected at that user's new row.
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(child(&w, "TB_Name")->text(), QStringLiteral("Anton"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        test::clickButton(&w, "Cbt_Sortieren");
        // Carl, selected at row 2, stays selected after sorting again.
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(child(&w, "TB_Name")->text(), QStringLiteral("Carl"));
    }

    void usersHeaderOnlySavesHeader()
    {
        write("login.kiv", "Name\tPasswort\tLevel\r\n");
        Form_Login w;
        w.show();
        test::clickButton(&w, "Cbt_Übernehmen");
        // A file with only the header line saves only the header line.
        QCOMPARE(read("login.kiv"), QByteArray("Name\tPasswort\tLevel\r\n"));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(SettingsWindowsTest)
#include "tst_settingswindows.moc"
