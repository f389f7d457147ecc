#pragma once

#include "common/ProjectFolder.h"

#include <QMainWindow>

class QMdiArea;
class QMenu;
class QStyle;

namespace vcm {

class ZOVIconbar;

// The main window: an MDI frame with the menus, the quick-start bar and the hidden context
// menu "&Optionen"; every other window is opened from here.
class MDIForm_Rahmen : public QMainWindow
{
    Q_OBJECT
public:
    explicit MDIForm_Rahmen(const ProjectFolder &folder, QWidget *parent = nullptr);
    ~MDIForm_Rahmen() override;

    // The main window while it exists.
    static MDIForm_Rahmen *instance();

    QMdiArea *mdiArea() const { return m_area; }
    ZOVIconbar *iconbar() const { return m_iconbar; }
    QMenu *PopupOptionen() const { return m_popup; }
    // A menu item by its name (MenuDateiOpen, MenuModuleSeiten, ...).
    QAction *menuItem(const QString &name) const;

    // The address opened when zevedo.kiv names none.
    static QString defaultWebAddress();

    // The address "Browser" would open, or an empty text when it is refused (and why).
    static QString webAddressToOpen(const QString &configured, QString *refusal = nullptr);

public slots:
    void ProjektImportieren();
    void ProjektExportieren();
    void WebsiteOeffnen();
    void ZOVIconbar_ButtonClick(const QString &key);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildPopup();
    void fillWindowMenu();
    void refreshWindowMenu();
    void mirrorPopup();
    bool moduleGuard(const QString &title, const QString &text);
    void openFileManager();

    ProjectFolder m_folder;
    QMdiArea *m_area = nullptr;
    QWidget *m_quickStart = nullptr;
    ZOVIconbar *m_iconbar = nullptr;
    QMenu *m_popup = nullptr;
    QMenu *m_windowMenu = nullptr;
    bool m_windowMenuRefresh = false;
    QStyle *m_menuStyle = nullptr;
};

} // namespace vcm
