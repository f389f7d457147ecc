/*
 * Imports a table file into the address book of the current project. The file's text is decoded
 * and split into rows by the chosen column titles. These rows are then merged into the book under
 * the project lock, using the chosen merge rule, and written back. Messages report skipped rows
 * and any rows whose characters could not be stored.
 */
#include "newsletter/ui/Form_Newsletter_Import.h"

#include "common/Cp1252.h"
#include "common/ProjectFolder.h"
#include "common/ProjectLock.h"
#include "common/ui/MessageService.h"
#include "newsletter/core/Tabellendatei.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vcm {

namespace {
const QString kTitel = QStringLiteral("Newsletter - Importieren");
}

// A function-local static set up once from the system source and shared by every import; it is
// passed to the merge.
Zufallsquelle &Form_Newsletter_Import::zufall()
{
    static Zufallsquelle z = systemZufall();
    return z;
}

Form_Newsletter_Import::Form_Newsletter_Import(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Newsletter_Import"));
    setWindowTitle(kTitel);

    m_dialog = Tabellendialog::bauen(this, QStringLiteral("Zu importierende Datei"),
                                     QStringLiteral("Bezeichnung (Import-Datei)"), false, "Cbt_Importieren",
                                     QStringLiteral("Importieren"));
    TB_Datei = m_dialog.TB_Datei;

    auto *frameOptionen = new QGroupBox(QStringLiteral("Optionen"), this);
    m_optionen = Mergeoptionen::bauen(frameOptionen);

    auto *main = new QVBoxLayout(this);
    main->addWidget(m_dialog.Frame_Datei);
    main->addWidget(m_dialog.Frame_Format);
    main->addWidget(frameOptionen);
    main->addLayout(m_dialog.knoepfe);

    connect(m_dialog.Cbt_Durchsuchen, &QPushButton::clicked, this, &Form_Newsletter_Import::durchsuchen);
    connect(m_dialog.aktion, &QPushButton::clicked, this, &Form_Newsletter_Import::importieren);
}

void Form_Newsletter_Import::durchsuchen()
{
    m_dialog.dateiGewaehlt(QFileDialog::getOpenFileName(this, kTitel, TB_Datei->text(), Tabellendialog::filter()));
}

void Form_Newsletter_Import::importieren()
{
    if (TB_Datei->text().isEmpty()) {
        MessageService::exclamation(this, kTitel,
                                    QStringLiteral("Bitte wählen Sie eine Datei,\r\ndie importiert werden soll!"));
        return;
    }
    // Ende's destructor runs on every return below, early ones included, so the dialog is always
    // enabled again and the cursor is restored.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Ende
    {
        QWidget *w;
        ~Ende()
        {
            QApplication::restoreOverrideCursor();
            w->setEnabled(true);
        }
    } ende{this};
    const auto unlesbar = [this] {
        MessageService::exclamation(this, kTitel, QStringLiteral("Import-Datei kann nicht gelesen werden!"));
    };

    QFile f(TB_Datei->text());
    // A file that cannot be opened and a failed read give the same message.
    if (!f.open(QIODevice::ReadOnly))
        return unlesbar();
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return unlesbar();
    f.close();
    const auto zeilen = Tabellendatei::lesen(Tabellendatei::dekodieren(bytes), m_dialog.spalten.texte());
    // A missing e-mail column is caught before the lock is taken, so this case never holds the
    // project lock.
    if (zeilen.ergebnis == Tabellendatei::Import::KeineEmailSpalte) {
        MessageService::exclamation(this, kTitel,
                                    QStringLiteral("Fehlerhafte E-Mail-Bezeichnung in der Import-Datei!"));
        return;
    }
    const ProjectFolder &folder = ProjectFolder::current();
    // Held from the reading until the merge is written, so that no other instance's save
    // falls between them; let go before any message waits for the user.
    ProjectLock halten(folder.root());
    halten.lock();
    auto gelesen = Adressenbestand::lesen(folder);
    // A read message does not stop the import by itself; the lock is released first so that it is
    // not held while the message box waits.
    if (!gelesen.meldung.isEmpty()) {
        halten.unlock();
        MessageService::exclamation(this, kTitel, gelesen.meldung);
    }
    auto &bestand = gelesen.bestand;
    // Any other non-Ok parse result, or an address book that could not be read, ends with the
    // generic read error.
    if (zeilen.ergebnis != Tabellendatei::Import::Ok || !bestand)
        return unlesbar();
    const auto r = Abgleich::zusammenfuehren(*bestand, zeilen.zeilen, m_optionen.regel(), Zeitstempel(), zufall());
    // When the merge ran out of address IDs, the short-circuit skips writing, so the book on disk
    // stays unchanged.
    const bool geschrieben = !r.keineIdMehr && bestand->schreiben(folder);
    halten.unlock();
    if (r.keineIdMehr) {
        MessageService::exclamation(this, kTitel,
                                    keineAdressIdMehr() + QStringLiteral("\r\nEs wurde nichts importiert."));
        return;
    }
    if (!geschrieben)
        return unlesbar();
    // The wait cursor is swapped for an arrow while the messages are open; the override depth
    // stays one, so Ende's restore still removes it.
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // The address book holds Windows-1252 only: rows with other characters were stored with
    // "?" in their place, which the user learns row by row.
    QStringList verlustig;
    // uebernommen holds indexes into the parsed rows, and zeilennummern maps each one to its line
    // number in the import file, or 0 when none is stored.
    for (qsizetype n : r.uebernommen)
        if (!Cp1252::canEncode(zeilen.zeilen[n]))
            verlustig << QString::number(zeilen.zeilennummern.value(n));
    QString text = verlustig.isEmpty() ? QStringLiteral("Der Vorgang wurde erfolgreich abgeschlossen.")
                                       : QStringLiteral("Der Vorgang wurde abgeschlossen.");
    if (r.uebersprungen > 0)
        text += QStringLiteral("\r\n%1 Zeile(n) ohne E-Mail-Adresse wurde(n) übersprungen.").arg(r.uebersprungen);
    if (verlustig.isEmpty()) {
        MessageService::information(this, kTitel, text);
    } else {
        // The list is capped at 20 numbers, for example 25 affected rows show the first 20
        // followed by " und 5 weitere".
        const qsizetype gezeigt = 20;
        QString liste = verlustig.mid(0, gezeigt).join(QStringLiteral(", "));
        if (verlustig.size() > gezeigt)
            liste += QStringLiteral(" und %1 weitere").arg(verlustig.size() - gezeigt);
        text += QStringLiteral("\r\nDie Adressdatei kann nur Zeichen des Zeichensatzes Windows-1252 aufnehmen.\r\n"
                               "In diesen Zeilen der Import-Datei wurden Zeichen durch \"?\" ersetzt: %1")
                    .arg(liste);
        MessageService::exclamation(this, kTitel, text);
    }
    // The dialog closes in both cases, after the user has seen the report.
    accept();
}

} // namespace vcm
