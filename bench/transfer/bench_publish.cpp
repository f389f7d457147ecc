// Publishing speed: the engine alone, the same run through the real publish window
// (offscreen, publishAreas, as the newsletter sending and a user's click run it) and lftp,
// side by side on one loopback FTP server and one tree of 2,000 files (2-4 KB) in 40 folders.
// Every time is the median of 3 runs in this one program run.
//   window / engine                                   goal <= 1.1
//   first publish: window / lftp "mirror -R --no-perms" goal <= 0.8
//   unchanged:     window / lftp (same command again)   goal <= 0.6
//   cost per file through the window, 20,000 files against 2,000   goal <= 1.2
// It also reports the longest stretch in which the window let no events through (the
// cancel button answers within it; goal <= 100 ms) and what each side sent to the server.
// Installs lftp and vsftpd when missing through scripts/install-deps.sh bench.
//
// With 20,000 files lftp runs too: its own growth from 2,000 to 20,000 files is what the
// server and the machine add, and the window's growth is printed against it.
// --trace: only the engine, on 2,000, 20,000 and again 2,000 files, with the time and CPU
// (ours and the server's) of every 1,000 uploads and the sockets in TIME_WAIT, to see
// whether the cost per file grows while a run goes on.
//
// --unchanged N: only the unchanged republish, N runs each of engine, window and lftp taken
// in turns, with every time: a run of a tenth of a second needs more than three samples to
// tell a change in the window from a noisy moment of the machine.
//
// --vsftpd: the server is vsftpd (Debian's package, installed by the same script) instead of the
// Python server, started on a free loopback port with its own configuration in a temporary
// folder (anonymous login with write rights) and stopped by its PID: lftp's per-file time
// commands cost less there, as on the servers the sites run on.
//
// Run: build/bench/transfer/bench_transfer [--vsftpd] [--no-large] [--trace] [--unchanged N]
// (offscreen by itself)
#include "../RunTimes.h"
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferEngine.h"
#include "transfer/ui/Form_Aktualisieren.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <unistd.h>

using namespace vcm;
using namespace vcm::bench;

namespace {
constexpr int kFilesPerFolder = 50;
constexpr int kRuns = 3;

struct Server
{
    QProcess process;
    QString root;
    QString log;
    int port = 0;
    bool vsftpd = false;
    QString user = QStringLiteral("user");
    QString password = QStringLiteral("secret");
    QString name() const { return vsftpd ? QStringLiteral("vsftpd") : QStringLiteral("pyftpdlib"); }
};

// The project's install script brings the tools compared against; vsftpd's system service is
// never started or enabled by it (this benchmark starts its own server on a loopback port).
void installBenchTools()
{
    QProcess::execute(QStringLiteral(VCM_SOURCE_DIR "/scripts/install-deps.sh"), {QStringLiteral("bench")});
}

bool ensureLftp()
{
    if (!QStandardPaths::findExecutable("lftp").isEmpty())
        return true;
    std::printf("lftp missing: scripts/install-deps.sh bench\n");
    installBenchTools();
    return !QStandardPaths::findExecutable("lftp").isEmpty();
}

void makeTree(const QString &base, int folders)
{
    for (int d = 0; d < folders; ++d) {
        const QString folder = d == 0 ? base : base + QStringLiteral("/ordner%1").arg(d, 3, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int f = 0; f < kFilesPerFolder; ++f) {
            QFile file(folder + QStringLiteral("/datei%1.gif").arg(f, 3, 10, QLatin1Char('0')));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(2048 + f * 41, char('a' + f % 26)));
        }
    }
}

// Server folders are written by vsftpd's anonymous user too: open to everybody.
void resetFolder(const QString &path)
{
    std::error_code ec;
    std::filesystem::remove_all(path.toStdString(), ec);
    QDir().mkpath(path);
    for (const QString &folder : {path, QFileInfo(path).path()})
        std::filesystem::permissions(folder.toStdString(), std::filesystem::perms::all, ec);
}

