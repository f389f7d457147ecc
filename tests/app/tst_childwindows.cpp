// Every child window of the main window with the real windows of all areas: opened from the
// main window it fills the main window's area; the restore button gives it its design size.
#include "common/EditorConfig.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "modules/ModuleWindows.h"
#include "newsletter/NewsletterWindows.h"
#include "shell/MDIForm_Rahmen.h"
#include "shell/ShellWindows.h"
#include "structure/StructureWindows.h"
#include "structure/zovedit/ZOVEditSetup.h"
#include "transfer/TransferWindows.h"
#include "support/RestoreButton.h"
#include "support/TestFiles.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>

#include <cstdlib>

#include "support/EditingSurfaceTestMain.h"

using namespace vcm;

// Design sizes in twips, 15 to a pixel. Where a window gives its outer size (frame and title
// bar included) that is checked; where it gives its inner area, the window's own widget inside
// the frame is. 0: not given on that side.
struct DesignSize
{
    const char *name;
    QSize outer;
    QSize inner;
};
const DesignSize kDesignSizes[] = {
    {"Form_Struktureditor", {0, 9900}, {12615, 0}},
    {"Form_DateiManager", {10485, 7200}, {}}, // 699 x 480 pixels, its minimum size
    {"Form_Download", {}, {12120, 5970}},
    {"Form_Galerie", {0, 9180}, {12915, 0}},
    {"Form_Termine", {10200, 4000}, {}},
    {"Form_Anschrift", {8500, 7000}, {}},
    {"Form_Editor_Impressum", {8500, 7000}, {}},
    {"Form_Editor_Agb", {8500, 7000}, {}},
    {"Form_Newsletter", {8835, 7605}, {}}, // 589 x 507 pixels
};

// A design length in twips met by a length in whole pixels.
bool meets(int pixels, int twips)
{
    return std::abs(pixels * 15 - twips) < 15;
}

class ChildWindowsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_project;

private slots:
    void initTestCase()
    {
        // The demo site, copied into a project folder of our own.
        QVERIFY(test::copyDemoSite(m_project.path()));
        const ProjectFolder folder(m_project.path());
        ProjectFolder::setCurrent(folder);
        EditorConfig::impressum() = {QStringLiteral("Impressum - Einstellungen"), QStringLiteral("Impressum"),
                                     folder.path(QStringLiteral("daten\\impressum.kiv"))};
        EditorConfig::agb() = {QStringLiteral("AGB's - Einstellungen"), QStringLiteral("AGB's"),
                               folder.path(QStringLiteral("daten\\agb.kiv"))};
        MessageService::setHandler([](const MessageService::Message &) { return MessageService::Answer::No; });
        registerShellWindows();
        registerStructureWindows();
        registerZovEdit();
        registerTransferWindows();
        registerModuleWindows();
        registerNewsletterWindows();
    }

    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::instance().unloadAll();
    }

    void restoredWindowTakesItsDesignSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("outer"); // 0: not given on that side
        QTest::addColumn<QSize>("inner");
        for (const DesignSize &d : kDesignSizes)
            QTest::newRow(d.name) << QString::fromLatin1(d.name) << d.outer << d.inner;
    }
    void restoredWindowTakesItsDesignSize()
    {
        QFETCH(QString, name);
        QFETCH(QSize, outer);
        QFETCH(QSize, inner);
        MDIForm_Rahmen main{ProjectFolder::current()};
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        WindowRegistry::instance().open(name);
        QWidget *window = WindowRegistry::instance().loaded(name);
        QVERIFY(window);
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(sub);
        QTRY_VERIFY(sub->isMaximized());

        QVERIFY(test::clickRestoreButton(main.menuBar(), sub));
        QTRY_VERIFY(!sub->isMaximized());
        QVERIFY(sub->isVisible());
        QVERIFY2(window->height() > 0, "a title bar with nothing under it");
        const auto sizes = QStringLiteral("outer %1 x %2, inner %3 x %4")
                               .arg(sub->width()).arg(sub->height()).arg(window->width()).arg(window->height());
        if (outer.width() > 0)
            QVERIFY2(meets(sub->width(), outer.width()), qPrintable(sizes));
        if (outer.height() > 0)
            QVERIFY2(meets(sub->height(), outer.height()), qPrintable(sizes));
        if (inner.width() > 0)
            QVERIFY2(meets(window->width(), inner.width()), qPrintable(sizes));
        if (inner.height() > 0)
            QVERIFY2(meets(window->height(), inner.height()), qPrintable(sizes));
        // Restored, it lies in the main window's area, its title bar on view.
        QVERIFY(main.mdiArea()->viewport()->rect().contains(sub->geometry().topLeft()));
    }

    // A window dragged far to the right and down, then opened again and restored, comes back
    // within the main window's area (where it fits; else with its title bar at the top left).
    void restoredWindowStaysInTheArea_data() { restoredWindowTakesItsDesignSize_data(); }
    void restoredWindowStaysInTheArea()
    {
        QFETCH(QString, name);
        MDIForm_Rahmen main{ProjectFolder::current()};
        main.resize(1280, 900);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        WindowRegistry::instance().open(name);
        QWidget *window = WindowRegistry::instance().loaded(name);
        QVERIFY(window);
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(sub);
        QTRY_VERIFY(sub->isMaximized());
        QVERIFY(test::clickRestoreButton(main.menuBar(), sub));
        QTRY_VERIFY(!sub->isMaximized());

        const QRect area = main.mdiArea()->viewport()->rect();
        sub->move(area.width() - 60, area.height() - 40); // where a drag of its title bar leaves it
        // Opened again from the menu, it is maximised.
        WindowRegistry::instance().open(name);
        QTRY_VERIFY(sub->isMaximized());
        QVERIFY(test::clickRestoreButton(main.menuBar(), sub));
        QTRY_VERIFY(!sub->isMaximized());

        const QRect g = sub->geometry();
        const QString where = QStringLiteral("%1,%2 %3 x %4 in %5 x %6")
                                  .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                                  .arg(area.width()).arg(area.height());
        QVERIFY2(g.left() >= 0 && g.top() >= 0, qPrintable(where));
        QVERIFY2(g.width() > area.width() ? g.left() == 0 : g.right() <= area.right(), qPrintable(where));
        QVERIFY2(g.height() > area.height() ? g.top() == 0 : g.bottom() <= area.bottom(), qPrintable(where));
    }

    // The table holds every child window there is.
    void everyChildWindowHasItsDesignSize()
    {
        QStringList children;
        for (const QString &name : WindowRegistry::instance().names())
            if (WindowRegistry::instance().kind(name) == WindowRegistry::Kind::Child)
                children << name;
        QStringList inTable;
        for (const DesignSize &d : kDesignSizes)
            inTable << QString::fromLatin1(d.name);
        children.sort();
        inTable.sort();
        QCOMPARE(children, inTable);
    }
};

VCM_EDITING_SURFACE_TEST_MAIN(ChildWindowsTest)
#include "tst_childwindows.moc"
