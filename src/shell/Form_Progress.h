#pragma once

#include <QDialog>

class QProgressBar;

namespace vcm {

// The shared progress window ("Speichern"). Callers disable the main window, call
// InitProgress, show it without waiting, call SetValue after each step and unload it.
class Form_Progress : public QDialog
{
    Q_OBJECT
public:
    // The single instance, created (and centred on the main window) on first use.
    static Form_Progress *instance();
    // Deletes the instance; harmless when there is none.
    static void unload();

    // Value 0, minimum 0, maximum `maximum` (at least 1, so an empty table cannot break the
    // bar or show it as busy).
    void InitProgress(int maximum);
    // Sets the value, kept between 0 and the maximum.
    void SetValue(int value);
    // Adds 1, never past the maximum.
    void Step();

    int value() const;
    int maximum() const;
    QProgressBar *progressBar() const { return m_bar; }

    // Where the window goes: centred on the main window's inner area, from its position.
    static QPoint centredPosition(const QPoint &mainTopLeft, const QSize &mainInnerSize, const QSize &ownSize);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Form_Progress();
    QProgressBar *m_bar = nullptr;
};

} // namespace vcm
