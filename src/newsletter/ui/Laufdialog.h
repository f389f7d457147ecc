#pragma once

#include <QDialog>

namespace vcm {

// A modal window that does its work on its own thread: while the work runs, neither the
// window's buttons nor its close box nor Esc close it.
class Laufdialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    bool isRunning() const { return m_laeuft; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

    bool m_laeuft = false;
};

} // namespace vcm
