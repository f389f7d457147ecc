#include "common/PairedReplace.h"

#include "common/FileSync.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace vcm::PairedReplace {

namespace {

// Both files are written beside their targets first; the old first file is kept until the
// second one is in place as well.
const QString kNewSuffix = QStringLiteral(".vcm-neu");
const QString kOldSuffix = QStringLiteral(".vcm-alt");
const QString kNoneSuffix = QStringLiteral(".vcm-ohne");

using FileSync::renameOver;
using FileSync::syncFolder;

// Writes the bytes to a new file and syncs them to the disk. The file takes the
// permissions of `like` when that exists. On failure nothing is left behind.
bool writeSynced(const QString &path, const QByteArray &bytes, const QString &like, QString *error)
{
    QFile::remove(path);
    QFile f(path);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    qsizetype done = 0;
    while (ok && done < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        ok = n > 0;
        done += qMax<qint64>(n, 0);
    }
    QString reason;
    if (ok && ::fsync(f.handle()) != 0) {
        ok = false;
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!ok) {
        *error = reason.isEmpty() ? f.errorString() : reason;
        f.close();
        QFile::remove(path);
        return false;
    }
    f.close();
    if (QFileInfo::exists(like))
        QFile::setPermissions(path, QFile::permissions(like));
    return true;
}

// Puts the kept first file back; where none existed, the new one goes again.
void restoreOld(const QString &path)
{
    if (QFileInfo::exists(path + kNoneSuffix)) {
        QFile::remove(path);
        QFile::remove(path + kNoneSuffix);
        return;
    }
    renameOver(path + kOldSuffix, path);
}

// Keeps the current first file beside it: a hard link where the file system has them, else
// a copy; where there is none yet, a marker says so.
bool keepOld(const QString &path)
{
    QFile::remove(path + kOldSuffix);
    QFile::remove(path + kNoneSuffix);
    if (!QFileInfo::exists(path)) {
        QFile marker(path + kNoneSuffix);
        return marker.open(QIODevice::WriteOnly);
    }
    const QString backup = path + kOldSuffix;
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()) == 0)
        return true;
    return QFile::copy(path, backup);
}

} // namespace

Result replace(const QString &first, const QByteArray &firstBytes, const QString &second,
               const QByteArray &secondBytes)
{
    Result result;
    const QString dir = QFileInfo(first).absolutePath();
    const QString firstNew = first + kNewSuffix;
    const QString secondNew = second + kNewSuffix;

    // The order matters to recover(): the new first file first, the old one kept only once
    // both new files are on the disk.
    QFile::remove(secondNew);
    if (!writeSynced(firstNew, firstBytes, first, &result.error))
        return result;
    if (!writeSynced(secondNew, secondBytes, second, &result.error)) {
        result.second = true;
        QFile::remove(firstNew);
        return result;
    }
    const auto dropKept = [&] {
        QFile::remove(first + kOldSuffix);
        QFile::remove(first + kNoneSuffix);
    };
    if (!keepOld(first)) {
        result.error = QStringLiteral("%1 kann nicht gesichert werden.").arg(first);
        QFile::remove(firstNew);
        QFile::remove(secondNew);
        dropKept();
        return result;
    }
    syncFolder(dir);
    if (!renameOver(firstNew, first)) {
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(firstNew);
        QFile::remove(secondNew);
        dropKept();
        return result;
    }
    if (!renameOver(secondNew, second)) {
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        result.second = true;
        // The old first file goes back first: once the backup is gone, a leftover new
        // second file is never completed.
        restoreOld(first);
        QFile::remove(secondNew);
        syncFolder(dir);
        return result;
    }
    syncFolder(dir);
    dropKept();
    result.ok = true;
    return result;
}

Result replaceOne(const QString &path, const QByteArray &bytes)
{
    Result result;
    const QString fresh = path + kNewSuffix;
    if (!writeSynced(fresh, bytes, path, &result.error))
        return result;
    if (!renameOver(fresh, path)) {
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(fresh);
        return result;
    }
    syncFolder(QFileInfo(path).absolutePath());
    result.ok = true;
    return result;
}

void recover(const QString &first, const QString &second)
{
    const QString firstNew = first + kNewSuffix;
    const QString secondNew = second + kNewSuffix;
    const bool haveFirstNew = QFileInfo::exists(firstNew);
    const bool haveSecondNew = QFileInfo::exists(secondNew);
    const bool haveOld = QFileInfo::exists(first + kOldSuffix) || QFileInfo::exists(first + kNoneSuffix);
    if (!haveFirstNew && !haveSecondNew && !haveOld)
        return;
    if (!haveFirstNew && haveSecondNew && haveOld) {
        // Cut short between the two renames: the new first file is in place and its second
        // file was complete and synced before the first rename.
        if (!renameOver(secondNew, second))
            restoreOld(first);
    }
    QFile::remove(firstNew);
    QFile::remove(secondNew);
    QFile::remove(first + kOldSuffix);
    QFile::remove(first + kNoneSuffix);
    syncFolder(QFileInfo(first).absolutePath());
}

} // namespace vcm::PairedReplace
