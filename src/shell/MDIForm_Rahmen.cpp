/*
 * Builds the main window: a white quick-start strip holding the icon bar sits above the MDI area,
 * and both are registered with WindowRegistry so that other windows open inside that area. The
 * menu bar, the hidden "&Optionen" context menu and the icon bar are filled from the tables below.
 * Their items either open a window by its registry name or call this class's import, export and
 * website slots. The "&Fenster" list is rebuilt one event-loop turn after child windows come, go
 * or change focus. The context menu forwards each click to the loaded page editor's matching
 * button and copies that button's enabled state each time it opens. Closing asks every child
 * window first, then unloads the windows that would otherwise keep the program running.
 */
#include "shell/MDIForm_Rahmen.h"

#include "common/SettingsFile.h"
#include "common/ui/MessageService.h"
#include "common/ui/UrlOpener.h"
#include "common/ui/WindowRegistry.h"
#include "shell/OwnerDrawnMenuStyle.h"
#include "shell/ShellArt.h"
#include "shell/ShellServices.h"
#include "shell/ShellState.h"
#include "shell/ZOVIconbar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#ifndef VCM_DEFAULT_WEB_ADDRESS
// A build may define VCM_DEFAULT_WEB_ADDRESS to replace this fallback, which defaultWebAddress
// returns when the settings name no address.
#define VCM_DEFAULT_WEB_ADDRESS "http://www.example.com/"
#endif