// What the server received since the last call, as "2000 STOR, 39 MKD, …" (the log is emptied).
QString takeCommands(const Server &server)
{
    QFile f(server.log);
    QMap<QByteArray, int> counts;
    if (f.open(QIODevice::ReadOnly)) {
        for (QByteArray line : f.readAll().split('\n')) {
            // vsftpd: '... FTP command: Client "127.0.0.1", "STOR a.gif"'
            const qsizetype at = line.indexOf("FTP command: Client \"");
            if (server.vsftpd) {
                if (at < 0)
                    continue;
                line = line.mid(line.indexOf("\", \"", at) + 4);
                line.chop(1); // its closing quote
            }
            if (!line.isEmpty())
                ++counts[line.split(' ').first().toUpper()];
        }
        f.close();
    }
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QList<QPair<int, QByteArray>> sorted;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QStringList parts;
    for (const auto &p : sorted)
        parts << QStringLiteral("%1 %2").arg(p.first).arg(QString::fromLatin1(p.second));
    return parts.join(QStringLiteral(", "));
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// Run by run: "0.62 0.66 0.60".
QString ratiosText(const QList<double> &a, const QList<double> &b)
{
    QStringList out;
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        out << QString::number(a[i] / b[i], 'f', 2);
    return out.join(QLatin1Char(' '));
}

QString lftpScript(const QString &local, const QString &target)
{
    return QStringLiteral("set ftp:ssl-allow no; set ftp:passive-mode on; set net:max-retries 1; "
                          "mirror -R --no-perms %1 %2; quit")
        .arg(local, target);
}

void lftp(const Server &server, const QString &local, const QString &target)
{
    QProcess p;
    p.start("lftp", {"-u", server.user + QLatin1Char(',') + server.password, "-p", QString::number(server.port), "-e", lftpScript(local, target),
                     "127.0.0.1"});
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::printf("lftp failed: %s\n", p.readAllStandardError().constData());
}

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

bool startPyftpdlib(Server &server)
{
    server.process.start("/usr/bin/python3", {QStringLiteral(VCM_SOURCE_DIR "/tests/transfer/ftpserver.py"),
                                              server.root, server.log});
    while (server.port == 0 && server.process.waitForReadyRead(10000)) {
        while (server.process.canReadLine()) {
            const QByteArray line = server.process.readLine().trimmed();
            if (line.startsWith("PORT "))
                server.port = line.mid(5).toInt();
        }
    }
    return server.port != 0;
}

// vsftpd in the foreground on a free loopback port, anonymous with write rights, chrooted to
// the server folder, every command logged; stopped by its PID at the end like pyftpdlib.
bool startVsftpd(Server &server, const QString &work)
{
    const QString program = QStringLiteral("/usr/sbin/vsftpd");
    if (!QFileInfo::exists(program)) {
        std::printf("vsftpd missing: scripts/install-deps.sh bench\n");
        installBenchTools();
    }
    QDir().mkpath(QStringLiteral("/var/run/vsftpd/empty"));
    std::error_code ec;
    std::filesystem::permissions(work.toStdString(), std::filesystem::perms::owner_all
                                 | std::filesystem::perms::group_read | std::filesystem::perms::group_exec
                                 | std::filesystem::perms::others_read | std::filesystem::perms::others_exec, ec);
    // vsftpd refuses an anonymous root it may write to: the root stays closed, the folders
    // below it are open (resetFolder).
    server.user = QStringLiteral("anonymous");
    server.password = QStringLiteral("bench@localhost");
    for (int attempt = 0; attempt < 5 && !server.port; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        const int port = probe.serverPort();
        probe.close();
        const QString conf = work + QStringLiteral("/vsftpd.conf");
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(QStringLiteral(
                    "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=%1\nbackground=NO\n"
                    "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\nanon_root=%2\n"
                    "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                    "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
                    "allow_writeable_chroot=YES\nseccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
                    "pasv_enable=YES\nmax_clients=0\nmax_per_ip=0\nuse_localtime=NO\n"
                    "xferlog_enable=YES\nxferlog_std_format=NO\nlog_ftp_protocol=YES\nvsftpd_log_file=%3\n")
                    .arg(port)
                    .arg(server.root, server.log)
                    .toUtf8());
        f.close();
        server.process.start(program, {conf});
        server.process.waitForStarted();
        // Ready once a login on the port is answered.
        for (int i = 0; i < 100 && server.process.state() == QProcess::Running; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (s.waitForConnected(100) && s.waitForReadyRead(1000) && s.readLine().startsWith("220")) {
                server.port = port;
                break;
            }
            QThread::msleep(20);
        }
        if (!server.port) {
            server.process.kill();
            server.process.waitForFinished();
        }
    }
    return server.port != 0;
}

// One project folder with its tree in basis\, mirrored to kiv_data/basis/.
struct Project
{
    QString root;
    int files = 0;
};

Project makeProject(const QString &root, int folders, const Server &server)
{
    makeTree(root + "/basis", folders);
    TransferSettings s;
    s.port = QString::number(server.port);
    s.servername = "127.0.0.1";
    s.benutzername = server.user;
    s.passwort = server.password;
    s.passiv = true;
    TransferSettingsFile::save(root, s);
    DataFile::writeLines(root + "/zevedo.ini", {"[SEITENMANAGER]", "basis\\>kiv_data/basis/"});
    return {root, folders * kFilesPerFolder};
}

// The server as before a first publish: an empty target folder, no transfer log.
void freshServer(const Server &server, const Project &project)
{
    resetFolder(server.root + "/kiv_data/basis");
    QFile::remove(project.root + "/kivfiles.log");
    takeCommands(server);
}

void checkFinished(const TransferEngine &engine, const char *what)
{
    if (engine.Aktualisierungsstatus != TransferEngine::Beendet)
        std::printf("  !! %s did not end \"Aktualisierung erfolgreich!\"\n", what);
}

// The engine as a caller without a window drives it: lines counted, events let through.
double engineRun(TransferEngine &engine, const Project &project)
{
    engine.setProjectFolder(project.root);
    engine.onStatusText = [](const QString &) {};
    engine.onProgressMaximum = nullptr;
    engine.onProgressValue = nullptr;
    engine.pumpEvents = TransferEngine::eventPump();
    const double s = seconds([&] { engine.publish({QStringLiteral("[SEITENMANAGER]")}, false); });
    checkFinished(engine, "engine run");
    return s;
}

double windowRun(Form_Aktualisieren &window, const Project &project)
{
    ProjectFolder::setCurrent(ProjectFolder(project.root));
    const double s = seconds([&] { window.publishAreas({1}); });
    checkFinished(window.engine(), "window run");
    return s;
}

// Loopback TCP sockets waiting out their close (state 06 in /proc/net/tcp).
int timeWaitSockets()
{
    int n = 0;
    for (const char *name : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> cols = line.simplified().split(' ');
            if (cols.size() > 3 && cols[3] == "06")
                ++n;
        }
    }
    return n;
}

