#pragma once

#include <QPixmap>
#include <QWidget>

class QHBoxLayout;

namespace vcm {

// A row of picture buttons, side by side in the order added, each as wide as its pictures.
class ZOVIconbar : public QWidget
{
    Q_OBJECT
public:
    explicit ZOVIconbar(QWidget *parent = nullptr);

    // `text` is the accessible name and tool tip (defaults to the key).
    void AddButton(const QString &key, const QPixmap &pic1, const QPixmap &pic2, const QPixmap &pic3, int width,
                   const QString &text = QString());

    QStringList keys() const { return m_keys; }

signals:
    void ButtonClick(const QString &key);

private:
    QHBoxLayout *m_layout = nullptr;
    QStringList m_keys;
};

} // namespace vcm