namespace vcm {
namespace {

// A QPointer clears itself when the window is destroyed, so instance() returns null afterwards
// rather than a dangling pointer.
QPointer<MDIForm_Rahmen> &instanceSlot()
{
    static QPointer<MDIForm_Rahmen> p;
    return p;
}

// One row of the menu bar: the item's name, caption, shortcut, icon index (-1: none) and
// the window it opens (empty: an action of the main window itself).
struct MenuRow
{
    const char *name;
    const char *caption;
    const char *keys;
    int icon;
    const char *window;
};

// A caption of "-" makes a separator. The name becomes the action's object name, which menuItem
// looks up, and buildMenus wires the four rows here with an empty window by those names, so
// renaming one breaks its connection.
const MenuRow kDatei[] = {
    {"MenuDateiOpen", "&Website öffnen", "Ctrl+W", 11, ""},
    {"MenuDateiGap1", "-", "", -1, ""},
    {"MenuDateiImport", "Projektdaten &importieren", "", 5, ""},
    {"MenuDateiExport", "Projektdaten &exportieren", "", 3, ""},
    {"MenuDateiGap2", "-", "", -1, ""},
    {"MenuDateiExit", "&Beenden", "", -1, ""},
};

const MenuRow kModule[] = {
    {"MenuModuleSeiten", "&Seitenmanager", "Ctrl+S", 7, "Form_Struktureditor"},
    {"MenuModuleDatei", "&Dateimanager", "Ctrl+D", 1, "Form_DateiManager"},
    {"MenuModuleTransfer", "&Transfermanager", "Ctrl+T", 10, "Form_Aktualisieren"},
    {"MenuModuleGap1", "-", "", -1, ""},
    {"MenuModuleBenutzer", "&Benutzerverwaltung", "Ctrl+B", 0, "Form_Login"},
    {"MenuModuleGap2", "-", "", -1, ""},
    {"MenuModuleDownload", "D&ownload", "Ctrl+O", 2, "Form_Download"},
    {"MenuModuleGalerie", "&Galerie", "Ctrl+G", 4, "Form_Galerie"},
    {"MenuModuleTermine", "T&ermine", "Ctrl+E", 8, "Form_Termine"},
    {"MenuModuleTicker", "T&icker", "Ctrl+I", 9, "Form_Ticker"},
    {"MenuModuleGap3", "-", "", -1, ""},
    {"MenuModuleNewsletter", "&Newsletter", "Ctrl+N", 6, "Form_Newsletter"},
};

const MenuRow kEinstellungen[] = {
    {"MenuEinstellungenKontakt", "&Kontakt", "", -1, "Form_Anschrift"},
    {"MenuEinstellungenImpressum", "&Impressum", "", -1, "Form_Editor_Impressum"},
    {"MenuEinstellungenAgb", "&AGB's", "", -1, "Form_Editor_Agb"},
    {"MenuEinstellungenGap1", "-", "", -1, ""},
    {"MenuEinstellungenFormular", "&Formularempfänger", "", -1, "Form_Login_Einst"},
    {"MenuEinstellungenGap2", "-", "", -1, ""},
    {"MenuEinstellungenNewsletter", "&Newsletter", "", 6, "Form_Newsletter_Einst"},
    {"MenuEinstellungenGap3", "-", "", -1, ""},
    {"MenuEinstellungenBestellschein", "&Bestellschein", "", -1, "Form_Bestellen"},
    {"MenuEinstellungenGap4", "-", "", -1, ""},
    {"MenuEinstellungenTransfer", "&Transfermanager", "", 10, "Form_Verbindung"},
};

// The context menu's items and the page editor buttons they mirror and call.
const char *const kPopupButtons[][2] = {
    {"PopupNeueSeite", "Cbt_NeueSeite"},
    {"PopupNeueUnterseite", "Cbt_NeueUnterseite"},
    {"PopupSeiteLoeschen", "Cbt_SeiteLoeschen"},
    {"PopupTrenner1", ""},
    {"PopupAusschneiden", "Cbt_Ausschneiden"},
    {"PopupKopieren", "Cbt_Kopieren"},
    {"PopupEinfuegen", "Cbt_Einfuegen"},
    {"PopupUntergeordnetEinfuegen", "Cbt_UntergeordnetEinfuegen"},
    {"PopupTrenner2", ""},
    {"PopupNachOben", "Cbt_NachOben"},
    {"PopupNachUnten", "Cbt_NachUnten"},
};
// Index-aligned with kPopupButtons: both have 11 entries, and buildPopup takes caption i for row
// i, so a row added to one table must be added to the other at the same place.
const char *const kPopupCaptions[] = {"Neue Seite", "Neue Unterseite", "Seite löschen", "-", "Ausschneiden",
                                      "Kopieren", "Einfügen", "Untergeordnet einfügen", "-", "nach oben",
                                      "nach unten"};

struct IconbarRow
{
    const char *key;
    int width;
};
// The key names both the pictures to load and the text that ZOVIconbar_ButtonClick compares on a
// click. The width goes to the picture loader and to the button alike.
const IconbarRow kIconbar[] = {{"Seitenmanager", 128}, {"Dateimanager", 130}, {"Transfermanager", 149},
                               {"Import", 128},        {"Export", 129},       {"Browser", 113}};

} // namespace

MDIForm_Rahmen::MDIForm_Rahmen(const ProjectFolder &folder, QWidget *parent)
    : QMainWindow(parent), m_folder(folder)
{
    // Set first, so code reached while the window is still being built already finds it through
    // instance().
    instanceSlot() = this;
    setObjectName(QStringLiteral("MDIForm_Rahmen"));
    setWindowTitle(QStringLiteral("Vellumora Content Management"));
    // An accepted close destroys the window, which runs the destructor's detaching steps.
    setAttribute(Qt::WA_DeleteOnClose);
    QApplication::setWindowIcon(ShellArt::windowIcon());

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_quickStart = new QWidget(central);
    m_quickStart->setObjectName(QStringLiteral("PictureQuickStart"));
    m_quickStart->setAutoFillBackground(true);
    QPalette pal = m_quickStart->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_quickStart->setPalette(pal);
    m_quickStart->setFixedHeight(42);
    auto *barLayout = new QHBoxLayout(m_quickStart);
    barLayout->setContentsMargins(0, 0, 0, 0);
    m_iconbar = new ZOVIconbar(m_quickStart);
    m_iconbar->setObjectName(QStringLiteral("ZOVIconbar"));
    barLayout->addWidget(m_iconbar);
    layout->addWidget(m_quickStart);

    m_area = new QMdiArea(central);
    m_area->setObjectName(QStringLiteral("MDIClient"));
    m_area->setBackground(ShellArt::backgroundBrush());
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Stretch 1 gives the MDI area all the height the 42-pixel strip leaves.
    layout->addWidget(m_area, 1);
    setCentralWidget(central);

    WindowRegistry::instance().setMainWindow(this, m_area);

    // Load, in the order the start needs: the editor's shortcut filter, the menus with
    // their icons, then the icon bar.
    ShellServices::KeyboardHook();
    buildMenus();
    buildPopup();
    for (const IconbarRow &row : kIconbar) {
        const QString key = QString::fromUtf8(row.key);
        m_iconbar->AddButton(key, ShellArt::iconbarPicture(key, 1, row.width),
                             ShellArt::iconbarPicture(key, 2, row.width),
                             ShellArt::iconbarPicture(key, 3, row.width), row.width);
    }
    // Connected once every button exists. Keys that ZOVIconbar_ButtonClick does not know are
    // ignored there.
    connect(m_iconbar, &ZOVIconbar::ButtonClick, this, &MDIForm_Rahmen::ZOVIconbar_ButtonClick);
}

MDIForm_Rahmen::~MDIForm_Rahmen()
{
    // The child windows go after this object: they must not call back into it.
    m_area->viewport()->removeEventFilter(this);
    disconnect(m_area, nullptr, this, nullptr);
    ShellServices::KeyboardUnhook();
    // m_popup is a child of this window and is destroyed with it, so ShellServices must not keep
    // the pointer.
    ShellServices::setPopupOptionen(nullptr);
    WindowRegistry::instance().setMainWindow(nullptr, nullptr);
}

MDIForm_Rahmen *MDIForm_Rahmen::instance()
{
    return instanceSlot();
}

QAction *MDIForm_Rahmen::menuItem(const QString &name) const
{
    // findChild searches all descendants recursively, so it finds actions inside the drop-down
    // menus and the context menu as well. It returns null when no child has the name.
    return findChild<QAction *>(name);
}

void MDIForm_Rahmen::buildMenus()
{
    // Appends one action per table row. Separators also get their object name, so menuItem can
    // find them too.
    auto addRows = [this](QMenu *menu, const MenuRow *rows, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const MenuRow &r = rows[i];
            QAction *a = nullptr;
            if (QByteArray(r.caption) == "-") {
                a = menu->addSeparator();
            } else {
                a = menu->addAction(QString::fromUtf8(r.caption));
                if (*r.keys)
                    a->setShortcut(QKeySequence(QString::fromLatin1(r.keys)));
                if (r.icon >= 0) {
                    a->setIcon(QIcon(ShellArt::menuIcon(r.icon)));
                    // Some desktop themes hide menu icons; these menus always show theirs.
                    a->setIconVisibleInMenu(true);
                }
                const QString window = QString::fromUtf8(r.window);
                if (!window.isEmpty()) {
                    connect(a, &QAction::triggered, this, [this, window] {
                        // The file manager is opened through ShellServices with fixed arguments
                        // rather than through the registry like the other windows.
                        if (window == QLatin1String("Form_DateiManager"))
                            openFileManager();
                        else
                            WindowRegistry::instance().open(window);
                    });
                }
            }
            a->setObjectName(QString::fromLatin1(r.name));
        }
    };

