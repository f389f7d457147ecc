// First-run window, splash window and the hand-over to the main window.
#include "common/EditorConfig.h"
#include "shell/Form_Setup.h"
#include "shell/MDIForm_Rahmen.h"
#include "shell/Modul_Declare.h"
#include "shell/ShellWindows.h"
#include "shell/StartTimings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;

namespace {

// Drives the start sequence through Main. With no setup.kiv file in the project folder, Main shows
// the first-run window Form_Setup and creates the marker with zero bytes. With an existing file,
// Main shows the splash Form_Startscreen and leaves the marker's content as it is. In both cases
// the main window MDIForm_Rahmen appears later and the start window goes away on its own.
// initTestCase shortens the shared StartTimings once, and cleanup removes every window, so each
// test starts with no visible top-level window. Windows are looked up by object name and
// visibility, not by pointer.
QWidget *topLevel(const char *name)
{
    // Only visible windows count, so a window that is hidden but not yet deleted does not pass a
    // presence check.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

void closeEverything()
{
    // The main window goes first, then the start windows.
    if (auto *m = MDIForm_Rahmen::instance())
        m->close();
    // Start windows are unloaded rather than closed, because they ignore close requests, as the
    // tests below check.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<StartWindow *>(w))
            s->unload();
    // Flushes pending deferred deletes, so objects scheduled with deleteLater are gone before the
    // next test looks at the top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Otherwise closing the main window in cleanup, the last visible window, would quit the
        // application under the running tests.
        QApplication::setQuitOnLastWindowClosed(false);
        registerShellWindows();
        StartTimings &t = StartTimings::current();
        // These values are shared by every test below and are shortened so the timed steps end
        // inside the 3000 ms waits. animationOrder overrides them for a moment and restores them.
        t.anim = 5;
        t.setupEnd = 300;
        t.open = 100;
        t.close = 400;
    }
    void cleanup() { closeEverything(); }

    void mainSetsEditorValues()
    {
        // An existing empty marker skips the first run. The test only reads the window titles and
        // data file paths that Main writes into EditorConfig.
        QTemporaryDir dir;
        QFile(dir.filePath("setup.kiv")).open(QIODevice::WriteOnly);
        Main(ProjectFolder(dir.path()));
        QCOMPARE(EditorConfig::impressum().Fenstertitel, QStringLiteral("Impressum - Einstellungen"));
        QCOMPARE(EditorConfig::impressum().Rahmentitel, QStringLiteral("Impressum"));
        // Data file paths are built inside the project folder handed to Main.
        QCOMPARE(EditorConfig::impressum().Datendatei, QDir(dir.path()).filePath("daten/impressum.kiv"));
        QCOMPARE(EditorConfig::agb().Fenstertitel, QStringLiteral("AGB's - Einstellungen"));
        QCOMPARE(EditorConfig::agb().Rahmentitel, QStringLiteral("AGB's"));
        QCOMPARE(EditorConfig::agb().Datendatei, QDir(dir.path()).filePath("daten/agb.kiv"));
    }

    void firstRunSequence()
    {
        QTemporaryDir dir;
        // The folder is empty, so this is the first run.
        Main(ProjectFolder(dir.path()));
        QWidget *setup = topLevel("Form_Setup");
        QVERIFY(setup);
        QVERIFY(!topLevel("Form_Startscreen"));
        QFileInfo marker(dir.filePath("setup.kiv"));
        QVERIFY(marker.isFile());
        QCOMPARE(marker.size(), 0);
        // Alt+F4 on the borderless window is ignored: the start goes on.
        setup->close();
        // The window stays open until its own timing hands over to the splash.
        QVERIFY(topLevel("Form_Setup"));
        QTRY_VERIFY_WITH_TIMEOUT(topLevel("Form_Startscreen"), 3000);
        QTRY_VERIFY(!topLevel("Form_Setup"));
        // The main window must become visible before the splash is gone; the final check confirms
        // the splash leaving does not take the main window with it.
        QTRY_VERIFY_WITH_TIMEOUT(MDIForm_Rahmen::instance() && MDIForm_Rahmen::instance()->isVisible(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!topLevel("Form_Startscreen"), 3000);
        QVERIFY(MDIForm_Rahmen::instance()->isVisible());
    }

    void markerKeepsContentAndSkipsFirstRun()
    {
        QTemporaryDir dir;
        {
            QFile f(dir.filePath("setup.kiv"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("abc");
        }
        // A non-empty marker leads straight to the splash, and its bytes must survive untouched.
        Main(ProjectFolder(dir.path()));
        QVERIFY(topLevel("Form_Startscreen"));
        QVERIFY(!topLevel("Form_Setup"));
        QFile f(dir.filePath("setup.kiv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("abc"));
        // The splash ignores close requests and shows the main window on time.
        topLevel("Form_Startscreen")->close();
        QVERIFY(topLevel("Form_Startscreen"));
        QTRY_VERIFY_WITH_TIMEOUT(MDIForm_Rahmen::instance() && MDIForm_Rahmen::instance()->isVisible(), 3000);
        // The main window opens while the splash is still up, because the two steps run on
        // separate times.
        QVERIFY(topLevel("Form_Startscreen")); // still there until its own close time
        QTRY_VERIFY_WITH_TIMEOUT(!topLevel("Form_Startscreen"), 3000);
    }

    void folderNamedMarkerStillStarts()
    {
        QTemporaryDir dir;
        // A directory with the marker's name does not count as a marker. The first run is shown,
        // and the directory is not replaced by a file.
        QVERIFY(QDir(dir.path()).mkdir("setup.kiv"));
        QVERIFY(!hasSetupMarker(ProjectFolder(dir.path())));
        Main(ProjectFolder(dir.path()));
        QVERIFY(topLevel("Form_Setup"));
        QTRY_VERIFY_WITH_TIMEOUT(MDIForm_Rahmen::instance() && MDIForm_Rahmen::instance()->isVisible(), 5000);
        QVERIFY(QFileInfo(dir.filePath("setup.kiv")).isDir());
    }

    void animationOrder()
    {
        QTemporaryDir dir;
        StartTimings &t = StartTimings::current();
        // The huge values stop the animation and setup-end timers from firing while the loop ticks
        // by hand. The saved copy is put back right after show, so later tests run with the short
        // values.
        const StartTimings saved = t;
        t.anim = 1000000; // ticks by hand below
        t.setupEnd = 1000000;
        auto *setup = new Form_Setup(ProjectFolder(dir.path()));
        setup->show();
        t = saved;
        // Fourteen ticks run more than two cycles of the six pictures. Tick k shows picture k % 6
        // + 1, so k = 6 wraps back to 1 and k = 13 shows 2. Exactly one picture is visible at each
        // tick.
        for (int k = 0; k <= 13; ++k) {
            int visible = 0, which = 0;
            for (int i = 1; i <= 6; ++i)
                if (!setup->picture(i)->isHidden()) {
                    ++visible;
                    which = i;
                }
            QCOMPARE(visible, 1);
            QCOMPARE(which, (k % 6) + 1);
            // AnimBild reports the same index as the single visible picture.
            QCOMPARE(setup->AnimBild(), which);
            setup->Timer_Anim_Timer();
        }
        // unload is used because the window ignores close.
        setup->unload();
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
