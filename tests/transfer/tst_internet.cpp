// The Internet layer against a real FTP server and a small HTTP server on loopback.
#include "FtpTestServer.h"
#include "support/HttpTestServer.h"

#include "common/Cp1252.h"
#include "transfer/engine/InternetSession.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;

// Exercises the FTP connection and the HTTP GET of InternetSession against servers started on
// loopback for each test. Each slot builds its own FtpTestServer or HttpTestServer and opens a
// session with the short time-outs of quick(). It then checks both what the client returns and
// what the server recorded as commands or requests. Data-driven slots pair a _data function, which
// fills named columns, with a test slot that reads them through QFETCH and QTEST. Declaring the
// Answer metatype lets HttpTestServer::Answer travel in such a column.
Q_DECLARE_METATYPE(HttpTestServer::Answer)

namespace {
std::unique_ptr<FtpConnection> login(InternetSession &s, const FtpTestServer &srv, bool passive = true,
                                     const QString &password = QStringLiteral("secret"))
{
    return FtpConnection::connect(s, QStringLiteral("127.0.0.1"), srv.port(), QStringLiteral("user"),
                                  password, passive);
}

// Direct access with 5-second connect, response and low-speed limits, so that a case against a
// closed or silent server ends within seconds.
InternetOptions quick()
{
    InternetOptions o;
    o.zugriffsart = Zugriffsart::Direkt;
    o.timeouts.connectSeconds = 5;
    o.timeouts.responseSeconds = 5;
    o.timeouts.lowSpeedSeconds = 5;
    return o;
}

// Returns the full path of the written file, ready to pass to putFile as the local source.
QString writeLocal(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return f.fileName();
}
} // namespace

