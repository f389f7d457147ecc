#pragma once

#include <QFrame>
#include <QPixmap>

class QLabel;
class QHBoxLayout;

namespace vcm {

// A frame with a title bar that carries a caption and picture buttons. Windows put their
// controls into contentWidget(), the area below the title bar.
class ZOVFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ZOVFrame(QWidget *parent = nullptr);

    QString Caption() const;
    void setCaption(const QString &caption);

    // Adds a title button; the three pictures are shown normal, under the pointer and
    // pressed. `text` is the button's tool tip (and its text when there are no pictures).
    void AddTitleButton(const QString &key, const QPixmap &pic1, const QPixmap &pic2, const QPixmap &pic3,
                        const QString &text = QString());

    QWidget *contentWidget() const { return m_content; }

    // The area below the title bar, in pixels.
    int InnerTop() const;
    int InnerWidth() const;
    int InnerHeight() const;

    static constexpr int kTitleHeight = 24;

signals:
    void ButtonClick(const QString &key);

private:
    QWidget *m_title = nullptr;
    QLabel *m_caption = nullptr;
    QHBoxLayout *m_titleLayout = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace vcm
