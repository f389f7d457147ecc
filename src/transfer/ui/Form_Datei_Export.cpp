#include "transfer/ui/Form_Datei_Export.h"

#include "common/ProjectFolder.h"
#include "transfer/archive/ProjectArchive.h"
#include "transfer/engine/TransferEngine.h"
#include "transfer/ui/ArchiveDialogs.h"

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

Form_Datei_Export::Form_Datei_Export(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Datei_Export"));
    setWindowTitle(QStringLiteral("Datei - Projektdaten exportieren"));

    auto *frameDatei = new QGroupBox(QStringLiteral("Projektdaten exportieren in ZIP-Archiv"), this);
    frameDatei->setObjectName(QStringLiteral("Frame_Datei"));
    auto *label = new QLabel(QStringLiteral("Zieldatei:"), frameDatei);
    m_datei = new QLineEdit(frameDatei);
    m_datei->setObjectName(QStringLiteral("TB_Datei"));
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

    m_exportieren = new QPushButton(QStringLiteral("Exportieren"), this);
    m_exportieren->setObjectName(QStringLiteral("Cbt_Exportieren"));
    m_abbrechen = new QPushButton(QStringLiteral("Schließen"), this);
    m_abbrechen->setObjectName(QStringLiteral("Cbt_Abbrechen"));
    for (QPushButton *b : {m_durchsuchen, m_exportieren, m_abbrechen})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_exportieren);
    buttons->addWidget(m_abbrechen);

    auto *main = new QVBoxLayout(this);
    main->addWidget(frameDatei);
    main->addWidget(frameStatus, 1);
    main->addLayout(buttons);
    resize(600, 420);

    connect(m_durchsuchen, &QPushButton::clicked, this, &Form_Datei_Export::durchsuchen);
    connect(m_exportieren, &QPushButton::clicked, this, &Form_Datei_Export::exportieren);
    connect(m_abbrechen, &QPushButton::clicked, this, &Form_Datei_Export::reject);
}

void Form_Datei_Export::durchsuchen()
{
    const QString file = ArchiveDialogs::chooseArchive(this, ArchiveDialogs::Mode::Save);
    if (file.isEmpty())
        return;
    m_datei->setText(file);
    m_datei->end(false);
}

void Form_Datei_Export::setBusy(bool busy)
{
    m_busy = busy;
    m_exportieren->setEnabled(!busy);
    m_abbrechen->setEnabled(!busy);
    m_durchsuchen->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Form_Datei_Export::exportieren()
{
    if (m_busy)
        return;
    m_status->clear();
    if (m_datei->text().isEmpty()) {
        ArchiveDialogs::appendText(m_status, QStringLiteral("Name der Zieldatei fehlt!\nExportieren abgebrochen!"));
        return;
    }
    setBusy(true);
    ProjektExport archiver;
    archiver.onMessage = [this](const QString &m) { ArchiveDialogs::appendMessage(m_status, m); };
    archiver.pumpEvents = TransferEngine::eventPump();
    const int code = archiver.run(ProjectFolder::current().root(), m_datei->text());
    ArchiveDialogs::appendText(m_status, QStringLiteral("Return code:") + (code >= 0 ? QStringLiteral(" ") : QString()) +
                                             QString::number(code) + QStringLiteral("\n\n"));
    ArchiveDialogs::appendText(m_status, code == 0 ? QStringLiteral("Exportieren erfolgreich!")
                                                   : QStringLiteral("Exportieren abgebrochen!"));
    setBusy(false);
}

void Form_Datei_Export::reject()
{
    if (m_busy)
        return;
    QDialog::reject();
}

void Form_Datei_Export::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace vcm
