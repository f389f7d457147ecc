#pragma once

// The work folder of a project import, its journal and its lock: what the import writes
// before it touches the project, and what the repair after a kill reads.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace vcm {
class ProjectLock;
}

namespace vcm::ImportWork {

// An import works in a folder of its own inside the project folder, ".import-XXXXXX": "neu"
// holds the extracted archive, "alt" what the swap moved out of the project, and "journal"
// every rename of the swap, written and synced before the renames are made. An import cut
// short is undone from its journal at the next start (or before the next import); one whose
// journal says "fertig" only lacks the removal of its folder. A folder without a journal
// was cut short while extracting: nothing in the project had been touched yet (unless it
// holds "alt", made only after the journal: then the journal is lost, and the folder stays).
inline const QString kFolderTemplate = QStringLiteral("/.import-XXXXXX");
inline const QString kNewFolder = QStringLiteral("neu");
inline const QString kOldFolder = QStringLiteral("alt");
inline const QString kJournalName = QStringLiteral("journal");

bool isWorkFolderName(const QString &name);

// File helpers of the import; links are never followed.
bool lexists(const QString &path);
bool isRealDir(const QString &path);
QString absolute(const QString &root, const QString &rel);

// Runs a call that may take long (a large file to extract, a disk that is slow to sync) on
// a thread of its own, while the window's events go on being processed on this one.
template<typename Call>
auto withEventsMeanwhile(Call call, const std::function<void()> &pump) -> decltype(call())
{
    if (!pump)
        return call();
    std::packaged_task<decltype(call())()> task(std::move(call));
    auto result = task.get_future();
    std::thread worker(std::move(task));
    while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        pump();
    worker.join();
    return result.get();
}

// Syncs the folders in turn; false (errno set) at the first that fails. `sync`, where given,
// syncs one folder instead of the system (tests), on this thread.
using SyncFolder = std::function<bool(const QString &dir)>;
bool syncFolders(const QStringList &dirs, const std::function<void()> &pump = {}, const SyncFolder &sync = {});


// Removes a file or a folder with everything below it; links are removed, not followed.
bool removeTree(const QString &path, const std::function<void()> &pump);

// A running import holds this lock on its work folder until it ends; the system drops it when
// the process ends, also when it is killed. A repair passes over a folder whose lock another
// holds: it belongs to an import that is still running (in another instance of the program).
class FolderLock
{
public:
    explicit FolderLock(const QString &dir);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock; false only when another holds it.
    bool take();

private:
    int m_fd;
};

// One rename of the swap, both paths relative to the project folder.
struct Move
{
    QString from;
    QString to;
};

class Journal
{
public:
    enum class End { None, Done, Undone };

    Journal(QString root, QString work, std::function<void()> pump = {}, SyncFolder sync = {});
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    QString path() const;
    const QString &work() const { return m_work; }
    const std::vector<Move> &moves() const { return m_moves; }
    End end() const { return m_end; }

    bool create();
    // Records the renames about to be made; true once they are on the disk.
    bool record(const std::vector<Move> &moves);
    // The renames recorded so far are made (Done) or put back (Undone). The folders whose
    // entries they changed are synced first: a mark on the disk must never claim renames
    // that are not, or the repair would remove the only copy. False (errno set) when a
    // folder cannot be synced or the mark cannot be written; nothing is marked then.
    bool mark(End end);
    // Reads a journal left by an import that was cut short. A last line without its line
    // end was being written: its renames had not been started.
    bool read();

private:
    bool append(const QByteArray &text);
    QStringList changedFolders() const;

    QString m_root;
    QString m_work; // relative to the root
    std::function<void()> m_pump;
    SyncFolder m_sync;
    int m_fd = -1;
    std::vector<Move> m_moves;
    End m_end = End::None;
};

// Completes or undoes the swap of a journal, then removes the work folder. After an undo
// "alt" must hold nothing but folders: a file there is the project's own and stays, with
// the journal, until it can be put back.
enum class Finish {
    Removed, // the project is whole and the work folder gone
    Left,    // the project is whole; part of the work folder could not be removed
    Broken,  // old items could not be put back
};
Finish finishSwap(const QString &root, Journal &journal, const std::function<void()> &pump, QString *problem);

} // namespace vcm::ImportWork
