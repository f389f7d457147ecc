#include "newsletter/ui/Form_Newsletter_Export.h"

#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "newsletter/core/Tabellendatei.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vcm {

namespace {
const QString kTitel = QStringLiteral("Newsletter - Exportieren");

// True when `ziel` lies in the folder of the address book's own files.
bool imAdressordner(const QString &ziel)
{
    const QString ordner = QFileInfo(ProjectFolder::current().path(QStringLiteral("newsletter\\adressen"))).canonicalFilePath();
    const QString zielOrdner = QFileInfo(QFileInfo(ziel).absolutePath()).canonicalFilePath();
    return !ordner.isEmpty() && !zielOrdner.isEmpty()
           && (zielOrdner == ordner || zielOrdner.startsWith(ordner + QLatin1Char('/')));
}
} // namespace

Form_Newsletter_Export::Form_Newsletter_Export(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Newsletter_Export"));
    setWindowTitle(kTitel);

    auto *frameDatei = new QGroupBox(QStringLiteral("Adressenbestand exportieren in Datei"), this);
    frameDatei->setObjectName(QStringLiteral("Frame_Datei"));
    TB_Datei = new QLineEdit(frameDatei);
    TB_Datei->setObjectName(QStringLiteral("TB_Datei"));
    TB_Datei->setAccessibleName(frameDatei->title());
    auto *Cbt_Durchsuchen = new QPushButton(QStringLiteral("Durchsuchen"), frameDatei);
    Cbt_Durchsuchen->setObjectName(QStringLiteral("Cbt_Durchsuchen"));
    Cbt_Durchsuchen->setAutoDefault(false);
    auto *dateiLayout = new QHBoxLayout(frameDatei);
    dateiLayout->addWidget(TB_Datei, 1);
    dateiLayout->addWidget(Cbt_Durchsuchen);

    auto *frameFormat = new QGroupBox(QStringLiteral("Format"), this);
    frameFormat->setObjectName(QStringLiteral("Frame_Format"));
    auto *formatLayout = new QVBoxLayout(frameFormat);
    auto *format = new QLabel(QStringLiteral("Durch Tabulatoren getrennte Werte (Windows)"), frameFormat);
    format->setObjectName(QStringLiteral("Label_Format"));
    formatLayout->addWidget(format);
    auto *spalten = new QWidget(frameFormat);
    formatLayout->addWidget(spalten);
    m_spalten = Adressspalten::bauen(spalten, QStringLiteral("Bezeichnung (Export-Datei)"),
                                     QStringLiteral("Bezeichnung (Newsletter-Datei)"), true);

    auto *Cbt_Exportieren = new QPushButton(QStringLiteral("Exportieren"), this);
    Cbt_Exportieren->setObjectName(QStringLiteral("Cbt_Exportieren"));
    auto *Cbt_Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    Cbt_Abbrechen->setObjectName(QStringLiteral("Cbt_Abbrechen"));
    Cbt_Exportieren->setAutoDefault(false);
    Cbt_Abbrechen->setAutoDefault(false);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(Cbt_Exportieren);
    knoepfe->addWidget(Cbt_Abbrechen);

    auto *main = new QVBoxLayout(this);
    main->addWidget(frameDatei);
    main->addWidget(frameFormat);
    main->addLayout(knoepfe);

    connect(Cbt_Durchsuchen, &QPushButton::clicked, this, &Form_Newsletter_Export::durchsuchen);
    connect(Cbt_Exportieren, &QPushButton::clicked, this, &Form_Newsletter_Export::exportieren);
    connect(Cbt_Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void Form_Newsletter_Export::durchsuchen()
{
    QFileDialog dialog(this, kTitel, TB_Datei->text(),
                       QStringLiteral("Durch Tabulatoren getrennte Werte (Windows) (*.txt *.TXT);;Alle (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        TB_Datei->setText(dialog.selectedFiles().first());
        // The dialog asked before choosing an existing file.
        m_bestaetigt = TB_Datei->text();
    }
    TB_Datei->setCursorPosition(TB_Datei->text().size());
    TB_Datei->setFocus();
}

void Form_Newsletter_Export::exportieren()
{
    const QString ziel = TB_Datei->text();
    if (ziel.isEmpty()) {
        MessageService::exclamation(this, kTitel,
                                    QStringLiteral("Bitte wählen Sie eine Datei,\r\nin die exportiert werden soll!"));
        return;
    }
    const auto fehler = [this](const QString &grund = {}) {
        QString text = QStringLiteral("Export-Datei kann nicht erstellt werden!");
        if (!grund.isEmpty())
            text += QStringLiteral("\r\n") + grund;
        MessageService::exclamation(this, kTitel, text);
    };
    if (imAdressordner(ziel))
        return fehler(QStringLiteral("Die Dateien des Adressenbestands können nicht ersetzt werden."));
    const auto bestand = Adressenbestand::lesen(ProjectFolder::current().path(Adressbuch::kAdressen));
    const auto zeilen = bestand ? Tabellendatei::exportZeilen(*bestand, m_spalten.texte()) : std::nullopt;
    if (!zeilen)
        return fehler();
    // A typed name of an existing file is only replaced when the user agrees.
    if (QFileInfo::exists(ziel) && QFileInfo(ziel).absoluteFilePath() != QFileInfo(m_bestaetigt).absoluteFilePath()
        && MessageService::askYesNo(this, kTitel,
                                    QStringLiteral("Die Datei %1 ist bereits vorhanden.\r\nMöchten Sie sie ersetzen?")
                                        .arg(QDir::toNativeSeparators(ziel)),
                                    MessageService::Answer::No)
               != MessageService::Answer::Yes)
        return;
    if (!DataFile::writeLines(ziel, *zeilen).ok)
        return fehler();
    MessageService::information(this, kTitel, QStringLiteral("Der Vorgang wurde erfolgreich abgeschlossen."));
    accept();
}

} // namespace vcm
