// Block switching in the HTML block editor: store the old block (read back after an edit),
// load the next one, wait until the surface takes input. One surface for every block.
// Goal: 95 of 100 switches under 50 ms and none over 150 ms after the first load, over 200 switches.
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "../EditorBenchSupport.h"
#include "structure/zovedit/EditingSurfaceSetup.h"
#include "structure/zovedit/ZOVEdit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace vcm;

int main(int argc, char **argv)
{
    QTemporaryDir runtime;
    prepareEditingSurface(runtime.path());
    QApplication app(argc, argv);

    QTemporaryDir project;
    for (const char *name : {"font.kiv", "styles.css"})
        QFile::copy(QStringLiteral(VCM_SOURCE_DIR "/demo/") + name, project.filePath(name));
    QDir(project.path()).mkdir("basis");
    MessageService::setHandler([](const MessageService::Message &m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return MessageService::Answer::Ok;
    });

    auto *edit = new ZOVEdit(ProjectFolder(project.path()));
    edit->resize(800, 500);
    edit->show();
    if (!bench::waitReady(*edit, 10000)) {
        std::fprintf(stderr, "the editing surface never became ready\n");
        return 2;
    }

    QStringList blocks;
    for (int i = 0; i < 20; ++i) {
        QString b = QStringLiteral("<P class=std>Block %1: ").arg(i);
        for (int k = 0; k < 10 + i * 5; ++k)
            b += QStringLiteral("Ein Satz mit <B>fettem</B> und <I>kursivem</I> Text. ");
        b += QStringLiteral("</P><TABLE class=usr_table><TR><TD>a</TD><TD>b</TD></TR></TABLE>");
        blocks << b;
    }
    blocks[3].clear(); // an empty block among them

    // The first load is not counted.
    edit->setTextHTML(blocks[0]);
    bench::waitReady(*edit, 10000);

    const int switches = 200;
    QList<double> ms;
    ms.reserve(switches);
    for (int i = 1; i <= switches; ++i) {
        // The user typed into the block before leaving it.
        edit->evaluate(QStringLiteral("getSelection().selectAllChildren(document.body); "
                                      "getSelection().collapseToEnd(); "
                                      "document.execCommand('insertText', false, 'x'); 1"));
        QElapsedTimer t;
        t.start();
        const QString stored = edit->TextHTML();
        edit->setTextHTML(blocks[i % blocks.size()]);
        if (!bench::waitReady(*edit, 5000) || stored.isEmpty()) {
            std::fprintf(stderr, "switch %d failed\n", i);
            return 2;
        }
        ms << t.nsecsElapsed() / 1e6;
    }
    delete edit;

    return bench::reportSwitches(ms, "block switches");
}
