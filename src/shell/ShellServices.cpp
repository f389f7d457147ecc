/*
 * Holds shell-wide links that other windows use without a pointer to the main window. These are a
 * guarded pointer to the options popup menu, a helper that opens the file manager and preselects
 * an area, and a keyboard hook pair that is never installed twice in a row. The state lives in
 * function-local statics created on first use.
 */
#include "shell/ShellServices.h"

#include "common/ui/WindowRegistry.h"
#include "shell/ShellState.h"

#include <QComboBox>
#include <QMenu>
#include <QPointer>

namespace vcm::ShellServices {
namespace {
QPointer<QMenu> &popupSlot()
{
    // QPointer becomes null when the menu is deleted, so popupOptionen never hands out a dangling
    // pointer.
    static QPointer<QMenu> m;
    return m;
}
struct HookFunctions
{
    std::function<void()> hook;
    std::function<void()> unhook;
    bool installed = false;
};
HookFunctions &hooks()
{
    static HookFunctions h;
    return h;
}
} // namespace

QMenu *popupOptionen()
{
    return popupSlot();
}

void setPopupOptionen(QMenu *menu)
{
    popupSlot() = menu;
}

void openFileManager(int area, bool minSizeSkip)
{
    auto &reg = WindowRegistry::instance();
    // The flag is set before open() so the file manager sees it while it is being shown.
    if (minSizeSkip)
        ShellState::MinSizeSkip = true;
    reg.open(QStringLiteral("Form_DateiManager"));
    // The window opens even for a negative area; only the area selection is skipped. An area past
    // the combo's last entry is ignored as well.
    if (area < 0)
        return;
    if (QWidget *fm = reg.loaded(QStringLiteral("Form_DateiManager"))) {
        if (auto *combo = fm->findChild<QComboBox *>(QStringLiteral("Combo_Webseite")))
            if (area < combo->count())
                combo->setCurrentIndex(area);
        fm->setFocus();
    }
}

void setKeyboardHookFunctions(std::function<void()> hook, std::function<void()> unhook)
{
    hooks().hook = std::move(hook);
    hooks().unhook = std::move(unhook);
}

void KeyboardHook()
{
    auto &h = hooks();
    if (h.installed)
        return;
    if (h.hook)
        h.hook();
    // installed becomes true even when no hook function is set, so a later KeyboardUnhook still
    // clears it. Until then, further KeyboardHook calls do nothing.
    h.installed = true;
}

void KeyboardUnhook()
{
    auto &h = hooks();
    if (!h.installed)
        return;
    if (h.unhook)
        h.unhook();
    h.installed = false;
}

} // namespace vcm::ShellServices
