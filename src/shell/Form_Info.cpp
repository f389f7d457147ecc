/*
 * A frameless dialog of fixed size 502 by 500 showing the about picture, with a transparent click
 * area over its OK spot that accepts the dialog. With a parent, the constructor places it through
 * positionFor() from the parent's outer size only.
 */
#include "shell/Form_Info.h"

#include "common/Numbers.h"
#include "shell/ShellArt.h"

#include <QLabel>
#include <QMouseEvent>

namespace vcm {
namespace {

// A transparent area that closes the window when clicked.
class ClickArea : public QWidget
{
public:
    using QWidget::QWidget;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A release counts only for the left button and only while the pointer is still inside the
        // area, so pressing and then dragging out does nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
            onClick();
    }
};

} // namespace

Form_Info::Form_Info(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form_Info"));
    setWindowTitle(QStringLiteral("Info"));
    setFixedSize(502, 500);
    auto *bg = new QLabel(this);
    bg->setGeometry(0, 0, 502, 500);
    bg->setPixmap(ShellArt::aboutPicture());
    auto *ok = new ClickArea(this);
    ok->setObjectName(QStringLiteral("Image_OK"));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setGeometry(269, 465, 105, 20);
    ok->setCursor(Qt::PointingHandCursor);
    ok->onClick = [this] { accept(); };
    m_ok = ok;
    if (parent)
        move(positionFor(parent->frameGeometry().size()));
}

// Works in twips: half the main height minus 3750 minus 600, and half the width minus 3765, both
// converted back to pixels with round-half-even.
QPoint Form_Info::positionFor(const QSize &mainSize)
{
    using namespace Numbers;
    const int top = pixelsToTwips(mainSize.height()) / 2 - 3750 - 600;
    const int left = pixelsToTwips(mainSize.width()) / 2 - 3765;
    return QPoint(roundHalfEven(left / double(kTwipsPerPixel)), roundHalfEven(top / double(kTwipsPerPixel)));
}

} // namespace vcm
