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
    static QPointer<QMenu> m;
    return m;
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
    if (minSizeSkip)
        ShellState::MinSizeSkip = true;
    reg.open(QStringLiteral("Form_DateiManager"));
    if (area < 0)
        return;
    if (QWidget *fm = reg.loaded(QStringLiteral("Form_DateiManager"))) {
        if (auto *combo = fm->findChild<QComboBox *>(QStringLiteral("Combo_Webseite")))
            if (area < combo->count())
                combo->setCurrentIndex(area);
        fm->setFocus();
    }
}

} // namespace vcm::ShellServices
