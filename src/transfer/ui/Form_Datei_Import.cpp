#include "transfer/ui/Form_Datei_Import.h"

#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "transfer/archive/ProjectArchive.h"
#include "transfer/ui/ArchiveDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vcm {

Form_Datei_Import::Form_Datei_Import(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Datei_Import"));
    setWindowTitle(QStringLiteral("Datei - Projektdaten importieren"));

    auto *frameDatei = new QGroupBox(QStringLiteral("Projektdaten importieren aus ZIP-Archiv"), this);
    frameDatei->setObjectName(QStringLiteral("Frame_Datei"));
    auto *label = new QLabel(QStringLiteral("Quelldatei:"), frameDatei);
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
    // Courier New where it is installed, else the closest fixed-pitch font: the extractor's
    // listing is laid out in columns.
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    m_status->setFont(courier);
    auto *sl = new QVBoxLayout(frameStatus);
    sl->addWidget(m_status);

    m_importieren = new QPushButton(QStringLiteral("Importieren"), this);
    m_importieren->setObjectName(QStringLiteral("Cbt_Importieren"));
    m_abbrechen = new QPushButton(QStringLiteral("Schließen"), this);
    m_abbrechen->setObjectName(QStringLiteral("Cbt_Abbrechen"));
    for (QPushButton *b : {m_durchsuchen, m_importieren, m_abbrechen})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_importieren);
    buttons->addWidget(m_abbrechen);

    auto *main = new QVBoxLayout(this);
    main->addWidget(frameDatei);
    main->addWidget(frameStatus, 1);
    main->addLayout(buttons);
    resize(600, 420);

    connect(m_durchsuchen, &QPushButton::clicked, this, &Form_Datei_Import::durchsuchen);
    connect(m_importieren, &QPushButton::clicked, this, &Form_Datei_Import::importieren);
    connect(m_abbrechen, &QPushButton::clicked, this, &Form_Datei_Import::reject);
}

void Form_Datei_Import::durchsuchen()
{
    const QString file = ArchiveDialogs::chooseArchive(this, ArchiveDialogs::Mode::Open);
    if (file.isEmpty())
        return;
    m_datei->setText(file);
    m_datei->end(false);
}

void Form_Datei_Import::setBusy(bool busy)
{
    m_busy = busy;
    m_importieren->setEnabled(!busy);
    m_abbrechen->setEnabled(!busy);
    m_durchsuchen->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Form_Datei_Import::importieren()
{
    if (m_busy)
        return;
    m_status->clear();
    if (m_datei->text().isEmpty()) {
        ArchiveDialogs::appendText(m_status, QStringLiteral("Name der Quelldatei fehlt!\nImportieren abgebrochen!"));
        return;
    }
    setBusy(true);
    ProjektImport extractor;
    extractor.askOverwrite = [this](const QString &name) {
        MessageService::Message m;
        m.title = QStringLiteral("Vellumora UnZip - File Already Exists!");
        m.text = QStringLiteral("Overwrite ") + name + QLatin1Char('?');
        m.buttons = MessageService::Buttons::YesNoCancel;
        m.icon = MessageService::Icon::Exclamation;
        m.defaultAnswer = MessageService::Answer::Yes;
        switch (MessageService::show(this, m)) {
        case MessageService::Answer::Yes: return ProjektImport::Overwrite::Yes;
        case MessageService::Answer::Cancel: return ProjektImport::Overwrite::NoToAll;
        default: return ProjektImport::Overwrite::No;
        }
    };
    const ProjektImport::Result r = extractor.run(ProjectFolder::current().root(), m_datei->text());

    QString report = r.listing.join(QLatin1Char('\n'));
    if (!r.messages.isEmpty())
        report += QStringLiteral("\nuZipInfo is:\n") + r.messages.join(QLatin1Char('\n'));
    if (r.files > 0)
        report += QStringLiteral("\nNumber Of Files:  ") + QString::number(r.files);
    if (report.size() > ArchiveDialogs::kStatusLimit)
        report = report.right(ArchiveDialogs::kStatusLimit);
    ArchiveDialogs::appendText(m_status, report + QLatin1Char('\n') +
                                             (r.ok ? QStringLiteral("Importieren abgeschlossen!")
                                                   : QStringLiteral("Importieren abgebrochen!")));
    setBusy(false);

    const QString title = QStringLiteral("Projektdaten importieren");
    if (r.code != 0) {
        MessageService::Message m;
        m.title = title;
        m.text = QString::number(r.code);
        MessageService::show(this, m);
    }
    if (r.passwordUnreadable)
        MessageService::information(
            this, title,
            QStringLiteral("Das FTP-Passwort der importierten Transfereinstellungen kann auf diesem Computer nicht "
                           "entschlüsselt werden.\nBitte geben Sie es unter \"Einstellungen - Transfermanager\" "
                           "erneut ein."));
}

void Form_Datei_Import::reject()
{
    if (m_busy)
        return;
    QDialog::reject();
}

void Form_Datei_Import::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace vcm