    QMenu *datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    datei->menuAction()->setObjectName(QStringLiteral("MenuDatei"));
    addRows(datei, kDatei, std::size(kDatei));
    // These connections come after addRows, because only addRows gives the actions the names that
    // menuItem looks up.
    connect(menuItem("MenuDateiOpen"), &QAction::triggered, this, &MDIForm_Rahmen::WebsiteOeffnen);
    connect(menuItem("MenuDateiImport"), &QAction::triggered, this, &MDIForm_Rahmen::ProjektImportieren);
    connect(menuItem("MenuDateiExport"), &QAction::triggered, this, &MDIForm_Rahmen::ProjektExportieren);
    connect(menuItem("MenuDateiExit"), &QAction::triggered, this, &QWidget::close);

    QMenu *module = menuBar()->addMenu(QStringLiteral("&Module"));
    module->menuAction()->setObjectName(QStringLiteral("MenuModule"));
    addRows(module, kModule, std::size(kModule));

    QMenu *einst = menuBar()->addMenu(QStringLiteral("&Einstellungen"));
    einst->menuAction()->setObjectName(QStringLiteral("MenuEinstellungen"));
    addRows(einst, kEinstellungen, std::size(kEinstellungen));

    // The drop-down menus of the menu bar are owner-drawn; the window list and the context
    // menu keep the ordinary look. The style is a child of the menu bar made after the menus
    // that use it, so that it goes after them.
    m_menuStyle = new OwnerDrawnMenuStyle;
    m_menuStyle->setParent(menuBar());
    for (QMenu *menu : {datei, module, einst})
        menu->setStyle(m_menuStyle);

