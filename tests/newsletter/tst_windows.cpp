// The newsletter windows offscreen, used the way a user uses them, against loopback FTP
// and HTTP servers.
#include "support/Controls.h"
#include "support/HttpTestServer.h"
#include "Fenstertest.h"
#include "support/TestFiles.h"
#include "transfer/FtpTestServer.h"

#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "newsletter/NewsletterWindows.h"
#include "newsletter/ui/Form_Newsletter.h"
#include "newsletter/ui/Form_Newsletter_Einst.h"
#include "newsletter/ui/Form_Newsletter_Senden.h"
#include "shell/ShellState.h"
#include "shell/ShellWindows.h"
#include "transfer/TransferWindows.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferEngine.h"
#include "transfer/engine/TransferSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vcm;
using Answer = MessageService::Answer;
using namespace vcm::test;

namespace {
// Ticks or clears the check box of an entry as a user does: select it, press the space bar.
void toggleEntry(QListWidget *list, const QString &text)
{
    // clickEntry makes the entry current first, so the space bar toggles that item and not
    // whichever one was current before.
    clickEntry(list, text);
    QTest::keyClick(list, Qt::Key_Space);
}
// Builds a 13-field address-book record: ID, a fixed date, Anrede "Herr", the first name, surname
// "Nach", six empty fields, then the group and the e-mail.
QString rec(const QString &id, const QString &vorname, const QString &gruppe, const QString &email)
{
    return QStringList{id, "01.02.2024 10:00:00", "Herr", vorname, "Nach", "", "", "", "", "", "", gruppe, email}
        .join('\t');
}
// Counts the entries whose size a list asks for: laying the list out asks for every one.
class SizeRequests : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Mutable because sizeHint is a const override yet has to count every call; the test sets it
    // back to 0 before the part it measures.
    mutable int count = 0;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++count;
        return QStyledItemDelegate::sizeHint(option, index);
    }
};
// Keeps list order, so comparisons against it also check the order of the checked entries.
QStringList checkedTexts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}
} // namespace

// The messages the windows show are read back from m_messages, and answers to their questions are
// queued in m_answers before the click that asks them.
class WindowsTest : public QObject, test::Fenstertest
{
    Q_OBJECT

private slots:
    // The short timeouts keep the cases with a silent or stopped server within the ten seconds
    // settingsTest allows; both forms keep timeouts of their own apart from the engine's, so all
    // three are set.
    void initTestCase()
    {
        einrichten();
        registerTransferWindows();
        registerNewsletterWindows();
        auto &engine = TransferEngine::instance();
        engine.internetOptions.timeouts.connectSeconds = 5;
        engine.internetOptions.timeouts.lowSpeedSeconds = 5;
        engine.internetOptions.zugriffsart = Zugriffsart::Direkt;
        Form_Newsletter_Einst::timeouts().connectSeconds = 2;
        Form_Newsletter_Einst::timeouts().lowSpeedSeconds = 1;
        Form_Newsletter_Senden::timeouts().connectSeconds = 2;
        Form_Newsletter_Senden::timeouts().lowSpeedSeconds = 1;
    }
    void init()
    {
        neuerOrdner();
        // mkpath also creates the newsletter folder; the windows read the attachments folder, and
        // several tests put files into it.
        QDir().mkpath(file("newsletter/anhang"));
    }
    // Unloading every registered window keeps one opened through the registry in one test from
    // being found loaded in the next.
    void cleanup() { WindowRegistry::instance().unloadAll(); }

    void registration()
    {
        auto &r = WindowRegistry::instance();
        QVERIFY(r.kind("Form_Newsletter") == WindowRegistry::Kind::Child);
        QVERIFY(r.kind("Form_Newsletter_Einst") == WindowRegistry::Kind::Modal);
        QCOMPARE(r.caption("Form_Newsletter_Senden"), QStringLiteral("Newsletter - Senden"));
        QVERIFY(qobject_cast<Form_Newsletter *>(r.window("Form_Newsletter")));
        QVERIFY(qobject_cast<Form_Newsletter_Einst *>(r.window("Form_Newsletter_Einst")));
    }

    // ---- settings ----------------------------------------------------------------------

