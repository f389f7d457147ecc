/*
 * Routes the cut, copy and paste key presses of the whole application to the one ClassDHTML
 * registered as active. Both the active object and the filter sit in function-local QPointers,
 * which turn null when their object is deleted. A destroyed editor is therefore simply skipped,
 * and after KeyboardUnhook a later KeyboardHook can install a new filter.
 */
#include "structure/zovedit/ClassDHTML.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vcm {
namespace {
QPointer<ClassDHTML> &active()
{
    static QPointer<ClassDHTML> a;
    return a;
}

class ShortcutFilter : public QObject
{
public:
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        ClassDHTML *target = active();
        // A key press travels up the widget chain; only the focus widget's copy counts.
        if (!target || !QApplication::activeWindow() || obj != QApplication::focusWidget())
            return false;
        // A handler that cleared passOn makes the filter return true, which stops the key press.
        return !target->processKeyEvent(static_cast<QKeyEvent *>(event));
    }
};

QPointer<ShortcutFilter> &filter()
{
    static QPointer<ShortcutFilter> f;
    return f;
}
} // namespace

ClassDHTML::ClassDHTML(QObject *parent) : QObject(parent) {}

int ClassDHTML::shortcutCode(const QKeyEvent *e)
{
    if (e->matches(QKeySequence::Cut))
        return CutKey;
    if (e->matches(QKeySequence::Copy))
        return CopyKey;
    if (e->matches(QKeySequence::Paste))
        return PasteKey;
    // Keypad and Shift bits are masked out, so Ctrl+Shift+V and keypad Ctrl+V count as paste even
    // where the standard sequence does not list them.
    const auto mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::ControlModifier && e->key() == Qt::Key_V)
        return PasteKey;
    return -1;
}

bool ClassDHTML::processKeyEvent(const QKeyEvent *event)
{
    bool passOn = true;
    const int code = shortcutCode(event);
    if (code >= 0)
        emit Shortcut(code, &passOn);
    return passOn;
}

ClassDHTML *ActiveDHTML()
{
    return active();
}

void setActiveDHTML(ClassDHTML *object)
{
    active() = object;
}

void KeyboardHook()
{
    if (filter() || !qApp)
        return;
    filter() = new ShortcutFilter;
    filter()->setParent(qApp);
    qApp->installEventFilter(filter());
}

void KeyboardUnhook()
{
    if (!filter())
        return;
    if (qApp)
        qApp->removeEventFilter(filter());
    delete filter().data();
}

bool keyboardHookInstalled()
{
    return !filter().isNull();
}

} // namespace vcm
