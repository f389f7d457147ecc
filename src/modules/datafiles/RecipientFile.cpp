/*
 * Stores the form recipient as a one-line file; reading takes the last line, so a file with extra
 * lines still yields one address.
 */
#include "modules/datafiles/RecipientFile.h"

#include "common/DataFile.h"

namespace vcm::RecipientFile {

QString parse(const QStringList &lines)
{
    return lines.isEmpty() ? QString() : lines.last();
}

QString read(const QString &path)
{
    return parse(DataFile::readLines(path).value_or(QStringList()));
}

QStringList lines(const QString &address)
{
    return {address};
}

} // namespace vcm::RecipientFile
