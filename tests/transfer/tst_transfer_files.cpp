// zevedo.kiv, zevedo.ini, the stored password and kivfiles.log, without a server.
#include "common/Cp1252.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferSettings.h"
#include "transfer/engine/Transferlog.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"

#include <atomic>
#include <thread>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vcm;

namespace {
// Writes the given bytes as the whole file, creating or truncating it. If the open fails, QVERIFY
// records the failure and returns from this helper only.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const char kGoldenIni[] =
    "[SEITENMANAGER]\r\n"
    "daten\\basis.kiv>htdocs/kiv_data/daten/basis.kiv\r\n"
    "daten\\produkt.kiv>htdocs/kiv_data/daten/produkt.kiv\r\n"
    "basis\\>htdocs/kiv_data/basis/\r\n"
    "\r\n"
    "[BENUTZERVERWALTUNG]\r\n"
    "daten\\login.kiv>htdocs/kiv_data/daten/login.kiv\r\n"
    "\r\n"
    "[DOWNLOAD]\r\n"
    "daten\\download.kiv>htdocs/kiv_data/daten/download.kiv\r\n"
    "download\\>htdocs/kiv_data/download/\r\n"
    "\r\n"
    "[GALERIE]\r\n"
    "daten\\galerie.kiv>htdocs/kiv_data/daten/galerie.kiv\r\n"
    "galerie\\>htdocs/kiv_data/galerie/\r\n"
    "\r\n"
    "[TERMINE]\r\n"
    "daten\\termine.kiv>htdocs/kiv_data/daten/termine.kiv\r\n"
    "\r\n"
    "[TICKER]\r\n"
    "daten\\ticker.kiv>htdocs/kiv_data/daten/ticker.kiv\r\n"
    "\r\n"
    "[EINSTELLUNGEN]\r\n"
    "daten\\kontakt.kiv>htdocs/kiv_data/daten/kontakt.kiv\r\n"
    "daten\\impressum.kiv>htdocs/kiv_data/daten/impressum.kiv\r\n"
    "daten\\agb.kiv>htdocs/kiv_data/daten/agb.kiv\r\n"
    "daten\\emailobt.kiv>htdocs/kiv_data/daten/emailobt.kiv\r\n"
    "daten\\bestellen.kiv>htdocs/kiv_data/daten/bestellen.kiv\r\n"
    "\r\n"
    "[NEWSLETTER - DATEIANHANG]\r\n"
    "newsletter\\anhang\\>htdocs/kiv_data/anhang/\r\n"
    "\r\n"
    "[EXTERNE ELEMENTE]\r\n"
    "extern\\>htdocs/kiv_data/extern/\r\n"
    "extern\\kiv_extern\\>htdocs/kiv_extern/\r\n"
    "\r\n"
    "[NEWSLETTER]\r\n"
    "htdocs/kiv_write/log/newslettin.kiv\r\n"
    "htdocs/kiv_write/log/newslettout.kiv\r\n"
    "htdocs/kiv_data/daten/adressen.kiv\r\n"
    "htdocs/kiv_data/daten/newsletter.kiv\r\n";
} // namespace

// m_keys lives for the whole run, so every slot that protects or restores a password uses the same
// throwaway key folder under it.
class TransferFilesTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_keys;

