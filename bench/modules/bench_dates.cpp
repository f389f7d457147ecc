// The dates window with 1,000 and 5,000 rows: opening it (reading termine.kiv and filling
// the grid), moving a row down, and saving (without the fixed half-second pause at the end
// of a save). Target: each under 1 s at 5,000 rows, and about five times the 1,000-row time.
// Run with QT_QPA_PLATFORM=offscreen.
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "modules/ui/Form_Termine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace vcm;

namespace {

struct Times
{
    double open = 0, move = 0, save = 0;
};

Times run(const QString &folder, int rows)
{
    QStringList lines{QStringLiteral("Highlight\tDatum\tEvent\tArt\tInternet\tKategorie")};
    for (int i = 0; i < rows; ++i)
        lines << QStringLiteral("%1\t%2.%3.2026\tSommerfest im Park Nr. %4\tMusik, Essen und Spiele für die ganze "
                                "Familie\thttps://www.example.de/termine/%4\tFeste")
                     .arg(i % 2)
                     .arg(i % 28 + 1)
                     .arg(i % 12 + 1)
                     .arg(i);
    DataFile::writeLines(folder + QStringLiteral("/daten/termine.kiv"), lines);

    Times t;
    QElapsedTimer timer;
    timer.start();
    auto w = std::make_unique<Form_Termine>();
    w->resize(1000, 600);
    w->show();
    QApplication::processEvents();
    t.open = timer.nsecsElapsed() / 1e6;

    w->grid()->setCurrentCell(rows / 2, 1);
    timer.restart();
    w->findChild<QPushButton *>(QStringLiteral("Cbt_unten"))->click();
    QApplication::processEvents();
    t.move = timer.nsecsElapsed() / 1e6;

    timer.restart();
    w->Cbt_Übernehmen_Click();
    QApplication::processEvents();
    t.save = timer.nsecsElapsed() / 1e6;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("daten"));
    ProjectFolder::setCurrent(ProjectFolder(dir.path()));
    Form_Termine::Timings::current().afterSave = 0;

    run(dir.path(), 100); // warm-up: fonts, styles and the progress window are made once
    bool ok = true;
    Times small;
    for (int rows : {1000, 5000}) {
        const Times t = run(dir.path(), rows);
        std::printf("%5d rows: open %7.1f ms, move %6.1f ms, save %7.1f ms\n", rows, t.open, t.move, t.save);
        if (rows == 1000)
            small = t;
        else {
            ok = t.open < 1000 && t.move < 1000 && t.save < 1000;
            std::printf("5000 / 1000: open x%.1f, save x%.1f\n", t.open / small.open, t.save / small.save);
        }
    }
    std::printf("%s\n", ok ? "OK: each under 1 s at 5000 rows" : "TOO SLOW");
    return ok ? 0 : 1;
}
