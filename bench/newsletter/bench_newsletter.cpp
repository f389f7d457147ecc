// Newsletter benchmark:
//  1. sending through the sending window, the way a user sends: the window opened on an
//     address book of 1,000, 2,000 and 10,000 addresses, "Alle auswählen", "Senden" (the
//     attachments published, the address book and the text uploaded by FTP, one send
//     request per address), side by side with Debian's curl fetching the same URLs from
//     one config file in one process; goals: at most 1.5 times curl's time at 10,000, the
//     cost per address flat from 1,000 to 10,000 (growth at most 1.2, also against curl's
//     own growth), the longest stretch without event processing at most 100 ms and the
//     status and list updates coalesced to about 20 a second. Every time is the median of
//     3 runs, window and curl taken in turns. The loopback server does most of the work on
//     both sides, so the window's own CPU time per address is printed beside it: on a busy
//     machine it shows the window's growth where the wall-clock times are noisy;
//  2. the send requests alone, without the window (the core loop), beside curl;
//  3. an address book of 50,000 addresses read and written; goal: under 1 s each.
// Runs against the loopback HTTP test server (tests/support/httpserver.py, HTTP/1.1) and
// the loopback FTP test server (tests/transfer/ftpserver.py). Offscreen by itself.
//
// Run: build/bench/newsletter/bench_newsletter [--sizes 1000,2000,10000] [--no-core]
#include "../RunTimes.h"
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "newsletter/NewsletterWindows.h"
#include "newsletter/core/Adressbuch.h"
#include "newsletter/core/NewsletterEinstellungen.h"
#include "newsletter/core/Versand.h"
#include "newsletter/ui/Form_Newsletter_Senden.h"
#include "transfer/TransferWindows.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferEngine.h"
#include "transfer/engine/TransferSettings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace vcm;
using namespace vcm::bench;

namespace {

// Starts one of the test servers and waits for its "PORT <n>" line; 0 when it did not come up.
int startServer(QProcess &server, const QString &script, const QStringList &arguments)
{
    server.start("/usr/bin/python3", QStringList{QStringLiteral(VCM_SOURCE_DIR) + script} + arguments);
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (!server.canReadLine()) {
            server.waitForReadyRead(500);
            continue;
        }
        const QByteArray line = server.readLine().trimmed();
        if (line.startsWith("PORT "))
            return line.mid(5).toInt();
    }
    return 0;
}

QString id(int i)
{
    return QStringLiteral("%1-%2").arg(1000 + i % 9000).arg(i);
}

// curl fetching `count` send URLs from one config file in one process; seconds, or -1.
double curlSeconds(const QString &base, int count, const QString &configPath)
{
    QFile config(configPath);
    config.open(QIODevice::WriteOnly);
    {
        QTextStream out(&config);
        out << "silent\n";
        for (int i = 1; i <= count; ++i)
            out << "url = \"" << Versand::sendUrl(base, id(i)) << "\"\noutput = \"/dev/null\"\n";
    }
    config.close();
    QElapsedTimer t;
    t.start();
    QProcess curl;
    curl.start("curl", {"-K", configPath});
    const bool ran = curl.waitForFinished(600000) && curl.exitCode() == 0;
    return ran ? t.nsecsElapsed() / 1e9 : -1;
}

// A project folder with `count` addresses without group, an empty attachments folder that
// the server holds already, and the FTP and script settings of the two loopback servers.
void makeProject(const QString &root, int count, int ftpPort, const QString &scriptBase)
{
    QDir().mkpath(root + "/newsletter/adressen");
    QDir().mkpath(root + "/newsletter/anhang");
    TransferSettings s;
    s.port = QString::number(ftpPort);
    s.servername = "127.0.0.1";
    s.benutzername = "user";
    s.passwort = "secret";
    s.passiv = true;
    TransferSettingsFile::save(root, s);
    Adressenbestand b;
    b.zeile2 = QStringLiteral("Kopf");
    for (int i = 1; i <= count; ++i)
        b.zeilen << Adressenbestand::zeileAus({id(i), "01.02.2024 10:00:00", "Frau", QStringLiteral("Erika%1").arg(i),
                                               "Müller", "Beispiel GmbH", "", "", "", "", "", "",
                                               QStringLiteral("erika%1@example.de").arg(i)});
    b.schreiben(ProjectFolder(root));
    DataFile::writeLines(root + "/newsletter/adressen/idout.kiv", {});
    DataFile::writeLines(root + "/newsletter/Info.txt", {"info@site.de", "Betreff", "", "Text"});
    DataFile::writeLines(root + "/zuzoruz.kiv", {"NL-Adresse=" + scriptBase, "Proxyserver=off"});
    DataFile::writeLines(root + "/kivfiles.log", {});
}

