// Times the page structure editor on a large site: reading both page files and filling the
// tree, and writing both files. Both must stay under a second for 5,000 pages with 20,000
// blocks and grow linearly (10x the pages at most 12x the time).
#include "common/Cp1252.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "structure/ui/Form_Struktureditor.h"
#include "structure/ui/PageTree.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace vcm;

namespace {

void writeSite(const QString &root, int pages)
{
    QDir(root).mkpath("daten");
    QByteArray basis = "A\t" + QByteArray::number(pages + 1) + "\r\n";
    QByteArray produkt = "A\r\n";
    // Three levels: every 10th page a top page, every other page below it, some deeper.
    int top = 0, second = 0, third = 0;
    for (int i = 1; i <= pages; ++i) {
        QString id;
        if (i % 10 == 1) {
            id = QStringLiteral("KT/%1").arg(++top);
            second = 0;
        } else if (i % 3 != 0) {
            id = QStringLiteral("KT/%1/%2").arg(top).arg(++second);
            third = 0;
        } else {
            id = QStringLiteral("KT/%1/%2/%3").arg(top).arg(qMax(1, second)).arg(++third);
        }
        const QString line = id + QStringLiteral("\t%1\tSeite %1<br>Zweite Zeile\t\temptydatei.gif\t\t\tName %1\t12.50\tA"
                                                 "\t\t\tStandard\tNeu\t0\t\t1\t0\t1\t\t\t1\t0\t0")
                                      .arg(i);
        basis += Cp1252::encode(line) + "\r\n";
        for (int b = 0; b < 4; ++b)
            produkt += Cp1252::encode(QStringLiteral("%1\t9\tbild%2.gif\t<p>Absatz %2 mit etwas Text über die Seite "
                                                     "und noch mehr Text, damit der Block nicht leer ist.</p>\t\t1"
                                                     "\tTitel\tkontakt\t0\t0\t0")
                                          .arg(i)
                                          .arg(b)) +
                       "\r\n";
    }
    QFile fb(root + "/daten/basis.kiv");
    fb.open(QIODevice::WriteOnly);
    fb.write(basis);
    QFile fp(root + "/daten/produkt.kiv");
    fp.open(QIODevice::WriteOnly);
    fp.write(produkt);
}

struct Times
{
    double read = 0;
    double write = 0;
};

Times run(int pages)
{
    QTemporaryDir dir;
    writeSite(dir.path(), pages);
    ProjectFolder::setCurrent(ProjectFolder(dir.path()));
    Times best{1e9, 1e9};
    for (int rep = 0; rep < 3; ++rep) {
        QElapsedTimer t;
        t.start();
        auto *f = new Form_Struktureditor;
        const double read = t.nsecsElapsed() / 1e6;
        t.restart();
        if (!f->Uebernehmen())
            std::fprintf(stderr, "write failed\n");
        const double write = t.nsecsElapsed() / 1e6;
        delete f;
        best.read = qMin(best.read, read);
        best.write = qMin(best.write, write);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageService::setHandler([](const MessageService::Message &m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return MessageService::Answer::Ok;
    });
    const Times small = run(500);
    const Times large = run(5000);
    std::printf("pages  read+tree ms  write ms\n");
    std::printf("%5d  %12.1f  %8.1f\n", 500, small.read, small.write);
    std::printf("%5d  %12.1f  %8.1f\n", 5000, large.read, large.write);
    const double rRead = large.read / small.read;
    const double rWrite = large.write / small.write;
    std::printf("growth x10 pages: read %.1fx, write %.1fx (limit 12x)\n", rRead, rWrite);
    const bool ok = large.read < 1000 && large.write < 1000 && rRead <= 12 && rWrite <= 12;
    std::printf("%s\n", ok ? "OK" : "TOO SLOW");
    return ok ? 0 : 1;
}
