/*
 * Keeps one entry per window name in a hash, with the caption, kind, factory, options and a
 * guarded pointer to the loaded window. window() runs the factory on first use, then names and
 * titles the result. When an MDI area is set, it also wraps a child window in a sub-window that
 * deletes itself on close. Because the pointer is a QPointer, a window deleted anywhere reads as
 * unloaded and is created anew on the next call. A modal window created before setMainWindow gets
 * no parent.
 */
#include "common/ui/WindowRegistry.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace vcm {
namespace {

const char *const kNormalSize = "vcmNormalSize";

// The sub-window's size in its normal state: the window's own size plus the frame, or the
// outer size the window asked for.
QSize normalSubWindowSize(const QMdiSubWindow *sub, const QWidget *w)
{
    // grownBy adds the margins to both sides; a 400x300 window with margins 4,30,4,4 gives
    // 408x334.
    QSize outer = w->size().grownBy(sub->contentsMargins());
    const QSize wanted = w->property(kNormalSize).toSize();
    // A side not above 0, as with an unset property, keeps the frame-grown size on that side.
    if (wanted.width() > 0)
        outer.setWidth(wanted.width());
    if (wanted.height() > 0)
        outer.setHeight(wanted.height());
    return outer;
}

// A restored sub-window goes back to where it was before; the area may have become smaller
// meanwhile, or the window was dragged far out: it is moved back so that it lies within the
// area where it fits, and its title bar stays on view where it does not.
void keepWithinArea(QMdiSubWindow *sub)
{
    const QWidget *area = sub->parentWidget();
    if (!area)
        return;
    const QRect g = sub->geometry();
    const QRect r = area->rect();
    // Area 800 wide, window 300 wide at x 700: min(700, 500) moves it to 500; a 900-wide window
    // gets max(0, -100) = 0, so its left edge and title bar stay in view.
    const int x = qMax(r.left(), qMin(g.left(), r.right() + 1 - g.width()));
    const int y = qMax(r.top(), qMin(g.top(), r.bottom() + 1 - g.height()));
    if (QPoint(x, y) != g.topLeft())
        sub->move(x, y);
}

} // namespace

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry r;
    return r;
}

void WindowRegistry::registerWindow(const QString &name, const QString &caption, Kind kind, Factory factory,
                                    Options options)
{
    Entry &e = m_entries[name];
    e.caption = caption;
    e.kind = kind;
    e.factory = std::move(factory);
    e.options = options;
}

bool WindowRegistry::isRegistered(const QString &name) const
{
    return m_entries.contains(name);
}

WindowRegistry::Kind WindowRegistry::kind(const QString &name) const
{
    // An unknown name gives a default Entry, so kind reads Child and caption reads empty.
    return m_entries.value(name).kind;
}

QString WindowRegistry::caption(const QString &name) const
{
    return m_entries.value(name).caption;
}

QStringList WindowRegistry::names() const
{
    // The order follows the hash, not the order of registration.
    return m_entries.keys();
}

void WindowRegistry::setMainWindow(QWidget *mainWindow, QMdiArea *area)
{
    m_main = mainWindow;
    m_area = area;
}

QWidget *WindowRegistry::mainWindow() const
{
    return m_main;
}

QMdiArea *WindowRegistry::mdiArea() const
{
    return m_area;
}

QWidget *WindowRegistry::loaded(const QString &name) const
{
    auto it = m_entries.constFind(name);
    // data() turns nullptr once the window is deleted, for example when its sub-window closes.
    return it == m_entries.constEnd() ? nullptr : it->window.data();
}

