// Kills a process that saves the page files over and over at random moments, puts the
// folder right as opening the page editor does, and checks that basis.kiv and produkt.kiv
// come from the same save and that no temporary file is left.
//
//   bench_pagefiles_kill [rounds] [folder]
//
// Exit code 0 when every round ends with a matching pair and nothing left over.
#include "common/ProjectFolder.h"
#include "structure/pages/PageFiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

using namespace vcm;

namespace {

// One save: 300 pages whose texts, and whose blocks' HTML, carry the save's mark.
bool save(const ProjectFolder &folder, const QString &mark)
{
    PageData d;
    d.reset();
    d.BasisArray.clear();
    QList<OutlineEntry> outline;
    for (int i = 0; i < 300; ++i) {
        BasisRecord r = NeueSeiteAnlegen(QStringLiteral("Standard"));
        r.Text = mark;
        r.Content.first().TextHTML = QStringLiteral("<P>%1 %2</P>").arg(mark).arg(QString(200, QLatin1Char('x')));
        outline.append({d.SeiteHinzufuegen(r), 1});
    }
    return PageFiles::SaveBasisAndContent(folder, d, outline).ok;
}

// The mark of the first page and of the first block; empty when a file cannot be read.
QPair<QString, QString> marks(const QString &dir)
{
    PageData d;
    const auto basis = PageFiles::readFile(PageFiles::Kind::Basis, dir + QStringLiteral("/daten/basis.kiv"));
    const auto produkt = PageFiles::readFile(PageFiles::Kind::Produkt, dir + QStringLiteral("/daten/produkt.kiv"));
    PageFiles::LeseBasis(basis.lines, d);
    PageFiles::LeseProdukt(produkt.lines, d);
    QString html = d.BasisArray.first().Content.first().TextHTML;
    html = html.mid(3).section(QLatin1Char(' '), 0, 0);
    return {d.BasisArray.first().Text, html};
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 400;
    QTemporaryDir tmp;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    QDir().mkpath(dir + QStringLiteral("/daten"));
    const ProjectFolder folder(dir);
    QTextStream out(stdout);

    if (!save(folder, QStringLiteral("start"))) {
        out << "the first save failed\n";
        return 2;
    }
    int mixed = 0;
    int leftovers = 0;
    int unreadable = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (int n = 0;; ++n)
                save(folder, QStringLiteral("r%1s%2").arg(round).arg(n));
        }
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(2000, 40000)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        PageFiles::recoverInterruptedSave(folder);
        const auto m = marks(dir);
        if (m.first.isEmpty() || m.second.isEmpty())
            ++unreadable;
        else if (m.first != m.second)
            ++mixed;
        const QStringList files = QDir(dir + QStringLiteral("/daten")).entryList(QDir::Files);
        if (files != QStringList{QStringLiteral("basis.kiv"), QStringLiteral("produkt.kiv")})
            ++leftovers;
    }
    out << "rounds " << rounds << ", mixed pairs " << mixed << ", unreadable " << unreadable
        << ", rounds with files left over " << leftovers << "\n";
    return mixed || unreadable || leftovers ? 1 : 0;
}
