/*
 * Turns the lines of font.kiv into style rows, placed after the empty row 0 that every Result
 * holds.
 */
#include "common/FontTable.h"

#include "common/DataFile.h"
#include "common/Fields.h"

namespace vcm::FontTable {

Result parse(const QStringList &lines)
{
    Result r;
    if (lines.isEmpty())
        return r;
    // The loop starts at 1, so the header is never parsed; a file holding only a header still
    // gives ok with row 0 alone.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = Fields::split(lines[i]);
        if (lines[i].isEmpty() || f.size() < 6) {
            ++r.skippedLines;
            continue;
        }
        r.rows.append(Schriftstil{f[0], f[1], f[2], f[3], f[4], f[5]});
    }
    r.ok = true;
    return r;
}

Result read(const QString &path)
{
    const auto lines = DataFile::readLines(path);
    if (!lines)
        return Result{};
    return parse(*lines);
}

} // namespace vcm::FontTable