    // Saving writes the seven lines in their order, the script address with its final "/".
    void settingsSave()
    {
        // The file holds a line without "=", keys the window does not show (HTTP-Port, CK-Adresse)
        // and Absender twice; the later Absender wins, as the next check shows.
        writeRaw(file("zuzoruz.kiv"), "Absender=a@b.de\r\nNL-Adresse=http://x/\r\nProxybypass=<local>;a=b\r\n"
                                      "junk\r\nHTTP-Port=80\r\nCK-Adresse=ck\r\nAbsender=c@d.de\r\n");
        Form_Newsletter_Einst w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(child<QLineEdit>(&w, "TB_Absender")->text(), QStringLiteral("c@d.de"));
        QCOMPARE(child<QLineEdit>(&w, "TB_Proxybypass")->text(), QStringLiteral("<local>;a=b"));
        // With no Proxyserver line the proxy box starts unchecked, and the name and port boxes
        // start disabled.
        QVERIFY(!child<QCheckBox>(&w, "CB_Proxyserver")->isChecked());
        QVERIFY(!child<QLineEdit>(&w, "TB_Proxyname")->isEnabled());
        QVERIFY(!child<QLineEdit>(&w, "TB_Port")->isEnabled());
        QVERIFY(!child<QLineEdit>(&w, "TB_CK_Adresse")->isVisible());
        // Two clicks switch the proxy on and back off, so "off" is saved and Proxyname is written
        // empty.
        QTest::mouseClick(child<QCheckBox>(&w, "CB_Proxyserver"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(child<QLineEdit>(&w, "TB_Proxyname")->isEnabled());
        QTest::mouseClick(child<QCheckBox>(&w, "CB_Proxyserver"), Qt::LeftButton, {}, QPoint(5, 5));
        auto *nl = child<QLineEdit>(&w, "TB_NL_Adresse");
        nl->selectAll();
        QTest::keyClicks(nl, "http://127.0.0.1:8080/news");
        // The standard text, with a placeholder typed at the caret.
        auto *text = child<QPlainTextEdit>(&w, "TB_Standardtext");
        QTest::keyClicks(text, "Hallo ");
        // Row 8 of the placeholder combo inserts <<PLZ/Ort>> at the caret; afterwards the combo is
        // back on row 0.
        chooseRow(child<QComboBox>(&w, "CB_Variabel"), 8);
        QCOMPARE(child<QComboBox>(&w, "CB_Variabel")->currentIndex(), 0);
        QCOMPARE(text->toPlainText(), QStringLiteral("Hallo <<PLZ/Ort>>"));
        // "Übernehmen" saves and leaves the window open; "OK" further down saves and hides it.
        click(&w, "Cbt_Übernehmen");
        // Saving drops the junk line and the first Absender, keeps HTTP-Port and CK-Adresse, and
        // writes the seven keys in this fixed order with CR LF endings.
        QCOMPARE(test::readBytes(file("zuzoruz.kiv")),
                 QByteArray("HTTP-Port=80\r\nCK-Adresse=ck\r\nNL-Adresse=http://127.0.0.1:8080/news/\r\nProxyserver=off\r\n"
                            "Proxyname=\r\nProxybypass=<local>;a=b\r\nAbsender=c@d.de\r\n"));
        QCOMPARE(test::readBytes(file("newsletterobt.kiv")), QByteArray("Hallo <<PLZ/Ort>>\r\n"));
        // The "/" added on saving also shows in the box.
        QCOMPARE(nl->text(), QStringLiteral("http://127.0.0.1:8080/news/"));
        // An emptied standard text is one empty line and reads back empty.
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Delete);
        click(&w, "Cbt_OK");
        QVERIFY(!w.isVisible());
        QCOMPARE(test::readBytes(file("newsletterobt.kiv")), QByteArray("\r\n"));
        // A second window reads the file afresh; the single empty line must give an empty text,
        // not a line break.
        Form_Newsletter_Einst again;
        QCOMPARE(child<QPlainTextEdit>(&again, "TB_Standardtext")->toPlainText(), QString());
    }

    // Values longer than a line edit holds by default come back whole after opening and "OK".
    void settingsLongValues()
    {
        QByteArray datei;
        const char *keys[] = {"HTTP-Port", "CK-Adresse", "NL-Adresse", "Proxyserver", "Proxyname", "Proxybypass",
                              "Absender"};
        for (const char *key : keys) {
            const QByteArray k(key);
            // A QLineEdit holds at most 32767 characters by default, so 40000 would be cut unless
            // the window raises the limit. Each value ends in "/" so that the "/" appended on
            // saving leaves the script address unchanged; Proxyserver gets "on" because it is a
            // check box.
            const QByteArray value = k == "Proxyserver" ? QByteArray("on") : QByteArray(40000, k.at(0)) + "/";
            datei += k + "=" + value + "\r\n";
        }
        writeRaw(file("zuzoruz.kiv"), datei);
        Form_Newsletter_Einst w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        click(&w, "Cbt_OK");
        QVERIFY(!w.isVisible());
        // The file must come back byte for byte, with the keys in the same order.
        QCOMPARE(test::readBytes(file("zuzoruz.kiv")), datei);
    }

    // The status boxes, the port box and the proxy boxes while no proxy is used stand on the
    // button face; a proxy switched on gives its two boxes the normal background.
    void boxesOnButtonFace()
    {
        writeRaw(file("newsletter/adressen/adressen.kiv"), "0\r\nK\r\n");
        Form_Newsletter_Einst einst;
        einst.show();
        QVERIFY(QTest::qWaitForWindowExposed(&einst));
        // Base is the role a line edit fills its box with.
        const auto base = [](QWidget *w) { return w->palette().color(QPalette::Active, QPalette::Base); };
        const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
        const QColor normal = QApplication::palette().color(QPalette::Active, QPalette::Base);
        // If the two colours were equal, the comparisons below could not tell the states apart.
        QVERIFY(face != normal);
        QCOMPARE(base(child<QLineEdit>(&einst, "TB_Status")), face);
        QCOMPARE(base(child<QLineEdit>(&einst, "TB_Port")), face);
        QCOMPARE(base(child<QLineEdit>(&einst, "TB_Proxyname")), face);
        QCOMPARE(base(child<QLineEdit>(&einst, "TB_Proxybypass")), face);
        QCOMPARE(base(child<QLineEdit>(&einst, "TB_NL_Adresse")), normal);
        // Switching the proxy on enables its two boxes and with that gives them the normal
        // background.
        QTest::mouseClick(child<QCheckBox>(&einst, "CB_Proxyserver"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(base(child<QLineEdit>(&einst, "TB_Proxyname")), normal);
        QCOMPARE(base(child<QLineEdit>(&einst, "TB_Proxybypass")), normal);
        // The sending window is checked without being shown: its status box has the button face
        // from construction on.
        Form_Newsletter_Senden senden;
        QCOMPARE(base(child<QLineEdit>(&senden, "TB_Status")), face);
    }

    void settingsTest_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("shown");
        // The "ok" row sets no answer and relies on the server's default answer for the path.
        QTest::newRow("OK!") << "ok" << "OK!";
        // Only the exact text is accepted: a trailing line break or another letter case shows the
        // error.
        QTest::newRow("OK! and a line break") << "okcrlf" << "Fehler!";
        QTest::newRow("other text") << "text" << "Fehler!";
        // The stopped server refuses the connection, so no request is recorded and the request
        // checks below are skipped.
        QTest::newRow("server gone") << "gone" << "Fehler!";
        QTest::newRow("never answers") << "dead" << "Fehler!";
    }
    void settingsTest()
    {
        QFETCH(QString, how);
        HttpTestServer http;
        QVERIFY(http.isRunning());
        const QString path = "/kiv_inc/newsletter/check.php";
        if (how == "okcrlf")
            http.setAnswer(path, HttpTestServer::Answer::text("OK!\r\n"));
        else if (how == "text")
            http.setAnswer(path, HttpTestServer::Answer::text("ok!"));
        else if (how == "dead")
            http.setAnswer(path, HttpTestServer::Answer::dead());
        else if (how == "gone")
            http.stop();
        Form_Newsletter_Einst w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The typed value counts, saved or not.
        QTest::keyClicks(child<QLineEdit>(&w, "TB_NL_Adresse"), http.url("/"));
        QElapsedTimer t;
        t.start();
        click(&w, "Cbt_Testen");
        QTEST(child<QLineEdit>(&w, "TB_Status")->text(), "shown");
        // With the timeouts from initTestCase, even the server that never answers must end the
        // test well within ten seconds.
        QVERIFY(t.elapsed() < 10000);
        // Testing must not save the settings.
        QVERIFY(!QFile::exists(file("zuzoruz.kiv")));
        if (how != "gone") {
            const auto requests = http.requests();
            QCOMPARE(requests.size(), 1);
            QCOMPARE(requests[0].target, QByteArray("/kiv_inc/newsletter/check.php"));
            QCOMPARE(requests[0].header("User-Agent"), QByteArray("ZUZORUZ Control"));
        }
    }

    // ---- sending ------------------------------------------------------------------------

    // Three addresses without group; "D@x.de" first in the file, listed last.
    void prepareSending(int ftpPort, const QString &scriptBase)
    {
        // FTP settings for the loopback server in passive mode, saved in the project folder, where
        // the sending window reads them.
        TransferSettings s;
        s.port = QString::number(ftpPort);
        s.servername = "127.0.0.1";
        s.benutzername = "user";
        s.passwort = "secret";
        s.passiv = true;
        QVERIFY(TransferSettingsFile::save(m_dir->path(), s).ok);
        // Four records; 4-4 is unsubscribed through idout.kiv, so three are listed, sorted
        // regardless of letter case (a, b, D) and sent in that order: 3-3, 2-2, 1-1.
        writeRaw(file("newsletter/adressen/adressen.kiv"),
                 ("3\r\nKopf\r\n" + rec("1-1", "Dora", "", "D@x.de") + "\r\n" + rec("2-2", "Bert", "", "b@x.de") + "\r\n"
                  + rec("3-3", "Anna", "", "a@x.de") + "\r\n" + rec("4-4", "Otto", "", "o@x.de") + "\r\n")
                     .toLatin1());
        // Even with the trailing space after the ID, 4-4 stays excluded, as the three-entry list
        // in sending shows.
        writeRaw(file("newsletter/adressen/idout.kiv"), "4-4 \r\n");
        // The newsletter file: sender, subject, the attachment line "count|names|page", then the
        // body.
        writeRaw(file("newsletter/Info.txt"), "info@site.de\r\nBetreff\r\n1|info.pdf|\r\nText\r\n");
        writeRaw(file("newsletter/anhang/info.pdf"), "pdf");
        writeRaw(file("zuzoruz.kiv"), ("NL-Adresse=" + scriptBase + "\r\nProxyserver=off\r\n").toLatin1());
    }

    void sending_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArrayList>("targets");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("stillChecked");
        // Each send request carries the record ID, in the order the list shows the addresses.
        const QByteArray a = "/kiv_inc/newsletter/send.php?id=3-3", b = "/kiv_inc/newsletter/send.php?id=2-2",
                         d = "/kiv_inc/newsletter/send.php?id=1-1";
        const QString all = "a@x.de , Nach , Anna , ", bl = "b@x.de , Nach , Bert , ", dl = "D@x.de , Nach , Dora , ";
        const QString done = "Der Vorgang wurde erfolgreich abgeschlossen.",
                      notAll = "Es konnten nicht alle Adressen erfolgreich beschickt werden.";
        QTest::newRow("every answer OK!") << "" << "ok" << QByteArrayList{a, b, d} << "Senden abgeschlossen!" << done
                                          << QStringList{};
        // 2-2 answering "OK!\n" counts as failed: Bert stays checked, and the final message says
        // that not all addresses were reached.
        QTest::newRow("OK! with a line break") << "" << "crlf" << QByteArrayList{a, b, d} << "Senden abgeschlossen!"
                                               << notAll << QStringList{bl};
        QTest::newRow("no answer") << "" << "dead" << QByteArrayList{a, b, d} << "Senden abgeschlossen!" << notAll
                                   << QStringList{bl};
        // With a page set, index.php is asked to render it first, the page name percent-encoded
        // ("&" as %26, space as %20) together with tplext=_mail.
        QTest::newRow("page rendered first")
            << "News & Infos" << "ok"
            << QByteArrayList{"/index.php?page=News%20%26%20Infos&tplext=_mail", a, b, d} << "Senden abgeschlossen!"
            << done << QStringList{};
        // A failed render stops the run before any send: no send request, no final message, every
        // address still checked.
        QTest::newRow("page not rendered") << "Aktuell" << "render"
                                           << QByteArrayList{"/index.php?page=Aktuell&tplext=_mail"}
                                           << "Fehler beim Erstellen der HTML-Datei!" << "" << QStringList{all, bl, dl};
        // A refused upload or an FTP server that cannot be reached aborts the run before any HTTP
        // request.
        QTest::newRow("upload refused") << "" << "stor" << QByteArrayList{} << "Fehler! Senden abgebrochen!" << ""
                                        << QStringList{all, bl, dl};
        QTest::newRow("publish aborted") << "" << "noftp" << QByteArrayList{} << "Fehler! Senden abgebrochen!" << ""
                                         << QStringList{all, bl, dl};
    }
    void sending()
    {
        QFETCH(QString, page);
        QFETCH(QString, how);
        QFETCH(QString, message);
        QFETCH(QByteArrayList, targets);
        // The first upload of the run is the address book (the attachment is on the server already).
        FtpTestServer srv(how == "stor" ? QStringList{"--fail-stor", "1"} : QStringList{});
        QVERIFY(srv.isRunning());
        // The .keep file makes the daten folder exist on the server, so uploads into it can
        // succeed.
        srv.put("kiv_data/daten/.keep");
        srv.put("kiv_data/anhang/info.pdf", "pdf");
        HttpTestServer http;
        QVERIFY(http.isRunning());
        // Port 1 is the "noftp" case: no FTP server is expected to answer there.
        prepareSending(how == "noftp" ? 1 : srv.port(), http.url("/"));
        if (how != "stor")
            writeRaw(file("kivfiles.log"), "");
        else
            srv.put("kiv_data/anhang/info.pdf", "pdf");
        // Only 2-2 gets a special answer; 3-3 and 1-1 keep the default.
        if (how == "crlf")
            http.setAnswer("/kiv_inc/newsletter/send.php?id=2-2", HttpTestServer::Answer::text("OK!\n"));
        if (how == "dead")
            http.setAnswer("/kiv_inc/newsletter/send.php?id=2-2", HttpTestServer::Answer::dead());
        // The render request gets "ERR" in place of its usual answer.
        if (how == "render")
            http.setAnswer("/index.php", HttpTestServer::Answer::text("ERR"));

        Form_Newsletter_Senden w;
        // Names the newsletter file and the page to render first; with an empty page the rows
        // expect no render request.
        w.setNewsletter("Info.txt", page);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *list = child<QListWidget>(&w, "LB_Adressen");
        QCOMPARE(texts(list), QStringList({"a@x.de , Nach , Anna , ", "b@x.de , Nach , Bert , ",
                                           "D@x.de , Nach , Dora , "}));
        // Whatever its name suggests, this button leaves all three entries checked, as the next
        // check verifies.
        click(&w, "Cbt_Alle_aus");
        QCOMPARE(checkedTexts(list).size(), 3);
        // The click returns only when the run is over, so everything below sees its final state.
        click(&w, "Cbt_Senden");
        QCOMPARE(http.targets(), targets);
        QTEST(child<QLineEdit>(&w, "TB_Status")->text(), "status");
        QTEST(checkedTexts(list), "stillChecked");
        // Every request, render and send alike, must carry the fixed user agent.
        for (const auto &r : http.requests())
            QCOMPARE(r.header("User-Agent"), QByteArray("ZUZORUZ Control"));
        if (message.isEmpty()) {
            QVERIFY(m_messages.isEmpty());
        } else {
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_messages[0].title, QStringLiteral("Newsletter - Senden"));
            QCOMPARE(m_messages[0].text, message);
            QVERIFY(m_messages[0].icon == MessageService::Icon::Information);
        }
        // On failure the newsletter never reaches the server; otherwise the address book and the
        // newsletter arrive in kiv_data/daten byte for byte.
        if (how == "noftp" || how == "stor") {
            QVERIFY(!srv.exists("kiv_data/daten/newsletter.kiv"));
        } else {
            QCOMPARE(srv.read("kiv_data/daten/adressen.kiv"), test::readBytes(file("newsletter/adressen/adressen.kiv")));
            QCOMPARE(srv.read("kiv_data/daten/newsletter.kiv"), test::readBytes(file("newsletter/Info.txt")));
        }
        // Whatever the outcome, the window is idle again: Senden enabled, Abbrechen disabled, no
        // run.
        QVERIFY(child<QPushButton>(&w, "Cbt_Senden")->isEnabled());
        QVERIFY(!child<QPushButton>(&w, "Cbt_Abbrechen")->isEnabled());
        QVERIFY(!w.isRunning());
    }

