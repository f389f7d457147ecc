#include "common/ProjectLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vcm {

namespace {

// The locks this process holds, by project folder and thread: the open lock file and how
// often it is held. flock conflicts between two descriptors of one process as well, so a
// nested holder must share the first one's.
struct Held
{
    int fd = -1;
    int count = 0;
};

std::mutex &registryMutex()
{
    static std::mutex m;
    return m;
}

QHash<QString, Held> &registry()
{
    static QHash<QString, Held> held;
    return held;
}

// Counted per thread: two threads of one process exclude each other like two processes.
QString keyOf(const QString &root)
{
    return root + QLatin1Char('\n') + QString::number(quintptr(QThread::currentThreadId()));
}

// No lock can be had on this file system at all (some network shares).
bool noLocksHere(int err)
{
    return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS;
}

} // namespace

const QString &ProjectLock::busyMessage()
{
    static const QString text =
        QStringLiteral("Eine andere Instanz des Programms speichert gerade Dateien dieses Projekts.");
    return text;
}

const QString &ProjectLock::fileName()
{
    static const QString name = QStringLiteral(".vcm-sperre");
    return name;
}

ProjectLock::ProjectLock(QString projectRoot)
    : m_root(QDir::cleanPath(QDir(projectRoot).absolutePath()))
{
}

ProjectLock::~ProjectLock()
{
    unlock();
}

bool ProjectLock::lock(int timeoutMs, const std::function<void()> &whileWaiting)
{
    if (m_held)
        return true;
    m_key = keyOf(m_root);
    {
        std::lock_guard guard(registryMutex());
        auto it = registry().find(m_key);
        if (it != registry().end()) {
            ++it->count;
            m_held = true;
            return true;
        }
    }
    const QByteArray path = QFile::encodeName(m_root + QLatin1Char('/') + fileName());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A folder we cannot write to holds nothing anybody could be saving.
        m_held = errno == EACCES || errno == EROFS || errno == EPERM;
        if (m_held) {
            std::lock_guard guard(registryMutex());
            registry()[m_key].count += 1;
        }
        return m_held;
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (noLocksHere(errno)) {
            ::close(fd);
            std::lock_guard guard(registryMutex());
            registry()[m_key].count += 1;
            m_held = true;
            return true;
        }
        if (errno != EWOULDBLOCK || waited.elapsed() >= timeoutMs) {
            ::close(fd);
            return false;
        }
        if (whileWaiting)
            whileWaiting();
        QThread::msleep(2);
    }
    std::lock_guard guard(registryMutex());
    Held &h = registry()[m_key];
    h.fd = fd;
    h.count = 1;
    m_held = true;
    return true;
}

void ProjectLock::unlock()
{
    if (!m_held)
        return;
    m_held = false;
    std::lock_guard guard(registryMutex());
    auto it = registry().find(m_key);
    if (it == registry().end())
        return;
    if (--it->count > 0)
        return;
    if (it->fd >= 0)
        ::close(it->fd); // drops the flock
    registry().erase(it);
}

} // namespace vcm
