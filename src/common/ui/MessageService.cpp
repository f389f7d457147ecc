/*
 * Shows a message as a modal QMessageBox, or passes it to an installed handler instead, and maps
 * Qt's buttons to the service's own Answer values. The convenience calls only fill in a Message
 * and go through show. titleWidth and makeRoomForTitle widen the box's grid layout so that its
 * title fits. The handler lives in one function-local static, so setting it affects every later
 * call in the process.
 */
#include "common/ui/MessageService.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>

namespace vcm {
namespace {

MessageService::Handler &handlerSlot()
{
    // An empty function until setHandler installs one; show checks it before building any box.
    static MessageService::Handler h;
    return h;
}

QMessageBox::StandardButton toStandard(MessageService::Answer a)
{
    switch (a) {
    case MessageService::Answer::Ok: return QMessageBox::Ok;
    case MessageService::Answer::Cancel: return QMessageBox::Cancel;
    case MessageService::Answer::Yes: return QMessageBox::Yes;
    case MessageService::Answer::No: return QMessageBox::No;
    case MessageService::Answer::Retry: return QMessageBox::Retry;
    }
    // Fallback for a value outside the listed answers.
    return QMessageBox::Ok;
}

// The box sizes itself to its text; a short text under a long title would leave the title
// cut off in the frame. The title takes the title-bar font (bold, as window managers draw
// it, and never smaller than the interface font) and the frame keeps room for its icon and
// buttons beside it.
int titleWidth(const QMessageBox &box)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    if (font.pointSizeF() < box.font().pointSizeF())
        font.setPointSizeF(box.font().pointSizeF());
    font.setBold(true);
    // Four title-bar heights are kept as room for the icon and the frame buttons; a 20-pixel title
    // bar reserves 80 pixels.
    const int frameButtons = 4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    return QFontMetrics(font).horizontalAdvance(box.windowTitle()) + frameButtons;
}

void makeRoomForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // Never wider than the screen, whatever the title.
    const int width = qMin(titleWidth(box), box.screen()->availableGeometry().width());
    // A zero-height spacer in a new bottom row that spans every column forces the grid's minimum
    // width without adding height.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

MessageService::Answer MessageService::show(QWidget *parent, const Message &m)
{
    // With a handler installed, no box is shown and the handler's answer is returned as it is.
    if (handlerSlot())
        return handlerSlot()(m);

    QMessageBox box(parent);
    box.setWindowTitle(m.title);
    box.setText(m.text);
    switch (m.icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    QMessageBox::StandardButtons buttons;
    switch (m.buttons) {
    case Buttons::Ok: buttons = QMessageBox::Ok; break;
    case Buttons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::RetryCancel: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(buttons);
    // A default answer that is not among the buttons, such as Retry with YesNo, leaves the choice
    // of default button to Qt.
    if (buttons.testFlag(toStandard(m.defaultAnswer)))
        box.setDefaultButton(toStandard(m.defaultAnswer));
    // Runs after the title is set, since titleWidth measures box.windowTitle().
    makeRoomForTitle(box);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Ok: return Answer::Ok;
    default:
        // Closed with Esc or the close box: the "no" side of the question.
        if (m.buttons == Buttons::YesNo)
            return Answer::No;
        // OkCancel, YesNoCancel and RetryCancel boxes closed this way answer Cancel.
        return m.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

MessageService::Answer MessageService::information(QWidget *parent, const QString &title, const QString &text)
{
    // Each of these three shows only an OK button, so without a handler it returns Ok whether the
    // box is confirmed or closed.
    return show(parent, {title, text, Buttons::Ok, Icon::Information, Answer::Ok});
}

MessageService::Answer MessageService::exclamation(QWidget *parent, const QString &title, const QString &text)
{
    return show(parent, {title, text, Buttons::Ok, Icon::Exclamation, Answer::Ok});
}

MessageService::Answer MessageService::critical(QWidget *parent, const QString &title, const QString &text)
{
    return show(parent, {title, text, Buttons::Ok, Icon::Critical, Answer::Ok});
}

MessageService::Answer MessageService::askYesNo(QWidget *parent, const QString &title, const QString &text,
                                                Answer defaultAnswer, Icon icon)
{
    // Closing the box with Esc or the close box yields No, whatever the default answer.
    return show(parent, {title, text, Buttons::YesNo, icon, defaultAnswer});
}

void MessageService::setHandler(Handler handler)
{
    // An empty Handler switches back to showing real message boxes.
    handlerSlot() = std::move(handler);
}

bool MessageService::hasHandler()
{
    return bool(handlerSlot());
}

} // namespace vcm
