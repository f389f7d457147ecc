/*
 * Builds the window shared by archive export and import: a file row whose read-only box is filled
 * only through the file dialog, a status box, and an action button plus "Schließen". The file
 * dialog's mode comes from Texts. A subclass connects the action button, calls begin() to start a
 * run and setBusy(false) when it ends. While busy, reject() and closeEvent() refuse to close the
 * window.
 */
#include "transfer/ui/ArchiveWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vcm {

// m_dialog keeps the mode from Texts, so durchsuchen() opens the file dialog for saving or for
// opening as the subclass chose.
ArchiveWindow::ArchiveWindow(const Texts &texts, QWidget *parent) : QDialog(parent), m_dialog(texts.dialog)
{
    setObjectName(texts.objectName);
    setWindowTitle(texts.caption);

    auto *frameDatei = new QGroupBox(texts.frameTitle, this);
    frameDatei->setObjectName(QStringLiteral("Frame_Datei"));
    auto *label = new QLabel(texts.fileLabel, frameDatei);
    m_datei = new QLineEdit(frameDatei);
    m_datei->setObjectName(QStringLiteral("TB_Datei"));
    // Read-only, so the user can only put a file here through "Durchsuchen"; begin() then only has
    // to check for an empty box.
    m_datei->setReadOnly(true);
    label->setBuddy(m_datei);
    m_durchsuchen = new QPushButton(QStringLiteral("Durchsuchen"), frameDatei);
    m_durchsuchen->setObjectName(QStringLiteral("Cbt_Durchsuchen"));
    auto *fl = new QHBoxLayout(frameDatei);
    fl->addWidget(label);
    fl->addWidget(m_datei, 1);
    fl->addWidget(m_durchsuchen);

    auto *frameStatus = new QGroupBox(QStringLiteral("Status"), this);
    frameStatus->setObjectName(QStringLiteral("Frame_Status"));
    m_status = new QPlainTextEdit(frameStatus);
    m_status->setObjectName(QStringLiteral("TB_Status"));
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->setReadOnly(true);
    m_status->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *sl = new QVBoxLayout(frameStatus);
    sl->addWidget(m_status);

    m_action = new QPushButton(texts.actionText, this);
    m_action->setObjectName(texts.actionName);
    m_abbrechen = new QPushButton(QStringLiteral("Schließen"), this);
    m_abbrechen->setObjectName(QStringLiteral("Cbt_Abbrechen"));
    // With auto-default off, none of the three buttons becomes the dialog's default, so pressing
    // Enter cannot start an export or import by accident.
    for (QPushButton *b : {m_durchsuchen, m_action, m_abbrechen})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_action);
    buttons->addWidget(m_abbrechen);

    auto *main = new QVBoxLayout(this);
    main->addWidget(frameDatei);
    main->addWidget(frameStatus, 1);
    main->addLayout(buttons);
    resize(600, 420);

    connect(m_durchsuchen, &QPushButton::clicked, this, &ArchiveWindow::durchsuchen);
    // This goes through the reject() override, so a click is ignored while busy, on top of the
    // button being disabled.
    connect(m_abbrechen, &QPushButton::clicked, this, &ArchiveWindow::reject);
}

void ArchiveWindow::durchsuchen()
{
    const QString file = ArchiveDialogs::chooseArchive(this, m_dialog);
    // An empty result leaves the file chosen earlier in place.
    if (file.isEmpty())
        return;
    m_datei->setText(file);
    // Moves the cursor to the end without selecting, so the file name, not the start of the folder
    // path, shows in a narrow box.
    m_datei->end(false);
}

bool ArchiveWindow::begin(const QString &missing)
{
    // A second start during a run returns false and leaves the running run's status text alone.
    if (m_busy)
        return false;
    // Cleared before the check, so the "missing" message stands alone in the box.
    m_status->clear();
    if (m_datei->text().isEmpty()) {
        ArchiveDialogs::appendText(m_status, missing);
        return false;
    }
    setBusy(true);
    return true;
}

void ArchiveWindow::setBusy(bool busy)
{
    // The override cursor is a stack, so every setBusy(true) needs exactly one setBusy(false); the
    // m_busy guard in begin() keeps them paired.
    m_busy = busy;
    m_action->setEnabled(!busy);
    m_abbrechen->setEnabled(!busy);
    m_durchsuchen->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void ArchiveWindow::reject()
{
    if (m_busy)
        return;
    QDialog::reject();
}

void ArchiveWindow::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace vcm
