/*
 * Holds the helpers and the record that make a project import repairable: lstat-based file checks,
 * recursive removal and folder syncs that run on a worker thread while the caller's pump keeps
 * events flowing. FolderLock holds an flock on the work folder. Journal is append-only and syncs
 * after every write: create writes the head, record must come before each batch of renames, and
 * mark comes after them. finishSwap reads the journal's end: with no mark it undoes the moves,
 * empties "alt" and marks the undo, then removes both work trees, the journal and the work folder.
 */
#include "transfer/archive/ImportWork.h"

#include "common/FileSync.h"
#include "common/ProjectLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcm::ImportWork {

namespace {

// Written first by create; read passes over every line that is neither a move nor a mark, this one
// included.
const QByteArray kJournalHead = "vcm-import 1";
// A move line is this tag, then the percent-encoded source and target, separated by tabs.
const QByteArray kMoveTag = "M";
// The mark lines for End::Done and End::Undone.
const QByteArray kDone = "fertig";
const QByteArray kUndone = "zurueck";

// Puts back what the recorded renames moved, the last first. A rename that was recorded but
// not made has its source still in place (or its target not there), and is passed over.
bool undoMoves(const QString &root, const std::vector<Move> &moves)
{
    // ok gathers failures without stopping, so every other rename is still put back; the call
    // stands before "&& ok" so it is not skipped once ok is false.
    bool ok = true;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        const QString from = absolute(root, it->from);
        const QString to = absolute(root, it->to);
        // A recorded rename is put back only when its target exists and its source does not; when
        // both exist, neither is touched.
        if (lexists(to) && !lexists(from))
            ok = FileSync::renameOver(to, from) && ok;
    }
    return ok;
}

// Removes folders that hold nothing but folders. False when a file is found: it is kept.
bool removeEmptyFolders(const QString &path)
{
    // A path that is already gone counts as removed.
    if (!lexists(path))
        return true;
    // A file or a link is kept, and the call reports false.
    if (!isRealDir(path))
        return false;
    bool ok = true;
    const QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &n : names)
        ok = removeEmptyFolders(path + QLatin1Char('/') + n) && ok;
    // ok comes first, so rmdir is not tried when a file remained below; the folder then stays.
    return ok && ::rmdir(QFile::encodeName(path).constData()) == 0;
}

} // namespace

bool isWorkFolderName(const QString &name)
{
    // Six letters or digits, as the XXXXXX of kFolderTemplate is filled in.
    static const QRegularExpression re(QStringLiteral("^\\.import-[A-Za-z0-9]{6}$"));
    return re.match(name).hasMatch();
}