    // The window list and the Info item are added after the style loop, so they keep the default
    // look.
    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Fenster"));
    m_windowMenu->menuAction()->setObjectName(QStringLiteral("MenuFenster"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MDIForm_Rahmen::fillWindowMenu);
    // The list follows the child windows as they come, go and take turns, so that the menu
    // is never opened empty: without a child window "&Fenster" is greyed and opens nothing.
    connect(m_area, &QMdiArea::subWindowActivated, this, &MDIForm_Rahmen::refreshWindowMenu);
    // Sub-windows are children of the viewport, so their ChildAdded and ChildRemoved events reach
    // eventFilter here.
    m_area->viewport()->installEventFilter(this);
    // With no child windows yet, this first fill leaves "&Fenster" greyed.
    fillWindowMenu();

    QAction *info = menuBar()->addAction(QStringLiteral("&Info"));
    info->setObjectName(QStringLiteral("MenuInfo"));
    connect(info, &QAction::triggered, this, [] { WindowRegistry::instance().open(QStringLiteral("Form_Info")); });
}

bool MDIForm_Rahmen::eventFilter(QObject *watched, QEvent *event)
{
    // The m_area check covers events that arrive before the area exists. The filter only watches:
    // it always passes the event on to the base class.
    if (m_area && watched == m_area->viewport() &&
        (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)) {
        refreshWindowMenu();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIForm_Rahmen::refreshWindowMenu()
{
    // Once things have settled: a child window is half made or half gone when it is added or
    // removed, and choosing a window from the list activates it while its item is still busy.
    if (m_windowMenuRefresh)
        return;
    // The flag merges several add, remove or activate signals within one event-loop pass into a
    // single rebuild. Because the timer's context is this window, the rebuild is dropped if the
    // window is destroyed first.
    m_windowMenuRefresh = true;
    QTimer::singleShot(0, this, [this] {
        m_windowMenuRefresh = false;
        fillWindowMenu();
    });
}

void MDIForm_Rahmen::fillWindowMenu()
{
    // Clearing deletes the old actions, so their lambdas and QPointer targets go with them.
    m_windowMenu->clear();
    QList<QMdiSubWindow *> subs = m_area->subWindowList();
    // Hidden sub-windows, such as windows that stay loaded while hidden, are neither listed nor
    // counted for enabling the menu.
    subs.removeIf([](QMdiSubWindow *sub) { return sub->isHidden(); });
    m_windowMenu->menuAction()->setEnabled(!subs.isEmpty());
    int n = 0;
    for (QMdiSubWindow *sub : subs) {
        ++n;
        const QString title = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
        // Only the first nine items get a keyboard mnemonic. For example, the third window titled
        // "Galerie" becomes "&3 Galerie", and the twelfth becomes "12 Galerie".
        QAction *a = m_windowMenu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title)
                                                    : QStringLiteral("%1 %2").arg(n).arg(title));
        a->setCheckable(true);
        a->setChecked(sub == m_area->activeSubWindow());
        // The sub-window may close between filling and clicking. The QPointer then reads null and
        // the click does nothing.
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target) {
                m_area->setActiveSubWindow(target);
                target->widget() ? target->widget()->setFocus() : void();
            }
        });
    }
}

