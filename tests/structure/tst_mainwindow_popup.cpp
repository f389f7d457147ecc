// The main window's context menu "&Optionen" together with the real page structure editor:
// the names by which the menu finds the editor's buttons and commands must match.
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "shell/MDIForm_Rahmen.h"
#include "shell/ShellWindows.h"
#include "structure/StructureWindows.h"
#include "structure/ui/Form_Struktureditor.h"
#include "structure/ui/PageTree.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include "support/EditingSurfaceTestMain.h"

using namespace vcm;

// Opens the page structure editor from the main window's menu, checks that each "&Optionen" action
// is enabled exactly when the editor button of the paired name is, and checks that an action runs
// the editor's command.
class PopupTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_project;

    // QTreeWidgetItemIterator walks every item of the tree, nested ones included, so the count
    // covers all pages shown, not only the top-level ones.
    int pageCount(Form_Struktureditor *editor) const
    {
        int n = 0;
        for (QTreeWidgetItemIterator it(editor->tree()); *it; ++it)
            ++n;
        return n;
    }

private slots:
    void initTestCase()
    {
        // The demo site, copied into a project folder of our own.
        QVERIFY(test::copyDemoSite(m_project.path()));
        ProjectFolder::setCurrent(ProjectFolder(m_project.path()));
        // Every message is answered Yes, so no dialog waits for a user while the tests run.
        MessageService::setHandler([](const MessageService::Message &) { return MessageService::Answer::Yes; });
        // Both registrations come before any window opens, so the registry can build shell and
        // structure windows by name when the menu asks for them.
        registerShellWindows();
        registerStructureWindows();
    }

    void popupMirrorsAndCallsTheEditor()
    {
        auto *main = new MDIForm_Rahmen(ProjectFolder(m_project.path()));
        main->show();
        // Triggering the menu item loads the editor; the registry is then asked for the loaded
        // instance by its name.
        main->menuItem("MenuModuleSeiten")->trigger();
        auto *editor = WindowRegistry::instance().loaded<Form_Struktureditor>("Form_Struktureditor");
        QVERIFY(editor);
        QMenu *popup = main->PopupOptionen();

        // Each pair names the popup action first and the editor button second; both are looked up
        // by object name.
        const char *const pairs[][2] = {
            {"PopupNeueSeite", "Cbt_NeueSeite"},       {"PopupNeueUnterseite", "Cbt_NeueUnterseite"},
            {"PopupSeiteLoeschen", "Cbt_SeiteLoeschen"}, {"PopupAusschneiden", "Cbt_Ausschneiden"},
            {"PopupKopieren", "Cbt_Kopieren"},         {"PopupEinfuegen", "Cbt_Einfuegen"},
            {"PopupUntergeordnetEinfuegen", "Cbt_UntergeordnetEinfuegen"},
            {"PopupNachOben", "Cbt_NachOben"},         {"PopupNachUnten", "Cbt_NachUnten"},
        };
        // Emitting aboutToShow lets the popup update its actions from the editor, as before being
        // shown, without opening the menu.
        emit popup->aboutToShow();
        int disabled = 0;
        for (const auto &p : pairs) {
            auto *button = editor->findChild<QAbstractButton *>(p[1]);
            QVERIFY2(button, p[1]);
            QAction *item = popup->findChild<QAction *>(p[0]);
            QVERIFY2(item, p[0]);
            QCOMPARE(item->isEnabled(), button->isEnabled());
            // Counting disabled buttons makes sure at least one disabled state was compared, so a
            // popup that enables everything cannot pass.
            disabled += !button->isEnabled();
        }
        QVERIFY(disabled > 0); // with the first page chosen, "nach oben" and "Einfügen" are off

        // An item runs the editor's own command.
        const int before = pageCount(editor);
        popup->findChild<QAction *>("PopupNeueSeite")->trigger();
        QCOMPARE(pageCount(editor), before + 1);

        main->close();
        // Objects queued with deleteLater are destroyed only when deferred deletes are processed;
        // flushing them lets the registry see the editor gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!WindowRegistry::instance().isLoaded("Form_Struktureditor"));
    }
};

VCM_EDITING_SURFACE_TEST_MAIN(PopupTest)
#include "tst_mainwindow_popup.moc"
