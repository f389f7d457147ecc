// Publishing runs of the engine against a real FTP server on loopback: status lines, server
// commands, the server tree, kivfiles.log and zevedo.log.
#include "FtpTestServer.h"

#include "common/DataFile.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferEngine.h"

#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;

namespace {

const QStringList kHeaderless; // marker for readability

// A project folder that disappears with the object, because it is a QTemporaryDir.
struct Project
{
    QTemporaryDir dir;
    QString root() const { return dir.path(); }
    // Creates the parent folders first, so a path such as "basis/Sub/deep/c.gif" needs a single
    // call.
    void file(const QString &rel, const QByteArray &content = "data") const
    {
        const QString p = dir.filePath(rel);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    QByteArray read(const QString &rel) const
    {
        return test::readBytes(dir.filePath(rel));
    }
    void settings(int port, const QString &password = QStringLiteral("secret"),
                  const QString &verzeichnis = QString()) const
    {
        TransferSettings s;
        s.verzeichnis = verzeichnis;
        s.port = QString::number(port);
        s.servername = QStringLiteral("127.0.0.1");
        s.benutzername = QStringLiteral("user");
        s.passwort = password;
        s.passiv = true;
        const auto lines = TransferSettingsFile::kivLines(s);
        QVERIFY(lines && DataFile::writeLines(dir.filePath("zevedo.kiv"), *lines));
    }
    void ini(const QStringList &lines) const { QVERIFY(DataFile::writeLines(dir.filePath("zevedo.ini"), lines)); }
};

struct Run
{
    TransferEngine engine;
    QStringList lines;   // status lines as the box got them
    // Every value the engine reported, in order; progressBar checks its order and its last values.
    QList<qint64> progress;
    qint64 progressMax = 0;
    // Set by a test to act while the engine works, for example to call abbrechen.
    std::function<void()> onPump;

