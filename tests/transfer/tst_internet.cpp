// The Internet layer against a real FTP server and a small HTTP server on loopback.
#include "FtpTestServer.h"

#include "common/Cp1252.h"
#include "transfer/engine/InternetSession.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;

namespace {
std::unique_ptr<FtpConnection> login(InternetSession &s, const FtpTestServer &srv, bool passive = true,
                                     const QString &password = QStringLiteral("secret"))
{
    return FtpConnection::connect(s, QStringLiteral("127.0.0.1"), srv.port(), QStringLiteral("user"),
                                  password, passive);
}

InternetOptions quick()
{
    InternetOptions o;
    o.zugriffsart = Zugriffsart::Direkt;
    o.timeouts.connectSeconds = 5;
    o.timeouts.responseSeconds = 5;
    o.timeouts.lowSpeedSeconds = 5;
    return o;
}

QString writeLocal(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return f.fileName();
}
} // namespace

class InternetTest : public QObject
{
    Q_OBJECT

private slots:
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
        auto c = ::login(s, srv, passive, password);
        QTEST(c != nullptr, "ok");
        if (c) {
            srv.put("f.txt", "1");
            QVERIFY(c->list(QString()).has_value()); // the data connection works in this mode
        }
    }

    void closedPortAndBadPort()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int port = probe.serverPort();
        probe.close();
        InternetSession s(quick());
        QVERIFY(!FtpConnection::connect(s, "127.0.0.1", port, "user", "secret", true));
        QVERIFY(!FtpConnection::connect(s, "127.0.0.1", 70000, "user", "secret", true));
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
        QVERIFY(!c->putFile(writeLocal(local, "b", "x"), "kiv_data/fehlt/b.txt"));

        // Names travel as Windows-1252 bytes, blanks and "#" intact.
        const QString name = QStringLiteral("kiv_data/basis/Ü b#1.txt");
        QVERIFY(c->putFile(writeLocal(local, "c", "umlaut"), name));
        QVERIFY(srv.commands().contains("STOR kiv_data/basis/" + Cp1252::encode(QStringLiteral("Ü b#1.txt"))));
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
        QVERIFY(!c->getFile("kiv_data/nicht.txt", local.filePath("none")));
        QVERIFY(!QFile::exists(local.filePath("none")));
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
        QVERIFY(c->putFile(writeLocal(local, "u", "u"), "kiv_data/basis/up.txt"));
        srv.clearCommands();
        // Relative paths stay relative to the login folder after a transfer elsewhere.
        QVERIFY(c->deleteFile("kiv_data/basis/x.txt"));
        QVERIFY(!srv.exists("kiv_data/basis/x.txt"));
        QVERIFY(!c->removeDirectory("kiv_data/voll"));   // not empty
        QVERIFY(!c->createDirectory("kiv_data/basis"));  // exists
        QVERIFY(c->createDirectory("kiv_data/neu"));
        QVERIFY(c->removeDirectory("kiv_data/neu"));
        QVERIFY(!c->deleteFile("kiv_data/a\r\nDELE kiv_data/voll/y.txt")); // refused before sending
        QVERIFY(srv.exists("kiv_data/voll/y.txt"));
        QCOMPARE(srv.commands(), (QByteArrayList{"DELE kiv_data/basis/x.txt", "RMD kiv_data/voll", "MKD kiv_data/basis",
                                                 "MKD kiv_data/neu", "RMD kiv_data/neu"}));
    }

    void listingMlsdAndList()
    {
        QSet<QPair<QString, bool>> sets[2];
        for (int i = 0; i < 2; ++i) {
            FtpTestServer srv(i == 0 ? QStringList() : QStringList{"--no-mlsd"});
            srv.put("d/with space.gif");
            srv.put("d/.htaccess");
            srv.put("d/Sub1/inner.txt");
            QFile::link(srv.root() + "/d/with space.gif", srv.root() + "/d/link.gif");
            InternetSession s(quick());
            auto c = ::login(s, srv);
            const auto entries = c->list("d/");
            QVERIFY(entries);
            for (const auto &e : *entries)
                sets[i].insert({e.name, e.isFolder});
            QVERIFY(!c->list("fehlt/").has_value());
            if (i == 1)
                QVERIFY(srv.commands().contains("LIST d"));
        }
        QCOMPARE(sets[0], sets[1]);
        QVERIFY(sets[0].contains({"with space.gif", false}));
        QVERIFY(sets[0].contains({"Sub1", true}));
        QVERIFY(sets[0].contains({".htaccess", false}));
        QVERIFY(sets[0].contains({"link.gif", false}));
    }

    void listParser_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::newRow("unix file, time") << QByteArray("-rw-r--r--   1 owner group  1234 Mar  1 09:15 a b.gif") << "a b.gif" << false;
        QTest::newRow("unix folder, year") << QByteArray("drwxr-xr-x   2 owner group  4096 Mar  1  2024 Sub1") << "Sub1" << true;
        QTest::newRow("leading blank kept") << QByteArray("-rw-r--r--   1 o g 1 Mar  1 09:15  lead") << " lead" << false;
        QTest::newRow("symlink") << QByteArray("lrwxrwxrwx   1 o g 7 Mar  1 09:15 l.gif -> a.gif") << "l.gif" << false;
        QTest::newRow("dos folder") << QByteArray("03-01-26  09:15AM       <DIR>          Sub") << "Sub" << true;
        QTest::newRow("dos file") << QByteArray("03-01-26  09:15AM                 1234 my file.txt") << "my file.txt" << false;
    }
    void listParser()
    {
        QFETCH(QByteArray, line);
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
        s.setStatusCallback([&](qint64 uploaded) {
            if (uploaded > 100000 && ++calls == 1)
                c->close(); // the cancel button, pressed while events run inside the upload
            return true;
        });
        QVERIFY(!c->putFile(writeLocal(local, "big", QByteArray(2000000, 'x')), "big.bin"));
        QVERIFY(c->isClosed());
        srv.clearCommands();
        QVERIFY(!c->deleteFile("big.bin"));
        QVERIFY(!c->list(QString()).has_value());
        QTest::qWait(200);
        QVERIFY(srv.commands(true).isEmpty()); // no silent reconnect
    }

    void httpGet()
    {
        QProcess http;
        http.start("/usr/bin/python3", {"-c", R"PY(
import http.server, sys
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == '/big':
            body = b'a' * 70000
        else:
            body = ('OK!|' + self.headers.get('User-Agent', '') + '|' + self.headers.get('Cache-Control', '')).encode()
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *a):
        pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print('PORT', s.server_address[1], flush=True)
s.serve_forever()
)PY"});
        // The line may arrive in more than one piece.
        while (!http.canReadLine() && http.waitForReadyRead(10000)) {
        }
        QVERIFY(http.canReadLine());
        const int port = http.readLine().trimmed().mid(5).toInt();
        InternetOptions o = quick();
        o.agent = QStringLiteral("ZUZORUZ Control");
        InternetSession s(o);
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);
        QCOMPARE(s.getUrl(base + "echo").value_or("-"), QByteArray("OK!|ZUZORUZ Control|no-cache"));
        QCOMPARE(s.getUrl(base + "big").value_or("").size(), 50000);
        http.kill();
        http.waitForFinished();
        QVERIFY(!s.getUrl(base + "echo").has_value());
        s.close();
        QVERIFY(!s.getUrl(base + "echo").has_value());
    }

    void noProxyList()
    {
        QCOMPARE(InternetSession::noProxyList("*.lan;<local> intra.test"),
                 QStringLiteral(".lan,localhost,127.0.0.1,intra.test"));
    }
};

QTEST_GUILESS_MAIN(InternetTest)
#include "tst_internet.moc"
