#pragma once

#include "newsletter/core/Adressbuch.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vcm {

// The tab-separated address file of the import and the export: a line of column titles,
// then one row per address, fields separated by TAB, no quoting.
namespace Tabellendatei {

// The titles the windows start with, in field order Anrede .. E-Mail.
QStringList standardTitel();

// The text of an import file: UTF-8 (with or without byte order mark) and UTF-16 (with its
// mark) are recognised, anything else is Windows-1252.
QString dekodieren(const QByteArray &bytes);

// The column (1..) each of the 11 title texts is fed from, 0 for none: each column title goes
// to the first text equal to it; a later column with the same title wins. A TAB at the end
// of the line starts no column, an empty line has none.
QList<int> zuordnung(const QString &titelzeile, const QStringList &titel);

enum class Import { Ok, KeineEmailSpalte, Unlesbar };
struct Eintragungen
{
    Import ergebnis = Import::Unlesbar;
    QStringList zeilen; // one entry (11 fields joined by TAB) per row
    QList<int> zeilennummern; // the line of the file each entry comes from (1 = the titles)
};
// The entries of an import file's text by the title texts. Empty lines are no rows; a row
// shorter than a mapped column has empty fields there.
Eintragungen lesen(const QString &text, const QStringList &titel);

// The export lines: the titles, then fields Anrede .. E-Mail of each address. No value when
// an address line has fewer than 13 fields.
std::optional<QStringList> exportZeilen(const Adressenbestand &bestand, const QStringList &titel);

} // namespace Tabellendatei
} // namespace vcm
