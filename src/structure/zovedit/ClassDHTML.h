#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;

namespace vcm {

// The keyboard shortcut source of one HTML block editor. The application's key filter
// reports cut, copy and paste keys to the object of the editor that holds the focus
// (ActiveDHTML) before the editing surface acts on them; the key always goes on.
class ClassDHTML : public QObject
{
    Q_OBJECT
public:
    enum Code { CutKey = 0, CopyKey = 1, PasteKey = 2 };

    explicit ClassDHTML(QObject *parent = nullptr);

    // The code of a key press: cut (Ctrl+X, Shift+Delete), copy (Ctrl+C, Ctrl+Insert),
    // paste (Ctrl+V, Ctrl+Shift+V, Shift+Insert), or -1. Modifiers come from the event
    // itself, so a Ctrl released elsewhere can never make a plain letter a shortcut.
    static int shortcutCode(const QKeyEvent *event);

    // Evaluates one key press; returns passOn (true unless a handler cleared it).
    bool processKeyEvent(const QKeyEvent *event);

signals:
    void Shortcut(int code, bool *passOn);
};

// The editor that holds the focus, or none.
ClassDHTML *ActiveDHTML();
void setActiveDHTML(ClassDHTML *object);

// The application-wide key filter feeding ActiveDHTML (only keys to this program's own
// windows; nothing system-wide). Idempotent.
void KeyboardHook();
void KeyboardUnhook();
bool keyboardHookInstalled();

} // namespace vcm
