// Activation of child windows: a window hears of it only when the active child window
// really changes, never from Qt's repeated activation around focus changes, modal windows
// or a disabled main window.
#include "common/ui/ChildActivation.h"
#include "common/ui/WindowRegistry.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace vcm;

class ChildActivationTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyRealChangesAreReported()
    {
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        WindowRegistry::instance().setMainWindow(&main, area);
        main.show();

        auto *a = new QWidget;
        auto *b = new QWidget;
        int activations = 0;
        // The handler does what a storing window does: it disables the main window and lets
        // events run, which makes Qt report activation again.
        ChildActivation::watch(a, [&] {
            ++activations;
            main.setEnabled(false);
            QCoreApplication::processEvents();
            main.setEnabled(true);
            QCoreApplication::processEvents();
        });
        QMdiSubWindow *subA = area->addSubWindow(a);
        QMdiSubWindow *subB = area->addSubWindow(b);
        subA->show();
        subB->show();
        // Each window's first appearance is a change of the active child too.
        QCOMPARE(activations, 1);
        activations = 0;

        area->setActiveSubWindow(subB);
        area->setActiveSubWindow(subA);
        QCOMPARE(activations, 1);

        // The program loses the focus and gets it back; a modal window comes and goes.
        emit area->subWindowActivated(nullptr);
        emit area->subWindowActivated(subA);
        area->setActiveSubWindow(subA);
        QCOMPARE(activations, 1);

        area->setActiveSubWindow(subB);
        QCOMPARE(activations, 1);
        area->setActiveSubWindow(subA);
        QCOMPARE(activations, 2);

        // A closed window is forgotten.
        delete subA;
        area->setActiveSubWindow(subB);
        QCOMPARE(activations, 2);
        WindowRegistry::instance().setMainWindow(nullptr, nullptr);
    }
};

QTEST_MAIN(ChildActivationTest)
#include "tst_childactivation.moc"
