// Project export and import beside Info-ZIP on the same generated project of about 100 MB
// (pictures that do not compress, data files that do), three runs of each. Goals: export at
// most 1.2 times "zip -r -9", import at most 1.5 times "unzip", and the import window's
// events run at least every 100 ms. The import runs through the import window as a user
// starts it (the archive chosen with "Durchsuchen", then "Importieren", until the status box
// says it has ended); a zero timer, which fires at every pass of the event loop, measures the
// longest time the window goes without events. Prints every run; a second argument adds one
// large file of that many MB (a film in "download").
//
//   build/bench/archive/bench_archive [megabytes] [large file megabytes]

#include "BenchFiles.h"
#include "../RunTimes.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "transfer/archive/ProjectArchive.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/ui/ArchiveDialogs.h"
#include "transfer/ui/Form_Datei_Import.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <random>

using namespace vcm;
using bench::timeText;
using bench::writeFile;

namespace {

// About `megabytes` MB: four fifths pictures (random bytes, as compressed pictures are),
// one fifth data files (German text lines, as the .kiv files are).
void generate(const QString &root, int megabytes)
{
    std::mt19937 rng(12345);
    const qint64 pictures = qint64(megabytes) * 1024 * 1024 * 4 / 5;
    const qint64 data = qint64(megabytes) * 1024 * 1024 - pictures;
    const char *folders[] = {"basis", "galerie", "download", "newsletter/anhang", "extern"};
    qint64 written = 0;
    for (int i = 0; written < pictures; ++i) {
        const int size = 100 * 1024 + int(rng() % (600 * 1024));
        QByteArray b(size, 0);
        for (int k = 0; k + 4 <= size; k += 4) {
            const quint32 v = rng();
            std::memcpy(b.data() + k, &v, 4);
        }
        writeFile(QStringLiteral("%1/%2/sub%3/bild%4.jpg").arg(root, folders[i % 5]).arg(i % 7).arg(i), b);
        written += size;
    }
    const QByteArray line = "1\tStartseite\tWillkommen auf unserer Seite – Öffnungszeiten, Anfahrt und Termine\t0\t1\r\n";
    written = 0;
    for (int i = 0; written < data; ++i) {
        QByteArray b;
        const int lines = 50 + int(rng() % 400);
        for (int l = 0; l < lines; ++l)
            b += QByteArray::number(int(rng() % 100000)) + line;
        writeFile(QStringLiteral("%1/daten/sub%2/datei%3.kiv").arg(root).arg(i % 13).arg(i), b);
        written += b.size();
    }
    for (const QString &f : ProjectArchive::fileRoots())
        writeFile(root + QLatin1Char('/') + f, line.repeated(20));
}

double run(const QString &program, const QStringList &args, const QString &dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(-1);
    const double s = t.nsecsElapsed() / 1e9;
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed (%d)\n", qPrintable(program), p.exitCode());
        std::exit(2);
    }
    return s;
}

struct WindowRun
{
    double seconds = 0;
    double longestPauseMs = 0;
};

