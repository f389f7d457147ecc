// The main window: menus, icon bar, context menu, module guard and the browser address.
#include "common/EditorConfig.h"
#include "common/ui/MessageService.h"
#include "common/ui/UrlOpener.h"
#include "common/ui/WindowRegistry.h"
#include "shell/MDIForm_Rahmen.h"
#include "shell/ShellArt.h"
#include "shell/ShellState.h"
#include "shell/ShellWindows.h"
#include "shell/ZOVIconbar.h"
#include "support/StandInWindows.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScopeGuard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vcm;

// Stands in for the page structure editor: nine buttons and their public commands.
class FakeEditor : public QWidget
{
    Q_OBJECT
public:
    // Creates the nine buttons under the object names the main window looks for; only two of them
    // have a click slot here.
    FakeEditor()
    {
        for (const char *n : {"Cbt_NeueSeite", "Cbt_NeueUnterseite", "Cbt_SeiteLoeschen", "Cbt_Ausschneiden",
                              "Cbt_Kopieren", "Cbt_Einfuegen", "Cbt_UntergeordnetEinfuegen", "Cbt_NachOben",
                              "Cbt_NachUnten"}) {
            auto *b = new QPushButton(this);
            b->setObjectName(QString::fromLatin1(n));
        }
    }
    // Records each slot called, in order, for popupMirrorsEditorButtons.
    QStringList calls;
public slots:
    // Called when the popup's "Seite löschen" item is triggered.
    void Cbt_SeiteLoeschen_Click() { calls << "SeiteLoeschen"; }
    void Cbt_NachUnten_Click() { calls << "NachUnten"; }
};

// A fresh main window is made in init and closed in cleanup for every test. All tests share m_dir
// as the project folder, and the message handler set once in initTestCase records every box
// instead of showing it.
class MainWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Null after a test has closed and deleted the main window itself, so cleanup skips closing
    // it.
    MDIForm_Rahmen *m_main = nullptr;
    QList<MessageService::Message> m_messages;
    // The answer every recorded box gets; importQuestion sets it to No again at its end, since it
    // outlives each test.
    MessageService::Answer m_answer = MessageService::Answer::No;
    // Filled by the probes registerModalProbe creates, in the order they were opened.
    QStringList m_opened; // modal windows created, by name

    // Registers name as a modal window whose factory records the name and returns a dialog that
    // rejects itself. The reject is queued with no delay, so it runs once the dialog's own event
    // loop starts and the modal call returns at once.
    void registerModalProbe(const QString &name, bool staysLoaded = false)
    {
        WindowRegistry::instance().registerWindow(
            name, name, WindowRegistry::Kind::Modal,
            [this, name](QWidget *parent) {
                m_opened << name;
                auto *d = new QDialog(parent);
                // d is the context object, so the queued reject is dropped if the dialog is
                // deleted first.
                QTimer::singleShot(0, d, &QDialog::reject);
                return d;
            },
            {.staysLoaded = staysLoaded});
    }

