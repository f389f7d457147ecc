/*
 * Keeps one progress window in a QPointer slot: instance() creates it on first use or after it was
 * deleted, and unload() deletes it. The bar runs from 0 to 100 until InitProgress sets the real
 * maximum; SetValue and Step keep the value inside the range, and the window ignores close
 * requests.
 */
#include "shell/Form_Progress.h"

#include "common/Numbers.h"
#include "shell/MDIForm_Rahmen.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPointer>
#include <QProgressBar>

namespace vcm {
namespace {
// QPointer clears itself when the window is destroyed, so instance() never hands out a deleted
// window.
QPointer<Form_Progress> &slot()
{
    static QPointer<Form_Progress> p;
    return p;
}
// Integer division, so any remainder of twips is dropped.
int px(int twips)
{
    return twips / Numbers::kTwipsPerPixel;
}
} // namespace

Form_Progress::Form_Progress()
    : QDialog(nullptr, Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form_Progress"));
    setWindowTitle(QStringLiteral("Speichern"));
    setFixedSize(px(5655), px(1170));
    auto *frame = new QGroupBox(QStringLiteral("Fortschritt"), this);
    frame->setObjectName(QStringLiteral("Frame_Progress"));
    frame->setGeometry(px(180), px(180), px(5295), px(795));
    m_bar = new QProgressBar(frame);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setGeometry(px(180), px(300), px(4935), px(315));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);

    // Centre on the main window; if there is none the platform places it.
    if (MDIForm_Rahmen *main = MDIForm_Rahmen::instance())
        move(centredPosition(main->frameGeometry().topLeft(), main->size(), size()));
}

Form_Progress *Form_Progress::instance()
{
    if (!slot())
        slot() = new Form_Progress;
    return slot();
}

// Deleting a null pointer does nothing, which makes unload() with no instance harmless; the slot
// then reads null again.
void Form_Progress::unload()
{
    delete slot().data();
}

// For a main window at (100, 50) with an inner size of 800 by 600 and an own size of 377 by 78:
// (423 / 2 + 100, 522 / 2 + 50) = (311, 311).
QPoint Form_Progress::centredPosition(const QPoint &mainTopLeft, const QSize &mainInnerSize, const QSize &ownSize)
{
    return QPoint((mainInnerSize.width() - ownSize.width()) / 2 + mainTopLeft.x(),
                  (mainInnerSize.height() - ownSize.height()) / 2 + mainTopLeft.y());
}

void Form_Progress::InitProgress(int maximum)
{
    m_bar->setValue(0);
    m_bar->setMinimum(0);
    m_bar->setMaximum(qMax(1, maximum));
}

void Form_Progress::SetValue(int value)
{
    // With a maximum of 10, SetValue(15) gives 10 and SetValue(-3) gives 0.
    m_bar->setValue(qBound(0, value, m_bar->maximum()));
}

// At the maximum, Step leaves the value where it is.
void Form_Progress::Step()
{
    SetValue(m_bar->value() + 1);
}

int Form_Progress::value() const
{
    return m_bar->value();
}

int Form_Progress::maximum() const
{
    return m_bar->maximum();
}

void Form_Progress::closeEvent(QCloseEvent *event)
{
    // The user cannot close it; its caller unloads it.
    event->ignore();
}

} // namespace vcm