private slots:
    // Test mode sends standard paths to test locations. The key folder is set once here, and slots
    // that switch it put it back afterwards.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        PasswordProtection::setKeyFolder(m_keys.path() + QStringLiteral("/config"));
    }

    // Saves a full set of values and checks zevedo.kiv line by line: the key order, the "on"/"off"
    // spelling, the protected password and the owner-only permissions. It then reads the file
    // back.
    void writerGolden()
    {
        QTemporaryDir dir;
        TransferSettings s;
        s.port = QStringLiteral("21");
        s.servername = QStringLiteral("ftp.example.test");
        s.benutzername = QStringLiteral("web1");
        s.passwort = QStringLiteral("geheim");
        // normalisedFolder adds the trailing slash, so "htdocs" is written as "htdocs/", as the
        // check of lines[4] expects.
        s.verzeichnis = TransferSettingsFile::normalisedFolder(QStringLiteral("htdocs"));
        s.passiv = true;
        s.proxyname = QStringLiteral("proxy");
        s.proxybypass = QStringLiteral("a=b;*.lan");
        s.internetadresse = QStringLiteral("http://www.example.test/");
        // One save writes both zevedo.kiv and zevedo.ini into the folder; r.ok reports whether it
        // succeeded.
        const auto r = TransferSettingsFile::save(dir.path(), s);
        QVERIFY(r.ok);

        const QByteArray kiv = test::readBytes(dir.filePath("zevedo.kiv"));
        // Splitting on LF leaves the CR at the end of each piece, and the final CR LF leaves one
        // empty piece. Ten lines therefore give 11 parts, with parts[10] empty.
        const QList<QByteArray> lines = kiv.split('\n');
        QCOMPARE(lines.size(), 11); // ten lines, each ending CR LF
        QCOMPARE(lines[0], QByteArray("FTP-Port=21\r"));
        QCOMPARE(lines[1], QByteArray("Servername=ftp.example.test\r"));
        QCOMPARE(lines[2], QByteArray("Benutzername=web1\r"));
        // Only the prefix can be checked, because the protected text changes with every save. The
        // plain password must not appear anywhere in the file.
        QVERIFY(lines[3].startsWith("Passwort=enc1:"));
        QVERIFY(!kiv.contains("geheim"));
        QCOMPARE(lines[4], QByteArray("Verzeichnis=htdocs/\r"));
        QCOMPARE(lines[5], QByteArray("Passiv=on\r"));
        // proxyserver was never set, so it is written as "off". Proxyname and Proxybypass are
        // still written with their values.
        QCOMPARE(lines[6], QByteArray("Proxyserver=off\r"));
        QCOMPARE(lines[7], QByteArray("Proxyname=proxy\r"));
        QCOMPARE(lines[8], QByteArray("Proxybypass=a=b;*.lan\r"));
        QCOMPARE(lines[9], QByteArray("Internetadresse=http://www.example.test/\r"));
        QCOMPARE(lines[10], QByteArray());
        QCOMPARE(test::readBytes(dir.filePath("zevedo.ini")), QByteArray(kGoldenIni));
        // In QFileDevice::Permissions, 0x0077 covers the group and other bits. The masked result
        // must be empty, meaning only the owner has any access.
        QCOMPARE(QFile::permissions(dir.filePath("zevedo.kiv")) & 0x0077, QFileDevice::Permissions());

        // Read back: every value as written, the password restored.
        const auto back = TransferSettingsFile::readKiv(dir.filePath("zevedo.kiv"));
        // readKiv gives an empty result when the file is missing (see missingFileGivesDefaults).
        // Here it must succeed and decode the enc1 password back to the plain text.
        QVERIFY(back);
        QCOMPARE(back->values.passwort, QStringLiteral("geheim"));
        QCOMPARE(back->values.proxybypass, QStringLiteral("a=b;*.lan"));
        QVERIFY(back->values.passiv);
        QVERIFY(!back->values.proxyserver);
    }

    // With an empty folder, remote paths get no prefix, so "basis\" maps to "kiv_data/basis/".
    // normalisedFolder turns backslashes into slashes and adds one trailing slash, but an empty
    // folder stays empty rather than becoming "/".
    void emptyBaseFolder()
    {
        const QStringList ini = TransferSettingsFile::iniLines(QString());
        QVERIFY(ini.contains(QStringLiteral("basis\\>kiv_data/basis/")));
        QCOMPARE(TransferSettingsFile::normalisedFolder(QStringLiteral("htdocs\\www")), QStringLiteral("htdocs/www/"));
        QCOMPARE(TransferSettingsFile::normalisedFolder(QString()), QString());
    }

    // Each row feeds lines to applyConnection and gives the expected port, passive flag, access
    // type and bypass. The rows show these rules. The port takes the leading number, rounded, so
    // "21abc" gives 21 and "21.6" gives 22. Only the lowercase value "on" switches a flag.
    // Proxyserver=on gives access 3, any other Proxyserver value gives 1, and no Proxyserver line
    // leaves 0. The value is everything after the first "=". Lines without "=" are ignored, a
    // later duplicate key wins, and keys must match in case.
    void engineReader_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("passive");
        QTest::addColumn<int>("access");
        QTest::addColumn<QString>("bypass");
        QTest::newRow("digits then letters") << QStringList{"FTP-Port=21abc"} << 21 << false << 0 << QString();
        QTest::newRow("empty port") << QStringList{"FTP-Port="} << 0 << false << 0 << QString();
        QTest::newRow("rounded port") << QStringList{"FTP-Port=21.6"} << 22 << false << 0 << QString();
        QTest::newRow("Passiv=on") << QStringList{"Passiv=on"} << 0 << true << 0 << QString();
        QTest::newRow("Passiv=ON is active") << QStringList{"Passiv=ON"} << 0 << false << 0 << QString();
        QTest::newRow("Proxyserver=on") << QStringList{"Proxyserver=on"} << 0 << false << 3 << QString();
        QTest::newRow("Proxyserver=On is direct") << QStringList{"Proxyserver=On"} << 0 << false << 1 << QString();
        QTest::newRow("bypass keeps =") << QStringList{"Proxybypass=a=b;*.lan"} << 0 << false << 0 << "a=b;*.lan";
        QTest::newRow("line without =") << QStringList{"FTP-Port", "Proxybypass"} << 0 << false << 0 << QString();
        QTest::newRow("later key wins") << QStringList{"FTP-Port=21", "FTP-Port=2121"} << 2121 << false << 0 << QString();
        QTest::newRow("key case matters") << QStringList{"ftp-port=99", "passiv=on"} << 0 << false << 0 << QString();
    }
    // Starts from a default ConnectionSettings, so any field a row does not set must keep its
    // default: port 0, not passive, access 0 and an empty bypass.
    void engineReader()
    {
        QFETCH(QStringList, lines);
        ConnectionSettings s;
        TransferSettingsFile::applyConnection(lines, s);
        QTEST(s.port, "port");
        QTEST(s.passive, "passive");
        QTEST(s.zugriffsart, "access");
        QTEST(s.proxyBypass, "bypass");
    }

    // A missing zevedo.kiv is not an error for readConnection, which gives all defaults. readKiv
    // instead gives an empty result.
    void missingFileGivesDefaults()
    {
        QTemporaryDir dir;
        const ConnectionSettings s = TransferSettingsFile::readConnection(dir.filePath("zevedo.kiv"));
        QCOMPARE(s.port, 0);
        QVERIFY(s.server.isEmpty());
        QCOMPARE(s.zugriffsart, 0);
        QVERIFY(!TransferSettingsFile::readKiv(dir.filePath("zevedo.kiv")));
    }

    // effectivePort maps 0 to the standard port 21 and passes 1 to 65535 through. Values outside
    // that range give no port, shown as -1 through value_or.
    void port_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("dialled"); // -1: none
        QTest::newRow("0 is standard") << 0 << 21;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("65535") << 65535 << 65535;
        QTest::newRow("65536") << 65536 << -1;
        QTest::newRow("negative") << -5 << -1;
    }
    void port()
    {
        QFETCH(int, port);
        QFETCH(int, dialled);
        QCOMPARE(TransferSettingsFile::effectivePort(port).value_or(-1), dialled);
    }

    void passwordForms()
    {
        // Protected round trip; two saves of one password differ (random nonce).
        const QString a = PasswordProtection::protect(QStringLiteral("Gehéim=1"));
        QVERIFY(a.startsWith(QLatin1String("enc1:")));
        // Each protect call uses a fresh random nonce, so the same password gives different text
        // each time, yet both forms restore to the same password.
        QVERIFY(a != PasswordProtection::protect(QStringLiteral("Gehéim=1")));
        auto r = PasswordProtection::restore(a);
        QCOMPARE(r.password, QStringLiteral("Gehéim=1"));
        QCOMPARE(r.form, PasswordProtection::Form::Protected);
        // The first protect call leaves a key file, and it must allow no access to the group or
        // others, like zevedo.kiv.
        QFile key(PasswordProtection::keyFilePath());
        QCOMPARE(key.permissions() & 0x0077, QFileDevice::Permissions());

        // The older form with its fixed offset: "abc" was stored as "nop".
        QCOMPARE(PasswordProtection::legacyEncode(QStringLiteral("abc")), QStringLiteral("nop"));
        // Text without the "enc1:" prefix is read as the older form, and restore reports
        // Form::Legacy.
        r = PasswordProtection::restore(QStringLiteral("nop"));
        QCOMPARE(r.password, QStringLiteral("abc"));
        QCOMPARE(r.form, PasswordProtection::Form::Legacy);

        // Empty stays empty both ways.
        QVERIFY(PasswordProtection::protect(QString()).isEmpty());
        QVERIFY(PasswordProtection::restore(QString()).password.isEmpty());

        // Another account's key: empty, flagged, never decoded as the older form.
        QTemporaryDir other;
        // The current key folder is saved so it can be set back after protecting with another key.
        // Later calls and slots depend on using m_keys again.
        const QString mine = PasswordProtection::keyFolder();
        PasswordProtection::setKeyFolder(other.path());
        const QString foreign = PasswordProtection::protect(QStringLiteral("fremd"));
        PasswordProtection::setKeyFolder(mine);
        // The "enc1:" text made with the foreign key is reported as unreadable with an empty
        // password. It is not treated as the older form, which would turn it into garbage.
        r = PasswordProtection::restore(foreign);
        QVERIFY(r.unreadable);
        QVERIFY(r.password.isEmpty());
    }

    // A hand-written zevedo.kiv holds the password in the older form, encoded as CP1252. readKiv
    // flags it as legacy but restores it. One save rewrites it in the protected form, and both
    // readers then give the same password.
    void legacyFileIsProtectedOnNextSave()
    {
        QTemporaryDir dir;
        writeRaw(dir.filePath("zevedo.kiv"),
                 "FTP-Port=21\r\nServername=h\r\nBenutzername=u\r\nPasswort="
                     + Cp1252::encode(PasswordProtection::legacyEncode(QStringLiteral("alt!"))) + "\r\n");
        auto c = TransferSettingsFile::readKiv(dir.filePath("zevedo.kiv"));
        QVERIFY(c && c->passwordLegacy);
        QCOMPARE(c->values.passwort, QStringLiteral("alt!"));
        QVERIFY(TransferSettingsFile::save(dir.path(), c->values).ok);
        c = TransferSettingsFile::readKiv(dir.filePath("zevedo.kiv"));
        QVERIFY(!c->passwordLegacy);
        QCOMPARE(c->values.passwort, QStringLiteral("alt!"));
        QCOMPARE(TransferSettingsFile::readConnection(dir.filePath("zevedo.kiv")).password, QStringLiteral("alt!"));
    }

    // Changing only the password keeps the log. Changing server, port, user or folder counts as a
    // new target and must empty kivfiles.log.
    void transferLogResetOnNewTarget_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("reset");
        QTest::newRow("password only") << "passwort" << false;
        QTest::newRow("server") << "servername" << true;
        QTest::newRow("port") << "port" << true;
        QTest::newRow("user") << "benutzername" << true;
        QTest::newRow("folder") << "verzeichnis" << true;
    }
    // The first save has no log to empty. The log is then seeded with one "path TAB time CR LF"
    // entry, and one field is changed before the second save. transferLogReset and the log file's
    // emptiness must both match the row.
    void transferLogResetOnNewTarget()
    {
        QFETCH(QString, field);
        QFETCH(bool, reset);
        QTemporaryDir dir;
        TransferSettings s;
        s.port = "21";
        s.servername = "h";
        s.benutzername = "u";
        s.passwort = "p";
        s.verzeichnis = "htdocs/";
        QVERIFY(TransferSettingsFile::save(dir.path(), s).ok);
        writeRaw(dir.filePath("kivfiles.log"), "basis\\a.gif\t01.01.26 10:00:00\r\n");
        if (field == "passwort") s.passwort = "q";
        if (field == "servername") s.servername = "h2";
        if (field == "port") s.port = "2121";
        if (field == "benutzername") s.benutzername = "u2";
        if (field == "verzeichnis") s.verzeichnis = "www/";
        const auto r = TransferSettingsFile::save(dir.path(), s);
        QVERIFY(r.ok);
        QCOMPARE(r.transferLogReset, reset);
        QCOMPARE(test::readBytes(dir.filePath("kivfiles.log")).isEmpty(), reset);
    }

    // zevedo.kiv holds the password: neither it nor any temporary file of its save may be
    // readable by others at any moment. A watcher thread looks at every file the moment it
    // appears in the folder (with an open umask, so only the program's own care counts).
    void settingsFilePrivateFromTheStart()
    {
        QTemporaryDir dir;
        // A non-blocking descriptor lets the watcher's read return at once when no event is
        // queued, so the loop can see the stop flag.
        const int fd = inotify_init1(IN_NONBLOCK);
        QVERIFY(fd >= 0);
        // IN_CREATE catches a file created in the folder, and IN_MOVED_TO catches a temporary file
        // renamed onto zevedo.kiv.
        QVERIFY(inotify_add_watch(fd, QFile::encodeName(dir.path()).constData(), IN_CREATE | IN_MOVED_TO) >= 0);
        std::atomic<bool> stop{false};
        std::atomic<int> seen{0}, exposed{0};
        const QByteArray folder = QFile::encodeName(dir.path());
        std::thread watcher([&] {
            // The buffer is aligned for inotify_event. Each record is the fixed header followed by
            // len bytes of name, so the walk below steps by sizeof(inotify_event) + len.
            alignas(inotify_event) char buf[4096];
            while (!stop) {
                const ssize_t n = read(fd, buf, sizeof buf);
                if (n <= 0) {
                    std::this_thread::yield();
                    continue;
                }
                for (char *at = buf; at < buf + n;) {
                    const auto *ev = reinterpret_cast<const inotify_event *>(at);
                    struct stat st;
                    // A prefix match also counts temporary files whose names start with
                    // "zevedo.kiv". If stat fails because the file is already renamed or removed,
                    // the event is skipped.
                    if (ev->len && QByteArray(ev->name).startsWith("zevedo.kiv")
                        && stat((folder + '/' + ev->name).constData(), &st) == 0) {
                        ++seen;
                        // 077 covers the group and other bits. Any of them set at the moment of
                        // the check counts as exposed.
                        if (st.st_mode & 077)
                            ++exposed;
                    }
                    at += sizeof(inotify_event) + ev->len;
                }
            }
        });
        // With umask 0, a file created with default mode 0666 would be readable by everyone. Only
        // the save code's own permission handling keeps it private.
        const mode_t oldMask = umask(0);
        TransferSettings s;
        s.servername = "h";
        s.passwort = "geheim";
        bool saved = true;
        // Removing the file before each of the 200 saves makes every save create it again, which
        // gives the watcher many chances to catch an early permission. The loop stops at the first
        // failed save.
        for (int i = 0; i < 200 && saved; ++i) {
            QFile::remove(dir.filePath("zevedo.kiv"));
            saved = TransferSettingsFile::save(dir.path(), s).ok;
        }
        umask(oldMask);
        // The short wait lets the watcher read the last queued events before it is told to stop.
        QTest::qWait(50);
        stop = true;
        watcher.join();
        close(fd);
        QVERIFY(saved);
        // The watcher must have seen at least one file; otherwise exposed being 0 would prove
        // nothing.
        QVERIFY(seen > 0);
        QCOMPARE(exposed.load(), 0);
        struct stat st;
        QVERIFY(stat(QFile::encodeName(dir.filePath("zevedo.kiv")).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void sectionFinder()
    {
        // Only the exact header "[SEITENMANAGER]" matches, so the trailing blank and the other
        // case are skipped along with a>1 and b>2. The section runs to the next "[" line, skips
        // empty lines and stops before "[TICKER]", which gives c>3 and d>4. An absent header gives
        // an empty list.
        const QStringList ini{"[SEITENMANAGER] ", "a>1", "[Seitenmanager]", "b>2", "[SEITENMANAGER]", "",
                              "c>3", "", "d>4", "[TICKER]", "e>5"};
        QCOMPARE(TransferSettingsFile::section(ini, "[SEITENMANAGER]"), (QStringList{"c>3", "d>4"}));
        QVERIFY(TransferSettingsFile::section(ini, "[GALERIE]").isEmpty());
        // The newsletter paths come from the [NEWSLETTER] lines with the folder "v/" in front, in
        // file order: index 0 is newslettin.kiv and index 3 is newsletter.kiv.
        const auto nl = TransferSettingsFile::newsletterPaths(TransferSettingsFile::iniLines("v/"));
        QVERIFY(nl);
        QCOMPARE(nl->at(0), QStringLiteral("v/kiv_write/log/newslettin.kiv"));
        QCOMPARE(nl->at(3), QStringLiteral("v/kiv_data/daten/newsletter.kiv"));
    }

    // --- kivfiles.log ------------------------------------------------------------------

    void logLoadSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kivfiles.log");
        // The file starts with an empty line, has another empty line between entries, has two
        // entries differing only in case, and has one entry whose time is "x". After loading and
        // saving, the empty lines are gone while both case variants and the odd time are kept in
        // order.
        writeRaw(path, "\r\nbasis\\a.gif\t01.03.26 09:15:30\r\n\r\nBASIS\\A.GIF\t02.03.26 09:15:30\r\ndaten\\basis.kiv\tx\r\n");
        QStringList lines;
        // Transferlog reports its progress by calling this callback once per status line, which
        // the test collects.
        Transferlog log([&](const QString &l) { lines << l; });
        log.LadeLogDatei(path);
        // A successful load reports exactly one line.
        QCOMPARE(lines, QStringList{"LOG-Datei wird geladen."});
        QVERIFY(log.SpeichereLogDatei(path));
        QCOMPARE(test::readBytes(path), QByteArray("basis\\a.gif\t01.03.26 09:15:30\r\nBASIS\\A.GIF\t02.03.26 09:15:30\r\ndaten\\basis.kiv\tx\r\n"));

        lines.clear();
        // A missing file gives three lines, the last announcing a new log. The entries are left as
        // a single empty element, the same leading empty element the tests put in front of entries
        // passed to setEntries.
        log.LadeLogDatei(dir.filePath("missing.log"));
        QCOMPARE(lines, (QStringList{"LOG-Datei wird geladen.", "\"kivfiles.log\" kann nicht geöffnet werden!",
                                     "Es wird eine neue LOG-Datei angelegt!"}));
        QCOMPARE(log.entries(), QStringList{QString()});

        lines.clear();
        // Saving into a folder that does not exist returns false and reports three lines.
        QVERIFY(!log.SpeichereLogDatei(dir.filePath("nofolder/kivfiles.log")));
        QCOMPARE(lines, (QStringList{"LOG-Datei wird gespeichert.", "Fehler!", "\"kivfiles.log\" kann nicht geschrieben werden!"}));
    }

    void istDateiGeaendert_data()
    {
        // The path is compared without regard to case. The time is compared after trimming blanks
        // and shortening a four-digit year. A path with no entry counts as changed, and so do a
        // time one second off or a time without a date. With two entries for the path, the row
        // expects unchanged when the second one carries the time.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("changed");
        const QString path = "basis\\a.gif";
        QTest::newRow("no entry") << QStringList{"basis\\b.gif\t05.03.24 10:00:00"} << true;
        QTest::newRow("other case, same time") << QStringList{"BASIS\\A.GIF\t05.03.24 10:00:00"} << false;
        QTest::newRow("four-digit year") << QStringList{"basis\\a.gif\t05.03.2024 10:00:00"} << false;
        QTest::newRow("blanks around") << QStringList{"basis\\a.gif\t 05.03.24 10:00:00 "} << false;
        QTest::newRow("other time") << QStringList{"basis\\a.gif\t05.03.24 10:00:01"} << true;
        QTest::newRow("short time") << QStringList{"basis\\a.gif\t10:00"} << true;
        QTest::newRow("second entry matches") << QStringList{"basis\\a.gif\t01.01.20 00:00:00", "basis\\a.gif\t05.03.24 10:00:00"} << false;
    }
    void istDateiGeaendert()
    {
        QFETCH(QStringList, entries);
        Transferlog log;
        log.setEntries(QStringList{QString()} + entries);
        // IstDateiGeaendert returns true when the file counts as changed and must be transferred
        // again.
        QTEST(log.IstDateiGeaendert("basis\\a.gif", "05.03.24 10:00:00"), "changed");
    }

    void schreibeUndLoesche()
    {
        QStringList lines;
        Transferlog log([&](const QString &l) { lines << l; });
        // SchreibeLogEintrag updates every entry whose path matches without regard to case,
        // writing the path as given. That is how "BASIS\A.GIF" becomes "basis\a.gif", and it
        // reports nothing. A path with no entry is appended at the end with one message.
        log.setEntries({QString(), "BASIS\\A.GIF\t01.01.20 00:00:00", "x\t1", "basis\\a.gif\t02.01.20 00:00:00"});
        log.SchreibeLogEintrag("basis\\a.gif", "05.03.24 10:00:00");
        QVERIFY(lines.isEmpty());
        QCOMPARE(log.entries(), (QStringList{QString(), "basis\\a.gif\t05.03.24 10:00:00", "x\t1", "basis\\a.gif\t05.03.24 10:00:00"}));
        log.SchreibeLogEintrag("basis\\neu.gif", "05.03.24 10:00:00");
        QCOMPARE(lines, QStringList{"Neuer LOG-Eintrag angelegt."});
        QCOMPARE(log.entries().last(), QStringLiteral("basis\\neu.gif\t05.03.24 10:00:00"));

        lines.clear();
        // Removes only one of the two matching entries, and the later entry for basis\neu.gif
        // moves up from index 4 to 3. The next lookup must still find it.
        log.LoescheLogEintrag("Basis\\A.gif"); // only the later of the two
        QCOMPARE(lines, QStringList{"LOG-Eintrag gelöscht."});
        QCOMPARE(log.entries(), (QStringList{QString(), "basis\\a.gif\t05.03.24 10:00:00", "x\t1", "basis\\neu.gif\t05.03.24 10:00:00"}));
        QVERIFY(!log.IstDateiGeaendert("basis\\neu.gif", "05.03.24 10:00:00")); // index follows the move
        lines.clear();
        // A path with no entry changes nothing and reports nothing.
        log.LoescheLogEintrag("nicht\\da");
        QVERIFY(lines.isEmpty());
    }

    void timeText()
    {
        // Times use the format dd.MM.yy HH:mm:ss. A fraction of a second is dropped, not rounded,
        // so 23:59:59.900 stays 23:59:59. normalisedTime trims blanks and shortens "2026" to "26".
        QCOMPARE(Transferlog::timeText(QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0))), QStringLiteral("05.03.24 00:00:00"));
        QCOMPARE(Transferlog::timeText(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 900))), QStringLiteral("05.03.24 23:59:59"));
        QCOMPARE(Transferlog::normalisedTime(" 16.12.2026 10:40:00"), QStringLiteral("16.12.26 10:40:00"));
    }

    // The time text of a file on disk must be exactly the text of its modification time,
    // or every file counts as changed (or, worse, unchanged) after an update.
    void timeTextOfFile_data()
    {
        QTest::addColumn<QDateTime>("modified");
        QTest::newRow("summer, fraction of a second") << QDateTime(QDate(2024, 7, 1), QTime(13, 5, 9, 999));
        QTest::newRow("winter, midnight") << QDateTime(QDate(2023, 12, 31), QTime(0, 0, 0));
        QTest::newRow("last century") << QDateTime(QDate(1999, 2, 3), QTime(4, 5, 6));
        QTest::newRow("after 2038") << QDateTime(QDate(2040, 10, 11), QTime(22, 33, 44));
        QTest::newRow("leap day") << QDateTime(QDate(2028, 2, 29), QTime(9, 59, 59, 500));
    }

    void timeTextOfFile()
    {
        QFETCH(QDateTime, modified);
        QTemporaryDir dir;
        // A name with a blank and a non-ASCII letter checks that the path reaches the file system
        // intact.
        const QString path = dir.filePath(QStringLiteral("bild ä.gif"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        // The byte is flushed before setting the time, because writing it later at close would
        // move the modification time again.
        QVERIFY(f.flush());
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
        f.close();
        // The rows with 999 ms and 500 ms fractions must give the same text whether read back
        // through QFileInfo or taken from the value set. That requires cutting the fraction the
        // same way both times.
        QCOMPARE(Transferlog::timeTextOfFile(path), Transferlog::timeText(QFileInfo(path).lastModified()));
        QCOMPARE(Transferlog::timeTextOfFile(path), Transferlog::timeText(modified));
        // A file that does not exist gives an empty time text.
        QVERIFY(Transferlog::timeTextOfFile(dir.filePath(QStringLiteral("fehlt.gif"))).isEmpty());
    }
};

// Nothing here needs widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TransferFilesTest)
#include "tst_transfer_files.moc"
