#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace vcm {

// A flat button drawn from three pictures: normal, under the pointer, pressed.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    PictureButton(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QPixmap m_pics[3];
    bool m_hover = false;
};

} // namespace vcm
