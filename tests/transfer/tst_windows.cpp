// The publish window and the transfer settings window, offscreen, against a loopback server.
#include "FtpTestServer.h"

#include "common/Cp1252.h"
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "transfer/TransferWindows.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferEngine.h"
#include "transfer/ui/Form_Aktualisieren.h"
#include "transfer/ui/Form_Verbindung.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"
#include <QTimer>

using namespace vcm;

using Steps = QList<QPair<int, bool>>;

namespace {
// Creates any missing parent folders first, so files such as basis/datei0000.gif can be written
// into a new project directly.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}
// Returns the indices of the selected rows of LB_Bereiche in ascending order.
QList<int> selected(const Form_Aktualisieren &w)
{
    QList<int> out;
    auto *list = w.findChild<QListWidget *>("LB_Bereiche");
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << i;
    return out;
}
// Points the project at the loopback server in passive mode as "user". connectionTest shows that
// the password "secret" gives "OK!".
void saveSettings(const QString &root, int port, const QString &password = "secret")
{
    TransferSettings s;
    s.port = QString::number(port);
    s.servername = "127.0.0.1";
    s.benutzername = "user";
    s.passwort = password;
    s.passiv = true;
    QVERIFY(TransferSettingsFile::save(root, s).ok);
}
// A project whose "[SEITENMANAGER]" mirrors basis\ with `files` small files to a server
// folder that exists.
void mirrorProject(const QString &root, const FtpTestServer &srv, int files)
{
    saveSettings(root, srv.port());
    // The .keep file makes the remote folder kiv_data/basis/ exist before the run.
    srv.put("kiv_data/basis/.keep");
    DataFile::writeLines(root + "/zevedo.ini", {"[SEITENMANAGER]", "basis\\>kiv_data/basis/"});
    // The names are padded to four digits, so i = 7 gives basis/datei0007.gif. Each file holds 300
    // bytes.
    for (int i = 0; i < files; ++i)
        writeRaw(root + QStringLiteral("/basis/datei%1.gif").arg(i, 4, 10, QLatin1Char('0')), QByteArray(300, 'g'));
}
// zevedo.log of a project with one run, as the status box shows it (LF line ends, without
// the log's second empty line after the final line).
QString sessionLogAsShown(const QString &root)
{
    // The log is decoded from CP1252 and its CR LF ends turned into LF to match the box. One
    // newline is dropped when the text ends in three, so "erfolgreich!\n\n\n" becomes
    // "erfolgreich!\n\n".
    QString text = Cp1252::decode(test::readBytes(root + "/zevedo.log"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.endsWith(QStringLiteral("\n\n\n")) ? text.chopped(1) : text;
}
// Counts STOR commands received by the server; each startsWith result adds 0 or 1.
int uploads(const FtpTestServer &srv)
{
    int n = 0;
    for (const QByteArray &c : srv.commands())
        n += c.startsWith("STOR ");
    return n;
}
} // namespace

class WindowsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_keys;
    // Every message the windows would show is collected here and answered with Ok, so nothing
    // blocks.
    QList<MessageService::Message> m_messages;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        PasswordProtection::setKeyFolder(m_keys.path());
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return MessageService::Answer::Ok;
        });
        // Connect and low-speed timeouts of 5 s end attempts on a closed port quickly. The
        // engine's access type is set to Zugriffsart::Direkt for every slot.
        TransferEngine::instance().internetOptions.timeouts.connectSeconds = 5;
        TransferEngine::instance().internetOptions.timeouts.lowSpeedSeconds = 5;
        TransferEngine::instance().internetOptions.zugriffsart = Zugriffsart::Direkt;
    }

    void registration()
    {
        // Registration gives each window its caption and kind. Form_Datei_Export is registered as
        // well. window() then yields a Form_Aktualisieren, and unloadAll drops the windows
        // created.
        registerTransferWindows();
        auto &r = WindowRegistry::instance();
        QCOMPARE(r.caption("Form_Aktualisieren"), QStringLiteral("Transfermanager"));
        QCOMPARE(r.caption("Form_Verbindung"), QStringLiteral("Transfermanager - Einstellungen"));
        QVERIFY(r.kind("Form_Aktualisieren") == WindowRegistry::Kind::Modal);
        QVERIFY(r.isRegistered("Form_Datei_Export"));
        QVERIFY(qobject_cast<Form_Aktualisieren *>(r.window("Form_Aktualisieren")));
        r.unloadAll();
    }

    // Every control by its name, with the caption the user sees.
    void controls_data()
    {
        // Each row gives a window, a control's object name and the caption the user sees. Boxes,
        // lists and the progress bar have no caption, so their rows check only that the control
        // exists.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const QString a = "Form_Aktualisieren", v = "Form_Verbindung";
        QTest::newRow("A Frame3") << a << "Frame3" << "Bereiche zum Aktualisieren";
        QTest::newRow("A Cbt_InfoBereiche") << a << "Cbt_InfoBereiche" << "Info";
        QTest::newRow("A Frame1") << a << "Frame1" << "Status";
        QTest::newRow("A Label1") << a << "Label1" << "Fortschritt:";
        QTest::newRow("A CB_Overwrite") << a << "CB_Overwrite" << "Vorhandene Dateien auf dem Server überschreiben";
        QTest::newRow("A Cbt_Aktualisieren") << a << "Cbt_Aktualisieren" << "Aktualisieren";
        QTest::newRow("A Cbt_Abbrechen") << a << "Cbt_Abbrechen" << "Abbrechen";
        QTest::newRow("A Cbt_Schließen") << a << "Cbt_Schließen" << "Schließen";
        QTest::newRow("A LB_Bereiche") << a << "LB_Bereiche" << QString();
        QTest::newRow("A TB_Status") << a << "TB_Status" << QString();
        QTest::newRow("A ProgressBar") << a << "ProgressBar" << QString();
        QTest::newRow("V Frame_Verbindungsdaten") << v << "Frame_Verbindungsdaten" << "Verbindungsdaten";
        QTest::newRow("V Label_Port") << v << "Label_Port" << "FTP-Port:";
        QTest::newRow("V Label_Servername") << v << "Label_Servername" << "Servername:";
        QTest::newRow("V Label_Benutzername") << v << "Label_Benutzername" << "Benutzername:";
        QTest::newRow("V Label_Passwort") << v << "Label_Passwort" << "Passwort:";
        QTest::newRow("V Label_Path") << v << "Label_Path" << "Verzeichnis:";
        QTest::newRow("V CB_Passiv") << v << "CB_Passiv" << "Passive Verbindung";
        QTest::newRow("V Frame_Proxyserver") << v << "Frame_Proxyserver" << "Proxyserver";
        QTest::newRow("V CB_Proxyserver") << v << "CB_Proxyserver" << "Proxyserver verwenden";
        QTest::newRow("V Label_Proxyname") << v << "Label_Proxyname" << "Proxyname:";
        QTest::newRow("V Label_Proxybypass") << v << "Label_Proxybypass" << "Proxybypass:";
        QTest::newRow("V Frame_Internetadresse") << v << "Frame_Internetadresse" << "Internetadresse";
        QTest::newRow("V Cbt_Testen") << v << "Cbt_Testen" << "Verbindungsaufbau testen";
        QTest::newRow("V Cbt_Übernehmen") << v << "Cbt_Übernehmen" << "Übernehmen";
        QTest::newRow("V Cbt_OK") << v << "Cbt_OK" << "OK";
        QTest::newRow("V Cbt_Abbrechen") << v << "Cbt_Abbrechen" << "Abbrechen";
        // The nine line boxes of the settings window are added in one loop, all with an empty
        // caption.
        for (const char *box : {"TB_Port", "TB_Servername", "TB_Benutzername", "TB_Passwort", "TB_Path",
                                "TB_Proxyname", "TB_Proxybypass", "TB_Internetadresse", "TB_Status"})
            QTest::newRow(qPrintable("V " + QString(box))) << v << box << QString();
    }
    void controls()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        // Each row builds its own window, so no state carries over between rows.
        std::unique_ptr<QDialog> w;
        if (window == "Form_Aktualisieren")
            w.reset(new Form_Aktualisieren);
        else
            w.reset(new Form_Verbindung);
        QCOMPARE(w->objectName(), window);
        QCOMPARE(w->windowTitle(), window == "Form_Aktualisieren" ? QStringLiteral("Transfermanager")
                                                                  : QStringLiteral("Transfermanager - Einstellungen"));
        QWidget *c = w->findChild<QWidget *>(name);
        QVERIFY2(c, qPrintable(name));
        QString shown;
        // The group box cast is tried first, then button, then label. A control of any other type
        // keeps an empty caption.
        if (auto *g = qobject_cast<QGroupBox *>(c))
            shown = g->title();
        else if (auto *b = qobject_cast<QAbstractButton *>(c))
            shown = b->text();
        else if (auto *l = qobject_cast<QLabel *>(c))
            shown = l->text();
        QCOMPARE(shown, caption);
    }

    // The password shows one "*" per character; the status box is set in Courier New where
    // it is installed, else in a fixed-pitch font: checked on the font the box really gets.
    void passwordMaskAndStatusFont()
    {
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        Form_Verbindung v;
        auto *pw = v.findChild<QLineEdit *>("TB_Passwort");
        pw->setText("geheim");
        QCOMPARE(pw->displayText(), QStringLiteral("******"));
        Form_Aktualisieren a;
        auto *box = a.findChild<QPlainTextEdit *>("TB_Status");
        const QFontInfo resolved(box->font());
        if (QFontDatabase::families().contains(QStringLiteral("Courier New")))
            QCOMPARE(resolved.family(), QStringLiteral("Courier New"));
        QVERIFY2(resolved.fixedPitch(), qPrintable(resolved.family()));
        const QFontMetrics m(box->font());
        // Equal widths for five narrow and five wide letters show that the font is fixed-pitch in
        // practice, not just by its flag.
        QCOMPARE(m.horizontalAdvance(QStringLiteral("iiiii")), m.horizontalAdvance(QStringLiteral("WWWWW")));
    }

    void selectionRule_data()
    {
        // Row 0 is "Alle". Selecting an area clears row 0, and selecting row 0 clears all areas. A
        // fresh window has only row 0 selected. In the last row, rows 0 to 7 are cleared, 8 is set
        // and 9 is cleared, which leaves only 8.
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("fresh window") << Steps{} << QList<int>{0};
        QTest::newRow("single area clears Alle") << Steps{{1, true}} << QList<int>{1};
        QTest::newRow("two areas") << Steps{{1, true}, {3, true}} << QList<int>{1, 3};
        QTest::newRow("Alle clears areas") << Steps{{1, true}, {3, true}, {0, true}} << QList<int>{0};
        QTest::newRow("newsletter sending order")
            << Steps{{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {5, false},
                                       {6, false}, {7, false}, {8, true}, {9, false}}
            << QList<int>{8};
    }
    void selectionRule()
    {
        QFETCH(Steps, steps);
        Form_Aktualisieren w;
        // setEntrySelected applies the same rule as a click, so each step can undo earlier ones.
        for (const auto &s : steps)
            w.setEntrySelected(s.first, s.second);
        QTEST(selected(w), "expected");
    }

    void clickRule()
    {
        Form_Aktualisieren w;
        w.show();
        auto *list = w.findChild<QListWidget *>("LB_Bereiche");
        // Real clicks on the list follow the rule too. With "Alle" selected, selectedSections
        // expands to nine sections, from [SEITENMANAGER] to [EXTERNE ELEMENTE], the first nine
        // sections of zevedo.ini.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QCOMPARE(selected(w), QList<int>{2});
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(selected(w), QList<int>{0});
        QCOMPARE(w.selectedSections().size(), 9);
        QCOMPARE(w.selectedSections().first(), QStringLiteral("[SEITENMANAGER]"));
        QCOMPARE(w.selectedSections().last(), QStringLiteral("[EXTERNE ELEMENTE]"));
    }

    void noAreaChosen()
    {
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        Form_Aktualisieren w;
        // Clearing row 0 of a fresh window leaves nothing selected.
        w.setEntrySelected(0, false);
        m_messages.clear();
        // With no area chosen, the click shows one critical message and changes nothing.
        // Aktualisieren stays enabled, Abbrechen stays disabled, and no zevedo.log is written.
        w.findChild<QPushButton *>("Cbt_Aktualisieren")->click();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Aktualisieren"));
        QCOMPARE(m_messages[0].text, QStringLiteral("Bitte wählen Sie einen Bereich aus,\nder Aktualisiert werden soll."));
        QVERIFY(m_messages[0].icon == MessageService::Icon::Critical);
        QVERIFY(w.findChild<QPushButton *>("Cbt_Aktualisieren")->isEnabled());
        QVERIFY(!w.findChild<QPushButton *>("Cbt_Abbrechen")->isEnabled());
        QVERIFY(!QFile::exists(dir.filePath("zevedo.log")));
    }

    void statusBoxKeepsItsEnd()
    {
        Form_Aktualisieren w;
        // Each line "Zeile 0000 .....\n" is 17 characters, so 2000 lines make 34000. The box keeps
        // only the last 15000, which starts partway through a line, and the cursor stays at the
        // end.
        for (int i = 0; i < 2000; ++i)
            w.appendStatus(QStringLiteral("Zeile %1 .....\n").arg(i, 4, 10, QLatin1Char('0')));
        auto *box = w.findChild<QPlainTextEdit *>("TB_Status");
        const QString text = box->toPlainText();
        QCOMPARE(text.size(), 15000);
        QVERIFY(text.endsWith("Zeile 1999 .....\n"));
        QCOMPARE(box->textCursor().position(), 15000);
    }

    void codeDrivenNewsletterAttachments()
    {
        FtpTestServer srv;
        srv.put("kiv_data/anhang/.keep");
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        saveSettings(dir.path(), srv.port());
        writeRaw(dir.filePath("newsletter/anhang/info.pdf"), "pdf");
        writeRaw(dir.filePath("basis/a.gif"), "gif");

        auto &engine = TransferEngine::instance();
        // The status is set to 1 before the run; a successful run must leave it at 2.
        engine.Aktualisierungsstatus = 1;
        auto *w = new Form_Aktualisieren;
        // publishAreas runs row 8 directly without a click. Only [NEWSLETTER - DATEIANHANG] is
        // listed and uploaded, so basis/a.gif is never sent.
        w->publishAreas({8});
        QCOMPARE(engine.Bereichsliste, QStringList{"[NEWSLETTER - DATEIANHANG]"});
        QCOMPARE(engine.Aktualisierungsstatus, 2);
        QCOMPARE(srv.read("kiv_data/anhang/info.pdf"), QByteArray("pdf"));
        QVERIFY(!srv.exists("kiv_data/basis"));
        QVERIFY(w->findChild<QPlainTextEdit *>("TB_Status")->toPlainText().contains("Aktualisierung erfolgreich!"));
        QVERIFY(w->close()); // hidden: the sending may close it
        delete w;
    }

    void runWithOverwriteCloseAndReshow()
    {
        FtpTestServer srv;
        srv.put("kiv_data/daten/.keep");
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        saveSettings(dir.path(), srv.port());
        DataFile::writeLines(dir.filePath("zevedo.ini"), {"[TICKER]", "daten\\ticker.kiv>kiv_data/daten/ticker.kiv"});
        writeRaw(dir.filePath("daten/ticker.kiv"), "t");
        // The log already holds ticker.kiv with its current time text. Without overwriting, the
        // file would count as unchanged and not be sent.
        writeRaw(dir.filePath("kivfiles.log"), "daten\\ticker.kiv\t" + Transferlog::timeTextOfFile(dir.filePath("daten/ticker.kiv")).toLatin1() + "\r\n");

        Form_Aktualisieren w;
        w.setEntrySelected(6, true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.findChild<QCheckBox *>("CB_Overwrite")->setChecked(true);
        bool visibleAfterClose = false;
        bool cancelEnabled = false;
        // The single shot fires while the run keeps events flowing. Abbrechen must be enabled, and
        // close must leave the window visible.
        QTimer::singleShot(0, &w, [&] {
            cancelEnabled = w.findChild<QPushButton *>("Cbt_Abbrechen")->isEnabled();
            w.close();
            visibleAfterClose = w.isVisible();
        });
        w.findChild<QPushButton *>("Cbt_Aktualisieren")->click();
        QVERIFY(cancelEnabled);
        QVERIFY(visibleAfterClose); // refused during the run
        // Overwriting empties the log first, so the unchanged ticker.kiv is uploaded anyway.
        QCOMPARE(srv.commands(), QByteArrayList{"STOR kiv_data/daten/ticker.kiv"}); // log emptied first
        // After the run the overwrite check is cleared, and zevedo.log holds the overwrite note
        // just before the Host line.
        QVERIFY(!w.findChild<QCheckBox *>("CB_Overwrite")->isChecked());
        QVERIFY(test::readBytes(dir.filePath("zevedo.log")).contains("-\r\nVorhandene Dateien auf dem Server \xfc" "berschreiben!\r\n\r\nHost: "));

        // Once the run is over, close hides the window. Showing it again gives an empty status box
        // but keeps row 6 selected.
        w.close(); // after the run: hides
        QVERIFY(!w.isVisible());
        w.show();
        QVERIFY(w.findChild<QPlainTextEdit *>("TB_Status")->toPlainText().isEmpty());
        QCOMPARE(selected(w), QList<int>{6});
    }

    // However fast the lines come, the box ends with exactly the lines of zevedo.log, in the
    // same order (only the last 15000 characters when there are more), and it is redrawn at
    // most about 20 times a second rather than once per line.
    void statusBoxFollowsTheSessionLog_data()
    {
        QTest::addColumn<int>("files");
        QTest::newRow("a few lines") << 4;
        QTest::newRow("more than the box keeps") << 500;
    }
    void statusBoxFollowsTheSessionLog()
    {
        QFETCH(int, files);
        FtpTestServer srv;
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        mirrorProject(dir.path(), srv, files);
        Form_Aktualisieren w;
        w.setEntrySelected(1, true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *box = w.findChild<QPlainTextEdit *>("TB_Status");
        int changes = 0;
        // Each textChanged signal counts as one redraw of the box.
        connect(box, &QPlainTextEdit::textChanged, this, [&] { ++changes; });
        QElapsedTimer run;
        run.start();
        // The click returns only when the run has ended, so ms is the length of the whole run.
        QTest::mouseClick(w.findChild<QPushButton *>("Cbt_Aktualisieren"), Qt::LeftButton);
        const qint64 ms = run.elapsed();
        QCOMPARE(TransferEngine::instance().Aktualisierungsstatus, 2);
        QCOMPARE(uploads(srv), files);

        const QString log = sessionLogAsShown(dir.path());
        QVERIFY(log.endsWith(QStringLiteral("Verbindung beendet.\nAktualisierung erfolgreich!\n\n")));
        // The 4-file row fits whole in the box. The 500-file row must show exactly the last 15000
        // characters of the log.
        if (log.size() <= 15000)
            QCOMPARE(box->toPlainText(), log);
        else
            QCOMPARE(box->toPlainText(), log.right(15000));
        QCOMPARE(box->textCursor().position(), box->toPlainText().size());
        // At most two changes (append, trim) per showing, one showing per interval.
        QVERIFY2(changes <= 2 * (ms / Form_Aktualisieren::kShowIntervalMs + 3),
                 qPrintable(QStringLiteral("%1 changes in %2 ms").arg(changes).arg(ms)));
    }

    void cancelButton_data()
    {
        QTest::addColumn<bool>("slowUpload");
        QTest::newRow("inside a slow upload") << true;
        QTest::newRow("between small uploads") << false;
    }
    void cancelButton()
    {
        QFETCH(bool, slowUpload);
        // Between small uploads, a 5 ms timer polls the box while the run keeps events flowing. On
        // the first "Sende" it clicks Abbrechen once, so fewer than 300 of the 300 files are sent,
        // the status drops to 0 and the box still matches the end of zevedo.log.
        if (!slowUpload) {
            FtpTestServer srv;
            QTemporaryDir dir;
            ProjectFolder::setCurrent(ProjectFolder(dir.path()));
            mirrorProject(dir.path(), srv, 300);
            Form_Aktualisieren w;
            w.setEntrySelected(1, true);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            auto *box = w.findChild<QPlainTextEdit *>("TB_Status");
            auto *cancel = w.findChild<QPushButton *>("Cbt_Abbrechen");
            QTimer timer;
            bool clicked = false;
            QObject::connect(&timer, &QTimer::timeout, &w, [&] {
                if (!clicked && box->toPlainText().contains("Sende")) {
                    clicked = true;
                    QTest::mouseClick(cancel, Qt::LeftButton);
                }
            });
            timer.start(5);
            QTest::mouseClick(w.findChild<QPushButton *>("Cbt_Aktualisieren"), Qt::LeftButton);
            QVERIFY(clicked);
            QCOMPARE(TransferEngine::instance().Aktualisierungsstatus, 0);
            QVERIFY(uploads(srv) < 300);
            const QString text = box->toPlainText();
            QVERIFY(text.contains("\nABBRECHEN !!\n"));
            QVERIFY(text.endsWith("Verbindung beendet.\nAktualisierung abgebrochen!\n\n"));
            QCOMPARE(text, sessionLogAsShown(dir.path()).right(text.size()));
            QVERIFY(!cancel->isEnabled());
            return;
        }
        // This row is named as a cancel inside a slow upload. The server takes extra arguments,
        // and the single file is 3000000 bytes.
        FtpTestServer srv({"--read-limit", "300000"});
        srv.put("kiv_data/daten/.keep");
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        saveSettings(dir.path(), srv.port());
        DataFile::writeLines(dir.filePath("zevedo.ini"), {"[TICKER]", "daten\\ticker.kiv>kiv_data/daten/ticker.kiv"});
        writeRaw(dir.filePath("daten/ticker.kiv"), QByteArray(3000000, 'x'));
        Form_Aktualisieren w;
        w.setEntrySelected(6, true);
        w.show();
        auto *cancel = w.findChild<QPushButton *>("Cbt_Abbrechen");
        auto *progress = w.findChild<QProgressBar *>("ProgressBar");
        QTimer timer;
        bool clicked = false;
        // A 20 ms timer clicks Abbrechen once the bar shows progress. The cancel then happens
        // mid-upload and must be logged as an upload error.
        QObject::connect(&timer, &QTimer::timeout, &w, [&] {
            // The bar follows the upload while it runs.
            if (!clicked && progress->value() > 0) {
                clicked = true;
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
        timer.start(20);
        w.findChild<QPushButton *>("Cbt_Aktualisieren")->click();
        QVERIFY(clicked);
        const QString text = w.findChild<QPlainTextEdit *>("TB_Status")->toPlainText();
        QVERIFY(text.contains("\nABBRECHEN !!\n"));
        QVERIFY(text.contains("Fehler beim hochladen der Datei!"));
        QVERIFY(text.endsWith("Aktualisierung abgebrochen!\n\n"));
        QCOMPARE(TransferEngine::instance().Aktualisierungsstatus, 0);
    }

    void settingsWindowSave()
    {
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        {
            Form_Verbindung w;
            // The values are set directly and saved. Übernehmen writes the folder back as
            // "htdocs/" and leaves the password box masked.
            w.findChild<QLineEdit *>("TB_Port")->setText("21");
            w.findChild<QLineEdit *>("TB_Servername")->setText("ftp.example.test");
            w.findChild<QLineEdit *>("TB_Passwort")->setText("geheim");
            w.findChild<QLineEdit *>("TB_Path")->setText("htdocs");
            w.findChild<QPushButton *>("Cbt_Übernehmen")->click();
            QCOMPARE(w.findChild<QLineEdit *>("TB_Path")->text(), QStringLiteral("htdocs/"));
            QVERIFY(w.findChild<QLineEdit *>("TB_Passwort")->echoMode() == QLineEdit::Password);
        }
        const QByteArray kiv = test::readBytes(dir.filePath("zevedo.kiv"));
        const QByteArray ini = test::readBytes(dir.filePath("zevedo.ini"));
        // The folder line is normalised, the password is not stored as plain text, and zevedo.ini
        // starts with the section mapped under "htdocs/".
        QVERIFY(kiv.contains("Verzeichnis=htdocs/\r\n"));
        QVERIFY(!kiv.contains("geheim"));
        QVERIFY(ini.startsWith("[SEITENMANAGER]\r\ndaten\\basis.kiv>htdocs/kiv_data/daten/basis.kiv\r\n"));
        {
            // A new window loads the saved values. Changing the server and pressing Abbrechen must
            // leave both files identical byte for byte.
            Form_Verbindung w; // loads the saved values, password restored
            QCOMPARE(w.findChild<QLineEdit *>("TB_Passwort")->text(), QStringLiteral("geheim"));
            w.findChild<QLineEdit *>("TB_Servername")->setText("anders");
            w.findChild<QPushButton *>("Cbt_Abbrechen")->click();
        }
        QCOMPARE(test::readBytes(dir.filePath("zevedo.kiv")), kiv);
        QCOMPARE(test::readBytes(dir.filePath("zevedo.ini")), ini);
    }

    void proxyBoxes_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("on") << QByteArray("Proxyserver=on") << true;
        QTest::newRow("off") << QByteArray("Proxyserver=off") << false;
    }
    void proxyBoxes()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        // The hand-written file has no password line. The proxy boxes follow only the Proxyserver
        // value: "on" gives enabled boxes on the normal Base colour, and "off" gives disabled
        // boxes on the Button face colour.
        writeRaw(dir.filePath("zevedo.kiv"), "Servername=x\r\n" + line + "\r\nProxyname=p\r\n");
        Form_Verbindung w;
        auto *name = w.findChild<QLineEdit *>("TB_Proxyname");
        QCOMPARE(name->isEnabled(), enabled);
        QCOMPARE(w.findChild<QLineEdit *>("TB_Proxybypass")->isEnabled(), enabled);
        QCOMPARE(name->palette().color(QPalette::Base),
                 QApplication::palette().color(enabled ? QPalette::Base : QPalette::Button));
    }

    void connectionTest()
    {
        FtpTestServer srv;
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        // The password "falsch" is saved, then "secret" is typed. The test must use the typed
        // password without saving it.
        saveSettings(dir.path(), srv.port(), "falsch");
        const QByteArray kiv = test::readBytes(dir.filePath("zevedo.kiv"));
        Form_Verbindung w;
        auto *status = w.findChild<QLineEdit *>("TB_Status");
        w.findChild<QLineEdit *>("TB_Passwort")->setText("secret"); // typed, not saved
        w.findChild<QPushButton *>("Cbt_Testen")->click();
        QCOMPARE(status->text(), QStringLiteral("OK!"));
        // The port next to the server's is used, wrapping to 1 when the server has 65535. With
        // nothing listening there, the test reports "Fehler!".
        w.findChild<QLineEdit *>("TB_Port")->setText(QString::number(srv.port() == 65535 ? 1 : srv.port() + 1));
        w.findChild<QPushButton *>("Cbt_Testen")->click();
        QCOMPARE(status->text(), QStringLiteral("Fehler!"));
        // 99999 is outside 1 to 65535, so no port is dialled and the test again reports "Fehler!".
        // zevedo.kiv stays unchanged throughout.
        w.findChild<QLineEdit *>("TB_Port")->setText("99999");
        w.findChild<QPushButton *>("Cbt_Testen")->click();
        QCOMPARE(status->text(), QStringLiteral("Fehler!"));
        QCOMPARE(test::readBytes(dir.filePath("zevedo.kiv")), kiv);
    }

    void unreadablePasswordIsSaid()
    {
        QTemporaryDir dir, otherKeys;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        const QString mine = PasswordProtection::keyFolder();
        PasswordProtection::setKeyFolder(otherKeys.path());
        // The password is saved with another key folder, then the folder is set back. The window
        // finds it unreadable: it leaves the password box empty and asks for the password again in
        // the status box.
        saveSettings(dir.path(), 21, "fremd");
        PasswordProtection::setKeyFolder(mine);
        Form_Verbindung w;
        QVERIFY(w.findChild<QLineEdit *>("TB_Passwort")->text().isEmpty());
        QCOMPARE(w.findChild<QLineEdit *>("TB_Status")->text(), QStringLiteral("Passwort bitte neu eingeben!"));
    }
};

// QTEST_MAIN provides the QApplication the windows need.
QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
