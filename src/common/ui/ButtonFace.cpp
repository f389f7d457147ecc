/*
 * Switches a widget's Base colour between the application palette's Button and Base colours.
 */
#include "common/ui/ButtonFace.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace vcm {

void setButtonFace(QWidget *box, bool on)
{
    // Read from the application palette, so switching off undoes an earlier switch on.
    const QPalette standard = QApplication::palette(box);
    QPalette p = box->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, standard.color(group, on ? QPalette::Button : QPalette::Base));
    box->setPalette(p);
}

} // namespace vcm