    // Groups come trimmed, once each, without those of unsubscribed addresses; checking a
    // group lists its addresses, unchecked again the addresses without group.
    void sendingGroups()
    {
        // Groups are comma-separated and may carry spaces; Karl has none, and Olaf's group "Aus"
        // belongs only to an unsubscribed address.
        writeRaw(file("newsletter/adressen/adressen.kiv"),
                 ("3\r\nK\r\n" + rec("1-1", "Vera", "News, VIP", "v@x.de") + "\r\n" + rec("2-2", "Olaf", "Aus", "o@x.de")
                  + "\r\n" + rec("3-3", "Nina", " News ", "n@x.de") + "\r\n" + rec("4-4", "Karl", "", "k@x.de") + "\r\n")
                     .toLatin1());
        writeRaw(file("newsletter/adressen/idout.kiv"), "2-2\r\n");
        Form_Newsletter_Senden w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *gruppen = child<QListWidget>(&w, "LB_Gruppen");
        auto *adressen = child<QListWidget>(&w, "LB_Adressen");
        // "News" from Vera and Nina appears once after trimming; "Aus" is missing because 2-2 is
        // listed in idout.kiv.
        QCOMPARE(texts(gruppen), QStringList({"News", "VIP"}));
        // With no group checked, only the addresses without a group are listed.
        QCOMPARE(texts(adressen), QStringList({"k@x.de , Nach , Karl , "}));
        toggleEntry(gruppen, "VIP");
        QCOMPARE(texts(adressen), QStringList({"v@x.de , Nach , Vera , "}));
        click(&w, "Cbt_Alle_aus");
        toggleEntry(gruppen, "News");
        // Two checked groups list the union, sorted, with Vera only once although she is in both.
        QCOMPARE(texts(adressen), QStringList({"n@x.de , Nach , Nina , ", "v@x.de , Nach , Vera , "}));
        // Rebuilding the list for another group drops the checks made before.
        QCOMPARE(checkedTexts(adressen), QStringList());
        toggleEntry(gruppen, "News");
        toggleEntry(gruppen, "VIP");
        // Unchecking both groups brings back the addresses without a group.
        QCOMPARE(texts(adressen), QStringList({"k@x.de , Nach , Karl , "}));
        // Nothing checked: a message, no request.
        click(&w, "Cbt_Senden");
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QStringLiteral("Es wurden keine Adressen ausgewählt!"));
        QVERIFY(m_messages[0].icon == MessageService::Icon::Exclamation);
    }

    void sendingEmptyList()
    {
        HttpTestServer http;
        // Port 1 and an empty book: the run has nobody to send to and must end before any transfer
        // is tried.
        prepareSending(1, http.url("/"));
        writeRaw(file("newsletter/adressen/adressen.kiv"), "0\r\nK\r\n");
        Form_Newsletter_Senden w;
        w.show();
        click(&w, "Cbt_Senden");
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(child<QLineEdit>(&w, "TB_Status")->text(), QString());
        QVERIFY(http.requests().isEmpty());
    }

    // "Abbrechen" during the second request ends the run after it; the window does not
    // close and its lists do not take clicks while the run goes on.
    void sendingCancelled()
    {
        FtpTestServer srv;
        srv.put("kiv_data/daten/.keep");
        srv.put("kiv_data/anhang/.keep");
        HttpTestServer http;
        prepareSending(srv.port(), http.url("/"));
        // The slow answer keeps the second request open for 800 ms, long enough for the timer to
        // act while the run goes on.
        http.setAnswer("/kiv_inc/newsletter/send.php?id=2-2", HttpTestServer::Answer::slow(800));
        Form_Newsletter_Senden w;
        w.setNewsletter("Info.txt", "");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        click(&w, "Cbt_Alle_aus");
        // Both flags are set inside the timer while the run is active and are checked after the
        // blocking click returns.
        bool refusedClose = false, locked = false;
        QTimer poll;
        // With &w as context, the connection ends when the window is destroyed.
        connect(&poll, &QTimer::timeout, &w, [&] {
            // Acts once the second request has been made; when the lock holds it stops acting,
            // otherwise it tries again on the next tick.
            if (http.requests().size() < 2 || locked)
                return;
            locked = !child<QListWidget>(&w, "LB_Gruppen")->isEnabled() && !child<QPushButton>(&w, "Cbt_Senden")->isEnabled();
            // Closing is tried during the run; the window must stay visible.
            w.close();
            refusedClose = w.isVisible();
            click(&w, "Cbt_Abbrechen");
        });
        poll.start(50);
        // The send runs and the timer's events are handled together until the run ends.
        click(&w, "Cbt_Senden");
        poll.stop();
        QVERIFY(locked);
        QVERIFY(refusedClose);
        // Cancelling during 2-2 lets that request finish but starts no third one.
        QCOMPARE(http.targets(), QByteArrayList({"/kiv_inc/newsletter/send.php?id=3-3", "/kiv_inc/newsletter/send.php?id=2-2"}));
        QCOMPARE(child<QLineEdit>(&w, "TB_Status")->text(), QStringLiteral("Senden abgebrochen!"));
        QVERIFY(m_messages.isEmpty());
        // 3-3 and 2-2 both answered and were unchecked; only Dora, never sent to, stays checked.
        QCOMPARE(checkedTexts(child<QListWidget>(&w, "LB_Adressen")), QStringList({"D@x.de , Nach , Dora , "}));
        // After the run the window closes normally.
        w.close();
        QVERIFY(!w.isVisible());
    }

    // Some hundred addresses: the window shows the sending's progress in batches, and when
    // the run ends or is cancelled it shows exactly what happened: every address answered
    // "OK!" unchecked, the others still checked, the last one sent current and in view.
    void sendingManyAddresses_data()
    {
        // "Abbrechen" is clicked during the slow answer to this request; 1 with no slow
        // answer: as soon as the run has started, so it stops after the first address.
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        // cancelAt 0 runs through all 300 addresses; some fail, so the final message says that not
        // all were reached.
        QTest::newRow("to the end") << 0 << false << "Senden abgeschlossen!"
                                    << "Es konnten nicht alle Adressen erfolgreich beschickt werden.";
        // Address 200 answers after 600 ms; Abbrechen is clicked once 200 requests are seen, so
        // 200 is the last request.
        QTest::newRow("cancelled during an answer") << 200 << true << "Senden abgebrochen!" << "";
        QTest::newRow("cancelled at the start") << 1 << false << "Senden abgebrochen!" << "";
    }
    void sendingManyAddresses()
    {
        QFETCH(int, cancelAt);
        QFETCH(bool, slow);
        QFETCH(QString, message);
        constexpr int n = 300;
        FtpTestServer srv;
        srv.put("kiv_data/daten/.keep");
        srv.put("kiv_data/anhang/.keep");
        HttpTestServer http;
        prepareSending(srv.port(), http.url("/"));
        // Listed in the order of the file; every 37th and the last address answer an error.
        QByteArray book = "300\r\nKopf\r\n";
        // For n = 300 this marks 37, 74, 111, 148, 185, 222, 259, 296 and 300.
        const auto failing = [](int i) { return i % 37 == 0 || i == n; };
        for (int i = 1; i <= n; ++i) {
            const QString id = QStringLiteral("1-%1").arg(i);
            // Zero-padding to three digits makes the list's sorting keep file order: "m010" sorts
            // after "m009", whereas "m10" would come before "m9".
            book += rec(id, "Vor", "", QStringLiteral("m%1@x.de").arg(i, 3, 10, QLatin1Char('0'))).toLatin1() + "\r\n";
            if (failing(i))
                http.setAnswer("/kiv_inc/newsletter/send.php?id=" + id, HttpTestServer::Answer::text("ERR"));
        }
        writeRaw(file("newsletter/adressen/adressen.kiv"), book);
        if (slow)
            http.setAnswer(QStringLiteral("/kiv_inc/newsletter/send.php?id=1-%1").arg(cancelAt),
                           HttpTestServer::Answer::slow(600));
        Form_Newsletter_Senden w;
        w.setNewsletter("Info.txt", "");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *list = child<QListWidget>(&w, "LB_Adressen");
        QCOMPARE(list->count(), n);
        // The delegate is parented to the list and installed after the list is filled, so only
        // measurements from here on reach it.
        auto *sizes = new SizeRequests(list);
        list->setItemDelegate(sizes);
        click(&w, "Cbt_Alle_aus");
        // Pending layout work and a full repaint happen now, so their measurements fall before the
        // counter is reset.
        QCoreApplication::processEvents();
        list->viewport()->repaint();
        sizes->count = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &w, [&] {
            // Abbrechen enabled means the run has started; without a slow answer that is enough,
            // with one the timer also waits until request cancelAt has been made.
            if (child<QPushButton>(&w, "Cbt_Abbrechen")->isEnabled() && (!slow || http.requests().size() >= cancelAt)) {
                poll.stop();
                click(&w, "Cbt_Abbrechen");
            }
        });
        if (cancelAt)
            poll.start(slow ? 50 : 0);
        click(&w, "Cbt_Senden");
        poll.stop();
        // The list showed its progress without being laid out again per address: a layout
        // measures every entry, n x n measurements in all, which made sending to many
        // addresses slower with every address. Drawing and scrolling measure a few entries
        // per address at most.
        list->viewport()->repaint();
        // For n = 300 the bound is 22500 measurements, a quarter of the 90000 that a layout per
        // address would make.
        QVERIFY2(sizes->count < n * n / 4, qPrintable(QString::number(sizes->count)));

        // A cancel lets the request under way finish and starts no other, so the number of
        // requests equals cancelAt.
        const int last = cancelAt ? cancelAt : n;
        QByteArrayList targets;
        QStringList stillChecked;
        int current = 0; // the last address answered "OK!"
        // For example, cancelAt 200 expects requests 1 to 200, checked entries 37, 74, 111, 148,
        // 185 and 201 to 300, and current 200; the full run ends with current 299, since 300
        // fails.
        for (int i = 1; i <= n; ++i) {
            if (i <= last)
                targets << QStringLiteral("/kiv_inc/newsletter/send.php?id=1-%1").arg(i).toLatin1();
            if (i > last || failing(i))
                stillChecked << list->item(i - 1)->text();
            else
                current = i;
        }
        QCOMPARE(http.targets(), targets);
        QCOMPARE(checkedTexts(list), stillChecked);
        // The current row is the last address that answered "OK!", not the last one requested.
        QCOMPARE(list->currentRow(), current - 1);
        QVERIFY(list->viewport()->rect().intersects(list->visualItemRect(list->currentItem())));
        QTEST(child<QLineEdit>(&w, "TB_Status")->text(), "status");
        if (message.isEmpty()) {
            QVERIFY(m_messages.isEmpty());
        } else {
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_messages[0].text, message);
        }
        QVERIFY(child<QPushButton>(&w, "Cbt_Senden")->isEnabled());
    }

    // ---- newsletter window ---------------------------------------------------------------

    // Clicking a newsletter loads it and writes it back at once: current sender, only the
    // attachments that exist (letter case counts), the page line ending in "|" and the page.
    void loadNormalises()
    {
        // The sender from the settings replaces the one a newsletter holds when it is loaded.
        writeRaw(file("zuzoruz.kiv"), "Absender=info@site.de\r\n");
        writeRaw(file("newsletter/anhang/a.pdf"), "a");
        writeRaw(file("newsletter/anhang/b.pdf"), "b");
        // The file names A.pdf with a capital letter, but only a.pdf exists, so that name is
        // dropped and the count falls from 2 to 1; "Seite1" is the page, the last field of the
        // line.
        writeRaw(file("newsletter/Info.txt"), "alt@sender.de\r\nBetreff X\r\n2|b.pdf|A.pdf|Seite1\r\nZeile1\r\nZeile2\r\n");
        // This attachment line has no page field; saving adds an empty one, a trailing "|", and
        // sorts the names.
        writeRaw(file("newsletter/Zwei.txt"), "\r\nB\r\n2|b.pdf|a.pdf\r\nText\r\n");
        Form_Newsletter w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *list = child<QListWidget>(&w, "File_Name");
        QCOMPARE(texts(list), QStringList({"Info.txt", "Zwei.txt"}));
        // Until a newsletter is chosen, the text frame and Senden stay disabled.
        QVERIFY(!child<QWidget>(&w, "Frame_Text")->isEnabled());
        QVERIFY(!child<QPushButton>(&w, "Cbt_Senden")->isEnabled());
        clickEntry(list, "Info.txt");
        QCOMPARE(child<QLineEdit>(&w, "TB_Name")->text(), QStringLiteral("Info.txt"));
        QCOMPARE(texts(child<QListWidget>(&w, "List_Anhang")), QStringList({"b.pdf"}));
        QCOMPARE(child<QLineEdit>(&w, "TB_Seiteninhalt")->text(), QStringLiteral("Seite1"));
        QVERIFY(child<QWidget>(&w, "Frame_Text")->isEnabled());
        QCOMPARE(test::readBytes(file("newsletter/Info.txt")),
                 QByteArray("info@site.de\r\nBetreff X\r\n1|b.pdf|Seite1\r\nZeile1\r\nZeile2\r\n"));
        clickEntry(list, "Zwei.txt");
        QCOMPARE(texts(child<QListWidget>(&w, "List_Anhang")), QStringList({"a.pdf", "b.pdf"}));
        QCOMPARE(test::readBytes(file("newsletter/Zwei.txt")), QByteArray("info@site.de\r\nB\r\n2|a.pdf|b.pdf|\r\nText\r\n"));

        // Attachments: added from the combo (once), removed with "Löschen"; saved at once.
        auto *combo = child<QComboBox>(&w, "Combo_Anhang");
        // Row 0 is a prompt, not a file.
        QCOMPARE(combo->itemText(0), QStringLiteral("Datei hinzufügen"));
        auto *anhang = child<QListWidget>(&w, "List_Anhang");
        clickEntry(anhang, "a.pdf");
        click(&w, "Cbt_Anhang_Löschen");
        QCOMPARE(texts(anhang), QStringList({"b.pdf"}));
        QCOMPARE(test::readBytes(file("newsletter/Zwei.txt")), QByteArray("info@site.de\r\nB\r\n1|b.pdf|\r\nText\r\n"));
        // Row 1 is a.pdf, the first file in the attachments folder; the list keeps the names
        // sorted.
        chooseRow(combo, 1);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(texts(anhang), QStringList({"a.pdf", "b.pdf"}));
        QCOMPARE(test::readBytes(file("newsletter/Zwei.txt")), QByteArray("info@site.de\r\nB\r\n2|a.pdf|b.pdf|\r\nText\r\n"));
    }

    // Edits are saved when the box loses the focus, and before the window reloads on
    // activation (a file manager opened meanwhile, a newsletter added in the folder).
    void editsSavedAndReload()
    {
        // No settings file exists here, so the empty sender stays empty when the file is saved.
        writeRaw(file("newsletter/Info.txt"), "\r\nAlt\r\n0|\r\nText\r\n");
        Form_Newsletter w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickEntry(child<QListWidget>(&w, "File_Name"), "Info.txt");
        auto *betreff = child<QLineEdit>(&w, "TB_Betreff");
        betreff->setFocus();
        QTest::keyClicks(betreff, " neu");
        auto *page = child<QLineEdit>(&w, "TB_Seiteninhalt");
        // Clicking the page box takes the focus from the subject box, which saves the file.
        QTest::mouseClick(page, Qt::LeftButton);
        QCOMPARE(test::readBytes(file("newsletter/Info.txt")), QByteArray("\r\nAlt neu\r\n0|\r\nText\r\n"));
        // "|" would split the page line: it cannot be typed.
        QTest::keyClicks(page, "Seite|1");
        QCOMPARE(page->text(), QStringLiteral("Seite1"));
        writeRaw(file("newsletter/Neu.txt"), "\r\n\r\n0|\r\n");
        writeRaw(file("newsletter/anhang/c.pdf"), "c");
        // aktivieren saves the page box, which still has the focus, before it reads the folders
        // again.
        w.aktivieren();
        QCOMPARE(page->text(), QStringLiteral("Seite1"));
        QCOMPARE(test::readBytes(file("newsletter/Info.txt")), QByteArray("\r\nAlt neu\r\n0|Seite1\r\nText\r\n"));
        QCOMPARE(texts(child<QListWidget>(&w, "File_Name")), QStringList({"Info.txt", "Neu.txt"}));
        // The attachments folder is read again: c.pdf now follows the prompt in row 1.
        QCOMPARE(child<QComboBox>(&w, "Combo_Anhang")->itemText(1), QStringLiteral("c.pdf"));
    }

    // As a child window: switching to another child window keeps the typing, coming back
    // shows what was added to the folders meanwhile.
    void childWindowActivation()
    {
        writeRaw(file("newsletter/Info.txt"), "\r\nAlt\r\n0|\r\nText\r\n");
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto *w = new Form_Newsletter;
        // The area takes ownership of the window through its sub-window.
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->show();
        QMdiSubWindow *other = area.addSubWindow(new QLineEdit);
        other->show();
        area.setActiveSubWindow(sub);
        clickEntry(child<QListWidget>(w, "File_Name"), "Info.txt");
        auto *betreff = child<QLineEdit>(w, "TB_Betreff");
        betreff->setFocus();
        QTest::keyClicks(betreff, " neu");
        // Activating the other sub-window takes the focus away, which saves the subject.
        area.setActiveSubWindow(other);
        QCOMPARE(test::readBytes(file("newsletter/Info.txt")), QByteArray("\r\nAlt neu\r\n0|\r\nText\r\n"));
        writeRaw(file("newsletter/anhang/neu.pdf"), "pdf");
        writeRaw(file("newsletter/Neu.txt"), "\r\n\r\n0|\r\n");
        // Coming back reads the folders again but keeps the selected newsletter and the typed
        // subject.
        area.setActiveSubWindow(sub);
        QCOMPARE(texts(child<QListWidget>(w, "File_Name")), QStringList({"Info.txt", "Neu.txt"}));
        QCOMPARE(child<QListWidget>(w, "File_Name")->selectedItems().value(0)->text(), QStringLiteral("Info.txt"));
        QCOMPARE(betreff->text(), QStringLiteral("Alt neu"));
        QCOMPARE(child<QComboBox>(w, "Combo_Anhang")->itemText(1), QStringLiteral("neu.pdf"));
    }

    // "Neu": the previous newsletter is never overwritten by the emptied boxes; Esc shows it again.
    void newThenEscape()
    {
        const QByteArray before = "\r\nBetreff\r\n0|Seite\r\nText\r\n";
        writeRaw(file("newsletter/Info.txt"), before);
        Form_Newsletter w;
        w.show();
        w.activateWindow(); // the focus checks below need the active window (a real display)
        QVERIFY(QTest::qWaitForWindowActive(&w));
        clickEntry(child<QListWidget>(&w, "File_Name"), "Info.txt");
        // Loading already rewrites the file, so later comparisons are against the bytes after
        // loading.
        const QByteArray loaded = test::readBytes(file("newsletter/Info.txt"));
        click(&w, "CBt_Neu");
        auto *name = child<QLineEdit>(&w, "TB_Name");
        QVERIFY(!name->isReadOnly());
        QVERIFY(name->hasFocus());
        QVERIFY(!child<QPushButton>(&w, "Cbt_Senden")->isEnabled());
        QCOMPARE(child<QLineEdit>(&w, "TB_Betreff")->text(), QString());
        auto *body = child<QPlainTextEdit>(&w, "TB_Text");
        QTest::mouseClick(body->viewport(), Qt::LeftButton);
        QTest::keyClicks(body, "Entwurf");
        // Moving the focus away would save a loaded newsletter; with a new one pending, Info.txt
        // must stay as it was.
        QTest::mouseClick(name, Qt::LeftButton);
        QCOMPARE(test::readBytes(file("newsletter/Info.txt")), loaded);
        // Escape drops the new newsletter and loads Info.txt back into the boxes.
        QTest::keyClick(name, Qt::Key_Escape);
        QVERIFY(name->isReadOnly());
        QCOMPARE(name->text(), QStringLiteral("Info.txt"));
        QCOMPARE(body->toPlainText(), QStringLiteral("Text"));
        QCOMPARE(child<QLineEdit>(&w, "TB_Betreff")->text(), QStringLiteral("Betreff"));
        QCOMPARE(test::readBytes(file("newsletter/Info.txt")), loaded);
        // Enter in the read-only name box creates nothing.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(QDir(file("newsletter")).entryList({"*.txt"}), QStringList({"Info.txt"}));
    }

    void create_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("created");
        QTest::newRow("plain") << "Sommer" << "Sommer.txt";
        // ".txt" is always appended, so a typed extension is kept and the extension appears twice.
        QTest::newRow("typed with .txt") << "Sommer.txt" << "Sommer.txt.txt";
        // The name is cut to 40 characters before ".txt" is added.
        QTest::newRow("longer than 40 characters") << QString(45, 'x') << QString(40, 'x') + ".txt";
    }
    // A new newsletter gets the standard text, then is loaded and saved back at once.
    void create()
    {
        QFETCH(QString, typed);
        QFETCH(QString, created);
        writeRaw(file("zuzoruz.kiv"), "Absender=info@site.de\r\n");
        writeRaw(file("newsletterobt.kiv"), "Hallo <<Vorname>>\r\nGruss\r\n");
        Form_Newsletter w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        click(&w, "CBt_Neu");
        auto *name = child<QLineEdit>(&w, "TB_Name");
        QTest::keyClicks(name, typed);
        // Return in the name box creates the file, as Cbt_OK does.
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(m_messages.isEmpty());
        // The new file: sender from the settings, empty subject, "0|" for no attachments and no
        // page, then the standard text.
        QCOMPARE(test::readBytes(file("newsletter/" + created)),
                 QByteArray("info@site.de\r\n\r\n0|\r\nHallo <<Vorname>>\r\nGruss\r\n"));
        QCOMPARE(name->text(), created);
        QVERIFY(name->isReadOnly());
        QVERIFY(!child<QPushButton>(&w, "Cbt_OK")->isEnabled());
        QVERIFY(child<QPushButton>(&w, "Cbt_Senden")->isEnabled());
        QCOMPARE(child<QListWidget>(&w, "File_Name")->currentItem()->text(), created);
    }

    // A name that exists in another letter case asks before it is overwritten; names
    // Windows cannot hold are refused with the list of characters.
    void createChecks()
    {
        writeRaw(file("newsletter/News.txt"), "\r\nAlt\r\n0|\r\n");
        Form_Newsletter w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        click(&w, "CBt_Neu");
        auto *name = child<QLineEdit>(&w, "TB_Name");
        QTest::keyClicks(name, "news");
        // The answer is queued before the click that asks the question.
        m_answers << Answer::No;
        click(&w, "Cbt_OK");
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Newsletter"));
        QCOMPARE(m_messages[0].text,
                 QStringLiteral("Der eingegebene Dateiname existiert bereits.\r\nSoll diese Textdatei überschrieben werden?"));
        QVERIFY(m_messages[0].buttons == MessageService::Buttons::YesNo);
        QVERIFY(m_messages[0].icon == MessageService::Icon::None);
        // "No" leaves the file as it was and the name box editable for another try.
        QCOMPARE(test::readBytes(file("newsletter/News.txt")), QByteArray("\r\nAlt\r\n0|\r\n"));
        QVERIFY(!name->isReadOnly());
        m_answers << Answer::Yes;
        click(&w, "Cbt_OK");
        // "Yes" replaces the file, and the folder then holds it only under the typed letter case.
        QCOMPARE(QDir(file("newsletter")).entryList({"*.txt"}), QStringList({"news.txt"}));
        // With no settings file and no standard text, the new file has an empty sender and
        // subject, "0|" and one empty body line.
        QCOMPARE(test::readBytes(file("newsletter/news.txt")), QByteArray("\r\n\r\n0|\r\n\r\n"));

        // A colon, a path with a slash and a trailing dot each get the same refusal.
        for (const QString &bad : {QStringLiteral("a:b"), QStringLiteral("../x"), QStringLiteral("abc.")}) {
            m_messages.clear();
            click(&w, "CBt_Neu");
            QTest::keyClicks(name, bad);
            click(&w, "Cbt_OK");
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_messages[0].text, QStringLiteral("Der Dateiname darf keines der folgenden Zeichen enthalten\r\n\r\n"
                                                         "\\ / : * ? \" < > |\r\n"));
            QVERIFY(!name->isReadOnly());
            // Escape drops the new newsletter, so the next round starts again from Neu.
            QTest::keyClick(name, Qt::Key_Escape);
        }
        QCOMPARE(QDir(file("newsletter")).entryList({"*.txt"}), QStringList({"news.txt"}));
        // The folder above the newsletter folder holds no file either, so "../x" created nothing
        // there.
        QCOMPARE(QDir(file("")).entryList(QDir::Files), QStringList());
    }

    void placeholder_data()
    {
        // selectFrom serves only as a switch: any value from 0 up selects from the caret to the
        // line end.
        QTest::addColumn<int>("selectFrom");
        QTest::addColumn<QString>("result");
        QTest::newRow("at the caret") << -1 << "Sehr <<*geehrter/geehrte*>>Kunde";
        QTest::newRow("over a selection") << 5 << "Sehr <<*geehrter/geehrte*>>";
    }
    void placeholder()
    {
        QFETCH(int, selectFrom);
        writeRaw(file("newsletter/Info.txt"), "\r\n\r\n0|\r\nSehr Kunde\r\n");
        Form_Newsletter w;
        w.show();
        w.activateWindow(); // the focus checks below need the active window (a real display)
        QVERIFY(QTest::qWaitForWindowActive(&w));
        clickEntry(child<QListWidget>(&w, "File_Name"), "Info.txt");
        auto *body = child<QPlainTextEdit>(&w, "TB_Text");
        body->setFocus();
        // Ctrl+Home and five steps to the right put the caret after "Sehr ", at position 5.
        QTest::keyClick(body, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(body, Qt::Key_Right);
        if (selectFrom >= 0)
            QTest::keyClick(body, Qt::Key_End, Qt::ShiftModifier);
        chooseRow(child<QComboBox>(&w, "CB_Variabel"), 1);
        QTEST(body->toPlainText(), "result");
        // The focus returns to the text, and the combo goes back to row 0.
        QVERIFY(body->hasFocus());
        QCOMPARE(child<QComboBox>(&w, "CB_Variabel")->currentIndex(), 0);
        // Clicking the subject takes the focus from the text, which saves it.
        QTest::mouseClick(child<QLineEdit>(&w, "TB_Betreff"), Qt::LeftButton);
        QFETCH(QString, result);
        QCOMPARE(test::readBytes(file("newsletter/Info.txt")), "\r\n\r\n0|\r\n" + result.toLatin1() + "\r\n");
    }

    // Deleting asks nothing; the entry before takes its place; the last one leaves the
    // window without a newsletter.
    void deleteNewsletters()
    {
        for (const char *n : {"a.txt", "b.txt", "c.txt"})
            writeRaw(file(QStringLiteral("newsletter/") + n), "\r\n\r\n0|\r\n");
        Form_Newsletter w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *list = child<QListWidget>(&w, "File_Name");
        clickEntry(list, "c.txt");
        // Deleting c.txt, the last entry, shows b.txt, the one before it.
        click(&w, "Cbt_Löschen");
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(texts(list), QStringList({"a.txt", "b.txt"}));
        QCOMPARE(child<QLineEdit>(&w, "TB_Name")->text(), QStringLiteral("b.txt"));
        clickEntry(list, "a.txt");
        // a.txt has no entry before it; b.txt, now first, is shown.
        click(&w, "Cbt_Löschen");
        QCOMPARE(child<QLineEdit>(&w, "TB_Name")->text(), QStringLiteral("b.txt"));
        // Deleting the only remaining newsletter leaves the window empty with its frames and
        // Senden disabled.
        click(&w, "Cbt_Löschen");
        QCOMPARE(list->count(), 0);
        QCOMPARE(child<QLineEdit>(&w, "TB_Name")->text(), QString());
        QVERIFY(!child<QWidget>(&w, "Frame_Text")->isEnabled());
        QVERIFY(!child<QWidget>(&w, "Frame_Dateianhang")->isEnabled());
        QVERIFY(!child<QPushButton>(&w, "Cbt_Senden")->isEnabled());
        QCOMPARE(QDir(file("newsletter")).entryList({"*.txt"}), QStringList());
    }

    // "Senden" saves the boxes first and hands the selected file and its page on.
    void sendOpensSendingWindow()
    {
        writeRaw(file("newsletter/Info.txt"), "\r\n\r\n0|\r\nText\r\n");
        Form_Newsletter w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickEntry(child<QListWidget>(&w, "File_Name"), "Info.txt");
        auto *page = child<QLineEdit>(&w, "TB_Seiteninhalt");
        page->setFocus();
        QTest::keyClicks(page, "Aktuell");
        QString datei, seite, title;
        QByteArray saved;
        // The sending window is modal, so the click below blocks; this zero timer fires inside
        // that window's event loop, reads its state and closes it.
        QTimer::singleShot(0, &w, [&] {
            if (auto *s = qobject_cast<Form_Newsletter_Senden *>(QApplication::activeModalWidget())) {
                datei = s->datei();
                seite = s->seite();
                title = s->windowTitle();
                // Reading the file while the sending window is open shows that the page was saved
                // before it opened.
                saved = test::readBytes(file("newsletter/Info.txt"));
                click(s, "Cbt_Schließen");
            }
        });
        click(&w, "Cbt_Senden");
        QCOMPARE(title, QStringLiteral("Newsletter - Senden"));
        QCOMPARE(datei, QStringLiteral("Info.txt"));
        QCOMPARE(seite, QStringLiteral("Aktuell"));
        QCOMPARE(saved, QByteArray("\r\n\r\n0|Aktuell\r\nText\r\n"));
        // Closing the sending window also unloads it from the registry.
        QVERIFY(!WindowRegistry::instance().isLoaded("Form_Newsletter_Senden"));
    }

    // "Dateimanager" opens the file manager on the attachments folder, without the
    // one-shot minimum-size flag the other openers set.
    void fileManagerOnAttachments()
    {
        // Registers the shell windows, among them the file manager that the button opens.
        registerShellWindows();
        registerNewsletterWindows();
        // The flag is cleared first, so a set flag afterwards could only come from the button.
        ShellState::MinSizeSkip = false;
        writeRaw(file("newsletter/Info.txt"), "\r\n\r\n0|\r\n");
        Form_Newsletter w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickEntry(child<QListWidget>(&w, "File_Name"), "Info.txt");
        click(&w, "Cbt_Datei_Manager");
        QVERIFY(WindowRegistry::instance().isLoaded("Form_DateiManager"));
        QVERIFY(!ShellState::MinSizeSkip);
    }

    // "Einstellungen" opens the settings without owner; it closes with the main window.
    void settingsWithoutOwner()
    {
        Form_Newsletter w;
        w.show();
        click(&w, "CBt_Einstellungen");
        QWidget *einst = WindowRegistry::instance().loaded("Form_Newsletter_Einst");
        QVERIFY(einst && einst->isVisible());
        // Without a parent, the settings window is not owned by the newsletter window.
        QVERIFY(!einst->parentWidget());
        WindowRegistry::instance().open("Form_Newsletter_Einst"); // the menu: raised, not a second one
        QCOMPARE(WindowRegistry::instance().loaded("Form_Newsletter_Einst"), einst);
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets need.
QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
