#pragma once

// Reading a file's bytes in tests: empty when it is missing.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vcm::test {

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace vcm::test