QWidget *WindowRegistry::window(const QString &name)
{
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return nullptr;
    if (!it->window) {
        // Only modal windows get the main window as parent here; child windows are moved into the
        // MDI area below.
        QWidget *w = it->factory(it->kind == Kind::Modal ? m_main.data() : nullptr);
        // A factory that returns nullptr leaves the entry unloaded, so the next call tries again.
        if (!w)
            return nullptr;
        w->setObjectName(name);
        // A title the window gives itself takes precedence over the registered caption.
        if (w->windowTitle().isEmpty())
            w->setWindowTitle(it->caption);
        it->window = w;
        // Without an MDI area, a child window stays a top-level widget of its own, and open()
        // maximises it directly.
        if (it->kind == Kind::Child && m_area) {
            QMdiSubWindow *sub = m_area->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->setObjectName(name + QLatin1String("_Sub"));
            // Shown maximised, the sub-window keeps the size it had before as the one to go
            // back to; without one it would shrink to a bare title bar.
            sub->resize(normalSubWindowSize(sub, w));
            QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub,
                             [sub](Qt::WindowStates before, Qt::WindowStates now) {
                                 const Qt::WindowStates full = Qt::WindowMaximized | Qt::WindowMinimized;
                                 // Only a change from maximised or minimised to neither is a
                                 // restore. Maximised to normal clamps the position; normal to
                                 // maximised does not.
                                 if ((before & full) && !(now & full))
                                     keepWithinArea(sub);
                             });
        }
    }
    return it->window;
}

void WindowRegistry::open(const QString &name)
{
    QWidget *w = window(name);
    if (!w)
        return;
    // window() returned a window, so the entry exists and operator[] inserts nothing.
    const Entry &e = m_entries[name];
    if (e.kind == Kind::Child) {
        // The parent is a sub-window only when window() placed it in the MDI area.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
            sub->showMaximized();
            if (m_area)
                m_area->setActiveSubWindow(sub);
        } else {
            w->showMaximized();
        }
        w->raise();
        w->activateWindow();
        w->setFocus();
        return;
    }
    if (w->isVisible()) {
        w->raise();
        w->activateWindow();
        return;
    }
    if (auto *dlg = qobject_cast<QDialog *>(w)) {
        // The guard tells whether the dialog was deleted while exec() ran.
        QPointer<QDialog> guard(dlg);
        dlg->exec();
        // The entry is looked up again after exec(). A hidden dialog without staysLoaded is
        // deleted, and its QPointer clears so the next open creates it anew.
        if (guard && !m_entries[name].options.staysLoaded && !guard->isVisible())
            delete guard.data();
    } else {
        w->show();
    }
}

void WindowRegistry::openModeless(const QString &name)
{
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return;
    if (!it->window) {
        // Created without a parent whatever the kind, so even a modal entry becomes a free
        // top-level window that deletes itself on close.
        QWidget *w = it->factory(nullptr);
        if (!w)
            return;
        w->setObjectName(name);
        if (w->windowTitle().isEmpty())
            w->setWindowTitle(it->caption);
        w->setAttribute(Qt::WA_DeleteOnClose);
        it->window = w;
    }
    it->window->show();
    it->window->raise();
    it->window->activateWindow();
}

void WindowRegistry::unload(const QString &name)
{
    auto it = m_entries.find(name);
    if (it == m_entries.end() || !it->window)
        return;
    QWidget *w = it->window;
    it->window = nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        // The widget is taken out of its sub-window, and both are deleted, so no empty frame is
        // left in the area.
        sub->setWidget(nullptr);
        delete w;
        delete sub;
    } else {
        delete w;
    }
}

void WindowRegistry::setNormalSize(QWidget *window, int outerWidth, int outerHeight)
{
    // Negative sides are stored as 0, which normalSubWindowSize treats as "keep the window's own
    // side".
    window->setProperty(kNormalSize, QSize(qMax(0, outerWidth), qMax(0, outerHeight)));
}

void WindowRegistry::unloadAll()
{
    // Walks a list built beforehand rather than the hash that unload changes.
    for (const QString &n : loadedNames())
        unload(n);
}

QStringList WindowRegistry::loadedNames() const
{
    QStringList out;
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        if (it->window)
            out << it.key();
    // Sorted so the result does not depend on the hash's order.
    out.sort();
    return out;
}

} // namespace vcm
