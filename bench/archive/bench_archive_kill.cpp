// Kills a process that imports two archives into one project, one after the other, at random
// moments, puts the project right as the program's start does, and checks that it holds
// either archive's content whole and that no work folder is left. The archives hold 500
// pictures and 200 newsletter texts each; every file starts with its archive's mark.
//
//   bench_archive_kill [rounds] [folder]
//
// Exit code 0 when every round ends with one archive's content and nothing left over.
#include "BenchFiles.h"
#include "transfer/archive/ProjectArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

using namespace vcm;
using bench::writeFile;

namespace {

// A project whose files all start with `mark`. Both projects share most names; each also
// has files and a folder the other lacks, so a half-swapped project cannot pass for either.
void generate(const QString &root, char mark)
{
    QRandomGenerator rng(mark);
    const QByteArray head = QByteArray(1, mark) + ':';
    for (int i = 0; i < 500; ++i) {
        QByteArray b = head;
        b.resize(20000 + int(rng.bounded(40000)));
        for (qsizetype k = 2; k < b.size(); ++k)
            b[k] = char(rng.bounded(256));
        const char *folder = i % 3 == 0 ? "galerie" : i % 3 == 1 ? "basis" : "download";
        writeFile(QStringLiteral("%1/%2/sub%3/bild%4.jpg").arg(root, QLatin1String(folder)).arg(i % 10).arg(i), b);
    }
    for (int i = 0; i < 200; ++i)
        writeFile(QStringLiteral("%1/newsletter/text%2.txt").arg(root).arg(i),
                  head + QByteArray("Liebe Kunden, unser Angebot im Monat ").repeated(20 + i % 50));
    for (int i = 0; i < 5; ++i)
        writeFile(QStringLiteral("%1/newsletter/anhang/plan%2.pdf").arg(root).arg(i), head + QByteArray(5000, 'p'));
    for (int i = 0; i < 30; ++i)
        writeFile(QStringLiteral("%1/daten/seite%2.kiv").arg(root).arg(i), head + QByteArray("1\tStartseite\r\n").repeated(50));
    writeFile(root + (mark == 'A' ? QStringLiteral("/extern/nur-a.html") : QStringLiteral("/daten/nur-b.kiv")), head);
    writeFile(root + (mark == 'A' ? QStringLiteral("/newsletter/nur-a.txt") : QStringLiteral("/basis/nur-b/x.gif")), head);
    for (const QString &f : ProjectArchive::fileRoots())
        writeFile(root + QLatin1Char('/') + f, head + f.toUtf8());
}

// Every file and folder of the project (hidden ones too) with its size and first bytes.
QMap<QString, QByteArray> state(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo fi(p);
        QByteArray what = "folder";
        if (!fi.isDir()) {
            QFile f(p);
            what = f.open(QIODevice::ReadOnly) ? f.read(2) + ' ' + QByteArray::number(fi.size()) : "unreadable";
        }
        out.insert(QDir(root).relativeFilePath(p), what);
    }
    return out;
}

bool importInto(const QString &root, const QString &archive)
{
    ProjektImport x;
    x.askOverwrite = [](const QString &) { return ProjektImport::Overwrite::Yes; };
    return x.run(root, archive).ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    QTemporaryDir tmp;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    QTextStream out(stdout);

    const QString zips[2] = {dir + QStringLiteral("/a.zip"), dir + QStringLiteral("/b.zip")};
    for (int n = 0; n < 2; ++n) {
        const QString source = dir + (n == 0 ? QStringLiteral("/quelle-a") : QStringLiteral("/quelle-b"));
        generate(source, n == 0 ? 'A' : 'B');
        ProjektExport x;
        if (x.run(source, zips[n]) != 0) {
            out << "the export failed\n";
            return 2;
        }
    }

    // The project, with a local address book: the state after each archive's import.
    const QString project = dir + QStringLiteral("/projekt");
    writeFile(project + QStringLiteral("/newsletter/adressen/adressen.kiv"), "local addresses");
    writeFile(project + QStringLiteral("/zevedo.log"), "session");
    QMap<QString, QByteArray> expected[2];
    QElapsedTimer clock;
    qint64 importMs = 0;
    for (int n : {1, 0}) {
        clock.start();
        if (!importInto(project, zips[n])) {
            out << "an import failed\n";
            return 2;
        }
        importMs = qMax(importMs, clock.elapsed());
        expected[n] = state(project);
    }
    out << "one import takes about " << importMs << " ms\n";
    out.flush();

    int mixed = 0;
    int left = 0;
    int repairFailed = 0;
    for (int round = 0; round < rounds; ++round) {
        const int first = round % 2; // the project holds the other archive's content now
        const pid_t child = ::fork();
        if (child == 0) {
            for (int n = first;; n ^= 1)
                importInto(project, zips[n]);
        }
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(qint64(1000), importMs * 2000 + 2000)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        // What the program does at start.
        if (!ProjektImport::recoverInterrupted(project))
            ++repairFailed;
        const auto now = state(project);
        if (now != expected[0] && now != expected[1])
            ++mixed;
        left += int(QDir(project).entryList({QStringLiteral(".import*")}, QDir::AllEntries | QDir::Hidden).size());
        // The next round starts from the content of this round's first archive.
        if (now != expected[first] && !importInto(project, zips[first])) {
            out << "an import after the repair failed\n";
            return 2;
        }
    }
    out << "rounds " << rounds << ", mixed projects " << mixed << ", work folders left " << left
        << ", repairs failed " << repairFailed << "\n";
    return mixed || left || repairFailed ? 1 : 0;
}
