#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

namespace vcm {

// The canvas of the block thumbnail list ("PictureScroll"): one 192 x 105 picture per
// block, stacked from the top with a 5 pixel margin. It keeps what is drawn on each
// thumbnail until the owner replaces it; a click names the thumbnail under the pointer.
class BlockThumbnails : public QWidget
{
    Q_OBJECT
public:
    explicit BlockThumbnails(QWidget *parent = nullptr);

    // Number of thumbnails; new ones start empty, the canvas height follows.
    void setCount(int count);
    int count() const { return int(m_pictures.size()); }
    void setPicture(int index, const QImage &picture);
    QImage picture(int index) const { return m_pictures.value(index); }
    QRect thumbnailRect(int index) const;

    QSize sizeHint() const override;

signals:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QList<QImage> m_pictures;
};

} // namespace vcm
