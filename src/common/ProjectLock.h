#pragma once

#include <QString>

#include <functional>

namespace vcm {

// Held over every change of files that another instance of the program on the same project
// folder may change or repair at the same moment (the page files and the address book with
// their repairs). Across processes it is an flock on the file ".vcm-sperre" in the project
// folder: the system drops it when its holder ends, also when it is killed, so a stale lock
// never blocks. Within one thread the lock is counted, so a holder may take it again (a save
// that repairs first) without waiting on itself; two threads exclude each other.
class ProjectLock
{
public:
    // The name of the lock file in the project folder; never part of an archive.
    static const QString &fileName();

    explicit ProjectLock(QString projectRoot);
    ~ProjectLock();
    ProjectLock(const ProjectLock &) = delete;
    ProjectLock &operator=(const ProjectLock &) = delete;

    // Waits up to `timeoutMs` for another instance to let go, running `whileWaiting` (a
    // window's events) now and then. True once held. A folder in which the lock file cannot
    // be made (read-only) counts as held: nothing else can write there either; so does a file
    // system that has no locks, where no exclusion is possible.
    bool lock(int timeoutMs = kDefaultWaitMs, const std::function<void()> &whileWaiting = {});
    // Takes the lock only when nobody else holds it.
    bool tryLock() { return lock(0); }
    void unlock();
    bool isLocked() const { return m_held; }

    // How long a save waits for another instance's save or repair: those take milliseconds,
    // an import's swap of many folders a few seconds.
    static constexpr int kDefaultWaitMs = 15000;

    // What a save or an import says when another instance held the lock for too long.
    static const QString &busyMessage();

private:
    QString m_root; // the project folder, cleaned
    QString m_key;  // the registry's key: folder and thread
    bool m_held = false;
};

} // namespace vcm
