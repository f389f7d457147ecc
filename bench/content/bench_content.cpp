// Block switching through the page structure editor, as the user does it: a click on the
// next thumbnail stores the block that was edited, fills the tab with the next one (list,
// pictures, controls) and waits until the editing surface takes input. One window, one
// surface. Goals: over 200 switches 95 of 100 under 50 ms and none over 150 ms; the switch
// from "Seitenstruktur" to "Seiteninhalt" under 300 ms after the first time.
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "../EditorBenchSupport.h"
#include "structure/zovedit/EditingSurfaceSetup.h"
#include "structure/ui/BlockThumbnails.h"
#include "structure/ui/Form_Struktureditor.h"
#include "structure/zovedit/ZOVEdit.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace vcm;

int main(int argc, char **argv)
{
    QTemporaryDir runtime;
    prepareEditingSurface(runtime.path());
    QApplication app(argc, argv);

    // The demo site's styles and pictures, with one page of 20 blocks, half with a picture.
    QTemporaryDir project;
    const QString demo = QStringLiteral(VCM_SOURCE_DIR "/demo");
    QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = QDir(demo).relativeFilePath(from);
        QDir(project.path()).mkpath(QFileInfo(rel).path());
        QFile::copy(from, project.filePath(rel));
    }
    QStringList page(24);
    page[0] = "KT/1", page[1] = "1", page[2] = "Viele Blöcke", page[4] = "emptydatei.gif", page[8] = "0.00";
    page[9] = "A", page[12] = "Standard", page[14] = "0", page[16] = "1", page[17] = "0", page[18] = "1";
    page[21] = "1", page[22] = "0", page[23] = "0";
    QStringList produkt{"A"};
    const char *pictures[] = {"logo.gif", "bilder\\team.jpg", "bilder\\galerie.jpg", "kontakt.gif"};
    for (int i = 0; i < 20; ++i) {
        QString b = QStringLiteral("<P class=std>Block %1: ").arg(i);
        for (int k = 0; k < 10 + i * 5; ++k)
            b += QStringLiteral("Ein Satz mit <B>fettem</B> und <I>kursivem</I> Text. ");
        b += QStringLiteral("</P>");
        const QString bild = i % 2 ? QString::fromLatin1(pictures[(i / 2) % 4]) : QStringLiteral("emptydatei.gif");
        produkt << QStringLiteral("1\t9\t%1\t%2\t\t%3\t\t\t0\t0\t0").arg(bild, b).arg(1 + i % 4);
    }
    if (!DataFile::writeLines(project.filePath("daten/basis.kiv"), {"A\t10", page.join('\t')}) ||
        !DataFile::writeLines(project.filePath("daten/produkt.kiv"), produkt)) {
        std::fprintf(stderr, "cannot write the page files\n");
        return 2;
    }
    ProjectFolder::setCurrent(ProjectFolder(project.path()));
    MessageService::setHandler([](const MessageService::Message &m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return MessageService::Answer::Ok;
    });

    auto window = std::make_unique<Form_Struktureditor>();
    window->resize(1100, 700);
    window->show();
    auto *tabs = window->findChild<QTabBar *>("TabStrip");
    tabs->setCurrentIndex(1);
    ZOVEdit *edit = window->editor();
    // The first load is not counted.
    if (!edit || !bench::waitReady(*edit, 10000)) {
        std::fprintf(stderr, "the editing surface never became ready\n");
        return 2;
    }

    BlockThumbnails *list = window->thumbnails();
    const int switches = 200;
    QList<double> ms;
    ms.reserve(switches);
    for (int i = 1; i <= switches; ++i) {
        // The user typed into the block before leaving it.
        edit->evaluate(QStringLiteral("getSelection().selectAllChildren(document.body); "
                                      "getSelection().collapseToEnd(); "
                                      "document.execCommand('insertText', false, 'x'); 1"));
        const int next = i % list->count();
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(list, Qt::LeftButton, {}, list->thumbnailRect(next).center());
        const double inClick = t.nsecsElapsed() / 1e6;
        if (!bench::waitReady(*edit, 5000) || window->aktuellerBlock() != next) {
            std::fprintf(stderr, "switch %d failed\n", i);
            return 2;
        }
        ms << t.nsecsElapsed() / 1e6;
        if (qEnvironmentVariableIsSet("VCM_BENCH_VERBOSE"))
            std::fprintf(stderr, "switch %d to block %d: %.1f ms (%.1f ms in the click)\n", i, next, ms.last(),
                         inClick);
    }
    const int blockResult = bench::reportSwitches(ms, "block switches through the window");

    // The tab "Seiteninhalt" again and again, as the user clicks it.
    QList<double> tabMs;
    for (int i = 0; i < 20; ++i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QTest::qWait(20);
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        if (tabs->currentIndex() != 1 || !bench::waitReady(*edit, 5000)) {
            std::fprintf(stderr, "tab switch %d failed\n", i);
            return 2;
        }
        tabMs << t.nsecsElapsed() / 1e6;
    }
    window.reset();
    const bench::Spread s = bench::spread(tabMs);
    std::printf("switches to \"Seiteninhalt\": %d  mean %.1f ms  95%% %.1f ms  max %.1f ms\n", int(tabMs.size()), s.mean,
                s.p95, s.max);
    const bool tabOk = s.max < 300.0;
    std::printf("%s (goal: every switch to the tab under 300 ms)\n", tabOk ? "OK" : "TOO SLOW");
    return blockResult ? blockResult : (tabOk ? 0 : 1);
}
