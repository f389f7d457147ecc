#pragma once

#include "common/DataFile.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vcm::ListFile {

// A data file of records: line 1 "A" (readers skip it whatever it holds), then one line per
// record. Empty lines are skipped on reading and never written.
struct Content
{
    QStringList lines;
    bool found = false; // false when the file is missing or unreadable
};

// The records' lines, each in the form `normalise` gives it.
Content read(const QString &path, const std::function<QString(const QString &)> &normalise);

// "A" followed by the lines, atomically.
DataFile::WriteResult write(const QString &path, const QStringList &lines);

} // namespace vcm::ListFile
