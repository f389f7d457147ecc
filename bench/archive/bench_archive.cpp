// Project export and import beside Info-ZIP on the same generated project of about 100 MB
// (pictures that do not compress, data files that do). Goals: export at most 1.2 times
// "zip -r -9", import at most 1.5 times "unzip", and the import window's events run at least
// every 100 ms (the longest time between two calls of the import's event pump). Prints all
// three; a second argument adds one large file of that many MB (a film in "download").
//
//   build/bench/archive/bench_archive [megabytes] [large file megabytes]

#include "BenchFiles.h"
#include "transfer/archive/ProjectArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <random>

using namespace vcm;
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 100;
    const int largeMegabytes = argc > 2 ? std::atoi(argv[2]) : 0;
    if (!QFile::exists(QStringLiteral("/usr/bin/zip")) || !QFile::exists(QStringLiteral("/usr/bin/unzip"))) {
        std::fprintf(stderr, "needs /usr/bin/zip and /usr/bin/unzip\n");
        return 2;
    }
    QTemporaryDir work;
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
    QElapsedTimer t;
    t.start();
    ProjektExport exporter;
    if (exporter.run(project, ours) != 0) {
        std::fprintf(stderr, "export failed\n");
        return 2;
    }
    const double exportSeconds = t.nsecsElapsed() / 1e9;
    QStringList zipArgs{QStringLiteral("-r"), QStringLiteral("-9"), QStringLiteral("-q"), work.filePath(QStringLiteral("info.zip"))};
    for (const QString &r : ProjectArchive::roots())
        if (QFileInfo::exists(project + QLatin1Char('/') + r))
            zipArgs << r;
    const double zipSeconds = run(QStringLiteral("/usr/bin/zip"), zipArgs, project);

    // Import our archive into an empty project, then unzip the same archive.
    const QString target = work.filePath(QStringLiteral("ziel"));
    QDir().mkpath(target);
    t.start();
    ProjektImport importer;
    QElapsedTimer sincePump;
    qint64 longestPause = 0;
    sincePump.start();
    importer.pumpEvents = [&] {
        longestPause = qMax(longestPause, sincePump.nsecsElapsed());
        sincePump.start();
    };
    const auto r = importer.run(target, ours);
    longestPause = qMax(longestPause, sincePump.nsecsElapsed());
    const double importSeconds = t.nsecsElapsed() / 1e9;
    if (!r.ok) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(r.messages.join(QLatin1Char('\n'))));
        return 2;
    }
    const QString unpacked = work.filePath(QStringLiteral("unzip"));
    QDir().mkpath(unpacked);
    const double unzipSeconds =
        run(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-q"), ours, QStringLiteral("-d"), unpacked}, work.path());

    const double exportRatio = exportSeconds / zipSeconds;
    const double importRatio = importSeconds / unzipSeconds;
    std::printf("export %.2f s, zip -r -9 %.2f s: ratio %.2f (goal <= 1.2) %s\n", exportSeconds, zipSeconds,
                exportRatio, exportRatio <= 1.2 ? "ok" : "MISSED");
    std::printf("import %.2f s, unzip %.2f s: ratio %.2f (goal <= 1.5) %s\n", importSeconds, unzipSeconds,
                importRatio, importRatio <= 1.5 ? "ok" : "MISSED");
    const double pauseMs = longestPause / 1e6;
    std::printf("import: longest time without window events %.1f ms (goal <= 100) %s\n", pauseMs,
                pauseMs <= 100 ? "ok" : "MISSED");
    return exportRatio <= 1.2 && importRatio <= 1.5 && pauseMs <= 100 ? 0 : 1;
}
