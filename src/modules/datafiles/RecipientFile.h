#pragma once

#include <QString>
#include <QStringList>

namespace vcm::RecipientFile {

// daten\emailobt.kiv: the recipient of the site's forms. The last line of the file wins;
// an empty or missing file gives an empty address.
QString parse(const QStringList &lines);
QString read(const QString &path);
QStringList lines(const QString &address);

} // namespace vcm::RecipientFile
