// Kills a process that writes the address book (50,000 addresses) and idout.kiv over and over,
// as the editor's "Übernehmen" does, at random moments; then opens the book as every window
// does and checks that adressen.kiv and idout.kiv come from the same write and that nothing
// is left beside them.
//
//   bench_adressbuch_kill [rounds] [--getrennt] [project folder]
//
// --getrennt writes the two files one after the other, each replaced on its own (the way the
// editor wrote them before), for comparison. Exit code 0 when every round ends with a
// matching pair and nothing left over.
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "newsletter/core/Adressbuch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace vcm;

namespace {

const qint64 kBasis = 100000;

// Write number n: the counter is kBasis + n, the last line of idout.kiv is n.
bool write(const ProjectFolder &folder, Adressenbestand &b, QStringList &aus, qint64 n, bool getrennt)
{
    b.Adresszaehler = kBasis + n;
    aus.last() = QString::number(n);
    if (getrennt)
        return b.schreiben(folder) && DataFile::writeLines(folder.path(Adressbuch::kIdOut), aus).ok;
    return b.schreibenMit(folder, aus).ok;
}

} // namespace

int main(int argc, char *argv[])
{
    int rounds = 300;
    bool getrennt = false;
    QString dir;
    QTemporaryDir tmp;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--getrennt")
            getrennt = true;
        else if (a.toInt() > 0)
            rounds = a.toInt();
        else
            dir = QString::fromLocal8Bit(a);
    }
    if (dir.isEmpty())
        dir = tmp.path();
    const ProjectFolder folder(dir);
    const QString adressordner = folder.path(QStringLiteral("newsletter\\adressen"));
    QDir().mkpath(adressordner);
    QTextStream out(stdout);

    Adressenbestand b;
    b.zeile2 = QStringLiteral("Kopf");
    QStringList aus;
    for (int i = 0; i < 50000; ++i) {
        b.zeilen << QStringLiteral("%1-%2\t01.01.2024 10:00:00\tHerr\tVor%2\tNach%2\tFirma\tWeg 1\tD\t12345\tOrt\t"
                                   "0123\tA,B\tp%2@x.de")
                        .arg(1000 + i % 9000)
                        .arg(i + 1);
        if (i % 10 == 0)
            aus << QStringLiteral("%1-%2").arg(1000 + i % 9000).arg(i + 1);
    }
    aus << QString();

    QElapsedTimer t;
    t.start();
    if (!write(folder, b, aus, 0, getrennt)) {
        out << "the first write failed\n";
        return 2;
    }
    // Kills fall anywhere within about two writes.
    const int dauer = int(qMax<qint64>(t.elapsed(), 5));
    out << "one write of " << b.zeilen.size() << " addresses: " << dauer << " ms\n";
    out.flush();

    int mixed = 0;
    int leftovers = 0;
    int unreadable = 0;
    for (int round = 1; round <= rounds; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (qint64 n = qint64(round) * 1000;; ++n)
                write(folder, b, aus, n, getrennt);
        }
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(1000, 2000 * dauer + 2000)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        // The next opening of a window that reads the book.
        const auto gelesen = Adressenbestand::lesen(folder);
        const auto &buch = gelesen.bestand;
        const auto &idout = gelesen.austragungen;
        if (!buch || !idout || idout->isEmpty() || buch->zeilen.size() != b.zeilen.size())
            ++unreadable;
        else if (buch->Adresszaehler - kBasis != idout->last().toLongLong())
            ++mixed;
        const QStringList files = QDir(adressordner).entryList(QDir::Files | QDir::Hidden);
        if (files != QStringList{QStringLiteral("adressen.kiv"), QStringLiteral("idout.kiv")})
            ++leftovers;
    }
    out << (getrennt ? "separate writes" : "paired replace") << ": rounds " << rounds << ", mixed pairs " << mixed
        << ", unreadable " << unreadable << ", rounds with files left over " << leftovers << "\n";
    return mixed || unreadable || leftovers ? 1 : 0;
}
