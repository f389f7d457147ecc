#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMdiArea;

namespace vcm {

struct WindowOptions
{
    // The window hides instead of unloading when it is closed (it stays loaded).
    bool staysLoaded = false;
};

// The program's windows by name (Form_Struktureditor, Form_Aktualisieren, ...). Each window
// exists once, is created ("loaded") on first use and is "unloaded" when it is deleted.
// A subsystem registers its factory under the window's name; the main window opens windows
// only through here, so it needs to know nothing of the subsystems.
class WindowRegistry
{
public:
    enum class Kind {
        Child, // shown without waiting as a maximised child of the main window; restored, it
               // takes the size the window gave itself (see setNormalSize) and is kept
               // within the main window's area
        Modal  // a QDialog shown with exec(), the main window as owner
    };

    using Options = WindowOptions;

    // Creates the window. `parent` is the main window for modal windows, nullptr for
    // child windows (they are put into the MDI area afterwards).
    using Factory = std::function<QWidget *(QWidget *parent)>;

    static WindowRegistry &instance();

    // Registering a name again replaces the factory (a subsystem's real window replaces
    // the placeholder). A window already loaded is not touched.
    void registerWindow(const QString &name, const QString &caption, Kind kind, Factory factory,
                        Options options = {});
    bool isRegistered(const QString &name) const;
    Kind kind(const QString &name) const;
    QString caption(const QString &name) const;
    QStringList names() const;

    void setMainWindow(QWidget *mainWindow, QMdiArea *area);
    QWidget *mainWindow() const;
    QMdiArea *mdiArea() const;

    // The window, created on first use. Nullptr for an unknown name.
    QWidget *window(const QString &name);
    // The window when it is loaded, else nullptr.
    QWidget *loaded(const QString &name) const;
    bool isLoaded(const QString &name) const { return loaded(name) != nullptr; }

    template<typename T> T *window(const QString &name) { return qobject_cast<T *>(window(name)); }
    template<typename T> T *loaded(const QString &name) const { return qobject_cast<T *>(loaded(name)); }

    // Opens the window the way its kind says. A child window that is open already comes to
    // the front with the focus. A modal window runs exec() and returns when it closes;
    // afterwards it is unloaded unless it stays loaded. A modal window that is already on
    // the screen (opened without waiting elsewhere) is brought to the front instead.
    void open(const QString &name);

    // Shows the window without waiting as a top-level window of its own (no owner).
    void openModeless(const QString &name);

    // Deletes the window if it is loaded.
    void unload(const QString &name);
    // Deletes every loaded window.
    void unloadAll();

    // Names of the loaded windows.
    QStringList loadedNames() const;

    // The size a child window takes in the main window's area when it is not maximised (the
    // restore button): its outer size, frame and title bar included, in pixels. A side of 0
    // keeps the window's own size on that side, with the frame added to it. A window calls
    // this when it loads, for the size its load gives it.
    static void setNormalSize(QWidget *window, int outerWidth, int outerHeight);

private:
    struct Entry
    {
        QString caption;
        Kind kind = Kind::Child;
        Factory factory;
        Options options;
        QPointer<QWidget> window;
    };
    QHash<QString, Entry> m_entries;
    QPointer<QWidget> m_main;
    QPointer<QMdiArea> m_area;
};

} // namespace vcm
