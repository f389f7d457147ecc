// Publishing speed against lftp, side by side on one loopback FTP server and one tree of
// 2,000 files in 40 folders:
//   (a) first publish of everything   vs  lftp "mirror -R"              goal: ratio <= 1.0
//   (b) publish again, nothing changed vs  lftp "mirror -R --only-newer" goal: ratio <= 1.5
// Installs lftp (Debian package) when it is missing. Prints both ratios.
#include "common/DataFile.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace vcm;

namespace {
constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 50;

bool ensureLftp()
{
    if (!QStandardPaths::findExecutable("lftp").isEmpty())
        return true;
    std::printf("lftp missing: apt-get install -y lftp\n");
    QProcess::execute("apt-get", {"install", "-y", "--no-install-recommends", "lftp"});
    return !QStandardPaths::findExecutable("lftp").isEmpty();
}

void makeTree(const QString &base)
{
    for (int d = 0; d < kFolders; ++d) {
        const QString folder = d == 0 ? base : base + QStringLiteral("/ordner%1").arg(d, 2, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int f = 0; f < kFilesPerFolder; ++f) {
            QFile file(folder + QStringLiteral("/datei%1.gif").arg(f, 3, 10, QLatin1Char('0')));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(2048 + f * 37, char('a' + f % 26)));
        }
    }
}

double lftp(int port, const QString &local, const QString &target, bool onlyNewer)
{
    const QString script = QStringLiteral("set ftp:ssl-allow no; set ftp:passive-mode on; set net:max-retries 1; "
                                          "mirror -R %1 %2 %3; quit")
                               .arg(onlyNewer ? "--only-newer" : "", local, target);
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start("lftp", {"-u", "user,secret", "-p", QString::number(port), "-e", script, "127.0.0.1"});
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::printf("lftp failed: %s\n", p.readAllStandardError().constData());
    return t.nsecsElapsed() / 1e9;
}

double publish(TransferEngine &engine, int *uploads)
{
    int sent = 0;
    engine.onStatusText = [&](const QString &l) {
        if (l.startsWith(QLatin1String("Sende ")))
            ++sent;
    };
    QElapsedTimer t;
    t.start();
    engine.publish({QStringLiteral("[SEITENMANAGER]")}, false);
    const double s = t.nsecsElapsed() / 1e9;
    *uploads = sent;
    if (engine.Aktualisierungsstatus != TransferEngine::Beendet)
        std::printf("publish did not finish successfully\n");
    return s;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!ensureLftp()) {
        std::printf("lftp is not available\n");
        return 1;
    }
    QTemporaryDir work, keys;
    PasswordProtection::setKeyFolder(keys.path());
    const QString project = work.filePath("projekt");
    const QString serverRoot = work.filePath("server");
    makeTree(project + "/basis");
    QDir().mkpath(serverRoot + "/kiv_data/basis");

    QProcess server;
    server.start("/usr/bin/python3", {QStringLiteral(VCM_SOURCE_DIR "/tests/transfer/ftpserver.py"), serverRoot,
                                      work.filePath("commands.log")});
    int port = 0;
    while (port == 0 && server.waitForReadyRead(10000)) {
        const QByteArray line = server.readLine().trimmed();
        if (line.startsWith("PORT "))
            port = line.mid(5).toInt();
    }
    if (!port) {
        std::printf("FTP server did not start\n");
        return 1;
    }

    TransferSettings s;
    s.port = QString::number(port);
    s.servername = "127.0.0.1";
    s.benutzername = "user";
    s.passwort = "secret";
    s.passiv = true;
    TransferSettingsFile::save(project, s);
    DataFile::writeLines(project + "/zevedo.ini", {"[SEITENMANAGER]", "basis\\>kiv_data/basis/"});

    TransferEngine engine;
    engine.setProjectFolder(project);
    engine.internetOptions.zugriffsart = Zugriffsart::Direkt;
    engine.pumpEvents = TransferEngine::eventPump(); // as the publish window does

    int uploads = 0;
    const double oursFirst = publish(engine, &uploads);
    std::printf("(a) first publish: engine %.3f s (%d uploads)", oursFirst, uploads);
    const double lftpFirst = lftp(port, project + "/basis", "lftp_basis", false);
    std::printf(", lftp mirror -R %.3f s\n", lftpFirst);

    const double oursAgain = publish(engine, &uploads);
    std::printf("(b) nothing changed: engine %.3f s (%d uploads)", oursAgain, uploads);
    const double lftpAgain = lftp(port, project + "/basis", "lftp_basis", true);
    std::printf(", lftp mirror -R --only-newer %.3f s\n", lftpAgain);

    const double ra = oursFirst / lftpFirst;
    const double rb = oursAgain / lftpAgain;
    std::printf("ratio (a) first publish:  %.2f (goal <= 1.0) %s\n", ra, ra <= 1.0 ? "met" : "NOT met");
    std::printf("ratio (b) nothing changed: %.2f (goal <= 1.5) %s\n", rb, rb <= 1.5 ? "met" : "NOT met");

    server.kill();
    server.waitForFinished();
    return 0;
}