void MDIForm_Rahmen::buildPopup()
{
    m_popup = new QMenu(QStringLiteral("&Optionen"), this);
    m_popup->setObjectName(QStringLiteral("PopupOptionen"));
    for (size_t i = 0; i < std::size(kPopupButtons); ++i) {
        const QString button = QString::fromLatin1(kPopupButtons[i][1]);
        QAction *a = button.isEmpty() ? m_popup->addSeparator()
                                      : m_popup->addAction(QString::fromUtf8(kPopupCaptions[i]));
        a->setObjectName(QString::fromLatin1(kPopupButtons[i][0]));
        if (!button.isEmpty()) {
            // The page editor is looked up when the item is clicked, not when it is built. If the
            // editor is not loaded, the click does nothing.
            connect(a, &QAction::triggered, this, [button] {
                // Calls a method named, for example, "Cbt_NeueSeite_Click" through Qt's
                // meta-object system. It must be invokable on the editor; otherwise invokeMethod
                // returns false and nothing happens.
                if (QWidget *editor = WindowRegistry::instance().loaded(QStringLiteral("Form_Struktureditor")))
                    QMetaObject::invokeMethod(editor, (button + QLatin1String("_Click")).toLatin1().constData());
            });
        }
    }
    connect(m_popup, &QMenu::aboutToShow, this, &MDIForm_Rahmen::mirrorPopup);
    ShellServices::setPopupOptionen(m_popup);
}

void MDIForm_Rahmen::mirrorPopup()
{
    // Runs just before the menu opens. An item is enabled only when the editor is loaded and its
    // same-named button exists and is enabled, so without an editor every item is greyed.
    QWidget *editor = WindowRegistry::instance().loaded(QStringLiteral("Form_Struktureditor"));
    for (const auto &row : kPopupButtons) {
        if (!*row[1])
            continue;
        QAction *a = m_popup->findChild<QAction *>(QString::fromLatin1(row[0]));
        auto *button = editor ? editor->findChild<QAbstractButton *>(QString::fromLatin1(row[1])) : nullptr;
        if (a)
            a->setEnabled(button && button->isEnabled());
    }
}

void MDIForm_Rahmen::openFileManager()
{
    ShellServices::openFileManager(-1, true);
}

void MDIForm_Rahmen::ZOVIconbar_ButtonClick(const QString &key)
{
    if (key == QLatin1String("Seitenmanager"))
        WindowRegistry::instance().open(QStringLiteral("Form_Struktureditor"));
    else if (key == QLatin1String("Dateimanager"))
        openFileManager();
    else if (key == QLatin1String("Transfermanager"))
        WindowRegistry::instance().open(QStringLiteral("Form_Aktualisieren"));
    else if (key == QLatin1String("Import"))
        ProjektImportieren();
    else if (key == QLatin1String("Export"))
        ProjektExportieren();
    else if (key == QLatin1String("Browser"))
        WebsiteOeffnen();
}

bool MDIForm_Rahmen::moduleGuard(const QString &title, const QString &text)
{
    // The main window counts as one; the hidden publish window and the splash do not.
    int n = 1;
    // Worked examples: with only "Form_Aktualisieren" loaded, n stays 1 and the action proceeds;
    // with "Form_Galerie" loaded, n becomes 2, the message is shown and false is returned.
    for (const QString &name : WindowRegistry::instance().loadedNames())
        if (name != QLatin1String("Form_Aktualisieren") && name != QLatin1String("Form_Startscreen"))
            ++n;
    if (n < 2)
        return true;
    MessageService::information(this, title, text);
    return false;
}

void MDIForm_Rahmen::ProjektImportieren()
{
    const QString title = QStringLiteral("Projektdaten importieren");
    // The guard comes before the destructive-import warning, so the user is never asked while
    // modules are still open. Any answer other than Yes stops the import.
    if (!moduleGuard(title, QStringLiteral("Bitte schließen Sie vor dem Importieren alle Module.")))
        return;
    const QString question = QStringLiteral("Durch das Importieren werden alle bestehenden Projektdaten gelöscht!\r\n"
                                            "Dieser Vorgang kann nicht mehr rückgängig gemacht werden.\r\n"
                                            "\r\n"
                                            "Sind Sie sicher, dass Sie Projektdaten importieren wollen?");
    if (MessageService::askYesNo(this, title, question) != MessageService::Answer::Yes)
        return;
    WindowRegistry::instance().open(QStringLiteral("Form_Datei_Import"));
}

