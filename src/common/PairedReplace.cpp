#include "common/PairedReplace.h"

#include "common/FileSync.h"
#include "common/ProjectLock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcm::PairedReplace {

namespace {

using FileSync::renameOver;
using FileSync::syncFolder;

// Writes the bytes to a new file and syncs them to the disk. The file takes the
// permissions of `like` when that exists. On failure nothing is left behind.
bool writeSynced(const QString &path, const QByteArray &bytes, const QString &like, QString *error)
{
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = FileSync::systemReason();
        return false;
    }
    struct stat old = {};
    bool ok = FileSync::writeWhole(fd, bytes);
    ok = ok && (::stat(QFile::encodeName(like).constData(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0);
    ok = ok && ::fsync(fd) == 0;
    if (!ok) {
        *error = FileSync::systemReason();
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    ::close(fd);
    return true;
}

// Puts the kept first file back; where none existed, the new one becomes a leftover again
// (renamed, so that no moment leaves the new second file looking completable).
bool restoreOld(const QString &path)
{
    if (QFileInfo::exists(path + kNoneSuffix)) {
        if (QFileInfo::exists(path) && !renameOver(path, path + kNewSuffix))
            return false;
        QFile::remove(path + kNoneSuffix);
        QFile::remove(path + kNewSuffix);
        return true;
    }
    return renameOver(path + kOldSuffix, path);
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

// Takes the project lock and puts right what a replace cut short left, before a new replace
// overwrites its leftovers: otherwise a new file written over the kept second half of a
// killed replace, and then failing, would leave a pair the next repair completes wrongly.
bool prepare(ProjectLock &lock, const QString &projectRoot, const QString &first, const QString &second,
             Result &result)
{
    if (!lock.lock()) {
        result.error = ProjectLock::busyMessage();
        return false;
    }
    const Recovery before = recover(projectRoot, first, second);
    if (before.outcome == Recovery::Outcome::Kept || before.outcome == Recovery::Outcome::Busy) {
        result.error = before.outcome == Recovery::Outcome::Kept
                           ? before.message(QFileInfo(first).fileName(), QFileInfo(second).fileName())
                           : ProjectLock::busyMessage();
        return false;
    }
    return true;
}

} // namespace

Result replace(const QString &projectRoot, const QString &first, const QByteArray &firstBytes,
               const QString &second, const QByteArray &secondBytes)
{
    Result result;
    ProjectLock lock(projectRoot);
    if (!prepare(lock, projectRoot, first, second, result))
        return result;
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
        result.error = FileSync::systemReason();
        QFile::remove(firstNew);
        QFile::remove(secondNew);
        dropKept();
        return result;
    }
    if (!renameOver(secondNew, second)) {
        result.error = FileSync::systemReason();
        result.second = true;
        // The old first file goes back first: once the backup is gone, a leftover new
        // second file is never completed. Where it cannot go back, both stay for the next
        // repair: the kept old file is the only copy of what the first file held.
        if (restoreOld(first))
            QFile::remove(secondNew);
        syncFolder(dir);
        return result;
    }
    syncFolder(dir);
    dropKept();
    result.ok = true;
    return result;
}

Result replaceOne(const QString &projectRoot, const QString &path, const QByteArray &bytes, const QString &second)
{
    Result result;
    ProjectLock lock(projectRoot);
    if (!prepare(lock, projectRoot, path, second, result))
        return result;
    const QString fresh = path + kNewSuffix;
    if (!writeSynced(fresh, bytes, path, &result.error))
        return result;
    if (!renameOver(fresh, path)) {
        result.error = FileSync::systemReason();
        QFile::remove(fresh);
        return result;
    }
    syncFolder(QFileInfo(path).absolutePath());
    result.ok = true;
    return result;
}

QString Recovery::message(const QString &firstName, const QString &secondName) const
{
    if (outcome != Outcome::Kept)
        return {};
    QString text = QStringLiteral("Eine unterbrochene Speicherung von %1 und %2 konnte weder abgeschlossen noch "
                                  "rückgängig gemacht werden!")
                       .arg(firstName, secondName);
    if (!error.isEmpty())
        text += QStringLiteral("\r\n") + error;
    if (!kept.isEmpty())
        text += QStringLiteral("\r\nDie vorige Fassung von %1 bleibt als %2 erhalten.").arg(firstName, firstName + kOldSuffix);
    return text;
}

Recovery recover(const QString &projectRoot, const QString &first, const QString &second)
{
    Recovery r;
    const QString firstNew = first + kNewSuffix;
    const QString secondNew = second + kNewSuffix;
    const auto leftovers = [&] {
        return QFileInfo::exists(firstNew) || QFileInfo::exists(secondNew) || QFileInfo::exists(first + kOldSuffix)
            || QFileInfo::exists(first + kNoneSuffix);
    };
    if (!leftovers())
        return r;
    // Another instance's replace leaves the same names while it runs: they are only ours to
    // put right once it has let go.
    ProjectLock lock(projectRoot);
    if (!lock.lock()) {
        r.outcome = Recovery::Outcome::Busy;
        return r;
    }
    const bool haveFirstNew = QFileInfo::exists(firstNew);
    const bool haveSecondNew = QFileInfo::exists(secondNew);
    const bool haveOld = QFileInfo::exists(first + kOldSuffix) || QFileInfo::exists(first + kNoneSuffix);
    if (!haveFirstNew && !haveSecondNew && !haveOld)
        return r; // the holder finished meanwhile
    r.outcome = Recovery::Outcome::Undone;
    if (!haveFirstNew && haveOld)
        r.outcome = Recovery::Outcome::Completed;
    if (!haveFirstNew && haveSecondNew && haveOld) {
        // Cut short between the two renames: the new first file is in place and its second
        // file was complete and synced before the first rename.
        if (!renameOver(secondNew, second)) {
            r.error = FileSync::systemReason();
            if (!restoreOld(first)) {
                // Neither pair can be made whole: nothing is removed, the next repair tries again.
                r.outcome = Recovery::Outcome::Kept;
                if (QFileInfo::exists(first + kOldSuffix))
                    r.kept = first + kOldSuffix;
                syncFolder(QFileInfo(first).absolutePath());
                return r;
            }
            r.outcome = Recovery::Outcome::PutBack;
        }
    }
    QFile::remove(firstNew);
    QFile::remove(secondNew);
    QFile::remove(first + kOldSuffix);
    QFile::remove(first + kNoneSuffix);
    syncFolder(QFileInfo(first).absolutePath());
    return r;
}

} // namespace vcm::PairedReplace
