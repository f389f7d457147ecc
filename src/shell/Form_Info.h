#pragma once

#include <QDialog>

namespace vcm {

// The about window: a borderless picture; its close area (and Esc) closes it.
class Form_Info : public QDialog
{
    Q_OBJECT
public:
    explicit Form_Info(QWidget *parent = nullptr);

    // Top-left corner in pixels for a main window of the given outer size (its position
    // does not count).
    static QPoint positionFor(const QSize &mainSize);

    QWidget *imageOk() const { return m_ok; }

private:
    QWidget *m_ok = nullptr;
};

} // namespace vcm