void MDIForm_Rahmen::ProjektExportieren()
{
    if (!moduleGuard(QStringLiteral("Projektdaten exportieren"),
                     QStringLiteral("Bitte schließen Sie vor dem Exportieren alle Module.")))
        return;
    WindowRegistry::instance().open(QStringLiteral("Form_Datei_Export"));
}

QString MDIForm_Rahmen::defaultWebAddress()
{
    return QStringLiteral(VCM_DEFAULT_WEB_ADDRESS);
}

QString MDIForm_Rahmen::webAddressToOpen(const QString &configured, QString *refusal)
{
    // An empty setting falls back to the build-time default, which then passes the same checks.
    QString address = configured.isEmpty() ? defaultWebAddress() : configured;
    // The address comes from a settings file that can arrive in an imported archive: only
    // web addresses go to the browser, never a local file or a program.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(.?)"));
    // Capture 1 is everything before the first colon that looks like a scheme. Capture 2 is the
    // single character after the colon, or empty.
    const auto m = scheme.match(address);
    const bool hostWithPort = m.hasMatch() && m.captured(2).size() == 1 && m.captured(2)[0].isDigit() &&
                              m.captured(1).contains(QLatin1Char('.'));
    if (m.hasMatch() && !hostWithPort) {
        const QString s = m.captured(1).toLower();
        if (s != QLatin1String("http") && s != QLatin1String("https")) {
            if (refusal)
                *refusal = QStringLiteral("Die Adresse \"%1\" ist keine Webadresse (http oder https) und wird nicht geöffnet.")
                               .arg(address);
            return QString();
        }
    } else {
        if (address.startsWith(QLatin1Char('\\')) || address.startsWith(QLatin1Char('/'))) {
            if (refusal)
                *refusal = QStringLiteral("Die Adresse \"%1\" ist keine Webadresse (http oder https) und wird nicht geöffnet.")
                               .arg(address);
            return QString();
        }
        address.prepend(QStringLiteral("http://"));
    }
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) {
        if (refusal)
            *refusal = QStringLiteral("Die Adresse \"%1\" ist keine gültige Webadresse.").arg(address);
        return QString();
    }
    // Returns the checked text, including any added prefix, not QUrl's re-encoded form.
    return address;
}

void MDIForm_Rahmen::WebsiteOeffnen()
{
    // A missing setting or file reads as empty, which webAddressToOpen replaces with the default.
    const QString configured =
        SettingsFile::read(m_folder.path(QStringLiteral("zevedo.kiv")), QStringLiteral("Internetadresse")).value_or(QString());
    const QString title = QStringLiteral("Website öffnen");
    QString refusal;
    const QString address = webAddressToOpen(configured, &refusal);
    if (address.isEmpty()) {
        MessageService::exclamation(this, title, refusal);
        return;
    }
    // The wait cursor is restored before any message appears, so a failure dialog never shows a
    // busy cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = UrlOpener::open(QUrl(address, QUrl::TolerantMode));
    QApplication::restoreOverrideCursor();
    if (!ok)
        MessageService::exclamation(this, title,
                                    QStringLiteral("Die Webadresse \"%1\" konnte nicht im Browser geöffnet werden.").arg(address));
}

void MDIForm_Rahmen::closeEvent(QCloseEvent *event)
{
    // The child windows run their own closing code; one that refuses keeps the program open.
    m_area->closeAllSubWindows();
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        if (sub->isVisible()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    ShellServices::KeyboardUnhook();
    // Windows that stay loaded while hidden (the publish window) go with the main window,
    // and so do windows opened without owner (the newsletter settings from the newsletter
    // window), so that the program ends.
    WindowRegistry &reg = WindowRegistry::instance();
    // Only windows owned by this window or without any parent are unloaded. Windows with another
    // parent are left alone.
    for (const QString &name : reg.loadedNames()) {
        QWidget *w = reg.loaded(name);
        if (w && (w->parentWidget() == this || !w->parentWidget()))
            reg.unload(name);
    }
}

} // namespace vcm
