// Publishing runs of the engine against a real FTP server on loopback: status lines, server
// commands, the server tree, kivfiles.log and zevedo.log.
#include "FtpTestServer.h"

#include "common/DataFile.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferEngine.h"

#include "support/TestFiles.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;

namespace {

const QStringList kHeaderless; // marker for readability

struct Project
{
    QTemporaryDir dir;
    QString root() const { return dir.path(); }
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
    void settings(int port, const QString &password = QStringLiteral("secret")) const
    {
        TransferSettings s;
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
    QList<qint64> progress;
    qint64 progressMax = 0;
    std::function<void()> onPump;

    explicit Run(const Project &p)
    {
        engine.setProjectFolder(p.root());
        engine.internetOptions.zugriffsart = Zugriffsart::Direkt;
        engine.internetOptions.timeouts.connectSeconds = 5;
        engine.internetOptions.timeouts.responseSeconds = 5;
        engine.internetOptions.timeouts.lowSpeedSeconds = 5;
        engine.onStatusText = [this](const QString &t) { lines << t.chopped(1); };
        engine.onProgressMaximum = [this](qint64 m) { progressMax = m; };
        engine.onProgressValue = [this](qint64 v) { progress << v; };
        engine.pumpEvents = [this] { if (onPump) onPump(); };
    }
    // Lines from "Host: ..." on (the header is tested once on its own).
    QStringList publish(const QStringList &areas, bool overwrite = false)
    {
        lines.clear();
        engine.publish(areas, overwrite);
        const qsizetype host = lines.indexOf(QRegularExpression("Host: .*"));
        return host < 0 ? lines : lines.mid(host);
    }
};

QStringList tail(const QString &result)
{
    return {QString(), "LOG-Datei wird gespeichert.", "Verbindung beendet.", result, QString()};
}

} // namespace

class PublishTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_keys;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        PasswordProtection::setKeyFolder(m_keys.path());
    }

    void firstRoad()
    {
        FtpTestServer srv;
        QVERIFY(srv.isRunning());
        srv.put("kiv_data/daten/.keep");
        srv.put("kiv_data/basis/.htaccess", "keep me");
        Project p;
        p.settings(srv.port());
        p.ini(TransferSettingsFile::iniLines(QString()));
        p.file("daten/basis.kiv", "pages");
        p.file("daten/produkt.kiv", "blocks");
        p.file("basis/Logo.PNG", "png");
        p.file("basis/.hidden", "no");
        p.file("basis/Sub/b.gif", "gif");
        p.file("basis/Sub/deep/c.gif", "deep");
        Run run(p);

        QStringList lines = run.publish({"[SEITENMANAGER]"});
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

        const QString t = Transferlog::timeTextOfFile(p.dir.filePath("basis/Logo.PNG"));
        const QByteArray log = p.read("kivfiles.log");
        QCOMPARE(log.count("\r\n"), 4);
        QVERIFY(log.startsWith("daten\\basis.kiv\t"));
        QVERIFY(log.contains("basis\\logo.png\t" + t.toLatin1() + "\r\n"));
        QVERIFY(log.contains("basis\\sub\\b.gif\t"));

        // zevedo.log holds the header and exactly the lines of the box.
        QStringList logLines = QString::fromLatin1(p.read("zevedo.log")).split("\r\n");
        QCOMPARE(logLines.first(), QString(49, '-'));
        QVERIFY(QRegularExpression("^Aktualisieren \\(Datum: \\d\\d\\.\\d\\d\\.\\d{4}, Zeit: \\d\\d:\\d\\d:\\d\\d\\)$").match(logLines[1]).hasMatch());
        QCOMPARE(logLines.mid(3, lines.size() - 1), lines.mid(0, lines.size() - 1));
        QVERIFY(p.read("zevedo.log").endsWith("Aktualisierung erfolgreich!\r\n\r\n\r\n"));

        // Nothing changed: listings only, no upload, no line for unchanged files.
        srv.clearCommands();
        lines = run.publish({"[SEITENMANAGER]"});
        QVERIFY(!lines.join('|').contains("Sende"));
        QCOMPARE(srv.commands(), (QByteArrayList{"MLSD kiv_data/basis", "MLSD kiv_data/basis/sub"}));
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);

        // One file changed: exactly that one travels.
        {
            QFile f(p.dir.filePath("basis/Sub/b.gif"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        srv.clearCommands();
        run.publish({"[SEITENMANAGER]"});
        QCOMPARE(srv.commands(), (QByteArrayList{"MLSD kiv_data/basis", "MLSD kiv_data/basis/sub",
                                                 "STOR kiv_data/basis/sub/b.gif"}));
        QCOMPARE(QString::fromLatin1(p.read("zevedo.log")).count(QString(49, '-')), 6); // three blocks
    }

    void serverCaseAndFolders()
    {
        FtpTestServer srv;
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
        p.file("kivfiles.log", "basis\\bild.gif\t01.01.20 00:00:00\r\nbasis\\alt\\a1.gif\t01.01.20 00:00:00\r\n");
        Run run(p);
        const QStringList lines = run.publish({"[SEITENMANAGER]"});
        QByteArrayList commands = srv.commands();
        QVERIFY(commands.size() > 6);
        std::sort(commands.begin() + 4, commands.begin() + 6); // the server's listing order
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
        QVERIFY(joined.contains("2 Unterverzeichnisse zum Löschen!"));
        QVERIFY(srv.exists("kiv_data/basis/.svn/entries"));
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);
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
        for (int i = 1; i <= n; ++i) {
            srv.put(QString("kiv_data/basis/alt%1.gif").arg(i));
            srv.put(QString("kiv_data/basis/Alt%1/x.gif").arg(i));
            p.file(QString("basis/neu%1/y.gif").arg(i));
        }
        Run run(p);
        const QStringList lines = run.publish({"[SEITENMANAGER]"});
        const auto after = [&lines](const QString &marker, int occurrence) {
            qsizetype at = -1;
            for (int k = 0; k <= occurrence; ++k)
                at = lines.indexOf(marker, at + 1);
            return at < 0 ? QString() : lines.value(at + 1);
        };
        QCOMPARE((QStringList{after("\"kiv_data/basis/\":", 0), after("Liste zum Löschen wird erstellt.", 0),
                              after("\"kiv_data/basis/\":", 1), after("Liste zum Löschen wird erstellt.", 1),
                              after("Liste zum Anlegen wird erstellt.", 0)}),
                 expected);
        QCOMPARE(run.engine.Aktualisierungsstatus, 2);
    }

    void nestedServerFolderAborts()
    {
        FtpTestServer srv;
        srv.put("kiv_data/basis/Alt/inner/z.gif");
        srv.put("kiv_data/basis/Alt/a.gif");
        Project p;
        p.settings(srv.port());
        p.ini({"[SEITENMANAGER]", "basis\\>kiv_data/basis/"});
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
        run.engine.Aktualisierungsstatus = 1;
        const QStringList lines = run.publish({"[SEITENMANAGER]"});
        QCOMPARE(lines, (QStringList{"Host: 127.0.0.1 kontaktieren:", "Host nicht gefunden!", "Bitte prüfen Sie, ob eine",
                                     "Verbindung zum Internet besteht und", "die Verbindungsdaten richtig sind!", "",
                                     "Aktualisierung abgebrochen!", ""}));
        QCOMPARE(run.engine.Aktualisierungsstatus, 0);
        QCOMPARE(p.read("kivfiles.log"), QByteArray("a\tb\r\n"));
        QCOMPARE(QFileInfo(p.dir.filePath("kivfiles.log")).lastModified(), before);
        QVERIFY(!run.engine.SitzungsHandle && !run.engine.VerbindungsHandle);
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
        QTest::newRow("missing folder") << QStringList{"[SEITENMANAGER]", "basis\\>kiv_data/basis/"}
                                        << "Lokales Verzeichnis \"basis\\\" nicht gefunden!";
        QTest::newRow("missing file") << QStringList{"[SEITENMANAGER]", "daten\\basis.kiv>kiv_data/daten/basis.kiv", "basis\\>kiv_data/basis/"}
                                      << "Datei \"daten\\basis.kiv\" nicht gefunden!";
        QTest::newRow("no >") << QStringList{"[SEITENMANAGER]", "basis\\ kiv_data/basis/"}
                              << "Ungültige Zeile: basis\\ kiv_data/basis/";
        QTest::newRow("outside the project") << QStringList{"[SEITENMANAGER]", "..\\basis\\>kiv_data/basis/"}
                                             << "Ungültige Zeile: ..\\basis\\>kiv_data/basis/";
        QTest::newRow("no zevedo.ini") << QStringList() << "\"zevedo.ini\" kann nicht geöffnet werden!";
    }
    void stopsWithoutDeleting()
    {
        QFETCH(QStringList, ini);
        QFETCH(QString, line);
        FtpTestServer srv;
        srv.put("kiv_data/basis/a.gif");
        srv.put("kiv_data/basis/Sub/b.gif");
        Project p;
        p.settings(srv.port());
        if (!ini.isEmpty())
            p.ini(ini);
        Run run(p);
        run.engine.Aktualisierungsstatus = 1;
        const QStringList lines = run.publish({"[SEITENMANAGER]"});
        QCOMPARE(lines.mid(lines.size() - 6), QStringList{line} + tail("Aktualisierung abgebrochen!"));
        QCOMPARE(run.engine.Aktualisierungsstatus, 0);
        for (const QByteArray &c : srv.commands())
            QVERIFY2(!c.startsWith("DELE") && !c.startsWith("RMD"), c.constData());
        QVERIFY(srv.exists("kiv_data/basis/a.gif") && srv.exists("kiv_data/basis/Sub/b.gif"));
    }

    // A failing server operation aborts; the log keeps what was confirmed, so the next run
    // uploads exactly what is still missing.
    void injectedFaults_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused upload") << QStringList{"--fail-stor", "2"} << "Fehler beim hochladen der Datei!";
        QTest::newRow("dropped connection") << QStringList{"--drop-stor", "2"} << "Fehler beim hochladen der Datei!";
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
        if (remainingUnchanged) {
            run.publish({"[SEITENMANAGER]", "[TICKER]"});
            QCOMPARE(run.engine.Aktualisierungsstatus, 2);
        }
        bool done = false;
        run.onPump = [&] {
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
        QVERIFY(!lines.contains("[TICKER]"));
        QVERIFY(QString::fromUtf8(p.read("zevedo.log")).contains("\r\nABBRECHEN !!\r\n"));
    }

    void progressBar()
    {
        FtpTestServer srv;
        srv.put("kiv_data/daten/.keep");
        Project p;
        p.settings(srv.port());
        p.ini({"[TICKER]", "daten\\ticker.kiv>kiv_data/daten/ticker.kiv"});
        p.file("daten/ticker.kiv", QByteArray(1000000, 't'));
        Run run(p);
        run.publish({"[TICKER]"});
        QCOMPARE(run.progressMax, 1000081);
        QCOMPARE(run.progress.last(), 0);
        QCOMPARE(run.progress[run.progress.size() - 2], 1000000);
        QVERIFY(std::is_sorted(run.progress.begin() + 1, run.progress.end() - 1));
    }

    void localNamesOnLinux()
    {
        FtpTestServer srv;
        srv.put("kiv_data/basis/.keep");
        Project p;
        p.settings(srv.port());
        p.ini({"[SEITENMANAGER]", "basis\\>kiv_data/basis/"});
        p.file("basis/A.gif", "upper");
        p.file("basis/a.gif", "lower");
        p.file("basis/bad\nname.gif");
        p.file("basis/Grüße.gif", "cp1252");
        p.file(QString::fromUtf8("basis/\u20ac\u4e2d.gif")); // no Windows-1252 byte for the second
        p.file("outside.txt", "private");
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
        run.engine.publish({"[TICKER]"}, true);
        QCOMPARE(run.lines.mid(3, 3), (QStringList{"Vorhandene Dateien auf dem Server überschreiben!", "", "Host: 127.0.0.1 kontaktieren:"}));
        QCOMPARE(srv.commands(), QByteArrayList{"STOR kiv_data/daten/ticker.kiv"});
    }
};

QTEST_GUILESS_MAIN(PublishTest)
#include "tst_publish.moc"
