#pragma once

#include "newsletter/core/Abgleich.h"

#include <QList>
#include <QStringList>

class QGroupBox;
class QLineEdit;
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

// Replaces TAB and line breaks typed or pasted into a one-line box by blanks.
void einzeilig(QLineEdit *box);

} // namespace vcm