// QtTest runs each private slot as one test; a slot named X_data supplies the rows for slot X,
// which then runs once per row.
class InternetTest : public QObject
{
    Q_OBJECT

private slots:
    // Passive and active mode with the right password must both log in; the wrong password must
    // not.
    void login_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("passive");
        QTest::addColumn<bool>("ok");
        QTest::newRow("passive") << "secret" << true << true;
        QTest::newRow("active") << "secret" << false << true;
        QTest::newRow("wrong password") << "falsch" << true << false;
    }
    void login()
    {
        QFETCH(QString, password);
        QFETCH(bool, passive);
        FtpTestServer srv;
        QVERIFY(srv.isRunning());
        InternetSession s(quick());
        // The leading :: selects the free helper, because this slot is itself named login and
        // would otherwise hide it.
        auto c = ::login(s, srv, passive, password);
        QTEST(c != nullptr, "ok");
        if (c) {
            // A file in the login folder gives the listing something to send, so the data
            // connection really carries data.
            srv.put("f.txt", "1");
            QVERIFY(c->list(QString()).has_value()); // the data connection works in this mode
            // The server saw the mode asked for: the client opened the data connection itself
            // (EPSV/PASV) or told the server where to connect (EPRT/PORT).
            bool sawActive = false, sawPassive = false;
            // commands(true) is the fuller record: the mode commands EPSV, PASV, EPRT and PORT do
            // not appear in the plain commands() lists that other tests compare exactly.
            for (const QByteArray &line : srv.commands(true)) {
                const QByteArray verb = line.split(' ').first().toUpper();
                sawActive |= verb == "EPRT" || verb == "PORT";
                sawPassive |= verb == "EPSV" || verb == "PASV";
            }
            // Each mode must use only its own commands: active never sends EPSV or PASV, and
            // passive never sends EPRT or PORT.
            QCOMPARE(sawActive, !passive);
            QCOMPARE(sawPassive, passive);
        }
    }

    // Three connects that must all fail: a freshly freed port on which nothing listens, a port
    // number beyond the 16-bit range, and a host name carrying CR LF plus extra text.
    void closedPortAndBadPort()
    {
        QTcpServer probe;
        // Listening with no port given takes a free one; closing at once frees it again, so the
        // connect below meets a closed port.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int port = probe.serverPort();
        probe.close();
        InternetSession s(quick());
        QVERIFY(!FtpConnection::connect(s, "127.0.0.1", port, "user", "secret", true));
        // 70000 lies above 65535, the highest TCP port.
        QVERIFY(!FtpConnection::connect(s, "127.0.0.1", 70000, "user", "secret", true));
        // The CR LF must make the connect fail, rather than let the text reach the server as part
        // of a command.
        QVERIFY(!FtpConnection::connect(s, "127.0.0.1\r\nX", 21, "user", "secret", true));
    }

    void putGetAndNames()
    {
        FtpTestServer srv({"--bytes"}); // a server that does not announce UTF8
        srv.put("kiv_data/basis/old.txt", "old");
        QTemporaryDir local;
        InternetSession s(quick());
        auto c = ::login(s, srv);
        QVERIFY(c);
        QVERIFY(c->putFile(writeLocal(local, "a", "neu"), "kiv_data/basis/old.txt")); // replaces
        QCOMPARE(srv.read("kiv_data/basis/old.txt"), QByteArray("neu"));
        // The folder kiv_data/fehlt does not exist on the server, so this upload must report
        // failure.
        QVERIFY(!c->putFile(writeLocal(local, "b", "x"), "kiv_data/fehlt/b.txt"));

        // Names travel as Windows-1252 bytes, blanks and "#" intact.
        const QString name = QStringLiteral("kiv_data/basis/Ü b#1.txt");
        QVERIFY(c->putFile(writeLocal(local, "c", "umlaut"), name));
        // The folder part is ASCII, and the file name is compared as the bytes Cp1252::encode
        // yields, so Ü must arrive as a single Windows-1252 byte rather than as UTF-8.
        QVERIFY(srv.commands().contains("STOR kiv_data/basis/" + Cp1252::encode(QStringLiteral("Ü b#1.txt"))));
        // The listing decodes the names back, so finding the original QString below proves the
        // round trip through the server.
        const auto entries = c->list("kiv_data/basis/");
        QVERIFY(entries);
        bool seen = false;
        for (const auto &e : *entries)
            seen |= e.name == QStringLiteral("Ü b#1.txt");
        QVERIFY(seen);

        QVERIFY(c->getFile(name, local.filePath("back")));
        QFile back(local.filePath("back"));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("umlaut"));
        // A failed download of a missing file must leave no local file behind, not even an empty
        // one.
        QVERIFY(!c->getFile("kiv_data/nicht.txt", local.filePath("none")));
        QVERIFY(!QFile::exists(local.filePath("none")));
        // Deleting by the same QString sends the same encoded name, or the server would not find
        // the file.
        QVERIFY(c->deleteFile(name));
    }

    void quoteOperationsAfterUploadIntoSubfolder()
    {
        FtpTestServer srv;
        srv.put("kiv_data/basis/x.txt");
        srv.put("kiv_data/voll/y.txt");
        QTemporaryDir local;
        InternetSession s(quick());
        auto c = ::login(s, srv);
        // The transfer into a subfolder comes first; clearing the record afterwards leaves only
        // the commands of the operations below for the final comparison.
        QVERIFY(c->putFile(writeLocal(local, "u", "u"), "kiv_data/basis/up.txt"));
        srv.clearCommands();
        // Relative paths stay relative to the login folder after a transfer elsewhere.
        QVERIFY(c->deleteFile("kiv_data/basis/x.txt"));
        QVERIFY(!srv.exists("kiv_data/basis/x.txt"));
        // Refused operations still go out as commands; the expected list at the end contains this
        // RMD and the following MKD.
        QVERIFY(!c->removeDirectory("kiv_data/voll"));   // not empty
        QVERIFY(!c->createDirectory("kiv_data/basis"));  // exists
        QVERIFY(c->createDirectory("kiv_data/neu"));
        QVERIFY(c->removeDirectory("kiv_data/neu"));
        // The CR LF in the name must stop deleteFile before any command is sent, so no DELE for
        // y.txt appears and the file remains.
        QVERIFY(!c->deleteFile("kiv_data/a\r\nDELE kiv_data/voll/y.txt")); // refused before sending
        QVERIFY(srv.exists("kiv_data/voll/y.txt"));
        // Each path appears exactly as it was passed, relative to the login folder, in call order.
        QCOMPARE(srv.commands(), (QByteArrayList{"DELE kiv_data/basis/x.txt", "RMD kiv_data/voll", "MKD kiv_data/basis",
                                                 "MKD kiv_data/neu", "RMD kiv_data/neu"}));
    }

    // The same folder listed by MLSD, by LIST after a refused MLSD, and by LIST alone where
    // FEAT offers no MLST (then MLSD is never asked for).
    void listingMlsdAndList()
    {
        // One row each for a full server, a server that refuses MLSD, and a server whose FEAT
        // lacks MLST.
        const QList<QStringList> servers{{}, {"--no-mlsd"}, {"--no-mlst"}};
        // Sets of (name, isFolder) pairs ignore order, so listings that arrive in different orders
        // still compare equal.
        QSet<QPair<QString, bool>> sets[3];
        for (int i = 0; i < 3; ++i) {
            FtpTestServer srv(servers[i]);
            srv.put("d/with space.gif");
            srv.put("d/.htaccess");
            srv.put("d/Sub1/inner.txt");
            // A symbolic link to a file, which all three ways of listing must report as a plain
            // file named link.gif.
            QFile::link(srv.root() + "/d/with space.gif", srv.root() + "/d/link.gif");
            InternetSession s(quick());
            auto c = ::login(s, srv);
            // The trailing slash does not reach the server: the recorded commands read "MLSD d".
            const auto entries = c->list("d/");
            QVERIFY(entries);
            for (const auto &e : *entries)
                sets[i].insert({e.name, e.isFolder});
            // A missing folder yields no value at all, as opposed to an empty list, so a caller
            // can tell a failure from an empty folder.
            QVERIFY(!c->list("fehlt/").has_value());
            QByteArrayList sent;
            for (const QByteArray &cmd : srv.commands())
                if (cmd.startsWith("MLSD") || cmd.startsWith("LIST"))
                    sent << cmd;
            // With MLSD refused, the fallback to LIST happens for each listing again, so every
            // folder shows both commands.
            const QByteArrayList expected[3] = {{"MLSD d", "MLSD fehlt"},
                                                {"MLSD d", "LIST d", "MLSD fehlt", "LIST fehlt"},
                                                {"LIST d", "LIST fehlt"}};
            QCOMPARE(sent, expected[i]);
        }
        // All three ways must agree, including dot names and links.
        QCOMPARE(sets[0], sets[1]);
        QCOMPARE(sets[0], sets[2]);
        QVERIFY(sets[0].contains({"with space.gif", false}));
        QVERIFY(sets[0].contains({"Sub1", true}));
        QVERIFY(sets[0].contains({".htaccess", false}));
        QVERIFY(sets[0].contains({"link.gif", false}));
    }

    // Unix and DOS style LIST lines: names with blanks, a blank kept at the start of a name, a
    // link target after " -> " dropped, and <DIR> marking a folder.
    void listParser_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::newRow("unix file, time") << QByteArray("-rw-r--r--   1 owner group  1234 Mar  1 09:15 a b.gif") << "a b.gif" << false;
        QTest::newRow("unix folder, year") << QByteArray("drwxr-xr-x   2 owner group  4096 Mar  1  2024 Sub1") << "Sub1" << true;
        // Two blanks follow 09:15; the first separates the columns and the second belongs to the
        // name, which gives " lead".
        QTest::newRow("leading blank kept") << QByteArray("-rw-r--r--   1 o g 1 Mar  1 09:15  lead") << " lead" << false;
        QTest::newRow("symlink") << QByteArray("lrwxrwxrwx   1 o g 7 Mar  1 09:15 l.gif -> a.gif") << "l.gif" << false;
        QTest::newRow("dos folder") << QByteArray("03-01-26  09:15AM       <DIR>          Sub") << "Sub" << true;
        QTest::newRow("dos file") << QByteArray("03-01-26  09:15AM                 1234 my file.txt") << "my file.txt" << false;
    }
    void listParser()
    {
        QFETCH(QByteArray, line);
        // The "total 3" line, as Unix listings start, must be skipped, so exactly one entry
        // remains.
        const auto entries = FtpConnection::parseList("total 3\r\n" + line + "\r\n");
        QCOMPARE(entries.size(), 1);
        QTEST(entries[0].name, "name");
        QTEST(entries[0].isFolder, "folder");
    }

    void cancelDuringUploadStaysClosed()
    {
        FtpTestServer srv({"--read-limit", "200000"});
        QTemporaryDir local;
        InternetSession s(quick());
        auto c = ::login(s, srv);
        int calls = 0;
        // The callback receives the number of bytes uploaded so far; the counter makes sure close
        // is called only once, at the first report past 100000.
        s.setStatusCallback([&](qint64 uploaded) {
            if (uploaded > 100000 && ++calls == 1)
                c->close(); // the cancel button, pressed while events run inside the upload
            return true;
        });
        // Two million bytes keep the upload running when the 100000-byte threshold passes.
        QVERIFY(!c->putFile(writeLocal(local, "big", QByteArray(2000000, 'x')), "big.bin"));
        QVERIFY(c->isClosed());
        srv.clearCommands();
        // After close, every operation must fail at once instead of opening a new connection.
        QVERIFY(!c->deleteFile("big.bin"));
        QVERIFY(!c->list(QString()).has_value());
        // The 200 ms pause gives a late reconnect time to reach the server before the record is
        // checked.
        QTest::qWait(200);
        QVERIFY(srv.commands(true).isEmpty()); // no silent reconnect
    }

    // What the site's scripts see of a request, and what the caller gets of each kind of answer.
    void httpGet_data()
    {
        QTest::addColumn<HttpTestServer::Answer>("answer");
        QTest::addColumn<long>("lowSpeedSeconds");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("OK!") << HttpTestServer::Answer::ok() << 5L << true << QByteArray("OK!");
        QTest::newRow("other text") << HttpTestServer::Answer::text("Fehler: keine Datei") << 5L << true
                                    << QByteArray("Fehler: keine Datei");
        // A slow answer must still arrive whole within the 5-second low-speed limit.
        QTest::newRow("slow, within the time-out") << HttpTestServer::Answer::slow(600) << 5L << true
                                                   << QByteArray("OK!");
        // A 70000-byte body is cut to its first 50000 bytes and still counts as an answer.
        QTest::newRow("longer than the limit is cut") << HttpTestServer::Answer::text(QByteArray(70000, 'a')) << 5L
                                                      << true << QByteArray(50000, 'a');
        // A 1-second low-speed limit ends this row quickly; a server that connects but never
        // answers gives no value.
        QTest::newRow("dead: connected, never answers") << HttpTestServer::Answer::dead() << 1L << false << QByteArray();
    }
    void httpGet()
    {
        QFETCH(HttpTestServer::Answer, answer);
        QFETCH(long, lowSpeedSeconds);
        QFETCH(bool, answered);
        HttpTestServer http;
        QVERIFY(http.isRunning());
        http.setAnswer("/kiv_write/abfrage.php", answer);
        InternetOptions o = quick();
        o.agent = QStringLiteral("ZUZORUZ Control");
        o.timeouts.lowSpeedSeconds = lowSpeedSeconds;
        InternetSession s(o);
        // The query carries percent-escapes that must reach the server unchanged, as checked
        // against requests[0].query() below.
        const auto got = s.getUrl(http.url("/kiv_write/abfrage.php?id=7&x=%C3%BC"));
        QCOMPARE(got.has_value(), answered);
        if (answered)
            QTEST(*got, "body");
        const auto requests = http.requests();
        // Exactly one request in every row: not even the dead server is asked twice.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].path(), QByteArray("/kiv_write/abfrage.php"));
        QCOMPARE(requests[0].query(), QByteArray("id=7&x=%C3%BC"));
        QCOMPARE(requests[0].header("User-Agent"), QByteArray("ZUZORUZ Control"));
        // Both no-cache headers are sent, so no proxy or cache in between can answer with an older
        // copy.
        QCOMPARE(requests[0].header("Cache-Control"), QByteArray("no-cache"));
        QCOMPARE(requests[0].header("Pragma"), QByteArray("no-cache"));
    }

    // A server that is gone and a closed session give no answer and send nothing.
    void httpGetWithoutServer()
    {
        HttpTestServer http;
        QVERIFY(http.isRunning());
        InternetSession s(quick());
        const QString url = http.url("/echo");
        // value_or("-") puts "-" into a failure message instead of an empty text.
        QCOMPARE(s.getUrl(url).value_or("-"), QByteArray("OK!"));
        s.close();
        // A closed session must fail without sending; the request count staying at 1 proves this.
        QVERIFY(!s.getUrl(url).has_value());
        QCOMPARE(http.requests().size(), 1);
        // A fresh session against a stopped server must fail as well.
        http.stop();
        InternetSession fresh(quick());
        QVERIFY(!fresh.getUrl(url).has_value());
    }

    void noProxyList()
    {
        QCOMPARE(InternetSession::noProxyList("*.lan;<local> intra.test"),
                 QStringLiteral(".lan,localhost,127.0.0.1,intra.test"));
    }
};

// QTEST_GUILESS_MAIN builds a main without a GUI application; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(InternetTest)
#include "tst_internet.moc"