// One import through the window into an empty project folder, as a user runs it.
WindowRun importThroughWindow(const QString &archive, const QString &target)
{
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    ProjectFolder::setCurrent(ProjectFolder(target));
    ArchiveDialogs::setChooser([archive](ArchiveDialogs::Mode) { return archive; });
    Form_Datei_Import window;
    window.show();
    QApplication::processEvents();
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Cbt_Durchsuchen")), Qt::LeftButton);

    WindowRun result;
    QElapsedTimer sinceEvents;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        result.longestPauseMs = std::max(result.longestPauseMs, sinceEvents.nsecsElapsed() / 1e6);
        sinceEvents.start();
    });
    probe.start();
    QElapsedTimer clock;
    clock.start();
    sinceEvents.start();
    // The import runs inside the click, letting the window's events through as it goes.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Cbt_Importieren")), Qt::LeftButton);
    const auto *status = window.findChild<QPlainTextEdit *>(QStringLiteral("TB_Status"));
    while (window.isBusy() || !status->toPlainText().endsWith(QStringLiteral("Importieren abgeschlossen!"))) {
        if (!window.isBusy()) {
            std::fprintf(stderr, "import failed:\n%s\n", qPrintable(status->toPlainText().right(2000)));
            std::exit(2);
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    result.seconds = clock.nsecsElapsed() / 1e9;
    result.longestPauseMs = std::max(result.longestPauseMs, sinceEvents.nsecsElapsed() / 1e6);
    probe.stop();
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 100;
    const int largeMegabytes = argc > 2 ? std::atoi(argv[2]) : 0;
    constexpr int kRuns = 3;
    if (!QFile::exists(QStringLiteral("/usr/bin/zip")) || !QFile::exists(QStringLiteral("/usr/bin/unzip"))) {
        std::fprintf(stderr, "needs /usr/bin/zip and /usr/bin/unzip\n");
        return 2;
    }
    QTemporaryDir work, keys;
    PasswordProtection::setKeyFolder(keys.path());
    // The window's message boxes (the FTP password of the generated settings cannot be read
    // here) are answered at once.
    MessageService::setHandler([](const MessageService::Message &) { return MessageService::Answer::Ok; });
    const QString project = work.filePath(QStringLiteral("projekt"));
    std::printf("generating %d MB ...\n", megabytes);
    generate(project, megabytes);
    if (largeMegabytes > 0) {
        std::printf("and one file of %d MB ...\n", largeMegabytes);
        std::mt19937 rng(54321);
        QFile f(project + QStringLiteral("/download/film.mp4"));
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write the large file\n");
            return 2;
        }
        QByteArray b(1 << 20, 0);
        for (int m = 0; m < largeMegabytes; ++m) {
            for (int k = 0; k + 4 <= b.size(); k += 4) {
                const quint32 v = rng();
                std::memcpy(b.data() + k, &v, 4);
            }
            f.write(b);
        }
    }

    // Export, then zip -r -9 on the same tree (the same roots, that exist).
    const QString ours = work.filePath(QStringLiteral("ours.zip"));
    QStringList zipArgs{QStringLiteral("-r"), QStringLiteral("-9"), QStringLiteral("-q"), work.filePath(QStringLiteral("info.zip"))};
    for (const QString &r : ProjectArchive::roots())
        if (QFileInfo::exists(project + QLatin1Char('/') + r))
            zipArgs << r;
    QList<double> exportTimes, zipTimes;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        ProjektExport exporter;
        if (exporter.run(project, ours) != 0) {
            std::fprintf(stderr, "export failed\n");
            return 2;
        }
        exportTimes << t.nsecsElapsed() / 1e9;
        QFile::remove(work.filePath(QStringLiteral("info.zip")));
        zipTimes << run(QStringLiteral("/usr/bin/zip"), zipArgs, project);
    }

    // Our archive imported through the window into an empty project, then unzipped.
    const QString target = work.filePath(QStringLiteral("ziel"));
    const QString unpacked = work.filePath(QStringLiteral("unzip"));
    QList<double> importTimes, unzipTimes, pauses; // pauses in ms
    for (int i = 0; i < kRuns; ++i) {
        const WindowRun w = importThroughWindow(ours, target);
        importTimes << w.seconds;
        pauses << w.longestPauseMs;
        QDir(target).removeRecursively();
        QDir(unpacked).removeRecursively();
        QDir().mkpath(unpacked);
        unzipTimes << run(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-q"), ours, QStringLiteral("-d"), unpacked},
                          work.path());
        QDir(unpacked).removeRecursively();
    }

    const double exportRatio = bench::median(exportTimes) / bench::median(zipTimes);
    const double importRatio = bench::median(importTimes) / bench::median(unzipTimes);
    const double pauseMs = *std::max_element(pauses.begin(), pauses.end());
    std::printf("export %s\nzip -r -9 %s\n  ratio of the medians %.2f (goal <= 1.2) %s\n", qPrintable(timeText(exportTimes, 2)),
                qPrintable(timeText(zipTimes, 2)), exportRatio, exportRatio <= 1.2 ? "ok" : "MISSED");
    std::printf("import window %s\nunzip %s\n  ratio of the medians %.2f (goal <= 1.5) %s\n",
                qPrintable(timeText(importTimes, 2)), qPrintable(timeText(unzipTimes, 2)), importRatio,
                importRatio <= 1.5 ? "ok" : "MISSED");
    QStringList pauseRuns;
    for (double p : pauses)
        pauseRuns << QString::number(p, 'f', 1);
    std::printf("import window: longest time without events %s ms, worst %.1f ms (goal <= 100) %s\n",
                qPrintable(pauseRuns.join(QLatin1Char(' '))), pauseMs, pauseMs <= 100 ? "ok" : "MISSED");
    return exportRatio <= 1.2 && importRatio <= 1.5 && pauseMs <= 100 ? 0 : 1;
}
