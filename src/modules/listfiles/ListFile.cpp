#include "modules/listfiles/ListFile.h"

namespace vcm::ListFile {

Content read(const QString &path, const std::function<QString(const QString &)> &normalise)
{
    Content c;
    const auto lines = DataFile::readLines(path);
    // A missing file gives found false and no lines. A file that holds only its first line gives
    // found true and no lines.
    if (!lines)
        return c;
    c.found = true;
    for (qsizetype i = 1; i < lines->size(); ++i)
        if (!lines->at(i).isEmpty())
            c.lines << normalise(lines->at(i));
    return c;
}

DataFile::WriteResult write(const QString &path, const QStringList &lines)
{
    QStringList out{QStringLiteral("A")};
    for (const QString &l : lines)
        if (!l.isEmpty())
            out << l;
    return DataFile::writeLines(path, out);
}

} // namespace vcm::ListFile
