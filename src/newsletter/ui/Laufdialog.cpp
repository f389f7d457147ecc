/*
 * While m_laeuft is set, both reject(), reached by Esc and by buttons connected to it, and the
 * close box's closeEvent() are refused.
 */
#include "newsletter/ui/Laufdialog.h"

#include <QCloseEvent>

namespace vcm {

void Laufdialog::reject()
{
    if (!m_laeuft)
        QDialog::reject();
}

void Laufdialog::closeEvent(QCloseEvent *event)
{
    if (m_laeuft) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace vcm
