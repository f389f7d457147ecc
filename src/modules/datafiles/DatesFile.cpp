/*
 * Reads and writes the tab-separated dates file, mapping the stored column order (category last)
 * onto DateRow's screen order (category first).
 */
#include "modules/datafiles/DatesFile.h"

#include "common/DataFile.h"
#include "common/Fields.h"

namespace vcm::DatesFile {

const QString kHeader = QStringLiteral("Highlight\tDatum\tEvent\tArt\tInternet\tKategorie");

QList<DateRow> parse(const QStringList &fileLines)
{
    QList<DateRow> rows;
    rows.reserve(fileLines.size());
    for (qsizetype i = 1; i < fileLines.size(); ++i) {
        if (fileLines[i].isEmpty())
            continue;
        const QStringList f = Fields::split(fileLines[i]);
        DateRow row;
        // Only a full six-field line carries a category; with five fields, f[5] would not exist.
        if (f.size() == 6)
            row[0] = f[5];
        for (int c = 1; c <= 5; ++c)
            row[c] = Fields::at(f, c - 1);
        rows << row;
    }
    return rows;
}

QList<DateRow> read(const QString &path)
{
    return parse(DataFile::readLines(path).value_or(QStringList()));
}

QString line(const DateRow &r)
{
    // The category goes last again, the inverse of parse's mapping.
    return Fields::join({r[1], r[2], r[3], r[4], r[5], r[0]});
}

} // namespace vcm::DatesFile
