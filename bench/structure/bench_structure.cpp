// Times the page structure editor on large sites as the user waits for it: opening the
// window from the registry until it is painted (reading both page files and filling the
// tree), and "Übernehmen" (writing both files). Each size runs in a process of its own, so
// its first opening includes what a process does only once.
//
//   bench_structure              all sizes, goals checked, exit code 0 when all are met
//   bench_structure --pages N    one size (what the first form runs for each size)
//
// Goals: opening and saving under a second for 5,000 and for 50,000 pages (four blocks
// each), the first opening in the process included; 10x the pages at most 12x the time.
// Five openings and saves per size; the median counts, as the machine may be shared (a
// save waits for the disk to take both files). Each size also prints its process's peak
// memory.
#include "common/Cp1252.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "structure/ui/Form_Struktureditor.h"
#include "common/ui/WindowRegistry.h"
#include "structure/StructureWindows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
    double firstOpen = 0; // the first opening in the process
    double open = 0;      // the median opening
    double save = 0;      // the median save
    double slowestSave = 0;
    double peakMb = 0;    // the process's peak resident memory
};

// The process's peak resident memory in MB (VmHWM), 0 where the system does not say.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QStringList registryTimes(int pages)
{
    QTemporaryDir dir;
    writeSite(dir.path(), pages);
    ProjectFolder::setCurrent(ProjectFolder(dir.path()));

    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1280, 960);
    main.show();
    QCoreApplication::processEvents();
    auto &reg = WindowRegistry::instance();
    reg.setMainWindow(&main, area);
    registerStructureWindows();

    QList<double> opens;
    QList<double> saves;
    for (int rep = 0; rep < 5; ++rep) {
        // From the menu command until the window is painted.
        QElapsedTimer clock;
        clock.start();
        reg.open(QStringLiteral("Form_Struktureditor"));
        QCoreApplication::sendPostedEvents();
        main.repaint();
        opens << clock.nsecsElapsed() / 1e6;
        auto *f = reg.loaded<Form_Struktureditor>(QStringLiteral("Form_Struktureditor"));
        auto *button = f ? f->findChild<QPushButton *>(QStringLiteral("Cbt_Übernehmen")) : nullptr;
        if (!button) {
            std::fprintf(stderr, "no window\n");
            std::exit(2);
        }
        // "Übernehmen" until both files are on the disk and the window is painted again.
        clock.restart();
        button->click();
        main.repaint();
        saves << clock.nsecsElapsed() / 1e6;
        reg.unload(QStringLiteral("Form_Struktureditor"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    reg.setMainWindow(nullptr, nullptr);
    QStringList out;
    for (double v : {opens.first(), median(opens), median(saves), *std::max_element(saves.begin(), saves.end()),
                     peakMegabytes()})
        out << QString::number(v, 'f', 1);
    return out;
}

// Runs one size in a child process and returns its times.
Times runChild(const QString &self, int pages)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--pages"), QString::number(pages)});
    child.waitForFinished(-1);
    const QStringList parts = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (child.exitCode() != 0 || parts.size() != 5) {
        std::fprintf(stderr, "size %d failed\n", pages);
        return {1e9, 1e9, 1e9, 1e9, 0};
    }
    return {parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble(), parts[4].toDouble()};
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
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--pages"));
    if (at > 0 && at + 1 < args.size()) {
        std::printf("%s\n", qPrintable(registryTimes(args[at + 1].toInt()).join(QLatin1Char(' '))));
        return 0;
    }

    const QList<int> sizes{500, 5000, 50000};
    QList<Times> times;
    std::printf("pages  first open ms  open ms (median)  save ms (median)  slowest save ms  peak MB\n");
    for (int pages : sizes) {
        times << runChild(app.applicationFilePath(), pages);
        std::printf("%5d  %13.1f  %16.1f  %16.1f  %15.1f  %7.0f\n", pages, times.last().firstOpen, times.last().open,
                    times.last().save, times.last().slowestSave, times.last().peakMb);
        std::fflush(stdout);
    }
    bool ok = true;
    for (int i = 1; i < sizes.size(); ++i) {
        const Times &a = times[i - 1];
        const Times &b = times[i];
        const double rOpen = b.open / a.open;
        const double rSave = b.save / a.save;
        std::printf("growth %d -> %d pages: open %.1fx, save %.1fx (limit 12x)\n", sizes[i - 1], sizes[i], rOpen, rSave);
        ok = ok && b.firstOpen < 1000 && b.open < 1000 && b.save < 1000 && rOpen <= 12 && rSave <= 12;
    }
    std::printf("%s\n", ok ? "OK" : "TOO SLOW");
    return ok ? 0 : 1;
}