bool lexists(const QString &path)
{
    // lstat, so a link counts as existing even when its target is gone.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isRealDir(const QString &path)
{
    struct stat st;
    // A link to a folder is not a real folder here.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString absolute(const QString &root, const QString &rel)
{
    // A plain join; "." and ".." parts are left as they are.
    return root + QLatin1Char('/') + rel;
}

bool syncFolders(const QStringList &dirs, const std::function<void()> &pump, const SyncFolder &sync)
{
    // The given sync runs on this thread, with no pump.
    if (sync) {
        for (const QString &dir : dirs)
            if (!sync(dir))
                return false;
        return true;
    }
    // errno is the worker thread's own: it comes back with the result.
    const int err = withEventsMeanwhile(
        [dirs] {
            for (const QString &dir : dirs)
                if (!FileSync::syncFolder(dir))
                    return errno ? errno : EIO;
            return 0;
        },
        pump);
    errno = err;
    return err == 0;
}

bool removeTree(const QString &path, const std::function<void()> &pump)
{
    // The pump runs once per entry visited, so a long removal keeps the window responsive.
    if (pump)
        pump();
    if (!lexists(path))
        return true;
    // Files and links are unlinked; a link's target is never touched.
    if (!isRealDir(path))
        return ::unlink(QFile::encodeName(path).constData()) == 0;
    bool ok = true;
    const QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &n : names)
        ok = removeTree(path + QLatin1Char('/') + n, pump) && ok;
    // rmdir is tried even after a child failed; it then fails, because the folder is not empty.
    return ::rmdir(QFile::encodeName(path).constData()) == 0 && ok;
}

// ---------------------------------------------------------------------------------------

FolderLock::FolderLock(const QString &dir)
    : m_fd(::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

FolderLock::~FolderLock()
{
    // m_fd is -1 when the folder could not be opened.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderLock::take()
{
    // With no descriptor, the lock counts as taken, and the caller goes on as if the folder were
    // unlocked.
    if (m_fd < 0)
        return true;
    // LOCK_NB never waits: an interrupted call is tried again, EWOULDBLOCK gives false, and any
    // other error gives true.
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return errno != EWOULDBLOCK;
    }
    return true;
}

// ---------------------------------------------------------------------------------------

Journal::Journal(QString root, QString work, std::function<void()> pump, SyncFolder sync)
    : m_root(std::move(root)), m_work(std::move(work)), m_pump(std::move(pump)), m_sync(std::move(sync))
{
}

Journal::~Journal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString Journal::path() const
{
    return absolute(m_root, m_work) + QLatin1Char('/') + kJournalName;
}

bool Journal::create()
{
    // O_EXCL makes create fail on an existing journal instead of truncating it; only the owner may
    // read or write it.
    m_fd = ::open(QFile::encodeName(path()).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_fd < 0 || !append(kJournalHead + '\n'))
        return false;
    // The journal's entry must be on the disk before any rename it is to undo.
    return syncFolders({absolute(m_root, m_work)}, m_pump, m_sync);
}

bool Journal::record(const std::vector<Move> &moves)
{
    // No write and no sync for an empty batch.
    if (moves.empty())
        return true;
    // The whole batch goes in one append, so a single fdatasync covers it; every line ends with
    // '\n', so a line cut short is dropped by read.
    QByteArray text;
    for (const Move &m : moves)
        text += kMoveTag + '\t' + QFile::encodeName(m.from).toPercentEncoding() + '\t' +
                QFile::encodeName(m.to).toPercentEncoding() + '\n';
    if (!append(text))
        return false;
    // m_moves grows only once the text is on the disk, so changedFolders covers exactly the
    // recorded renames.
    m_moves.insert(m_moves.end(), moves.begin(), moves.end());
    return true;
}

QStringList Journal::changedFolders() const
{
    // A rename changes the entries of its source's and its target's folder; a folder made
    // for the target is an entry of its own folder in turn, up to the project folder.
    QSet<QString> folders;
    // Every parent of both paths is collected: "a/b/c" gives "a/b", "a" and "", where "" is the
    // project folder.
    for (const Move &m : m_moves) {
        for (const QString &rel : {m.from, m.to}) {
            QString dir = rel;
            do {
                const qsizetype slash = dir.lastIndexOf(QLatin1Char('/'));
                dir = slash < 0 ? QString() : dir.left(slash);
                folders.insert(dir);
            } while (!dir.isEmpty());
        }
    }
    // A folder no longer there (an emptied "alt" is removed before the undo is marked) or
    // never made (the run was cut short before) holds nothing to sync.
    QStringList out;
    for (const QString &dir : std::as_const(folders)) {
        const QString path = dir.isEmpty() ? m_root : absolute(m_root, dir);
        if (isRealDir(path))
            out << path;
    }
    // Sorted, so the folders are synced in a fixed order.
    out.sort();
    return out;
}

bool Journal::mark(End end)
{
    // With no renames recorded, no folder needs syncing before the mark.
    if (!m_moves.empty() && !syncFolders(changedFolders(), m_pump, m_sync))
        return false;
    // After read there is no open descriptor; without O_CREAT the open fails when the journal is
    // gone, and O_APPEND puts the mark after the existing lines.
    if (m_fd < 0)
        m_fd = ::open(QFile::encodeName(path()).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (m_fd < 0 || !append((end == End::Done ? kDone : kUndone) + '\n'))
        return false;
    // m_end changes only once the mark is on the disk.
    m_end = end;
    return true;
}

bool Journal::read()
{
    QFile f(path());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = f.readAll();
    QList<QByteArray> lines = all.split('\n');
    // "x\ny" splits into "x" and "y", and the unfinished "y" is dropped; "x\n" gives "x" and "",
    // and the empty text is dropped.
    lines.removeLast(); // the unfinished rest, or the empty text after the last line end
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split('\t');
        // Other lines are ignored; when marks repeat, the last one wins.
        if (f.size() == 3 && f[0] == kMoveTag)
            m_moves.push_back({QFile::decodeName(QByteArray::fromPercentEncoding(f[1])),
                               QFile::decodeName(QByteArray::fromPercentEncoding(f[2]))});
        else if (line == kDone)
            m_end = End::Done;
        else if (line == kUndone)
            m_end = End::Undone;
    }
    return true;
}

bool Journal::append(const QByteArray &text)
{
    const char *d = text.constData();
    qsizetype left = text.size();
    // write may take only part of the text, so the loop writes until all of it is out.
    while (left > 0) {
        const ssize_t w = ::write(m_fd, d, size_t(left));
        if (w < 0 && errno == EINTR)
            continue;
        // A write of zero bytes fails the append instead of looping forever.
        if (w <= 0)
            return false;
        d += w;
        left -= w;
    }
    const int fd = m_fd;
    // Only the fdatasync goes to the worker; the writes above ran on this thread.
    const int err = withEventsMeanwhile([fd] { return ::fdatasync(fd) == 0 ? 0 : errno; }, m_pump);
    errno = err;
    return err == 0;
}

// ---------------------------------------------------------------------------------------

Finish finishSwap(const QString &root, Journal &journal, const std::function<void()> &pump, QString *problem)
{
    const QString work = absolute(root, journal.work());
    // No mark means the swap was cut short: it is undone before anything is removed.
    if (journal.end() == Journal::End::None) {
        // When the undo fails, "alt" is not emptied; when a file is left in "alt", it is reported
        // as Broken and nothing is removed.
        if (!undoMoves(root, journal.moves()) || !removeEmptyFolders(work + QLatin1Char('/') + kOldFolder)) {
            *problem = QStringLiteral("Die bisherigen Projektdaten konnten nicht vollständig wiederhergestellt "
                                      "werden; sie liegen in \"") + work + QStringLiteral("/") + kOldFolder +
                       QStringLiteral("\".");
            return Finish::Broken;
        }
        // A failed undo mark leaves the journal unmarked, so the next start repeats the undo; the
        // project is already whole.
        if (!journal.mark(Journal::End::Undone)) {
            *problem = QStringLiteral("Arbeitsordner kann nicht beschrieben werden: ") + work;
            return Finish::Left;
        }
    }
    // Both trees are tried, even when the first cannot be fully removed.
    bool ok = removeTree(work + QLatin1Char('/') + kOldFolder, pump);
    ok = removeTree(work + QLatin1Char('/') + kNewFolder, pump) && ok;
    if (!ok) {
        // Tried again at the next start.
        *problem = QStringLiteral("Die alten Projektdaten konnten nicht vollständig gelöscht werden: ") + work;
        return Finish::Left;
    }
    // The journal goes only after both trees are gone; the results of this removal, the rmdir and
    // the root sync do not change the outcome.
    QFile::remove(journal.path());
    ::rmdir(QFile::encodeName(work).constData());
    syncFolders({root}, pump);
    return Finish::Removed;
}

} // namespace vcm::ImportWork