// One engine run with the time of every block of `block` uploads, to see whether the cost
// per file grows while a run goes on, beside the sockets left waiting.
void traceRun(TransferEngine &engine, const Project &project, int block, qint64 serverPid)
{
    engine.setProjectFolder(project.root);
    QElapsedTimer t;
    int sent = 0;
    QStringList blocks;
    qint64 last = 0;
    double ownCpu = cpuSeconds(0), serverCpu = cpuSeconds(serverPid);
    double ownSys = cpuSeconds(0, true), serverSys = cpuSeconds(serverPid, true);
    engine.onStatusText = [&](const QString &line) {
        if (line.startsWith(QLatin1String("Erfolgreich!")) && ++sent % block == 0) {
            const qint64 now = t.nsecsElapsed();
            const double own = cpuSeconds(0), srv = cpuSeconds(serverPid);
            const double oSys = cpuSeconds(0, true), sSys = cpuSeconds(serverPid, true);
            blocks << QStringLiteral("%1 ms/file (cpu ours %2 of it system %3, server %4 of it system %5; tw %6)")
                          .arg((now - last) / 1e6 / block, 0, 'f', 3)
                          .arg((own - ownCpu) * 1e3 / block, 0, 'f', 3)
                          .arg((oSys - ownSys) * 1e3 / block, 0, 'f', 3)
                          .arg((srv - serverCpu) * 1e3 / block, 0, 'f', 3)
                          .arg((sSys - serverSys) * 1e3 / block, 0, 'f', 3)
                          .arg(timeWaitSockets());
            last = now;
            ownCpu = own;
            serverCpu = srv;
            ownSys = oSys;
            serverSys = sSys;
        }
    };
    engine.onProgressMaximum = nullptr;
    engine.onProgressValue = nullptr;
    engine.pumpEvents = TransferEngine::eventPump();
    std::printf("  %d files, sockets in TIME_WAIT before: %d\n", project.files, timeWaitSockets());
    t.start();
    engine.publish({QStringLiteral("[SEITENMANAGER]")}, false);
    std::printf("  total %.3f s; per block of %d: %s\n", t.nsecsElapsed() / 1e9, block,
                qPrintable(blocks.join(QStringLiteral("\n    "))));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool large = !app.arguments().contains(QStringLiteral("--no-large"));
    if (!ensureLftp()) {
        std::printf("lftp is not available\n");
        return 1;
    }
    QTemporaryDir work, keys;
    PasswordProtection::setKeyFolder(keys.path());

    Server server;
    server.root = work.filePath("server");
    server.log = work.filePath("commands.log");
    QDir().mkpath(server.root);
    server.vsftpd = app.arguments().contains(QStringLiteral("--vsftpd"));
    if (server.vsftpd ? !startVsftpd(server, work.path()) : !startPyftpdlib(server)) {
        std::printf("FTP server did not start\n");
        return 1;
    }

    const Project small = makeProject(work.filePath("projekt2000"), 40, server);
    TransferEngine engine;
    engine.internetOptions.zugriffsart = Zugriffsart::Direkt;
    if (app.arguments().contains(QStringLiteral("--trace"))) {
        const Project big = makeProject(work.filePath("projekt20000"), 400, server);
        for (const Project *p : {&small, &big, &small}) {
            freshServer(server, *p);
            traceRun(engine, *p, 1000, server.process.processId());
        }
        server.process.kill();
        server.process.waitForFinished();
        return 0;
    }
    TransferEngine windowEngine;
    windowEngine.internetOptions.zugriffsart = Zugriffsart::Direkt;
    Form_Aktualisieren window(nullptr, &windowEngine);
    window.show();
    QApplication::processEvents();

    const qsizetype unchangedAt = app.arguments().indexOf(QStringLiteral("--unchanged"));
    if (unchangedAt > 0) {
        const int runs = qMax(1, app.arguments().value(unchangedAt + 1).toInt());
        freshServer(server, small);
        engineRun(engine, small);
        windowRun(window, small);
        const QString target = QStringLiteral("kiv_data/lftp_basis");
        resetFolder(server.root + "/" + target);
        QDir(server.root).rmdir(target);
        lftp(server, small.root + "/basis", target);
        takeCommands(server);
        QList<double> e, w, l;
        for (int run = 0; run < runs; ++run) {
            e << engineRun(engine, small);
            w << windowRun(window, small);
            l << seconds([&] { lftp(server, small.root + "/basis", target); });
        }
        std::printf("unchanged republish of %d files on %s, %d runs each\n  engine %s\n  window %s\n  lftp   %s\n",
                    small.files, qPrintable(server.name()), runs, qPrintable(timeText(e)), qPrintable(timeText(w)), qPrintable(timeText(l)));
        std::printf("  window / engine %.2f (goal <= 1.1), window / lftp %.2f (goal <= 0.6)\n",
                    median(w) / median(e), median(w) / median(l));
        std::printf("  window / lftp run by run: %s\n", qPrintable(ratiosText(w, l)));
        server.process.kill();
        server.process.waitForFinished();
        return 0;
    }

    std::printf("%d files of 2-4 KB in 40 folders, loopback FTP (%s), median of %d runs\n", small.files,
                qPrintable(server.name()), kRuns);
    std::printf("lftp command: %s\n", qPrintable(lftpScript("<local>", "<target>")));

    QList<double> engineFirst, windowFirst, lftpFirst, engineAgain, windowAgain, lftpAgain;
    QString sentEngineFirst, sentWindowFirst, sentLftpFirst, sentEngineAgain, sentWindowAgain, sentLftpAgain;
    for (int run = 0; run < kRuns; ++run) {
        auto engineSide = [&] {
            freshServer(server, small);
            engineFirst << engineRun(engine, small);
            sentEngineFirst = takeCommands(server);
            engineAgain << engineRun(engine, small);
            sentEngineAgain = takeCommands(server);
        };
        auto windowSide = [&] {
            freshServer(server, small);
            windowFirst << windowRun(window, small);
            sentWindowFirst = takeCommands(server);
            windowAgain << windowRun(window, small);
            sentWindowAgain = takeCommands(server);
        };
        // Alternating which side goes first keeps a slow moment of the machine from
        // falling on one side only.
        if (run % 2 == 0) {
            engineSide();
            windowSide();
        } else {
            windowSide();
            engineSide();
        }

        const QString target = QStringLiteral("kiv_data/lftp_basis");
        resetFolder(server.root + "/" + target);
        QDir(server.root).rmdir(target);
        takeCommands(server);
        lftpFirst << seconds([&] { lftp(server, small.root + "/basis", target); });
        sentLftpFirst = takeCommands(server);
        lftpAgain << seconds([&] { lftp(server, small.root + "/basis", target); });
        sentLftpAgain = takeCommands(server);
    }

    const double eF = median(engineFirst), wF = median(windowFirst), lF = median(lftpFirst);
    const double eA = median(engineAgain), wA = median(windowAgain), lA = median(lftpAgain);
    std::printf("\nfirst publish\n  engine %s\n  window %s\n  lftp   %s\n", qPrintable(timeText(engineFirst)),
                qPrintable(timeText(windowFirst)), qPrintable(timeText(lftpFirst)));
    std::printf("  engine sent: %s\n  window sent: %s\n  lftp sent:   %s\n", qPrintable(sentEngineFirst),
                qPrintable(sentWindowFirst), qPrintable(sentLftpFirst));
    std::printf("unchanged, published again\n  engine %s\n  window %s\n  lftp   %s\n",
                qPrintable(timeText(engineAgain)), qPrintable(timeText(windowAgain)), qPrintable(timeText(lftpAgain)));
    std::printf("  engine sent: %s\n  window sent: %s\n  lftp sent:   %s\n", qPrintable(sentEngineAgain),
                qPrintable(sentWindowAgain), qPrintable(sentLftpAgain));

    // The longest stretch without event processing during a window run: a zero timer fires
    // on every pass of the event loop.
    double longestGapMs = 0;
    {
        freshServer(server, small);
        QElapsedTimer gap;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (gap.isValid())
                longestGapMs = std::max(longestGapMs, gap.nsecsElapsed() / 1e6);
            gap.start();
        });
        probe.start();
        gap.start();
        window.publishAreas({1});
        probe.stop();
        takeCommands(server);
    }
    std::printf("longest time without event processing in a window run: %.1f ms\n", longestGapMs);

    // 20,000 files: the window's cost per file must not grow with the size of the run. The
    // engine alone runs beside it, so a machine that slows down with so many connections (a
    // data connection per file, sockets waiting out their close) shows on both sides.
    const double perFileSmall = wF / small.files;
    const double enginePerFileSmall = eF / small.files;
    const double lftpPerFileSmall = lF / small.files;
    double perFileLarge = 0, enginePerFileLarge = 0, lftpPerFileLarge = 0;
    int largeFiles = 0;
    if (large) {
        const Project big = makeProject(work.filePath("projekt20000"), 400, server);
        largeFiles = big.files;
        QList<double> windowTimes, engineTimes, lftpTimes;
        QStringList memory, waiting;
        memory << QString::number(rssKb());
        const QString target = QStringLiteral("kiv_data/lftp_basis");
        for (int run = 0; run < kRuns; ++run) {
            waiting << QString::number(timeWaitSockets());
            freshServer(server, big);
            windowTimes << windowRun(window, big);
            memory << QString::number(rssKb());
            waiting << QString::number(timeWaitSockets());
            freshServer(server, big);
            engineTimes << engineRun(engine, big);
            waiting << QString::number(timeWaitSockets());
            resetFolder(server.root + "/" + target);
            QDir(server.root).rmdir(target);
            takeCommands(server);
            lftpTimes << seconds([&] { lftp(server, big.root + "/basis", target); });
        }
        takeCommands(server);
        perFileLarge = median(windowTimes) / big.files;
        enginePerFileLarge = median(engineTimes) / big.files;
        lftpPerFileLarge = median(lftpTimes) / big.files;
        std::printf("\nfirst publish of %d files in 400 folders\n  engine %s\n  window %s\n  lftp   %s\n",
                    big.files, qPrintable(timeText(engineTimes)), qPrintable(timeText(windowTimes)),
                    qPrintable(timeText(lftpTimes)));
        std::printf("loopback sockets in TIME_WAIT before each of these runs: %s\n",
                    qPrintable(waiting.join(QStringLiteral(", "))));
        std::printf("memory (resident, KB) before the first and after each window run: %s\n",
                    qPrintable(memory.join(QStringLiteral(", "))));
    }

    std::printf("\nratios\n");
    const double rWE1 = wF / eF, rWE2 = wA / eA, rF = wF / lF, rA = wA / lA;
    std::printf("  window / engine, first publish:  %.2f (goal <= 1.1) %s\n", rWE1, verdict(rWE1 <= 1.1));
    std::printf("  window / engine, unchanged:      %.2f (goal <= 1.1) %s\n", rWE2, verdict(rWE2 <= 1.1));
    std::printf("  window / lftp, first publish:    %.2f (goal <= 0.8) %s  run by run: %s\n", rF, verdict(rF <= 0.8),
                qPrintable(ratiosText(windowFirst, lftpFirst)));
    std::printf("  window / lftp, unchanged:        %.2f (goal <= 0.6) %s  run by run: %s\n", rA, verdict(rA <= 0.6),
                qPrintable(ratiosText(windowAgain, lftpAgain)));
    std::printf("  longest event gap:               %.1f ms (goal <= 100) %s\n", longestGapMs,
                verdict(longestGapMs <= 100));
    if (large) {
        const double rPF = perFileLarge / perFileSmall;
        const double rEngine = enginePerFileLarge / enginePerFileSmall;
        const double rOwn = (perFileLarge / enginePerFileLarge) / (perFileSmall / enginePerFileSmall);
        std::printf("  cost per file, %d / %d files: window %.2f (goal <= 1.2) %s  (%.3f ms vs %.3f ms)\n",
                    largeFiles, small.files, rPF, verdict(rPF <= 1.2), perFileLarge * 1e3, perFileSmall * 1e3);
        std::printf("                                   engine alone %.2f  (%.3f ms vs %.3f ms)\n", rEngine,
                    enginePerFileLarge * 1e3, enginePerFileSmall * 1e3);
        std::printf("                                   lftp %.2f  (%.3f ms vs %.3f ms)\n",
                    lftpPerFileLarge / lftpPerFileSmall, lftpPerFileLarge * 1e3, lftpPerFileSmall * 1e3);
        // The server, the loopback and the kernel slow down or speed up for lftp just as for
        // us: lftp's own growth is the yardstick of what the environment adds.
        const double rFair = rPF / (lftpPerFileLarge / lftpPerFileSmall);
        std::printf("  window's growth against lftp's growth: %.2f (goal <= 1.2) %s\n", rFair,
                    verdict(rFair <= 1.2));
        std::printf("  window's own share, window / engine at %d against at %d: %.2f (goal <= 1.2) %s\n",
                    largeFiles, small.files, rOwn, verdict(rOwn <= 1.2));
    }

    window.hide();
    server.process.kill();
    server.process.waitForFinished();
    return 0;
}