private slots:
    void initTestCase()
    {
        // Without this, closing the main window at the end of a test could quit the application
        // before the next test.
        QApplication::setQuitOnLastWindowClosed(false);
        // Each message is kept for the test to check and answered with m_answer, so no box blocks
        // the run.
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return m_answer;
        });
    }

    void init()
    {
        registerShellWindows();
        test::registerStandInWindows();
        registerModalProbe("Form_Datei_Import");
        registerModalProbe("Form_Datei_Export");
        registerModalProbe("Form_Aktualisieren", true);
        m_messages.clear();
        m_opened.clear();
        // Reset so that iconbarKeys can check the flag is false before its clicks.
        ShellState::MinSizeSkip = false;
        m_main = new MDIForm_Rahmen(ProjectFolder(m_dir.path()));
        m_main->show();
    }

    void cleanup()
    {
        if (m_main)
            m_main->close();
        // Deferred deletes are delivered now, so closed windows are gone before the registry is
        // emptied.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::instance().unloadAll();
        // An empty handler, so a handler holding a test's local list does not outlive that test.
        UrlOpener::setHandler({});
    }

    // One row per menu item: object name, caption, shortcut, whether it has an icon, and the
    // registered window it opens with its kind (0 child, 1 modal, -1 nothing checked).
    void menuTable_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("kind"); // 0 child, 1 modal, -1 none
        // Captions are given as UTF-8 so umlauts such as in "Formularempfänger" compare correctly.
        auto row = [](const char *item, const char *caption, const char *keys, bool icon, const char *window, int kind) {
            QTest::newRow(item) << item << QString::fromUtf8(caption) << keys << icon << window << kind;
        };
        row("MenuDateiOpen", "&Website öffnen", "Ctrl+W", true, "", -1);
        row("MenuDateiImport", "Projektdaten &importieren", "", true, "", -1);
        row("MenuDateiExport", "Projektdaten &exportieren", "", true, "", -1);
        row("MenuDateiExit", "&Beenden", "", false, "", -1);
        row("MenuModuleSeiten", "&Seitenmanager", "Ctrl+S", true, "Form_Struktureditor", 0);
        row("MenuModuleDatei", "&Dateimanager", "Ctrl+D", true, "Form_DateiManager", 0);
        row("MenuModuleTransfer", "&Transfermanager", "Ctrl+T", true, "Form_Aktualisieren", 1);
        row("MenuModuleBenutzer", "&Benutzerverwaltung", "Ctrl+B", true, "Form_Login", 1);
        row("MenuModuleDownload", "D&ownload", "Ctrl+O", true, "Form_Download", 0);
        row("MenuModuleGalerie", "&Galerie", "Ctrl+G", true, "Form_Galerie", 0);
        row("MenuModuleTermine", "T&ermine", "Ctrl+E", true, "Form_Termine", 0);
        row("MenuModuleTicker", "T&icker", "Ctrl+I", true, "Form_Ticker", 1);
        row("MenuModuleNewsletter", "&Newsletter", "Ctrl+N", true, "Form_Newsletter", 0);
        row("MenuEinstellungenKontakt", "&Kontakt", "", false, "Form_Anschrift", 0);
        row("MenuEinstellungenImpressum", "&Impressum", "", false, "Form_Editor_Impressum", 0);
        row("MenuEinstellungenAgb", "&AGB's", "", false, "Form_Editor_Agb", 0);
        row("MenuEinstellungenFormular", "&Formularempfänger", "", false, "Form_Login_Einst", 1);
        row("MenuEinstellungenNewsletter", "&Newsletter", "", true, "Form_Newsletter_Einst", 1);
        row("MenuEinstellungenBestellschein", "&Bestellschein", "", false, "Form_Bestellen", 1);
        row("MenuEinstellungenTransfer", "&Transfermanager", "", true, "Form_Verbindung", 1);
        row("MenuInfo", "&Info", "", false, "Form_Info", 1);
    }
    // The action is found by its object name; an empty keys string is an empty key sequence, so
    // items without a shortcut must have none.
    void menuTable()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, keys);
        QFETCH(bool, icon);
        QFETCH(QString, window);
        QFETCH(int, kind);
        QAction *a = m_main->menuItem(item);
        QVERIFY2(a, qPrintable(item));
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), QKeySequence(keys));
        QCOMPARE(!a->icon().isNull(), icon);
        // Only items opening a window check that the window is registered and of the expected
        // kind.
        if (kind >= 0) {
            QVERIFY(WindowRegistry::instance().isRegistered(window));
            QCOMPARE(int(WindowRegistry::instance().kind(window)), kind == 0 ? int(WindowRegistry::Kind::Child)
                                                                              : int(WindowRegistry::Kind::Modal));
        }
    }

    void menuBarOrderAndPopup()
    {
        QStringList top;
        for (QAction *a : m_main->menuBar()->actions())
            top << a->text();
        // The top-level entries, in menu-bar order.
        QCOMPARE(top, (QStringList{"&Datei", "&Module", "&Einstellungen", "&Fenster", "&Info"}));
        QStringList popup;
        // Separators are recorded as "-" so their places are checked too.
        for (QAction *a : m_main->PopupOptionen()->actions())
            popup << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(popup, (QStringList{"Neue Seite", "Neue Unterseite", "Seite löschen", "-", "Ausschneiden",
                                     "Kopieren", "Einfügen", "Untergeordnet einfügen", "-", "nach oben",
                                     "nach unten"}));
        QCOMPARE(m_main->PopupOptionen()->title(), QStringLiteral("&Optionen"));
        // The Optionen popup is a context menu only and never appears in the menu bar.
        QVERIFY(!m_main->menuBar()->actions().contains(m_main->PopupOptionen()->menuAction()));
    }

    void childWindowsOpenOnceAndAppearInWindowMenu()
    {
        m_main->menuItem("MenuModuleGalerie")->trigger();
        m_main->menuItem("MenuModuleTermine")->trigger();
        // Galerie is triggered a second time: its window is not opened again but brought to the
        // front.
        m_main->menuItem("MenuModuleGalerie")->trigger();
        QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
        QCOMPARE(m_main->mdiArea()->activeSubWindow()->widget()->windowTitle(), QStringLiteral("Galerie"));
        QVERIFY(m_main->mdiArea()->activeSubWindow()->isMaximized());
        // Index 3 is "&Fenster"; its entries are built when it is about to show.
        QMenu *fenster = m_main->menuBar()->actions().at(3)->menu();
        emit fenster->aboutToShow();
        QStringList items;
        for (QAction *a : fenster->actions())
            items << a->text() + (a->isChecked() ? "*" : "");
        // The entries are numbered in opening order, and the active window is checked, marked here
        // with "*".
        QCOMPARE(items, (QStringList{"&1 Galerie*", "&2 Termine"}));
    }

    // Opens a menu-bar entry with the mouse, as a user does; gives the popup that opened.
    QMenu *clickMenuBar(const char *entry)
    {
        // The mouse is moved onto the entry before the click, as hovering precedes the click for a
        // user. The menu is returned whether or not it opened.
        QMenuBar *bar = m_main->menuBar();
        QAction *a = m_main->menuItem(entry);
        const QRect r = bar->actionGeometry(a);
        QTest::mouseMove(bar, r.center());
        QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
        return a->menu();
    }

    void closePopups()
    {
        // Escape up to five times, with a short wait each time, for nested popups; whatever popup
        // is still open afterwards is closed directly.
        for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i) {
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QTest::qWait(20);
        }
        if (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
        // A menu bar left in keyboard mode swallows the next click.
        QTest::keyClick(m_main->menuBar(), Qt::Key_Escape);
    }

    void windowMenuAlwaysShowsItsList()
    {
        m_main->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        QMenu *fenster = m_main->menuItem("MenuFenster")->menu();
        QVERIFY(fenster);
        auto listed = [fenster] {
            QStringList items;
            for (QAction *a : fenster->actions())
                items << a->text();
            return items;
        };

        // Two rounds, so the behaviour also holds after all child windows were closed once.
        for (int round = 0; round < 2; ++round) {
            // No child window: the entry opens nothing, never an empty popup.
            QVERIFY(!m_main->menuItem("MenuFenster")->isEnabled());
            clickMenuBar("MenuFenster");
            QTest::qWait(100);
            // The disabled entry opens neither the list nor any other popup.
            QVERIFY(!fenster->isVisible());
            QVERIFY(!QApplication::activePopupWidget());
            closePopups();

            // With child windows it shows them, every time it is opened.
            m_main->menuItem("MenuModuleGalerie")->trigger();
            m_main->menuItem("MenuModuleTermine")->trigger();
            QTRY_VERIFY(m_main->menuItem("MenuFenster")->isEnabled());
            for (int open = 0; open < 2; ++open) {
                clickMenuBar("MenuFenster");
                QTRY_VERIFY(fenster->isVisible());
                QVERIFY(QTest::qWaitForWindowExposed(fenster));
                // A popup taller than a few pixels has entries; an empty popup would be a thin
                // strip.
                QVERIFY(fenster->height() > 10);
                QCOMPARE(listed(), (QStringList{"&1 Galerie", "&2 Termine"}));
                closePopups();
                QTRY_VERIFY(!fenster->isVisible());
            }
            // Closing all child windows, with their deferred deletes delivered, disables the entry
            // again.
            m_main->mdiArea()->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTRY_VERIFY(!m_main->menuItem("MenuFenster")->isEnabled());
        }

        // Choosing a window from the list brings it to the front; the list then marks it.
        m_main->menuItem("MenuModuleGalerie")->trigger();
        m_main->menuItem("MenuModuleTermine")->trigger();
        QTRY_VERIFY(m_main->menuItem("MenuFenster")->isEnabled());
        clickMenuBar("MenuFenster");
        QTRY_VERIFY(fenster->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(fenster));
        QAction *first = fenster->actions().value(0);
        // The first entry is Galerie, not the active window after Termine was opened, so it is
        // unchecked.
        QVERIFY(first && !first->isChecked());
        QTest::mouseMove(fenster, fenster->actionGeometry(first).center());
        QTest::mouseClick(fenster, Qt::LeftButton, {}, fenster->actionGeometry(first).center());
        QTRY_VERIFY(!fenster->isVisible());
        QCOMPARE(m_main->mdiArea()->activeSubWindow()->widget()->windowTitle(), QStringLiteral("Galerie"));
        // After the click the list marks Galerie as the active window.
        QTRY_VERIFY(fenster->actions().value(0) && fenster->actions().value(0)->isChecked());
        m_main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Closing one of two leaves the other listed.
        m_main->menuItem("MenuModuleGalerie")->trigger();
        m_main->menuItem("MenuModuleTermine")->trigger();
        // The active child is Termine, opened last; Galerie stays.
        m_main->mdiArea()->activeSubWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clickMenuBar("MenuFenster");
        QTRY_VERIFY(fenster->isVisible());
        QCOMPARE(listed(), QStringList{"&1 Galerie"});
        closePopups();
    }

    void dropDownMenusAreOwnerDrawn()
    {
        // The attribute makes Qt hide menu icons, as some desktop themes do; the scope guard
        // restores it when the test ends, also on failure.
        QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, true);
        auto restore = qScopeGuard([] { QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, false); });
        m_main->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        QMenu *module = clickMenuBar("MenuModule");
        QTRY_VERIFY(module->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(module));
        // The Module drop-down has fixed metrics: 229 wide, items 24 high, the gap item 3 high.
        QCOMPARE(module->width(), 229);
        QCOMPARE(module->actionGeometry(m_main->menuItem("MenuModuleSeiten")), QRect(0, 0, 229, 24));
        QCOMPARE(module->actionGeometry(m_main->menuItem("MenuModuleGap1")).height(), 3);
        const QImage img = module->grab().toImage();
        // The first item is selected on opening by mouse only when hovered: look at the
        // third item (Transfermanager), below its icon.
        const int y = module->actionGeometry(m_main->menuItem("MenuModuleTransfer")).top() + 22;
        QCOMPARE(img.pixelColor(13, y), QColor(233, 231, 227));
        QCOMPARE(img.pixelColor(25, y), QColor(212, 208, 200));
        // Its icon is drawn even where the desktop theme hides menu icons.
        const QRect transfer = module->actionGeometry(m_main->menuItem("MenuModuleTransfer"));
        // The 16 x 16 icon area, 5 pixels in and 4 down from the item's corner.
        const QImage icon = img.copy(transfer.left() + 5, transfer.top() + 4, 16, 16);
        int iconInk = 0;
        for (int iy = 0; iy < 16; ++iy)
            for (int ix = 0; ix < 16; ++ix)
                iconInk += qGray(icon.pixel(ix, iy)) < 160;
        QVERIFY(iconInk > 10);
        const int gap = module->actionGeometry(m_main->menuItem("MenuModuleGap1")).top() + 2;
        // Two pixels below the gap item's top a grey line is drawn.
        QCOMPARE(img.pixelColor(30, gap), QColor(128, 128, 128));
        closePopups();

        // The window list and the context menu keep the ordinary look.
        QVERIFY(module->style() != m_main->style());
        QCOMPARE(m_main->menuItem("MenuFenster")->menu()->style(), m_main->style());
        QCOMPARE(m_main->PopupOptionen()->style(), m_main->style());
    }

    void commandPicturesAreTheSameInMenuAndIconBar_data()
    {
        // key is the icon bar button's object name, item the menu action running the same command.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("item");
        QTest::newRow("Seitenmanager") << "Seitenmanager" << "MenuModuleSeiten";
        QTest::newRow("Dateimanager") << "Dateimanager" << "MenuModuleDatei";
        QTest::newRow("Transfermanager") << "Transfermanager" << "MenuModuleTransfer";
        QTest::newRow("Import") << "Import" << "MenuDateiImport";
        QTest::newRow("Export") << "Export" << "MenuDateiExport";
        QTest::newRow("Browser") << "Browser" << "MenuDateiOpen";
    }
    void commandPicturesAreTheSameInMenuAndIconBar()
    {
        QFETCH(QString, key);
        QFETCH(QString, item);
        QWidget *button = m_main->iconbar()->findChild<QWidget *>(key);
        QVERIFY(button);
        // The button's picture is cut out at kIconbarPictureAt, 16 x 16.
        const QImage shown = button->grab().toImage().copy(QRect(ShellArt::kIconbarPictureAt, QSize(16, 16)));
        QImage menuPicture(16, 16, QImage::Format_ARGB32);
        // The menu icon is drawn over white, and both images are compared as RGB32, so
        // transparency does not count.
        menuPicture.fill(Qt::white);
        QPainter p(&menuPicture);
        p.drawPixmap(0, 0, m_main->menuItem(item)->icon().pixmap(16, 16));
        p.end();
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), menuPicture.convertToFormat(QImage::Format_RGB32));
    }

    void everyCommandHasItsOwnPicture()
    {
        QList<QImage> seen;
        // Twelve menu icons, 0 to 11, each different from every earlier one.
        for (int k = 0; k < 12; ++k) {
            const QImage img = ShellArt::menuIcon(k).toImage();
            QVERIFY2(!seen.contains(img), qPrintable(QString::number(k)));
            seen << img;
        }
    }

    void editorWindowsKeepTheirCaptions()
    {
        // The start procedure's values outlive the window: close and reopen.
        EditorConfig::impressum().Fenstertitel = "Impressum - Einstellungen";
        m_main->menuItem("MenuEinstellungenImpressum")->trigger();
        QCOMPARE(WindowRegistry::instance().loaded("Form_Editor_Impressum")->windowTitle(),
                 QStringLiteral("Impressum - Einstellungen"));
        m_main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closing with deferred deletes delivered unloads the window, so the second trigger builds
        // a new one.
        QVERIFY(!WindowRegistry::instance().isLoaded("Form_Editor_Impressum"));
        m_main->menuItem("MenuEinstellungenImpressum")->trigger();
        QCOMPARE(WindowRegistry::instance().loaded("Form_Editor_Impressum")->windowTitle(),
                 QStringLiteral("Impressum - Einstellungen"));
    }

    void iconbarKeys()
    {
        QCOMPARE(m_main->iconbar()->keys(), (QStringList{"Seitenmanager", "Dateimanager", "Transfermanager",
                                                         "Import", "Export", "Browser"}));
        // Keys are matched with their exact case: these two clicks load nothing and leave
        // MinSizeSkip false.
        emit m_main->iconbar()->ButtonClick("dateimanager");
        emit m_main->iconbar()->ButtonClick("DATEIMANAGER");
        QVERIFY(WindowRegistry::instance().loadedNames().isEmpty());
        QVERIFY(!ShellState::MinSizeSkip);
        emit m_main->iconbar()->ButtonClick("Dateimanager");
        emit m_main->iconbar()->ButtonClick("Dateimanager");
        // After the two clicks with the exact key, MinSizeSkip is set, and one Dateimanager window
        // is loaded and shown.
        QVERIFY(ShellState::MinSizeSkip);
        QCOMPARE(WindowRegistry::instance().loadedNames(), QStringList{"Form_DateiManager"});
        QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
        // A real mouse click on the button, not the signal, opens the transfer probe.
        QTest::mouseClick(m_main->iconbar()->findChild<QWidget *>("Transfermanager"), Qt::LeftButton);
        QCOMPARE(m_opened, QStringList{"Form_Aktualisieren"});
    }

    void moduleGuard()
    {
        // A module open, even minimised: both refuse with their exact box.
        m_main->menuItem("MenuModuleDatei")->trigger();
        // Even minimised, the open module makes both commands refuse.
        m_main->mdiArea()->activeSubWindow()->showMinimized();
        m_main->menuItem("MenuDateiExport")->trigger();
        m_main->menuItem("MenuDateiImport")->trigger();
        // Neither probe was opened; only the two information boxes appeared, export first.
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages[0].title, QStringLiteral("Projektdaten exportieren"));
        QCOMPARE(m_messages[0].text, QStringLiteral("Bitte schließen Sie vor dem Exportieren alle Module."));
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Information);
        QCOMPARE(m_messages[1].title, QStringLiteral("Projektdaten importieren"));
        QCOMPARE(m_messages[1].text, QStringLiteral("Bitte schließen Sie vor dem Importieren alle Module."));

        // The hidden publish window does not count.
        m_main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Form_Aktualisieren is a probe that stays loaded, hidden after its dialog rejected
        // itself.
        m_main->menuItem("MenuModuleTransfer")->trigger();
        QVERIFY(WindowRegistry::instance().isLoaded("Form_Aktualisieren"));
        m_messages.clear();
        m_main->menuItem("MenuDateiExport")->trigger();
        QVERIFY(m_messages.isEmpty());
        // With only that hidden window loaded, export asks nothing and opens its probe.
        QVERIFY(m_opened.contains("Form_Datei_Export"));
    }

    void importQuestion()
    {
        m_answer = MessageService::Answer::No;
        // With the answer No the question is asked and nothing is opened.
        m_main->ProjektImportieren();
        QCOMPARE(m_messages.size(), 1);
        const MessageService::Message &q = m_messages[0];
        QCOMPARE(q.title, QStringLiteral("Projektdaten importieren"));
        QCOMPARE(q.text, QStringLiteral("Durch das Importieren werden alle bestehenden Projektdaten gelöscht!\r\n"
                                        "Dieser Vorgang kann nicht mehr rückgängig gemacht werden.\r\n\r\n"
                                        "Sind Sie sicher, dass Sie Projektdaten importieren wollen?"));
        QCOMPARE(q.buttons, MessageService::Buttons::YesNo);
        QCOMPARE(q.icon, MessageService::Icon::Exclamation);
        QVERIFY(m_opened.isEmpty());
        m_answer = MessageService::Answer::Yes;
        // With Yes the import probe opens.
        m_main->ProjektImportieren();
        QCOMPARE(m_opened, QStringList{"Form_Datei_Import"});
        m_answer = MessageService::Answer::No;
    }

    void websiteOeffnen_data()
    {
        // zevedo is the content of zevedo.kiv in the project folder; opened is the address handed
        // to the browser, empty when it is refused with a message.
        QTest::addColumn<QByteArray>("zevedo"); // "<none>": no file
        QTest::addColumn<QString>("opened");    // empty: refused with a message
        const QString def = MDIForm_Rahmen::defaultWebAddress();
        // No file, an empty value or a key of the wrong case all give the default address.
        QTest::newRow("no file") << QByteArray("<none>") << def;
        QTest::newRow("empty value") << QByteArray("Internetadresse=\r\n") << def;
        QTest::newRow("wrong case key") << QByteArray("internetadresse=http://a.de\r\n") << def;
        // The last Internetadresse line wins, and a value is split only at its first "=", so later
        // "=" signs stay in the address.
        QTest::newRow("last wins, value keeps =")
            << QByteArray("Servername=x\r\nInternetadresse=http://www.beispiel.de/?a=1=2\r\n"
                          "Internetadresse=http://www.beispiel.de/neu\r\n")
            << "http://www.beispiel.de/neu";
        QTest::newRow("query with =") << QByteArray("Internetadresse=http://h.de/?q=a=b") << "http://h.de/?q=a=b";
        QTest::newRow("bare host") << QByteArray("Internetadresse=www.beispiel.de") << "http://www.beispiel.de";
        QTest::newRow("host with port") << QByteArray("Internetadresse=www.beispiel.de:8080/x")
                                        << "http://www.beispiel.de:8080/x";
        QTest::newRow("https") << QByteArray("Internetadresse=HTTPS://b.de/") << "HTTPS://b.de/";
        // Only web addresses are handed on; file URLs, local paths, UNC paths and javascript are
        // refused.
        QTest::newRow("file url refused") << QByteArray("Internetadresse=file:///etc/passwd") << "";
        QTest::newRow("local program refused") << QByteArray("Internetadresse=download\\setup.exe:") << "";
        QTest::newRow("drive path refused") << QByteArray("Internetadresse=C:\\Windows\\x.exe") << "";
        QTest::newRow("absolute path refused") << QByteArray("Internetadresse=/usr/bin/xterm") << "";
        QTest::newRow("unc refused") << QByteArray("Internetadresse=\\\\server\\share\\x.exe") << "";
        QTest::newRow("javascript refused") << QByteArray("Internetadresse=javascript:alert(1)") << "";
    }
    void websiteOeffnen()
    {
        QFETCH(QByteArray, zevedo);
        QFETCH(QString, opened);
        // The file is removed first, so a row without a file does not read the previous row's
        // file.
        QFile::remove(m_dir.filePath("zevedo.kiv"));
        if (zevedo != "<none>") {
            QFile f(m_dir.filePath("zevedo.kiv"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(zevedo);
        }
        QStringList urls;
        // Records each URL and reports success instead of starting a browser.
        UrlOpener::setHandler([&](const QUrl &u) {
            urls << u.toString();
            return true;
        });
        emit m_main->iconbar()->ButtonClick("Browser");
        if (opened.isEmpty()) {
            QVERIFY(urls.isEmpty());
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_messages[0].title, QStringLiteral("Website öffnen"));
        } else {
            QCOMPARE(urls.size(), 1);
            // Compared as URLs, in tolerant mode for the expected address, so differences only in
            // encoding do not count.
            QCOMPARE(QUrl(urls[0]), QUrl(opened, QUrl::TolerantMode));
            QVERIFY(m_messages.isEmpty());
        }
    }

    void browserFailureIsReported()
    {
        QFile::remove(m_dir.filePath("zevedo.kiv"));
        // The opener reports failure; the message then names the address that could not be opened.
        UrlOpener::setHandler([](const QUrl &) { return false; });
        m_main->menuItem("MenuDateiOpen")->trigger();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].text.contains(MDIForm_Rahmen::defaultWebAddress()));
    }

    void popupMirrorsEditorButtons()
    {
        // The fake editor is registered under the structure editor's name, in place of the shell's
        // window.
        WindowRegistry::instance().registerWindow("Form_Struktureditor", "Seitenmanager",
                                                  WindowRegistry::Kind::Child,
                                                  [](QWidget *) { return new FakeEditor; });
        m_main->menuItem("MenuModuleSeiten")->trigger();
        auto *editor = WindowRegistry::instance().loaded<FakeEditor>("Form_Struktureditor");
        QVERIFY(editor);
        QMenu *popup = m_main->PopupOptionen();
        auto item = [popup](const char *n) { return popup->findChild<QAction *>(n); };
        editor->findChild<QPushButton *>("Cbt_SeiteLoeschen")->setEnabled(false);
        // The popup's items take their enabled state from the editor's buttons each time the popup
        // is about to show.
        emit popup->aboutToShow();
        QVERIFY(!item("PopupSeiteLoeschen")->isEnabled());
        QVERIFY(item("PopupNachUnten")->isEnabled());
        editor->findChild<QPushButton *>("Cbt_SeiteLoeschen")->setEnabled(true);
        emit popup->aboutToShow();
        QVERIFY(item("PopupSeiteLoeschen")->isEnabled());
        // Triggering a popup item calls the editor's click slot of the same command.
        item("PopupSeiteLoeschen")->trigger();
        item("PopupNachUnten")->trigger();
        QCOMPARE(editor->calls, (QStringList{"SeiteLoeschen", "NachUnten"}));
        registerShellWindows();
        test::registerStandInWindows();
    }

    void newsletterSettingsOpenWithoutWaitingClosesWithMainWindow()
    {
        auto &reg = WindowRegistry::instance();
        // Opened modeless, with no parent widget.
        reg.openModeless("Form_Newsletter_Einst");
        QPointer<QWidget> settings = reg.loaded("Form_Newsletter_Einst");
        QVERIFY(settings && settings->isVisible());
        QVERIFY(!settings->parentWidget());
        // The menu item brings the same window to the front instead of a second one or a
        // modal loop on a visible window.
        m_main->menuItem("MenuEinstellungenNewsletter")->trigger();
        // The menu item gives the loaded window, not a second one.
        QCOMPARE(reg.loaded("Form_Newsletter_Einst"), settings.data());
        QVERIFY(settings->isVisible());
        // Without owner it would keep the program running after the main window closed.
        m_main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The main window is deleted, so cleanup must not close it again.
        m_main = nullptr;
        // The QPointer is null: the settings window was deleted with the main window and unloaded.
        QVERIFY(!settings);
        QVERIFY(!reg.isLoaded("Form_Newsletter_Einst"));
    }

    void closingTakesHiddenWindowsAlong()
    {
        m_main->menuItem("MenuModuleTransfer")->trigger();
        QPointer<QWidget> publish = WindowRegistry::instance().loaded("Form_Aktualisieren");
        QVERIFY(publish);
        // The publish window is loaded but hidden.
        QVERIFY(!publish->isVisible());
        m_main->menuItem("MenuDateiExit")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Exit took the hidden window along, and no main window instance remains.
        QVERIFY(!publish);
        QVERIFY(!MDIForm_Rahmen::instance());
        m_main = nullptr;
    }
};

// QTEST_MAIN runs the tests under a QApplication, since they create widgets.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
