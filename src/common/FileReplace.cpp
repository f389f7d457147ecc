#include "common/FileReplace.h"

#include "common/FileSync.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcm::FileReplace {

namespace {

constexpr int kRandomLength = 6;


bool isRandomChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

QString randomPart()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < kRandomLength; ++i)
        s += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)]);
    return s;
}

// The file that is written: a symbolic link is followed to where it points, as far as it
// leads (a link to a missing file too), so that the link stays a link.
QString finalPath(const QString &path)
{
    QFileInfo info(path);
    int depth = 128;
    while (--depth && info.isSymLink())
        info.setFile(info.symLinkTarget());
    return depth > 0 ? info.filePath() : path;
}

bool sameFile(int fd, const QString &path)
{
    struct stat open = {};
    struct stat named = {};
    return ::fstat(fd, &open) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
           && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

int lockFile(int fd, int how)
{
    int r;
    do
        r = ::flock(fd, how);
    while (r != 0 && errno == EINTR);
    return r;
}

// Creates a new temporary file for `target`, locked. -1 on failure, with errno set.
int createLocked(const QString &target, mode_t mode, QString *tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = target + kInfix + randomPart();
        const QByteArray name = QFile::encodeName(candidate);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // A file system without flock: nobody can take the lock then, so the file is never
        // taken for a leftover either.
        const bool locked = lockFile(fd, LOCK_EX) == 0;
        // Between creating and locking, another instance's clean-up may have taken the
        // fresh file for a leftover and removed it: start again with a new name.
        if (locked && !sameFile(fd, candidate)) {
            ::close(fd);
            continue;
        }
        *tempPath = candidate;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool isTemporaryOf(const QString &name, const QString &fileName)
{
    const qsizetype prefix = fileName.size() + kInfix.size();
    if (name.size() != prefix + kRandomLength || !name.startsWith(fileName) || name.mid(fileName.size(), kInfix.size()) != kInfix)
        return false;
    for (qsizetype i = prefix; i < name.size(); ++i)
        if (!isRandomChar(name[i]))
            return false;
    return true;
}

bool isTemporaryName(const QString &name)
{
    const qsizetype at = name.lastIndexOf(kInfix, -1, Qt::CaseInsensitive);
    if (at <= 0 || name.size() != at + kInfix.size() + kRandomLength)
        return false;
    for (qsizetype i = at + kInfix.size(); i < name.size(); ++i)
        if (!isRandomChar(name[i]))
            return false;
    return true;
}

Result replace(const QString &path, const QByteArray &bytes)
{
    Result r;
    const QString target = finalPath(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old = {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        r.error = FileSync::systemReason(EISDIR);
        return r;
    }
    if (exists && ::access(targetName.constData(), W_OK) != 0) {
        r.error = FileSync::systemReason(errno);
        return r;
    }
    // Readable by nobody else until it has the old file's permissions.
    QString temp;
    const int fd = createLocked(target, exists ? 0600 : 0666, &temp);
    if (fd < 0) {
        r.error = FileSync::systemReason(errno);
        return r;
    }
    const QByteArray tempName = QFile::encodeName(temp);
    bool ok = FileSync::writeWhole(fd, bytes);
    ok = ok && (!exists || ::fchmod(fd, old.st_mode & 07777) == 0);
    ok = ok && ::fsync(fd) == 0;
    // The lock is held over the rename: until then the file is this write's own.
    ok = ok && FileSync::renameOver(temp, target);
    if (!ok) {
        r.error = FileSync::systemReason(errno);
        // Nothing of this write stays behind.
        ::unlink(tempName.constData());
        ::close(fd);
        return r;
    }
    ::close(fd);
    // The rename is only known to survive a power cut once the folder is synced; until then
    // the old file may come back, which is still a whole file.
    FileSync::syncFolder(QFileInfo(target).absolutePath());
    r.ok = true;
    return r;
}

void removeLeftovers(const QString &path)
{
    const QFileInfo target(finalPath(path));
    const QString fileName = target.fileName();
    const QString folder = target.absolutePath();
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const QByteArray start = QFile::encodeName(fileName + kInfix);
    QStringList found;
    while (const dirent *e = ::readdir(dir)) {
        if (std::strncmp(e->d_name, start.constData(), size_t(start.size())) != 0)
            continue;
        const QString name = QFile::decodeName(e->d_name);
        if (isTemporaryOf(name, fileName))
            found.append(folder + QLatin1Char('/') + name);
    }
    ::closedir(dir);
    for (const QString &leftover : found) {
        const QByteArray name = QFile::encodeName(leftover);
        // A leftover that already had the permissions of a file nobody may read.
        int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0 && errno == EACCES)
            fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st = {};
        // A writer that still lives holds the lock; a killed one's lock went with it. The
        // name must still be the file that was locked: a write that finished meanwhile
        // renamed it away.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lockFile(fd, LOCK_EX | LOCK_NB) == 0
            && sameFile(fd, leftover))
            ::unlink(name.constData());
        ::close(fd);
    }
}

} // namespace vcm::FileReplace
