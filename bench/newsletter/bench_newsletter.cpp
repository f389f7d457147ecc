// Newsletter benchmark:
//  1. sending to 10,000 addresses: one send request per address over the session's reused
//     connection, side by side with Debian's curl fetching the same 10,000 URLs from one
//     config file in one process; goal: at most 1.5 times curl's time;
//  2. an address book of 50,000 addresses read and written; goal: under 1 s each.
// Runs against the loopback HTTP test server (tests/support/httpserver.py, HTTP/1.1).
#include "newsletter/core/Adressbuch.h"
#include "newsletter/core/NewsletterEinstellungen.h"
#include "newsletter/core/Versand.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace vcm;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int addresses = qEnvironmentVariableIntValue("VCM_BENCH_ADDRESSES") > 0 ? qEnvironmentVariableIntValue("VCM_BENCH_ADDRESSES") : 10000;
    QTemporaryDir dir;
    QFile(dir.filePath("rules.json")).open(QIODevice::WriteOnly);

    QProcess server;
    server.start("/usr/bin/python3", {QStringLiteral(VCM_SOURCE_DIR) + "/tests/support/httpserver.py",
                                      dir.filePath("rules.json"), dir.filePath("requests.log"), "--http11"});
    int port = 0;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && port == 0) {
        if (!server.canReadLine()) {
            server.waitForReadyRead(500);
            continue;
        }
        const QByteArray line = server.readLine().trimmed();
        if (line.startsWith("PORT "))
            port = line.mid(5).toInt();
    }
    if (port == 0) {
        std::fprintf(stderr, "the HTTP test server did not start\n");
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);

    // --- sending ---
    QStringList ids;
    for (int i = 1; i <= addresses; ++i)
        ids << QStringLiteral("%1-%2").arg(1000 + i % 9000).arg(i);
    NewsletterEinstellungen settings;
    settings.nlAdresse = base;
    settings.proxyserver = QStringLiteral("off");
    InternetSession session(settings.httpOptionen(true));
    session.setStatusCallback([](qint64) { return true; });
    QElapsedTimer t;
    t.start();
    int ok = 0;
    for (const QString &id : ids) {
        ok += istOk(skriptAnfrage(session, Versand::sendUrl(base, id)));
        // The sending window lets its events run once per address.
        QCoreApplication::processEvents();
    }
    const double ours = t.elapsed() / 1000.0;

    QFile config(dir.filePath("curl.conf"));
    config.open(QIODevice::WriteOnly);
    {
        QTextStream out(&config);
        out << "silent\n";
        for (const QString &id : ids)
            out << "url = \"" << Versand::sendUrl(base, id) << "\"\noutput = \"/dev/null\"\n";
    }
    config.close();
    t.restart();
    QProcess curl;
    curl.start("curl", {"-K", config.fileName()});
    const bool curlRan = curl.waitForFinished(600000) && curl.exitCode() == 0;
    const double theirs = t.elapsed() / 1000.0;
    std::printf("send requests: %d, answered OK!: %d\n", addresses, ok);
    std::printf("  this program: %.2f s\n", ours);
    if (curlRan)
        std::printf("  curl -K:      %.2f s\n  ratio %.2f (goal: at most 1.5)\n", theirs, ours / theirs);
    else
        std::printf("  curl could not run (apt-get install curl)\n");
    server.kill();
    server.waitForFinished();

    // --- address book ---
    Adressenbestand b;
    b.zeile2 = QStringLiteral("Kopf");
    for (int i = 1; i <= 50000; ++i) {
        const QString id = NeueAdressId(b.Adresszaehler);
        b.zeilen << Adressenbestand::zeileAus({id, Zeitstempel(), "Frau", "Erika", "Müller", "Beispiel GmbH",
                                               "Hauptstraße 1", "Deutschland", "12345", "Musterstadt", "0123 456789",
                                               "Kunden,Presse", QStringLiteral("erika%1@example.de").arg(i)});
    }
    const QString path = dir.filePath("adressen.kiv");
    t.restart();
    const bool written = b.schreiben(path);
    const double save = t.elapsed() / 1000.0;
    t.restart();
    const auto read = Adressenbestand::lesen(path);
    const Sendeliste list(*read, Austragungen());
    const double load = t.elapsed() / 1000.0;
    std::printf("address book of 50000 addresses: save %.3f s%s, load and list %.3f s (%lld addresses) (goal: under 1 s each)\n",
                save, written ? "" : " FAILED", load, (long long)list.adressen().size());
    return 0;
}
