#pragma once

// Reading a file's bytes in tests: empty when it is missing; writing them, with the folders
// above. Copying the demo site into a project folder of the test's own.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace vcm::test {

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Copies every file of the source tree's demo site into `folder`; false when one fails.
inline bool copyDemoSite(const QString &folder)
{
    const QString demo = qEnvironmentVariable("VCM_TEST_SOURCE_DIR") + QStringLiteral("/demo");
    QDirIterator it(demo, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    bool copied = false;
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = QDir(folder).filePath(QDir(demo).relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).path());
        if (!QFile::copy(from, to))
            return false;
        copied = true;
    }
    return copied;
}

} // namespace vcm::test