    explicit Run(const Project &p)
    {
        engine.setProjectFolder(p.root());
        engine.internetOptions.zugriffsart = Zugriffsart::Direkt;
        engine.internetOptions.timeouts.connectSeconds = 5;
        engine.internetOptions.timeouts.responseSeconds = 5;
        engine.internetOptions.timeouts.lowSpeedSeconds = 5;
        // Each status text loses its last character before it is stored, so the lines compare
        // against plain strings.
        engine.onStatusText = [this](const QString &t) { lines << t.chopped(1); };
        engine.onProgressMaximum = [this](qint64 m) { progressMax = m; };
        engine.onProgressValue = [this](qint64 v) { progress << v; };
        // The engine calls pumpEvents while it works; forwarding to onPump is how cancel tests
        // interrupt a run at a chosen line.
        engine.pumpEvents = [this] { if (onPump) onPump(); };
    }
    // Lines from "Host: ..." on (the header is tested once on its own).
    QStringList publish(const QStringList &areas, bool overwrite = false)
    {
        // Cleared so the result holds only the lines of this run, although the Run may be reused.
        lines.clear();
        engine.publish(areas, overwrite);
        // The run header before the first "Host: ..." line is dropped; when no such line exists,
        // as when the settings are missing, the whole list is returned and settingsProblems strips
        // the header itself.
        const qsizetype host = lines.indexOf(QRegularExpression("Host: .*"));
        return host < 0 ? lines : lines.mid(host);
    }
};

// The last five lines of a run that got as far as saving the log: a blank, the saving line, the
// connection end, the result, and a blank.
QStringList tail(const QString &result)
{
    return {QString(), "LOG-Datei wird gespeichert.", "Verbindung beendet.", result, QString()};
}

} // namespace

// m_keys is the key folder for PasswordProtection, shared by all slots of this class.
class PublishTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_keys;

private slots:
    // Test mode keeps QStandardPaths away from the real user folders, and the key folder moves
    // into m_keys, so the passwords that settings() writes use keys from the temporary folder.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        PasswordProtection::setKeyFolder(m_keys.path());
    }

    void firstRoad()
    {
        FtpTestServer srv;
        QVERIFY(srv.isRunning());
        // The .keep file makes kiv_data/daten exist on the server, so the .kiv files have a folder
        // to land in.
        srv.put("kiv_data/daten/.keep");
        // A server .htaccess that the run must leave in place, as checked below.
        srv.put("kiv_data/basis/.htaccess", "keep me");
        Project p;
        p.settings(srv.port());
        // Default ini lines with no base folder.
        p.ini(TransferSettingsFile::iniLines(QString()));
        p.file("daten/basis.kiv", "pages");
        p.file("daten/produkt.kiv", "blocks");
        p.file("basis/Logo.PNG", "png");
        // A local dot file that must not be uploaded.
        p.file("basis/.hidden", "no");
        p.file("basis/Sub/b.gif", "gif");
        // A second level of subfolder: the expected lines create only "sub", and
        // kiv_data/basis/sub/deep must not appear on the server.
        p.file("basis/Sub/deep/c.gif", "deep");
        Run run(p);

        QStringList lines = run.publish({"[SEITENMANAGER]"});
        // The first run finds no kivfiles.log and starts a new one. Local names appear lower-cased
        // with backslashes (Logo.PNG becomes "basis\logo.png", Sub becomes "sub"), and each area
        // lists, deletes and creates in the order shown.
        QCOMPARE(lines, (QStringList{
            "Host: 127.0.0.1 kontaktieren:", "Verbindung hergestellt.", "LOG-Datei wird geladen.",
            "\"kivfiles.log\" kann nicht geöffnet werden!", "Es wird eine neue LOG-Datei angelegt!",
            "", "[SEITENMANAGER]",
            "Sende \"daten\\basis.kiv\":", "Erfolgreich!", "Neuer LOG-Eintrag angelegt.",
            "Sende \"daten\\produkt.kiv\":", "Erfolgreich!", "Neuer LOG-Eintrag angelegt.",
            "Dateiliste vom Server abfragen ->", "\"kiv_data/basis/\":", "Keine Dateien im Verzeichnis!",
            "Liste zum Löschen wird erstellt.", "Keine Dateien zum Löschen!",
            "Sende \"basis\\logo.png\":", "Erfolgreich!", "Neuer LOG-Eintrag angelegt.",
            "Unterverzeichnisse vom Server abfragen ->", "\"kiv_data/basis/\":", "Keine Unterverzeichnisse!",
            "Liste zum Löschen wird erstellt.", "Keine Unterverzeichnisse zum Löschen!",
            "Liste zum Anlegen wird erstellt.", "1 Unterverzeichnis zum Anlegen!",
            "Erstelle Verzeichnis \"sub\":", "Erfolgreich!",
            "Dateiliste vom Server abfragen ->", "\"kiv_data/basis/sub/\":", "Keine Dateien im Verzeichnis!",
            "Liste zum Löschen wird erstellt.", "Keine Dateien zum Löschen!",
            "Sende \"basis\\sub\\b.gif\":", "Erfolgreich!", "Neuer LOG-Eintrag angelegt."} + tail("Aktualisierung erfolgreich!")));
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);
        QCOMPARE(srv.read("kiv_data/basis/logo.png"), QByteArray("png"));
        QCOMPARE(srv.read("kiv_data/basis/sub/b.gif"), QByteArray("gif"));
        QVERIFY(!srv.exists("kiv_data/basis/sub/deep"));
        QCOMPARE(srv.read("kiv_data/basis/.htaccess"), QByteArray("keep me"));
        QVERIFY(!srv.exists("kiv_data/basis/.hidden"));

        // The log stores each name, a tab, and the file's time text; four CR LF lines stand for
        // the two .kiv files, logo.png and sub\b.gif.
        const QString t = Transferlog::timeTextOfFile(p.dir.filePath("basis/Logo.PNG"));
        const QByteArray log = p.read("kivfiles.log");
        QCOMPARE(log.count("\r\n"), 4);
        QVERIFY(log.startsWith("daten\\basis.kiv\t"));
        QVERIFY(log.contains("basis\\logo.png\t" + t.toLatin1() + "\r\n"));
        QVERIFY(log.contains("basis\\sub\\b.gif\t"));

        // zevedo.log holds the header and exactly the lines of the box.
        QStringList logLines = QString::fromLatin1(p.read("zevedo.log")).split("\r\n");
        // Each run opens its block in zevedo.log with 49 dashes and a line with date and time.
        QCOMPARE(logLines.first(), QString(49, '-'));
        QVERIFY(QRegularExpression("^Aktualisieren \\(Datum: \\d\\d\\.\\d\\d\\.\\d{4}, Zeit: \\d\\d:\\d\\d:\\d\\d\\)$").match(logLines[1]).hasMatch());
        // From the fourth log line on, the log repeats the box lines; the final blank line is left
        // out of the comparison.
        QCOMPARE(logLines.mid(3, lines.size() - 1), lines.mid(0, lines.size() - 1));
        QVERIFY(p.read("zevedo.log").endsWith("Aktualisierung erfolgreich!\r\n\r\n\r\n"));

        // Nothing changed: listings only, no upload, no line for unchanged files.
        srv.clearCommands();
        // With unchanged files, only the two listings are sent and nothing is uploaded.
        lines = run.publish({"[SEITENMANAGER]"});
        QVERIFY(!lines.join('|').contains("Sende"));
        QCOMPARE(srv.commands(), (QByteArrayList{"MLSD kiv_data/basis", "MLSD kiv_data/basis/sub"}));
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);

        // One file changed: exactly that one travels.
        {
            QFile f(p.dir.filePath("basis/Sub/b.gif"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Moving the time an hour back still makes the file travel: the engine compares the
            // time text for difference, not for a newer time.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        srv.clearCommands();
        run.publish({"[SEITENMANAGER]"});
        QCOMPARE(srv.commands(), (QByteArrayList{"MLSD kiv_data/basis", "MLSD kiv_data/basis/sub",
                                                 "STOR kiv_data/basis/sub/b.gif"}));
        // Two dash lines per block and three runs give six.
        QCOMPARE(QString::fromLatin1(p.read("zevedo.log")).count(QString(49, '-')), 6); // three blocks
    }

    void serverCaseAndFolders()
    {
        FtpTestServer srv;
        // Server names differing from the local ones only in case: Bild.GIF against local
        // bild.gif, and folder Keep against local keep.
        srv.put("kiv_data/basis/Bild.GIF");
        srv.put("kiv_data/basis/Alt/a1.gif");
        srv.put("kiv_data/basis/Alt/a2.gif");
        srv.put("kiv_data/basis/.svn/entries");
        srv.put("kiv_data/basis/Keep/x.gif");
        Project p;
        p.settings(srv.port());
        p.ini({"[SEITENMANAGER]", "basis\\>kiv_data/basis/"});
        p.file("basis/bild.gif");
        p.file("basis/keep/x.gif");
        // The log's old time for bild.gif no longer matches the local file, and its entry for
        // alt\a1.gif names a file that only the server has.
        p.file("kivfiles.log", "basis\\bild.gif\t01.01.20 00:00:00\r\nbasis\\alt\\a1.gif\t01.01.20 00:00:00\r\n");
        Run run(p);
        const QStringList lines = run.publish({"[SEITENMANAGER]"});
        QByteArrayList commands = srv.commands();
        QVERIFY(commands.size() > 6);
        // The two DELE commands inside Alt follow the server's listing order, which can vary;
        // sorting them makes the comparison stable.
        std::sort(commands.begin() + 4, commands.begin() + 6); // the server's listing order
        // A differently cased server file is deleted and uploaded anew in lower case, and a
        // differently cased folder is emptied, removed and created again in lower case.
        QCOMPARE(commands, (QByteArrayList{
            "MLSD kiv_data/basis", "DELE kiv_data/basis/Bild.GIF", "STOR kiv_data/basis/bild.gif",
            "MLSD kiv_data/basis/Alt", "DELE kiv_data/basis/Alt/a1.gif", "DELE kiv_data/basis/Alt/a2.gif",
            "RMD kiv_data/basis/Alt", "MLSD kiv_data/basis/Keep", "DELE kiv_data/basis/Keep/x.gif",
            "RMD kiv_data/basis/Keep", "MKD kiv_data/basis/keep", "MLSD kiv_data/basis/keep",
            "STOR kiv_data/basis/keep/x.gif"}));
        const QString joined = lines.join('|');
        QVERIFY(joined.contains("Lösche Datei \"Bild.GIF\":|Erfolgreich!|LOG-Eintrag gelöscht."));
        QVERIFY(joined.contains("Lösche Datei \"a1.gif\":|Erfolgreich!|LOG-Eintrag gelöscht."));
        QVERIFY(joined.contains("Lösche Datei \"a2.gif\":|Erfolgreich!|"));
        QVERIFY(joined.contains("|Lösche Verzeichnis \"Alt\":|Erfolgreich!|"));
        // Alt and Keep count, while .svn is neither counted nor touched.
        QVERIFY(joined.contains("2 Unterverzeichnisse zum Löschen!"));
        QVERIFY(srv.exists("kiv_data/basis/.svn/entries"));
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);
        // Deleting a file also removes its log entry.
        QVERIFY(!p.read("kivfiles.log").contains("alt\\a1.gif"));
    }

    // The count lines of the listings and the three lists, for one and for several names.
    void countLines_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one") << 1 << QStringList{"1 Datei im Verzeichnis!", "1 Datei zum Löschen!",
                                                 "1 Unterverzeichnis!", "1 Unterverzeichnis zum Löschen!",
                                                 "1 Unterverzeichnis zum Anlegen!"};
        QTest::newRow("three") << 3 << QStringList{"3 Dateien im Verzeichnis!", "3 Dateien zum Löschen!",
                                                   "3 Unterverzeichnisse!", "3 Unterverzeichnisse zum Löschen!",
                                                   "3 Unterverzeichnisse zum Anlegen!"};
    }
    void countLines()
    {
        QFETCH(int, n);
        QFETCH(QStringList, expected);
        FtpTestServer srv;
        Project p;
        p.settings(srv.port());
        p.ini({"[SEITENMANAGER]", "basis\\>kiv_data/basis/"});
        // n server files, n server-only folders and n new local folders, each holding one file, so
        // every count line shows n.
        for (int i = 1; i <= n; ++i) {
            srv.put(QString("kiv_data/basis/alt%1.gif").arg(i));
            srv.put(QString("kiv_data/basis/Alt%1/x.gif").arg(i));
            p.file(QString("basis/neu%1/y.gif").arg(i));
        }
        Run run(p);
        const QStringList lines = run.publish({"[SEITENMANAGER]"});
        // Returns the line after the occurrence-th appearance of marker, counting from 0; for
        // occurrence 1, the first loop pass finds the first match and the second pass searches
        // from just after it. An empty text means not found.
        const auto after = [&lines](const QString &marker, int occurrence) {
            qsizetype at = -1;
            for (int k = 0; k <= occurrence; ++k)
                at = lines.indexOf(marker, at + 1);
            return at < 0 ? QString() : lines.value(at + 1);
        };
        // The order is: files listed, files to delete, subfolders listed, subfolders to delete,
        // and subfolders to create; the "three" row checks the plural forms.
        QCOMPARE((QStringList{after("\"kiv_data/basis/\":", 0), after("Liste zum Löschen wird erstellt.", 0),
                              after("\"kiv_data/basis/\":", 1), after("Liste zum Löschen wird erstellt.", 1),
                              after("Liste zum Anlegen wird erstellt.", 0)}),
                 expected);
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);
    }

    void nestedServerFolderAborts()
    {
        FtpTestServer srv;
        // A server-only folder that holds a further folder, which the run cannot remove.
        srv.put("kiv_data/basis/Alt/inner/z.gif");
        srv.put("kiv_data/basis/Alt/a.gif");
        Project p;
        p.settings(srv.port());
        p.ini({"[SEITENMANAGER]", "basis\\>kiv_data/basis/"});
        // An empty local basis folder, so the area is processed and Alt counts as server-only.
        QDir().mkpath(p.dir.filePath("basis"));
        Run run(p);
        const QStringList lines = run.publish({"[SEITENMANAGER]"});
        QVERIFY(lines.join('|').contains("Lösche Verzeichnis \"Alt\":|Fehler beim löschen!|"));
        QCOMPARE(lines.mid(lines.size() - 5), tail("Aktualisierung abgebrochen!"));
        QCOMPARE(run.engine.Aktualisierungsstatus, 0);
    }

    void wrongPassword()
    {
        FtpTestServer srv;
        Project p;
        p.settings(srv.port(), "falsch");
        p.ini(TransferSettingsFile::iniLines(QString()));
        p.file("kivfiles.log", "a\tb\r\n");
        const QDateTime before = QFileInfo(p.dir.filePath("kivfiles.log")).lastModified();
        Run run(p);
        // Preset to 1 so that reading 0 afterwards proves the run wrote the state.
        run.engine.Aktualisierungsstatus = 1;
        const QStringList lines = run.publish({"[SEITENMANAGER]"});
        // A refused login is reported with the same lines as an unreachable host, and the run
        // stops before any log work.
        QCOMPARE(lines, (QStringList{"Host: 127.0.0.1 kontaktieren:", "Host nicht gefunden!", "Bitte prüfen Sie, ob eine",
                                     "Verbindung zum Internet besteht und", "die Verbindungsdaten richtig sind!", "",
                                     "Aktualisierung abgebrochen!", ""}));
        QCOMPARE(run.engine.Aktualisierungsstatus, 0);
        // Content and modification time both unchanged: the log is not even rewritten.
        QCOMPARE(p.read("kivfiles.log"), QByteArray("a\tb\r\n"));
        QCOMPARE(QFileInfo(p.dir.filePath("kivfiles.log")).lastModified(), before);
        // No session or connection handle stays open after the failure.
        QVERIFY(!run.engine.SitzungsHandle && !run.engine.VerbindungsHandle);
    }

    // A transfer log that cannot be saved (a full disk; here a folder in its place) ends the
    // run aborted: the files stay on the server, but the next run could not tell they arrived.
    void unsavedTransferLogAborts()
    {
        FtpTestServer srv;
        srv.put("kiv_data/daten/.keep");
        Project p;
        p.settings(srv.port());
        p.ini({"[SEITENMANAGER]", "daten\\basis.kiv>kiv_data/daten/basis.kiv"});
        p.file("daten/basis.kiv", "pages");
        // A folder named kivfiles.log makes writing the transfer log fail.
        QVERIFY(QDir(p.root()).mkdir("kivfiles.log"));
        Run run(p);
        run.engine.Aktualisierungsstatus = 1;
        const QStringList lines = run.publish({"[SEITENMANAGER]"});
        QCOMPARE(lines.mid(lines.size() - 7),
                 (QStringList{"", "LOG-Datei wird gespeichert.", "Fehler!", "\"kivfiles.log\" kann nicht geschrieben werden!",
                              "Verbindung beendet.", "Aktualisierung abgebrochen!", ""}));
        QCOMPARE(run.engine.Aktualisierungsstatus, 0);
        // The upload itself went through before the log failed.
        QCOMPARE(srv.read("kiv_data/daten/basis.kiv"), QByteArray("pages"));
        QVERIFY(p.read("zevedo.log").endsWith("Aktualisierung abgebrochen!\r\n\r\n\r\n"));
    }

    void missingSectionAndExterneElemente()
    {
        FtpTestServer srv;
        srv.put("kiv_data/extern/Old/x.gif");
        srv.put("kiv_extern/.keep");
        Project p;
        p.settings(srv.port());
        p.ini({"[EXTERNE ELEMENTE]", "extern\\>kiv_data/extern/", "extern\\kiv_extern\\>kiv_extern/"});
        p.file("extern/e.js");
        p.file("extern/kiv_extern/k.php");
        p.file("extern/kiv_extern/sub/s.php");
        Run run(p);
        const QStringList lines = run.publish({"[TICKER]", "[EXTERNE ELEMENTE]"});
        // After the five connect and log lines, an area with no section in zevedo.ini shows only
        // its name between blanks, and the run goes on to the next area and still succeeds.
        QCOMPARE(lines.mid(5, 3), (QStringList{"", "[TICKER]", ""}));
        QCOMPARE(lines[8], QStringLiteral("[EXTERNE ELEMENTE]"));
        // The first line handles files only: the server's "Old" folder stays, the local
        // kiv_extern folder is not created below kiv_data/extern.
        QVERIFY(srv.exists("kiv_data/extern/Old/x.gif"));
        QVERIFY(!srv.exists("kiv_data/extern/kiv_extern"));
        QVERIFY(srv.exists("kiv_data/extern/e.js"));
        QVERIFY(srv.exists("kiv_extern/k.php"));
        QVERIFY(srv.exists("kiv_extern/sub/s.php"));
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);
    }

    // Never delete what the user still has; every such stop ends aborted with state 0.
    void stopsWithoutDeleting_data()
    {
        QTest::addColumn<QStringList>("ini");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("base");
        QTest::newRow("no >") << QStringList{"[SEITENMANAGER]", "basis\\ kiv_data/basis/"}
                              << "Ungültige Zeile: basis\\ kiv_data/basis/" << "";
        QTest::newRow("outside the project") << QStringList{"[SEITENMANAGER]", "..\\basis\\>kiv_data/basis/"}
                                             << "Ungültige Zeile: ..\\basis\\>kiv_data/basis/" << "";
        // With an empty list, the test slot writes no zevedo.ini at all.
        QTest::newRow("no zevedo.ini") << QStringList() << "\"zevedo.ini\" kann nicht geöffnet werden!" << "";
        // Server paths must stay below the base folder of the settings.
        QTest::newRow("server path climbs out") << QStringList{"[SEITENMANAGER]", "basis\\>site/htdocs/kiv_data/../../"}
                                                << "Ungültige Zeile: basis\\>site/htdocs/kiv_data/../../" << "site/htdocs/";
        QTest::newRow("absolute server path") << QStringList{"[SEITENMANAGER]", "basis\\>/site/other_site/"}
                                              << "Ungültige Zeile: basis\\>/site/other_site/" << "site/htdocs/";
        QTest::newRow("beside the base") << QStringList{"[SEITENMANAGER]", "basis\\>site/other_site/"}
                                         << "Ungültige Zeile: basis\\>site/other_site/" << "site/htdocs/";
        // A path that resolves to the base folder itself is refused; it must lie strictly below
        // it.
        QTest::newRow("the base itself") << QStringList{"[SEITENMANAGER]", "basis\\>site/htdocs/./"}
                                         << "Ungültige Zeile: basis\\>site/htdocs/./" << "site/htdocs/";
        QTest::newRow("backslash parents") << QStringList{"[SEITENMANAGER]", "basis\\>kiv_data\\..\\..\\"}
                                           << "Ungültige Zeile: basis\\>kiv_data\\..\\..\\" << "";
        // ".." is refused even where the result would stay below the base.
        QTest::newRow("parent below the base") << QStringList{"[SEITENMANAGER]", "basis\\>kiv_data/x/../basis/"}
                                               << "Ungültige Zeile: basis\\>kiv_data/x/../basis/" << "";
        // A zevedo.ini that names no area must not end "erfolgreich" with nothing sent.
        QTest::newRow("no known area") << QStringList{"[FOO]", "basis\\>kiv_data/basis/"}
                                       << "In \"zevedo.ini\" wurde kein Bereich gefunden!" << "";
        // Section names must match exactly: lower case or a trailing blank do not count as an
        // area.
        QTest::newRow("garbage") << QStringList{"\x7f\x01garbage", "[seitenmanager]", "[SEITENMANAGER] "}
                                 << "In \"zevedo.ini\" wurde kein Bereich gefunden!" << "";
    }
    void stopsWithoutDeleting()
    {
        QFETCH(QStringList, ini);
        QFETCH(QString, line);
        QFETCH(QString, base);
        FtpTestServer srv;
        // Server files that a wrongly read line could delete; every one must survive.
        srv.put("kiv_data/basis/a.gif");
        srv.put("kiv_data/basis/Sub/b.gif");
        srv.put("site/important.txt");
        srv.put("site/htdocs/kiv_data/basis/a.gif");
        Project p;
        p.settings(srv.port(), "secret", base);
        if (!ini.isEmpty())
            p.ini(ini);
        p.file("basis/new.gif");
        Run run(p);
        run.engine.Aktualisierungsstatus = 1;
        const QStringList lines = run.publish({"[SEITENMANAGER]"});
        // The run ends with the one message for the bad line followed by the aborted tail.
        QCOMPARE(lines.mid(lines.size() - 6), QStringList{line} + tail("Aktualisierung abgebrochen!"));
        QCOMPARE(run.engine.Aktualisierungsstatus, 0);
        // Any command sent must be a listing; no upload, delete or folder change may happen.
        for (const QByteArray &c : srv.commands())
            QVERIFY2(c.startsWith("MLSD"), c.constData());
        QVERIFY(srv.exists("kiv_data/basis/a.gif") && srv.exists("kiv_data/basis/Sub/b.gif"));
        QVERIFY(srv.exists("site/important.txt") && srv.exists("site/htdocs/kiv_data/basis/a.gif"));
    }

    // Paths below the base folder are published as before.
    void serverPathsBelowTheBase()
    {
        FtpTestServer srv;
        // Creates the target folder under the base, since the ini's paths for TICKER point there.
        QDir().mkpath(srv.root() + "/site/htdocs/kiv_data/daten");
        Project p;
        p.settings(srv.port(), "secret", "site/htdocs/");
        // Ini lines generated for the base, so every server path starts with site/htdocs/.
        p.ini(TransferSettingsFile::iniLines("site/htdocs/"));
        p.file("daten/ticker.kiv", "t");
        Run run(p);
        run.publish({"[TICKER]"});
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);
        QCOMPARE(srv.read("site/htdocs/kiv_data/daten/ticker.kiv"), QByteArray("t"));
    }

    // A fresh project as run.sh lays it out: the module data files and extern\kiv_extern\
    // do not exist yet. Each is skipped with one line; nothing is deleted because of it.
    void freshDemoProjectAllAreas()
    {
        FtpTestServer srv;
        // One server folder for each area's target, so only missing local items can cause a skip.
        for (const char *dir : {"kiv_data/daten", "kiv_data/basis", "kiv_data/download", "kiv_data/galerie",
                                "kiv_data/anhang", "kiv_data/extern", "kiv_extern", "kiv_write/log"})
            QVERIFY(QDir().mkpath(srv.root() + "/" + dir));
        // Server content that the run must leave untouched, since the local project lacks it.
        srv.put("kiv_data/daten/login.kiv", "users the site still has");
        srv.put("kiv_extern/contact.php", "server script");
        QTemporaryDir tmp;
        const QString root = tmp.filePath("demo-run");
        // The make-demo.sh script comes from the source tree named in VCM_TEST_SOURCE_DIR; an
        // empty file is passed as its program argument, along with the project folder to lay out.
        const QString source = qEnvironmentVariable("VCM_TEST_SOURCE_DIR");
        QFile program(tmp.filePath("vellumora"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        QProcess make;
        make.start("bash", {source + "/scripts/make-demo.sh", program.fileName(), root});
        // The script gets 30 seconds and must exit with 0.
        QVERIFY(make.waitForFinished(30000) && make.exitCode() == 0);
        // As on a project whose users window was never opened: the site's users stay untouched.
        QFile::remove(root + "/daten/login.kiv");
        QDir(root + "/extern/kiv_extern").removeRecursively();
        TransferSettings s;
        s.port = QString::number(srv.port());
        s.servername = "127.0.0.1";
        s.benutzername = "user";
        s.passwort = "secret";
        s.passiv = true;
        QVERIFY(TransferSettingsFile::save(root, s).ok);

        // A bare engine with default time-outs and no pump callback.
        TransferEngine engine;
        QStringList lines;
        engine.setProjectFolder(root);
        engine.internetOptions.zugriffsart = Zugriffsart::Direkt;
        engine.onStatusText = [&lines](const QString &t) { lines << t.chopped(1); };
        // All nine areas in one run, each of which must at least print its name.
        const QStringList all{"[SEITENMANAGER]", "[BENUTZERVERWALTUNG]", "[DOWNLOAD]", "[GALERIE]", "[TERMINE]",
                              "[TICKER]", "[EINSTELLUNGEN]", "[NEWSLETTER - DATEIANHANG]", "[EXTERNE ELEMENTE]"};
        engine.publish(all, false);
        QCOMPARE(lines.mid(lines.size() - 5), tail("Aktualisierung erfolgreich!"));
        QCOMPARE(engine.Aktualisierungsstatus, 2);
        for (const QString &area : all)
            QVERIFY2(lines.contains(area), qPrintable(area));
        QVERIFY(lines.contains("Datei \"daten\\login.kiv\" nicht vorhanden, übersprungen."));
        QVERIFY(lines.contains("Verzeichnis \"extern\\kiv_extern\\\" nicht vorhanden, übersprungen."));
        // Every skipped item is one the demo project really lacks (module data files it has no
        // content for yet, kiv_extern\); the files it has were all published.
        const QStringList skipped = lines.filter("nicht vorhanden, übersprungen.");
        // Each skipped line names its path in quotes; for example "Datei \"daten\\login.kiv\"
        // nicht vorhanden, übersprungen." gives daten\login.kiv, which after the slash swap must
        // not exist under root.
        QVERIFY(skipped.size() >= 2);
        for (const QString &line : skipped) {
            const QString stored = line.section('"', 1, 1);
            QVERIFY2(!QFileInfo::exists(root + "/" + QString(stored).replace('\\', '/')), qPrintable(line));
        }
        // Every local data file reaches kiv_data/daten byte for byte.
        for (const QString &file : QDir(root + "/daten").entryList(QDir::Files))
            QCOMPARE(srv.read("kiv_data/daten/" + file), test::readBytes(root + "/daten/" + file));
        QCOMPARE(srv.read("kiv_data/basis/bilder/team.jpg"), test::readBytes(root + "/basis/bilder/team.jpg"));
        QCOMPARE(srv.read("kiv_data/daten/produkt.kiv"), test::readBytes(root + "/daten/produkt.kiv"));
        QCOMPARE(srv.read("kiv_data/daten/login.kiv"), QByteArray("users the site still has"));
        QCOMPARE(srv.read("kiv_extern/contact.php"), QByteArray("server script"));
        // A fresh project must not delete anything on the server.
        for (const QByteArray &c : srv.commands())
            QVERIFY2(!c.startsWith("DELE") && !c.startsWith("RMD"), c.constData());
    }

    // A server-only folder that still holds names never deleted (".htaccess") stays, with its
    // other files removed, and the run goes on to the next area.
    void serverFolderWithDotNamesStays()
    {
        FtpTestServer srv;
        srv.put("kiv_data/galerie/alt/.htaccess", "deny");
        srv.put("kiv_data/galerie/alt/old.gif");
        srv.put("kiv_data/galerie/weg/x.gif");
        srv.put("kiv_data/daten/.keep");
        Project p;
        p.settings(srv.port());
        p.ini(TransferSettingsFile::iniLines(QString()));
        p.file("galerie/neu.gif");
        p.file("daten/ticker.kiv");
        Run run(p);
        const QStringList lines = run.publish({"[GALERIE]", "[TICKER]"});
        const QString joined = lines.join('|');
        // The file is deleted first, then the folder is reported as kept instead of removed.
        QVERIFY(joined.contains("Lösche Datei \"old.gif\":|Erfolgreich!|"
                                "Verzeichnis \"alt\" bleibt erhalten: es enthält Namen, die nie gelöscht werden.|"));
        QVERIFY(joined.contains("Lösche Verzeichnis \"weg\":|Erfolgreich!"));
        QCOMPARE(lines.mid(lines.size() - 5), tail("Aktualisierung erfolgreich!"));
        QCOMPARE(srv.read("kiv_data/galerie/alt/.htaccess"), QByteArray("deny"));
        QVERIFY(!srv.exists("kiv_data/galerie/alt/old.gif") && !srv.exists("kiv_data/galerie/weg"));
        QVERIFY(srv.exists("kiv_data/daten/ticker.kiv"));
        // No RMD is even tried for the kept folder.
        QVERIFY(!srv.commands().contains("RMD kiv_data/galerie/alt"));
    }

    // Local paths are resolved with every link in them and must stay inside the project.
    void linkedParentFolders()
    {
        FtpTestServer srv;
        srv.put("kiv_data/extern/old.js", "site");
        srv.put("kiv_data/daten/.keep");
        QTemporaryDir outside;
        QVERIFY(QDir().mkpath(outside.filePath("ext/kiv_extern")));
        QFile secret(outside.filePath("ext/secret.txt"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("private");
        secret.close();
        QFile::copy(secret.fileName(), outside.filePath("ext/kiv_extern/secret.php"));
        QVERIFY(QDir().mkpath(outside.filePath("daten")));
        QFile::copy(secret.fileName(), outside.filePath("daten/ticker.kiv"));
        Project p;
        p.settings(srv.port());
        p.ini(TransferSettingsFile::iniLines(QString()));
        // The project's extern and daten are links to folders outside it; once the links are
        // resolved, their content lies outside and must be skipped.
        QVERIFY(QFile::link(outside.filePath("ext"), p.dir.filePath("extern")));
        QVERIFY(QFile::link(outside.filePath("daten"), p.dir.filePath("daten")));
        Run run(p);
        const QStringList lines = run.publish({"[TICKER]", "[EXTERNE ELEMENTE]"});
        QVERIFY(lines.contains("\"daten\\ticker.kiv\" liegt außerhalb des Projektordners, übersprungen!"));
        QVERIFY(lines.contains("\"extern\\\" liegt außerhalb des Projektordners, übersprungen!"));
        QVERIFY(lines.contains("\"extern\\kiv_extern\\\" liegt außerhalb des Projektordners, übersprungen!"));
        // Skips of this kind do not abort the run.
        QCOMPARE(lines.mid(lines.size() - 5), tail("Aktualisierung erfolgreich!"));
        // Nothing is uploaded or deleted, so the server's old.js remains although the extern area
        // was processed.
        for (const QByteArray &c : srv.commands())
            QVERIFY2(!c.startsWith("STOR") && !c.startsWith("DELE"), c.constData());
        QCOMPARE(srv.read("kiv_data/extern/old.js"), QByteArray("site"));
    }

    // Names with umlauts: as UTF-8 to a server that announces UTF8, as Windows-1252 bytes
    // to one that passes bytes through; either way a second run changes nothing, and a
    // file whose server copy is gone travels again.
    void umlautNames_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("onServer");
        QTest::addColumn<QByteArray>("listing");
        // Rows for a server announcing UTF8, one passing bytes through, and one without FEAT,
        // which is listed by LIST instead of MLSD.
        QTest::newRow("utf-8 server") << "--utf8" << QByteArray("kiv_data/basis/\xc3\xbc" "ber.gif")
                                      << QByteArray("MLSD kiv_data/basis");
        QTest::newRow("byte server") << "--bytes" << QByteArray("kiv_data/basis/\xfc" "ber.gif")
                                     << QByteArray("MLSD kiv_data/basis");
        QTest::newRow("server without FEAT") << "--no-feat" << QByteArray("kiv_data/basis/\xfc" "ber.gif")
                                             << QByteArray("LIST kiv_data/basis");
    }
    void umlautNames()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, onServer);
        QFETCH(QByteArray, listing);
        FtpTestServer srv({mode});
        srv.put("kiv_data/basis/.keep");
        Project p;
        p.settings(srv.port());
        p.ini({"[SEITENMANAGER]", "basis\\>kiv_data/basis/"});
        p.file(QString::fromUtf8("basis/Über.gif"), "gif");
        Run run(p);
        run.publish({"[SEITENMANAGER]"});
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);
        // The upload must use the exact byte form of the name given in the row.
        QVERIFY(srv.commands().contains("STOR " + onServer));
        // Listings ask only for the type of a name where the server offers the choice.
        QCOMPARE(srv.commands(true).contains("OPTS MLST type;"), mode != "--no-feat");
        // Built from the raw bytes, so the file is checked on disk exactly as the server stored
        // it.
        const std::string disk = (srv.root().toStdString() + "/" + onServer.toStdString());
        QVERIFY(std::filesystem::exists(disk));

        srv.clearCommands();
        run.publish({"[SEITENMANAGER]"});
        // A second run sends only the listing, which proves that the listed name matches the
        // logged one in each encoding.
        QCOMPARE(srv.commands(), QByteArrayList{listing});

        // With the server copy gone but the log entry still in place, the listing alone must bring
        // the file back.
        std::filesystem::remove(disk);
        srv.clearCommands();
        run.publish({"[SEITENMANAGER]"});
        QCOMPARE(srv.commands(), (QByteArrayList{listing, "STOR " + onServer}));
        QVERIFY(std::filesystem::exists(disk));
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);
    }

    // A password protected by another account's key: the run says to enter it again and
    // does not try a login that can only be refused.
    void unreadablePassword()
    {
        FtpTestServer srv;
        Project p;
        QTemporaryDir otherKeys;
        const QString mine = PasswordProtection::keyFolder();
        // The settings are written while the key folder points elsewhere, and the folder is then
        // restored, so the stored password cannot be read with this account's keys.
        PasswordProtection::setKeyFolder(otherKeys.path());
        p.settings(srv.port(), "fremd");
        PasswordProtection::setKeyFolder(mine);
        p.ini(TransferSettingsFile::iniLines(QString()));
        Run run(p);
        run.engine.Aktualisierungsstatus = 1;
        QCOMPARE(run.publish({"[TICKER]"}),
                 (QStringList{"Host: 127.0.0.1 kontaktieren:", "Das gespeicherte Passwort kann hier nicht gelesen werden!",
                              "Bitte geben Sie das Passwort unter", "\"Einstellungen\" > \"Transfermanager\" neu ein.",
                              "", "Aktualisierung abgebrochen!", ""}));
        QCOMPARE(run.engine.Aktualisierungsstatus, 0);
        // Not even the connection commands reach the server.
        QVERIFY(srv.commands(true).isEmpty());
    }

    // "Abbrechen" while the server has not answered the login yet: only the cancel lines.
    void cancelDuringConnect()
    {
        // A server that holds back its answer to the login.
        FtpTestServer srv({"--login-delay", "4"});
        Project p;
        p.settings(srv.port());
        p.ini(TransferSettingsFile::iniLines(QString()));
        Run run(p);
        QElapsedTimer since;
        // The timer starts once the Host line appears, and the cancel comes 300 ms later, while
        // the login is still pending.
        run.onPump = [&] {
            if (!since.isValid() && run.lines.contains("Host: 127.0.0.1 kontaktieren:"))
                since.start();
            if (since.isValid() && since.elapsed() > 300)
                run.engine.abbrechen();
        };
        QElapsedTimer took;
        took.start();
        const QStringList lines = run.publish({"[TICKER]"});
        // No connection was made, so neither the log lines nor "Verbindung beendet." appear.
        QCOMPARE(lines, (QStringList{"Host: 127.0.0.1 kontaktieren:", "", "ABBRECHEN !!", "", "",
                                     "Aktualisierung abgebrochen!", ""}));
        QCOMPARE(run.engine.Aktualisierungsstatus, 0);
        // The run must return soon after the cancel instead of waiting for the delayed login to
        // answer.
        QVERIFY(took.elapsed() < 3500);
    }

    // Messages that say what is wrong, and never echo more than a few hundred characters.
    void settingsProblems_data()
    {
        QTest::addColumn<QByteArray>("kiv");
        QTest::addColumn<QStringList>("expected");
        const QStringList missing{"Die Verbindungsdaten fehlen!",
                                  "Bitte geben Sie sie unter \"Einstellungen\" > \"Transfermanager\" ein.",
                                  "", "Aktualisierung abgebrochen!", ""};
        QTest::newRow("missing zevedo.kiv") << QByteArray("<none>") << missing;
        QTest::newRow("empty zevedo.kiv") << QByteArray() << missing;
        QTest::newRow("unreadable zevedo.kiv") << QByteArray("<folder>") << missing;
        QTest::newRow("no server") << QByteArray("FTP-Port=21\r\nServername=\r\n") << missing;
        // A port out of range is named in its own line before the usual host-not-found block.
        QTest::newRow("port out of range")
            << QByteArray("FTP-Port=99999999999\r\nServername=127.0.0.1\r\n")
            << QStringList{"Host: 127.0.0.1 kontaktieren:", "Ungültiger FTP-Port: 99999999999", "Host nicht gefunden!",
                           "Bitte prüfen Sie, ob eine", "Verbindung zum Internet besteht und",
                           "die Verbindungsdaten richtig sind!", "", "Aktualisierung abgebrochen!", ""};
        QTest::newRow("negative port")
            << QByteArray("FTP-Port=-21\r\nServername=127.0.0.1\r\n")
            << QStringList{"Host: 127.0.0.1 kontaktieren:", "Ungültiger FTP-Port: -21", "Host nicht gefunden!",
                           "Bitte prüfen Sie, ob eine", "Verbindung zum Internet besteht und",
                           "die Verbindungsdaten richtig sind!", "", "Aktualisierung abgebrochen!", ""};
    }
    void settingsProblems()
    {
        QFETCH(QByteArray, kiv);
        QFETCH(QStringList, expected);
        Project p;
        p.ini(TransferSettingsFile::iniLines(QString()));
        if (kiv == "<folder>")
            QVERIFY(QDir().mkpath(p.dir.filePath("zevedo.kiv")));
        else if (kiv != "<none>")
            p.file("zevedo.kiv", kiv);
        Run run(p);
        run.engine.Aktualisierungsstatus = 1;
        QStringList lines = run.publish({"[TICKER]"});
        // Without a Host line, publish returned the whole list, so the three run header lines are
        // skipped here.
        if (!lines.value(0).startsWith("Host: "))
            lines = lines.mid(3); // after the run header
        QCOMPARE(lines, expected);
        QCOMPARE(run.engine.Aktualisierungsstatus, 0);
    }

    void longPathsAreShortened()
    {
        FtpTestServer srv;
        Project p;
        p.settings(srv.port());
        const QString longPath = QString(5000, 'a');
        // A 5000-character local path with no ">", so the line is invalid and its echo must be
        // shortened.
        p.ini({"[TICKER]", longPath + "\\x.kiv kiv_data/daten/x.kiv"});
        Run run(p);
        const QStringList lines = run.publish({"[TICKER]"});
        // The bad line stands just before the five tail lines.
        const QString bad = lines.value(lines.size() - 6);
        QVERIFY2(bad.startsWith("Ungültige Zeile: aaaa"), qPrintable(bad.left(80)));
        QVERIFY(bad.size() < 300);
        for (const QString &l : lines)
            QVERIFY(l.size() < 300);
        QCOMPARE(run.engine.Aktualisierungsstatus, 0);
    }

    // A failing server operation aborts; the log keeps what was confirmed, so the next run
    // uploads exactly what is still missing.
    void injectedFaults_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("failure");
        // The log checks below show that the fault hits the upload of b.gif, after a.gif is
        // confirmed.
        QTest::newRow("refused upload") << QStringList{"--fail-stor", "2"} << "Fehler beim hochladen der Datei!";
        QTest::newRow("dropped connection") << QStringList{"--drop-stor", "2"} << "Fehler beim hochladen der Datei!";
        // With folder creation refused, a.gif, b.gif and c.gif are already logged when creating
        // sub fails.
        QTest::newRow("refused folder") << QStringList{"--refuse-mkd"} << "Fehler beim erstellen!";
    }
    void injectedFaults()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, failure);
        Project p;
        p.ini({"[SEITENMANAGER]", "basis\\>kiv_data/basis/"});
        p.file("basis/a.gif");
        p.file("basis/b.gif");
        p.file("basis/c.gif");
        p.file("basis/sub/d.gif");
        {
            FtpTestServer srv(options);
            srv.put("kiv_data/basis/.keep");
            p.settings(srv.port());
            Run run(p);
            const QStringList lines = run.publish({"[SEITENMANAGER]"});
            QVERIFY(lines.contains(failure));
            QCOMPARE(lines.mid(lines.size() - 5), tail("Aktualisierung abgebrochen!"));
            QCOMPARE(run.engine.Aktualisierungsstatus, 0);
            const QByteArray log = p.read("kivfiles.log");
            QCOMPARE(log.contains("basis\\b.gif"), options.first() == "--refuse-mkd");
            QVERIFY(log.contains("basis\\a.gif"));
        }
        FtpTestServer srv;
        srv.put("kiv_data/basis/a.gif");
        p.settings(srv.port()); // same target, same log
        p.file("kivfiles.log", p.read("kivfiles.log"));
        Run run(p);
        run.publish({"[SEITENMANAGER]"});
        QByteArrayList stored;
        for (const QByteArray &c : srv.commands())
            if (c.startsWith("STOR"))
                stored << c;
        // a.gif is on the server and in the log, so it is not sent again; d.gif, which never
        // arrived, is sent.
        QVERIFY(!stored.contains("STOR kiv_data/basis/a.gif"));
        QVERIFY(stored.contains("STOR kiv_data/basis/sub/d.gif"));
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("remainingUnchanged");
        QTest::newRow("during uploads") << false;
        QTest::newRow("nothing left to do") << true;
    }
    void cancel()
    {
        QFETCH(bool, remainingUnchanged);
        FtpTestServer srv;
        srv.put("kiv_data/basis/.keep");
        srv.put("kiv_data/daten/.keep");
        Project p;
        p.settings(srv.port());
        p.ini({"[SEITENMANAGER]", "basis\\>kiv_data/basis/", "[TICKER]", "daten\\ticker.kiv>kiv_data/daten/ticker.kiv"});
        p.file("basis/a.gif");
        p.file("basis/b.gif");
        p.file("daten/ticker.kiv");
        Run run(p);
        // In the second row, a full first run leaves nothing to do, and the cancel comes at the
        // area header.
        if (remainingUnchanged) {
            run.publish({"[SEITENMANAGER]", "[TICKER]"});
            QCOMPARE(run.engine.Aktualisierungsstatus, 2);
        }
        bool done = false;
        run.onPump = [&] {
            // The cancel fires once, when the chosen line first appears.
            if (!done && run.lines.contains(remainingUnchanged ? "[SEITENMANAGER]" : "Sende \"basis\\a.gif\":")) {
                done = true;
                run.engine.abbrechen();
            }
        };
        run.engine.Aktualisierungsstatus = 1;
        const QStringList lines = run.publish({"[SEITENMANAGER]", "[TICKER]"});
        QVERIFY(lines.join('|').contains("|ABBRECHEN !!|"));
        QCOMPARE(lines.mid(lines.size() - 5), tail("Aktualisierung abgebrochen!"));
        QCOMPARE(run.engine.Aktualisierungsstatus, 0);
        // The cancel stops the run before the second area starts.
        QVERIFY(!lines.contains("[TICKER]"));
        // The cancel line is also written to zevedo.log.
        QVERIFY(QString::fromUtf8(p.read("zevedo.log")).contains("\r\nABBRECHEN !!\r\n"));
    }

    void progressBar()
    {
        FtpTestServer srv;
        srv.put("kiv_data/daten/.keep");
        Project p;
        p.settings(srv.port());
        p.ini({"[TICKER]", "daten\\ticker.kiv>kiv_data/daten/ticker.kiv"});
        // A one-million-byte file whose upload drives the progress bar.
        p.file("daten/ticker.kiv", QByteArray(1000000, 't'));
        Run run(p);
        run.publish({"[TICKER]"});
        QCOMPARE(run.progressMax, 1000081);
        // The last value resets the bar to 0, the one before reaches the file size, and the values
        // in between never go down.
        QCOMPARE(run.progress.last(), 0);
        QCOMPARE(run.progress[run.progress.size() - 2], 1000000);
        QVERIFY(std::is_sorted(run.progress.begin() + 1, run.progress.end() - 1));
    }

    void localNamesOnLinux()
    {
        FtpTestServer srv({"--bytes"});
        srv.put("kiv_data/basis/.keep");
        Project p;
        p.settings(srv.port());
        p.ini({"[SEITENMANAGER]", "basis\\>kiv_data/basis/"});
        // A.gif and a.gif collide; A.gif, holding "upper", is the one uploaded, and a.gif is
        // skipped.
        p.file("basis/A.gif", "upper");
        p.file("basis/a.gif", "lower");
        // A line break in a name is invalid and is shown as "?" in the message.
        p.file("basis/bad\nname.gif");
        p.file("basis/Grüße.gif", "cp1252");
        // A name containing a character with no Windows-1252 byte is skipped as invalid.
        p.file(QString::fromUtf8("basis/\u20ac\u4e2d.gif")); // no Windows-1252 byte for the second
        p.file("outside.txt", "private");
        // A link inside the area, pointing at a project file, is skipped rather than followed.
        QFile::link(p.dir.filePath("outside.txt"), p.dir.filePath("basis/link.txt"));
        Run run(p);
        const QStringList lines = run.publish({"[SEITENMANAGER]"});
        const QString joined = lines.join('|');
        QVERIFY(joined.contains("Datei \"a.gif\" übersprungen: gleicher Name wie \"A.gif\"!"));
        QVERIFY(joined.contains("Datei mit ungültigem Namen übersprungen: \"bad?name.gif\""));
        QVERIFY(joined.contains(QString::fromUtf8("Datei mit ungültigem Namen übersprungen: \"\u20ac\u4e2d.gif\"")));
        QVERIFY(joined.contains("Verknüpfung übersprungen: \"link.txt\""));
        QCOMPARE(srv.read("kiv_data/basis/a.gif"), QByteArray("upper"));
        QVERIFY(!srv.exists("kiv_data/basis/link.txt"));
        // Grüße.gif goes out lower-cased, in Windows-1252 bytes, to this byte server.
        QVERIFY(srv.commands().contains("STOR kiv_data/basis/gr\xfc\xdf" "e.gif"));
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);
    }

    void overwriteEmptiesTheLog()
    {
        FtpTestServer srv;
        srv.put("kiv_data/daten/.keep");
        Project p;
        p.settings(srv.port());
        p.ini({"[TICKER]", "daten\\ticker.kiv>kiv_data/daten/ticker.kiv"});
        p.file("daten/ticker.kiv");
        Run run(p);
        run.publish({"[TICKER]"});
        srv.clearCommands();
        run.lines.clear();
        // The engine is called directly so the run header stays in run.lines and can be checked.
        run.engine.publish({"[TICKER]"}, true);
        // The overwrite notice comes before the Host line.
        QCOMPARE(run.lines.mid(3, 3), (QStringList{"Vorhandene Dateien auf dem Server überschreiben!", "", "Host: 127.0.0.1 kontaktieren:"}));
        // With overwrite, the unchanged file is sent again and no listing is asked for.
        QCOMPARE(srv.commands(), QByteArrayList{"STOR kiv_data/daten/ticker.kiv"});
    }
};

QTEST_GUILESS_MAIN(PublishTest)
#include "tst_publish.moc"
