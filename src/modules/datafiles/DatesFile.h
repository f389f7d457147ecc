#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace vcm {

// One row of the dates table in screen order: 0 Kategorie, 1 Aktiv, 2 Datum, 3 Ereignis,
// 4 Beschreibung, 5 Internet.
using DateRow = std::array<QString, 6>;

// daten\termine.kiv: a header line, then one line per row with the columns 1 to 5 and the
// category last, separated by TAB.
namespace DatesFile {

extern const QString kHeader;

// The header line is dropped whatever it holds; empty lines are skipped. A line of exactly
// six fields fills all columns; any other line fills columns 1 to 5 from its first fields
// and leaves the category empty.
QList<DateRow> parse(const QStringList &fileLines);
QList<DateRow> read(const QString &path);
QString line(const DateRow &row);

} // namespace DatesFile
} // namespace vcm
