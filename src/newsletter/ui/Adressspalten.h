#pragma once

#include "newsletter/core/Abgleich.h"

#include <QList>
#include <QStringList>

class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vcm {

// The parts the import and the export windows share: the 11 rows of field name, arrow and
// editable column title, and the three merge options.
struct Adressspalten
{
    QList<QLineEdit *> titel; // TB_Anrede .. TB_EMail

    // Builds the rows into `frame` below the two headings; the field names stand left for
    // the export (`namenLinks`), right for the import.
    static Adressspalten bauen(QWidget *frame, const QString &kopfTitel, const QString &kopfNamen, bool namenLinks);
    QStringList texte() const;
};

struct Mergeoptionen
{
    QRadioButton *ersetzen, *behalten, *duplikate;
    static Mergeoptionen bauen(QGroupBox *frame);
    Abgleich::Regel regel() const;
};

// The frames the import and the export windows have in common: the file box with
// "Durchsuchen", the format frame with the column rows, and the button bar with the window's
// action and "Abbrechen" (which rejects the dialog).
struct Tabellendialog
{
    QGroupBox *Frame_Datei;
    QLineEdit *TB_Datei;
    QPushButton *Cbt_Durchsuchen;
    QGroupBox *Frame_Format;
    Adressspalten spalten;
    QHBoxLayout *knoepfe;
    QPushButton *aktion;

    static Tabellendialog bauen(QDialog *dialog, const QString &dateiTitel, const QString &kopfTitel,
                                bool namenLinks, const char *aktionName, const QString &aktionText);
    // The file dialogs' filter.
    static QString filter();
    // After the file dialog: the cursor at the end of the file box, which gets the focus.
    void dateiGewaehlt(const QString &datei);
};

// Replaces TAB and line breaks typed or pasted into a one-line box by blanks.
void einzeilig(QLineEdit *box);

} // namespace vcm