struct WindowRun
{
    double seconds = 0;
    double cpu = 0;           // CPU seconds of this process during the click
    double longestGapMs = 0;
    int unchecked = 0;        // addresses left unchecked at the end (sent)
    int statusChanges = 0;    // texts the status box showed
    int currentChanges = 0;   // entries that became the list's current entry
    int checkChanges = 0;     // check boxes the list changed (each one a repaint request)
    QString status;
    QString message;
};

// Opens the sending window on the project, checks every address and clicks "Senden".
WindowRun sendThroughWindow(const QString &root)
{
    ProjectFolder::setCurrent(ProjectFolder(root));
    WindowRun run;
    MessageService::setHandler([&run](const MessageService::Message &m) {
        run.message = m.text;
        return MessageService::Answer::Ok;
    });
    Form_Newsletter_Senden w;
    w.setNewsletter("Info.txt", "");
    w.show();
    QApplication::processEvents();
    auto *list = w.findChild<QListWidget *>("LB_Adressen");
    auto *status = w.findChild<QLineEdit *>("TB_Status");
    w.findChild<QPushButton *>("Cbt_Alle_aus")->click();
    QApplication::processEvents();
    QObject::connect(status, &QLineEdit::textChanged, [&run] { ++run.statusChanges; });
    QObject::connect(list, &QListWidget::currentItemChanged, [&run] { ++run.currentChanges; });
    QObject::connect(list, &QListWidget::itemChanged, [&run] { ++run.checkChanges; });

    // The longest stretch without event processing: a zero timer fires on every pass of
    // the event loop.
    QElapsedTimer gap;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (gap.isValid())
            run.longestGapMs = std::max(run.longestGapMs, gap.nsecsElapsed() / 1e6);
        gap.start();
    });
    probe.start();
    gap.start();
    QElapsedTimer t;
    const double cpu = cpuSeconds();
    t.start();
    w.findChild<QPushButton *>("Cbt_Senden")->click();
    run.seconds = t.nsecsElapsed() / 1e9;
    run.cpu = cpuSeconds() - cpu;
    probe.stop();
    for (int i = 0; i < list->count(); ++i)
        run.unchecked += list->item(i)->checkState() == Qt::Unchecked;
    run.status = status->text();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes{1000, 2000, 10000};
    const qsizetype sizesAt = app.arguments().indexOf(QStringLiteral("--sizes"));
    if (sizesAt > 0) {
        sizes.clear();
        for (const QString &s : app.arguments().value(sizesAt + 1).split(QLatin1Char(',')))
            if (s.toInt() > 0)
                sizes << s.toInt();
    }
    const bool core = !app.arguments().contains(QStringLiteral("--no-core"));

    QTemporaryDir dir, keys;
    PasswordProtection::setKeyFolder(keys.path());
    QFile(dir.filePath("rules.json")).open(QIODevice::WriteOnly);
    QProcess http;
    const int port = startServer(http, "/tests/support/httpserver.py",
                                 {dir.filePath("rules.json"), dir.filePath("requests.log"), "--http11"});
    QProcess ftp;
    const QString ftpRoot = dir.filePath("ftproot");
    QDir().mkpath(ftpRoot + "/kiv_data/daten");
    QDir().mkpath(ftpRoot + "/kiv_data/anhang");
    const int ftpPort = startServer(ftp, "/tests/transfer/ftpserver.py", {ftpRoot, dir.filePath("ftp.log")});
    if (port == 0 || ftpPort == 0) {
        std::fprintf(stderr, "the HTTP or FTP test server did not start\n");
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);

    // --- sending through the window ---
    registerTransferWindows();
    registerNewsletterWindows();
    TransferEngine::instance().internetOptions.zugriffsart = Zugriffsart::Direkt;
    std::printf("sending through the window: \"Alle auswählen\", \"Senden\"; curl -K with the same send requests\n");
    constexpr int kRuns = 3;
    struct Row
    {
        int count;
        double window, cpu, curl;
    };
    QList<Row> rows;
    double longest = 0;
    for (const int count : sizes) {
        const QString root = dir.filePath(QStringLiteral("projekt%1").arg(count));
        makeProject(root, count, ftpPort, base);
        QList<double> window, cpu, curl;
        WindowRun last;
        for (int run = 0; run < kRuns; ++run) {
            // Taking the two sides in turns keeps a slow moment of the machine from falling
            // on one side only.
            if (run % 2 == 1)
                curl << curlSeconds(base, count, dir.filePath("curl.conf"));
            last = sendThroughWindow(root);
            window << last.seconds;
            cpu << last.cpu;
            longest = std::max(longest, last.longestGapMs);
            if (run % 2 == 0)
                curl << curlSeconds(base, count, dir.filePath("curl.conf"));
        }
        const Row r{count, median(window), median(cpu), median(curl)};
        rows.append(r);
        std::printf("%6d addresses: window %s, curl -K %s\n", count, qPrintable(timeText(window, 2)),
                    qPrintable(timeText(curl, 2)));
        std::printf("        ratio %.2f; per address: window %.3f ms, curl %.3f ms, window's own CPU %.3f ms\n",
                    r.window / r.curl, r.window * 1e3 / count, r.curl * 1e3 / count, r.cpu * 1e3 / count);
        std::printf("        last run: sent (unchecked) %d of %d, status \"%s\", message \"%s\"\n", last.unchecked,
                    count, qPrintable(last.status), qPrintable(last.message));
        std::printf("        last run, changes a second: status box %.1f, current entry %.1f (check boxes %.1f, "
                    "in those batches); longest time without event processing %.1f ms\n",
                    last.statusChanges / last.seconds, last.currentChanges / last.seconds,
                    last.checkChanges / last.seconds, last.longestGapMs);
    }
    if (!rows.isEmpty()) {
        const Row &last = rows.last();
        const double ratio = last.window / last.curl;
        std::printf("window / curl -K at %d: %.2f (goal <= 1.5) %s\n", last.count, ratio, verdict(ratio <= 1.5));
        std::printf("longest time without event processing: %.1f ms (goal <= 100) %s\n", longest,
                    verdict(longest <= 100));
    }
    if (rows.size() > 1) {
        const Row &first = rows.first(), &last = rows.last();
        const double growth = (last.window / last.count) / (first.window / first.count);
        const double curlGrowth = (last.curl / last.count) / (first.curl / first.count);
        const double cpuGrowth = (last.cpu / last.count) / (first.cpu / first.count);
        std::printf("cost per address, %d / %d: window %.2f (goal <= 1.2) %s; curl %.2f; window against curl %.2f; "
                    "window's own CPU %.2f\n",
                    last.count, first.count, growth, verdict(growth <= 1.2), curlGrowth, growth / curlGrowth,
                    cpuGrowth);
    }

    // --- the send requests alone ---
    if (core) {
        const int addresses = 10000;
        NewsletterEinstellungen settings;
        settings.nlAdresse = base;
        settings.proxyserver = QStringLiteral("off");
        InternetSession session(settings.httpOptionen(true));
        session.setStatusCallback([](qint64) { return true; });
        QElapsedTimer t;
        t.start();
        int ok = 0;
        for (int i = 1; i <= addresses; ++i) {
            ok += istOk(skriptAnfrage(session, Versand::sendUrl(base, id(i))));
            QCoreApplication::processEvents();
        }
        const double ours = t.elapsed() / 1000.0;
        const double theirs = curlSeconds(base, addresses, dir.filePath("curl.conf"));
        std::printf("send requests alone: %d, answered OK!: %d\n", addresses, ok);
        std::printf("  this program: %.2f s\n", ours);
        if (theirs > 0)
            std::printf("  curl -K:      %.2f s\n  ratio %.2f (goal: at most 1.5)\n", theirs, ours / theirs);
        else
            std::printf("  curl could not run (scripts/install-deps.sh bench)\n");
    }
    http.kill();
    http.waitForFinished();
    ftp.kill();
    ftp.waitForFinished();

    // --- address book ---
    Adressenbestand b;
    b.zeile2 = QStringLiteral("Kopf");
    for (int i = 1; i <= 50000; ++i) {
        const QString id = *NeueAdressId(b.Adresszaehler);
        b.zeilen << Adressenbestand::zeileAus({id, Zeitstempel(), "Frau", "Erika", "Müller", "Beispiel GmbH",
                                               "Hauptstraße 1", "Deutschland", "12345", "Musterstadt", "0123 456789",
                                               "Kunden,Presse", QStringLiteral("erika%1@example.de").arg(i)});
    }
    const ProjectFolder buchOrdner(dir.path());
    QDir().mkpath(dir.filePath("newsletter/adressen"));
    QElapsedTimer t;
    t.start();
    const bool written = b.schreiben(buchOrdner);
    const double save = t.elapsed() / 1000.0;
    t.restart();
    const auto read = Adressenbestand::lesen(buchOrdner);
    const Sendeliste list(read.bestand.value_or(Adressenbestand()), Austragungen(read.austragungen.value_or(QStringList())));
    const double load = t.elapsed() / 1000.0;
    std::printf("address book of 50000 addresses: save %.3f s%s, load and list %.3f s (%lld addresses) (goal: under 1 s each)\n",
                save, written ? "" : " FAILED", load, (long long)list.adressen().size());
    return 0;
}
