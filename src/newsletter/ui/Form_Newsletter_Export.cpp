/*
 * Exports the address book of the current project into a user-chosen table file with the chosen
 * column titles. durchsuchen() picks the target through a save dialog and remembers in
 * m_bestaetigt which file that dialog already confirmed for replacing. exportieren() rejects an
 * empty target or one inside the address folder. It then reads the address book, builds the rows
 * from the chosen columns, asks before replacing any other existing file, and writes the lines.
 */
#include "newsletter/ui/Form_Newsletter_Export.h"

#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "newsletter/core/Tabellendatei.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vcm {

namespace {
const QString kTitel = QStringLiteral("Newsletter - Exportieren");

// True when `ziel` lies in the folder of the address book's own files.
bool imAdressordner(const QString &ziel)
{
    // canonicalFilePath resolves links and "." or ".." parts and is empty for a path that does not
    // exist, so a missing address folder never counts as a match. The added '/' stops a sibling
    // folder such as "adressen2" from matching by its prefix.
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

    m_dialog = Tabellendialog::bauen(this, QStringLiteral("Adressenbestand exportieren in Datei"),
                                     QStringLiteral("Bezeichnung (Export-Datei)"), true, "Cbt_Exportieren",
                                     QStringLiteral("Exportieren"));
    TB_Datei = m_dialog.TB_Datei;

    auto *main = new QVBoxLayout(this);
    main->addWidget(m_dialog.Frame_Datei);
    main->addWidget(m_dialog.Frame_Format);
    main->addLayout(m_dialog.knoepfe);

    connect(m_dialog.Cbt_Durchsuchen, &QPushButton::clicked, this, &Form_Newsletter_Export::durchsuchen);
    connect(m_dialog.aktion, &QPushButton::clicked, this, &Form_Newsletter_Export::exportieren);
}

void Form_Newsletter_Export::durchsuchen()
{
    QFileDialog dialog(this, kTitel, TB_Datei->text(), Tabellendialog::filter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    QString datei;
    // When the dialog is cancelled, an empty name is passed on, and the earlier confirmation is
    // kept.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        datei = dialog.selectedFiles().first();
        // The dialog asked before choosing an existing file.
        m_bestaetigt = datei;
    }
    m_dialog.dateiGewaehlt(datei);
}

void Form_Newsletter_Export::exportieren()
{
    const QString ziel = TB_Datei->text();
    if (ziel.isEmpty()) {
        MessageService::exclamation(this, kTitel,
                                    QStringLiteral("Bitte wählen Sie eine Datei,\r\nin die exportiert werden soll!"));
        return;
    }
    // Every failure shows the same headline; a reason line is added only when one is given.
    const auto fehler = [this](const QString &grund = {}) {
        QString text = QStringLiteral("Export-Datei kann nicht erstellt werden!");
        if (!grund.isEmpty())
            text += QStringLiteral("\r\n") + grund;
        MessageService::exclamation(this, kTitel, text);
    };
    // Checked before the address book is read, so its own files cannot be overwritten by an
    // export.
    if (imAdressordner(ziel))
        return fehler(QStringLiteral("Die Dateien des Adressenbestands können nicht ersetzt werden."));
    const auto gelesen = Adressenbestand::lesen(ProjectFolder::current());
    const auto &bestand = gelesen.bestand;
    // With no address book, or with no rows, the read message is shown; an empty message leaves
    // only the headline.
    const auto zeilen = bestand ? Tabellendatei::exportZeilen(*bestand, m_dialog.spalten.texte()) : std::nullopt;
    if (!zeilen)
        return fehler(gelesen.meldung);
    // A typed name of an existing file is only replaced when the user agrees.
    if (QFileInfo::exists(ziel) && QFileInfo(ziel).absoluteFilePath() != QFileInfo(m_bestaetigt).absoluteFilePath()
        && MessageService::askYesNo(this, kTitel,
                                    QStringLiteral("Die Datei %1 ist bereits vorhanden.\r\nMöchten Sie sie ersetzen?")
                                        .arg(QDir::toNativeSeparators(ziel)),
                                    MessageService::Answer::No)
               != MessageService::Answer::Yes)
        return;
    // A write failure shows no reason and leaves the dialog open; only a successful write closes
    // it with accept().
    if (!DataFile::writeLines(ziel, *zeilen).ok)
        return fehler();
    MessageService::information(this, kTitel, QStringLiteral("Der Vorgang wurde erfolgreich abgeschlossen."));
    accept();
}

} // namespace vcm
