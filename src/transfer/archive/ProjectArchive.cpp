#include "transfer/archive/ProjectArchive.h"

#include "common/FileSync.h"
#include "common/ProjectFolder.h"
#include "transfer/engine/TransferSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace vcm {

namespace {

// The extended-timestamp extra field: flags, then the modification time as 32-bit seconds.
constexpr zip_uint16_t kExtendedTimestamp = 0x5455;

QString sysError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString zipError(zip_t *za)
{
    return QString::fromUtf8(zip_strerror(za));
}

bool lexists(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isRealDir(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void setTimes(const QString &path, time_t mtime)
{
    struct timespec ts[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), ts, AT_SYMLINK_NOFOLLOW);
}

QString readableSize(qint64 bytes)
{
    return QString::number(bytes) + QStringLiteral(" Bytes");
}

} // namespace

// ---------------------------------------------------------------------------------------
// What the archive holds

namespace ProjectArchive {

const QStringList &folderRoots()
{
    static const QStringList r{QStringLiteral("basis"),   QStringLiteral("daten"),
                               QStringLiteral("download"), QStringLiteral("extern"),
                               QStringLiteral("galerie"), QStringLiteral("newsletter")};
    return r;
}

const QStringList &fileRoots()
{
    static const QStringList r{QStringLiteral("font.kiv"),      QStringLiteral("newsletterobt.kiv"),
                               QStringLiteral("kivfiles.log"),  QStringLiteral("styles.css"),
                               QStringLiteral("variablen.kiv"), QStringLiteral("zevedo.ini"),
                               QStringLiteral("zevedo.kiv"),    QStringLiteral("zuzoruz.kiv")};
    return r;
}

QStringList roots()
{
    return folderRoots() + fileRoots();
}

const QStringList &replacedItems()
{
    static const QStringList r = [] {
        QStringList l{QStringLiteral("basis"),   QStringLiteral("daten"),   QStringLiteral("download"),
                      QStringLiteral("extern"),  QStringLiteral("galerie"), QStringLiteral("newsletter\\anhang"),
                      QStringLiteral("newsletter\\*.*")};
        return l + fileRoots();
    }();
    return r;
}

const QStringList &keptAddressFiles()
{
    static const QStringList r{
        QStringLiteral("newsletter/adressen/adressen.kiv"),  QStringLiteral("newsletter/adressen/headerin.kiv"),
        QStringLiteral("newsletter/adressen/headerout.kiv"), QStringLiteral("newsletter/adressen/idout.kiv"),
        QStringLiteral("newsletter/adressen/newslettin.kiv"), QStringLiteral("newsletter/adressen/newslettout.kiv")};
    return r;
}

EntryCheck checkEntryName(const QString &raw)
{
    EntryCheck c;
    for (const QChar ch : raw)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return c;
    QString s = raw;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    c.folder = s.endsWith(QLatin1Char('/'));
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    if (s.isEmpty() || s.startsWith(QLatin1Char('/')))
        return c;
    QStringList parts = s.split(QLatin1Char('/'));
    // ProjectFolder's rule for stored paths: no empty, "." or ".." part, no drive letter.
    if (!ProjectFolder::isSafeRelative(parts.join(QLatin1Char('\\'))))
        return c;
    for (const QString &p : parts)
        if (p.contains(QLatin1Char(':')))
            return c;

    const QString first = parts.first().toLower();
    if (folderRoots().contains(first) && (parts.size() > 1 || c.folder)) {
        parts.first() = first;
    } else if (parts.size() == 1 && !c.folder && fileRoots().contains(first)) {
        parts.first() = first;
    } else {
        c.verdict = Verdict::Outside;
        c.name = s;
        return c;
    }
    c.name = parts.join(QLatin1Char('/'));
    c.verdict = Verdict::Extract;
    // Nothing lands on or below the local address book's names: an entry below one of them
    // would otherwise ask to overwrite the address file with a folder, a file of the folder's
    // name to overwrite the folder with all of them.
    for (const QString &kept : keptAddressFiles()) {
        if (c.name.compare(kept, Qt::CaseInsensitive) == 0)
            c.verdict = c.folder ? Verdict::AddressBook : Verdict::Excluded;
        else if (c.name.startsWith(kept + QLatin1Char('/'), Qt::CaseInsensitive))
            c.verdict = Verdict::AddressBook;
    }
    if (!c.folder && c.name.compare(QLatin1String("newsletter/adressen"), Qt::CaseInsensitive) == 0)
        c.verdict = Verdict::AddressBook;
    return c;
}

} // namespace ProjectArchive

// ---------------------------------------------------------------------------------------
// Export

namespace {

struct ExportItem
{
    QString name; // entry name, "/"-separated, a folder ends with "/"
    QString path; // on disk
    bool folder = false;
    time_t mtime = 0;
    mode_t mode = 0;
};

struct ExportWalk
{
    QString targetFolder; // canonical folder of the archive
    QString targetName;
    std::vector<ExportItem> items;
    std::function<void(const QString &)> warn;
    int code = ProjektExport::Ok;

    // The archive itself and the temporary file beside it ("name.zip.XXXXXX") are never packed.
    bool isTarget(const QString &folderCanonical, const QString &fileName) const
    {
        if (folderCanonical != targetFolder)
            return false;
        if (fileName == targetName)
            return true;
        return fileName.size() == targetName.size() + 7 && fileName.startsWith(targetName + QLatin1Char('.'));
    }

    void add(const QString &name, const QString &path, const struct stat &st, bool folder)
    {
        items.push_back({folder ? name + QLatin1Char('/') : name, path, folder, st.st_mtime, st.st_mode});
    }

    // Adds `path` (known by `name` in the archive); folders with everything below them.
    void visit(const QString &name, const QString &path, const QString &folderCanonical)
    {
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            warn(QStringLiteral("zip warning: name not matched: ") + name);
            return;
        }
        if (S_ISLNK(st.st_mode)) {
            warn(QStringLiteral("zip warning: symbolic link skipped: ") + name);
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            // A folder that cannot be listed would go in empty, as if its files were gone.
            DIR *listing = ::opendir(QFile::encodeName(path).constData());
            if (!listing) {
                warn(QStringLiteral("zip warning: could not open for reading: ") + name);
                code = ProjektExport::FileUnreadable;
                return;
            }
            ::closedir(listing);
            add(name, path, st, true);
            QDir dir(path);
            const QString canonical = dir.canonicalPath();
            const QStringList names =
                dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
            for (const QString &child : names) {
                // Hidden files stay out, as the classic archiver leaves them out.
                if (child.startsWith(QLatin1Char('.')))
                    continue;
                visit(name + QLatin1Char('/') + child, dir.filePath(child), canonical);
            }
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            warn(QStringLiteral("zip warning: not a regular file, skipped: ") + name);
            return;
        }
        if (isTarget(folderCanonical, QFileInfo(path).fileName()))
            return;
        // libzip reads the files only when it writes the archive; a file it cannot open
        // there fails the whole archive. Test each one now and leave it out instead.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            warn(QStringLiteral("zip warning: could not open for reading: ") + name);
            code = ProjektExport::FileUnreadable;
            return;
        }
        ::close(fd);
        add(name, path, st, false);
    }
};

struct ProgressState
{
    ProjektExport *self = nullptr;
    const std::vector<ExportItem> *items = nullptr;
    std::function<void(const QString &)> emitLine;
    std::function<void()> pump;
    size_t next = 0;

    // libzip spreads the progress evenly over the entries: entry j starts at j/n.
    void reach(double progress)
    {
        const size_t n = items->size();
        while (next < n && double(next) <= progress * double(n) + 1e-9)
            emitLine(QStringLiteral("  adding: ") + (*items)[next++].name);
        if (pump)
            pump();
    }
};

void progressCallback(zip_t *, double progress, void *ud)
{
    static_cast<ProgressState *>(ud)->reach(progress);
}

} // namespace

void ProjektExport::message(const QString &text)
{
    if (onMessage)
        onMessage(text);
}

int ProjektExport::run(const QString &projectRoot, const QString &target)
{
    const QFileInfo targetInfo(target);
    ExportWalk walk;
    walk.targetFolder = QDir(targetInfo.absolutePath()).canonicalPath();
    walk.targetName = targetInfo.fileName();
    walk.warn = [this](const QString &t) { message(t); };

    const ProjectFolder project(projectRoot);
    const QString rootCanonical = QDir(projectRoot).canonicalPath();
    for (const QString &root : ProjectArchive::roots())
        walk.visit(root, project.path(root), rootCanonical);
    if (walk.items.empty()) {
        message(QStringLiteral("zip error: Nothing to do! (") + target + QLatin1Char(')'));
        return NothingToDo;
    }

    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(targetInfo.absoluteFilePath()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        message(QStringLiteral("zip error: Could not create output file (") + QString::fromUtf8(zip_error_strerror(&ze)) + QLatin1Char(')'));
        zip_error_fini(&ze);
        return OpenFailed;
    }

    for (const ExportItem &item : walk.items) {
        const QByteArray name = item.name.toUtf8();
        zip_int64_t idx;
        if (item.folder) {
            QByteArray bare = name;
            bare.chop(1);
            idx = zip_dir_add(za, bare.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t *src = zip_source_file(za, QFile::encodeName(item.path).constData(), 0, -1);
            idx = src ? zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
            if (src && idx < 0)
                zip_source_free(src);
            if (idx >= 0)
                zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 9);
        }
        if (idx < 0) {
            message(QStringLiteral("zip error: ") + item.name + QStringLiteral(": ") + zipError(za));
            zip_discard(za);
            return WriteFailed;
        }
        const zip_uint32_t t = zip_uint32_t(item.mtime);
        const zip_uint8_t ut[5] = {1, zip_uint8_t(t), zip_uint8_t(t >> 8), zip_uint8_t(t >> 16), zip_uint8_t(t >> 24)};
        zip_file_set_mtime(za, zip_uint64_t(idx), item.mtime, 0);
        zip_file_extra_field_set(za, zip_uint64_t(idx), kExtendedTimestamp, ZIP_EXTRA_FIELD_NEW, ut, sizeof ut,
                                 ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
        const zip_uint32_t mode = (item.folder ? (S_IFDIR | 0755) : (S_IFREG | (item.mode & 0777))) & 0xffff;
        zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, mode << 16);
    }

    ProgressState progress;
    progress.self = this;
    progress.items = &walk.items;
    progress.emitLine = [this](const QString &t) { message(t); };
    progress.pump = pumpEvents;
    zip_register_progress_callback_with_state(za, 0.5 / double(walk.items.size()), progressCallback, nullptr,
                                              &progress);
    if (zip_close(za) != 0) {
        message(QStringLiteral("zip error: Output file write failure (") + zipError(za) + QLatin1Char(')'));
        zip_discard(za);
        return WriteFailed;
    }
    progress.reach(1.0);
    return walk.code;
}

// ---------------------------------------------------------------------------------------
// Import

namespace {

// An import works in a folder of its own inside the project folder, ".import-XXXXXX": "neu"
// holds the extracted archive, "alt" what the swap moved out of the project, and "journal"
// every rename of the swap, written and synced before the renames are made. An import cut
// short is undone from its journal at the next start (or before the next import); one whose
// journal says "fertig" only lacks the removal of its folder. A folder without a journal
// was cut short while extracting: nothing in the project had been touched yet.
const QString kWorkTemplate = QStringLiteral("/.import-XXXXXX");
const QString kNewFolder = QStringLiteral("neu");
const QString kOldFolder = QStringLiteral("alt");
const QString kJournalName = QStringLiteral("journal");
const QByteArray kJournalHead = "vcm-import 1";
const QByteArray kMoveTag = "M";
const QByteArray kDone = "fertig";
const QByteArray kUndone = "zurueck";

bool isWorkFolderName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^\\.import-[A-Za-z0-9]{6}$"));
    return re.match(name).hasMatch();
}

// A running import holds this lock on its work folder until it ends; the system drops it when
// the process ends, also when it is killed. A repair passes over a folder whose lock another
// holds: it belongs to an import that is still running (in another instance of the program).
class WorkFolderLock
{
public:
    explicit WorkFolderLock(const QString &dir)
        : m_fd(::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~WorkFolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    WorkFolderLock(const WorkFolderLock &) = delete;
    WorkFolderLock &operator=(const WorkFolderLock &) = delete;

    // Takes the lock; false only when another holds it.
    bool take()
    {
        if (m_fd < 0)
            return true;
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EINTR)
                return errno != EWOULDBLOCK;
        }
        return true;
    }

private:
    int m_fd;
};

// One rename of the swap, both paths relative to the project folder.
struct Move
{
    QString from;
    QString to;
};

QString absolute(const QString &root, const QString &rel)
{
    return root + QLatin1Char('/') + rel;
}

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

bool syncFolder(const QString &dir, const std::function<void()> &pump = {})
{
    return withEventsMeanwhile([dir] { return FileSync::syncFolder(dir); }, pump);
}

class SwapJournal
{
public:
    enum class End { None, Done, Undone };

    SwapJournal(QString root, QString work, std::function<void()> pump = {})
        : m_root(std::move(root)), m_work(std::move(work)), m_pump(std::move(pump))
    {
    }
    ~SwapJournal()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SwapJournal(const SwapJournal &) = delete;
    SwapJournal &operator=(const SwapJournal &) = delete;

    QString path() const { return absolute(m_root, m_work) + QLatin1Char('/') + kJournalName; }
    const QString &work() const { return m_work; }
    const std::vector<Move> &moves() const { return m_moves; }
    End end() const { return m_end; }

    bool create()
    {
        m_fd = ::open(QFile::encodeName(path()).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd < 0 || !append(kJournalHead + '\n'))
            return false;
        syncFolder(absolute(m_root, m_work), m_pump);
        return true;
    }

    // Records the renames about to be made; true once they are on the disk.
    bool record(const std::vector<Move> &moves)
    {
        if (moves.empty())
            return true;
        QByteArray text;
        for (const Move &m : moves)
            text += kMoveTag + '\t' + QFile::encodeName(m.from).toPercentEncoding() + '\t' +
                    QFile::encodeName(m.to).toPercentEncoding() + '\n';
        if (!append(text))
            return false;
        m_moves.insert(m_moves.end(), moves.begin(), moves.end());
        return true;
    }

    bool mark(End end)
    {
        if (m_fd < 0)
            m_fd = ::open(QFile::encodeName(path()).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (m_fd < 0 || !append((end == End::Done ? kDone : kUndone) + '\n'))
            return false;
        m_end = end;
        return true;
    }

    // Reads a journal left by an import that was cut short. A last line without its line
    // end was being written: its renames had not been started.
    bool read()
    {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray all = f.readAll();
        QList<QByteArray> lines = all.split('\n');
        lines.removeLast(); // the unfinished rest, or the empty text after the last line end
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.split('\t');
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

private:
    bool append(const QByteArray &text)
    {
        const char *d = text.constData();
        qsizetype left = text.size();
        while (left > 0) {
            const ssize_t w = ::write(m_fd, d, size_t(left));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            d += w;
            left -= w;
        }
        const int fd = m_fd;
        return withEventsMeanwhile([fd] { return ::fdatasync(fd) == 0; }, m_pump);
    }

    QString m_root;
    QString m_work; // relative to the root
    std::function<void()> m_pump;
    int m_fd = -1;
    std::vector<Move> m_moves;
    End m_end = End::None;
};

// Puts back what the recorded renames moved, the last first. A rename that was recorded but
// not made has its source still in place (or its target not there), and is passed over.
bool undoMoves(const QString &root, const std::vector<Move> &moves)
{
    bool ok = true;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        const QString from = absolute(root, it->from);
        const QString to = absolute(root, it->to);
        if (lexists(to) && !lexists(from))
            ok = FileSync::renameOver(to, from) && ok;
    }
    return ok;
}

// Removes a file or a folder with everything below it; links are removed, not followed.
bool removeTree(const QString &path, const std::function<void()> &pump)
{
    if (pump)
        pump();
    if (!lexists(path))
        return true;
    if (!isRealDir(path))
        return ::unlink(QFile::encodeName(path).constData()) == 0;
    bool ok = true;
    const QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &n : names)
        ok = removeTree(path + QLatin1Char('/') + n, pump) && ok;
    return ::rmdir(QFile::encodeName(path).constData()) == 0 && ok;
}

// Removes folders that hold nothing but folders. False when a file is found: it is kept.
bool removeEmptyFolders(const QString &path)
{
    if (!lexists(path))
        return true;
    if (!isRealDir(path))
        return false;
    bool ok = true;
    const QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &n : names)
        ok = removeEmptyFolders(path + QLatin1Char('/') + n) && ok;
    return ok && ::rmdir(QFile::encodeName(path).constData()) == 0;
}

// Completes or undoes the swap of a journal, then removes the work folder. After an undo
// "alt" must hold nothing but folders: a file there is the project's own and stays, with
// the journal, until it can be put back.
enum class Finish {
    Removed,  // the project is whole and the work folder gone
    Left,     // the project is whole; part of the work folder could not be removed
    Broken,   // old items could not be put back
};

Finish finishSwap(const QString &root, SwapJournal &journal, const std::function<void()> &pump, QString *problem)
{
    const QString work = absolute(root, journal.work());
    if (journal.end() == SwapJournal::End::None) {
        if (!undoMoves(root, journal.moves()) || !removeEmptyFolders(work + QLatin1Char('/') + kOldFolder)) {
            *problem = QStringLiteral("Die bisherigen Projektdaten konnten nicht vollständig wiederhergestellt "
                                      "werden; sie liegen in \"") + work + QStringLiteral("/") + kOldFolder +
                       QStringLiteral("\".");
            return Finish::Broken;
        }
        if (!journal.mark(SwapJournal::End::Undone)) {
            *problem = QStringLiteral("Arbeitsordner kann nicht beschrieben werden: ") + work;
            return Finish::Left;
        }
    }
    bool ok = removeTree(work + QLatin1Char('/') + kOldFolder, pump);
    ok = removeTree(work + QLatin1Char('/') + kNewFolder, pump) && ok;
    if (!ok) {
        // Tried again at the next start.
        *problem = QStringLiteral("Die alten Projektdaten konnten nicht vollständig gelöscht werden: ") + work;
        return Finish::Left;
    }
    QFile::remove(journal.path());
    ::rmdir(QFile::encodeName(work).constData());
    syncFolder(root, pump);
    return Finish::Removed;
}

// Whether the import moves the project's item of this project name aside: the folder roots
// but "newsletter" with everything below them, "newsletter/anhang", the files directly in
// "newsletter", the file roots.
bool replacedByImport(const ProjectFolder &project, const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    const QString first = parts.first().toLower();
    if (first != QLatin1String("newsletter"))
        return ProjectArchive::folderRoots().contains(first) || (parts.size() == 1 && ProjectArchive::fileRoots().contains(first));
    if (parts.size() < 2)
        return false;
    if (parts[1].compare(QLatin1String("anhang"), Qt::CaseInsensitive) == 0)
        return true;
    return parts.size() == 2 && !isRealDir(project.path(QStringLiteral("newsletter\\") + parts[1]));
}

bool sameOrBelow(const QString &name, const QString &base)
{
    return name.compare(base, Qt::CaseInsensitive) == 0 || name.startsWith(base + QLatin1Char('/'), Qt::CaseInsensitive);
}

struct Planned
{
    zip_uint64_t index;
    QString name;
    bool folder;
    bool stored; // not compressed
    qint64 size;
    time_t mtime;
};

std::optional<time_t> extendedTime(zip_t *za, zip_uint64_t index)
{
    for (zip_flags_t where : {ZIP_FL_CENTRAL, ZIP_FL_LOCAL}) {
        zip_uint16_t len = 0;
        const zip_uint8_t *d = zip_file_extra_field_get_by_id(za, index, kExtendedTimestamp, 0, &len, where);
        if (d && len >= 5 && (d[0] & 1))
            return time_t(zip_uint32_t(d[1]) | zip_uint32_t(d[2]) << 8 | zip_uint32_t(d[3]) << 16 |
                          zip_uint32_t(d[4]) << 24);
    }
    return std::nullopt;
}

} // namespace

bool ProjektImport::recoverInterrupted(const QString &projectFolder, QString *problem,
                                       const std::function<void()> &pump)
{
    const QString projectRoot = QDir::cleanPath(projectFolder);
    const QStringList names = QDir(projectRoot).entryList({QStringLiteral(".import-*")},
                                                          QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    bool ok = true;
    for (const QString &name : names) {
        if (!isWorkFolderName(name) || !isRealDir(absolute(projectRoot, name)))
            continue;
        WorkFolderLock lock(absolute(projectRoot, name));
        if (!lock.take())
            continue;
        SwapJournal journal(projectRoot, name, pump);
        QString why;
        if (lexists(journal.path())) {
            // Without its journal the old items could not be told apart: the folder stays.
            if (!journal.read()) {
                why = QStringLiteral("Das Protokoll des abgebrochenen Imports kann nicht gelesen werden: ") +
                      journal.path();
                ok = false;
            } else if (finishSwap(projectRoot, journal, pump, &why) == Finish::Broken) {
                ok = false;
            }
        } else {
            // Cut short while extracting: nothing of the project is in it.
            removeTree(absolute(projectRoot, name), pump);
        }
        if (problem && !why.isEmpty())
            *problem = why;
    }
    return ok;
}

ProjektImport::Result ProjektImport::run(const QString &projectFolder, const QString &archive)
{
    const QString projectRoot = QDir::cleanPath(projectFolder);
    Result r;
    auto fail = [&r](int code, const QString &text) {
        r.code = code;
        r.ok = false;
        r.messages << text;
        return r;
    };
    const auto pump = [this] {
        if (pumpEvents)
            pumpEvents();
    };

    // 0. What an import cut short left behind is put right first.
    {
        QString problem;
        if (!recoverInterrupted(projectRoot, &problem, pump)) {
            r.unchanged = false;
            return fail(Failed, problem);
        }
    }
    const ProjectFolder project(projectRoot);

    // The archive may lie in the project, even in a folder the import replaces
    // ("download/sicherung.zip"): it is the user's backup, and stays where it is.
    QString archiveName;
    {
        const QString root = QDir(projectRoot).canonicalPath();
        const QString file = QFileInfo(archive).canonicalFilePath();
        if (!root.isEmpty() && file.startsWith(root + QLatin1Char('/'))) {
            const auto c = ProjectArchive::checkEntryName(file.mid(root.size() + 1));
            if (c.verdict == ProjectArchive::Verdict::Extract)
                archiveName = c.name;
        }
    }

    // 1. The archive: a ZIP, consistent, with project data.
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        const bool notZip = err == ZIP_ER_NOZIP || err == ZIP_ER_NOENT || err == ZIP_ER_OPEN || err == ZIP_ER_READ;
        return fail(notZip ? NotAnArchive : Damaged,
                    QStringLiteral("Das Archiv \"") + archive + QStringLiteral("\" kann nicht gelesen werden: ") + why);
    }
    struct Closer
    {
        zip_t *za;
        ~Closer() { zip_discard(za); }
    } closer{za};

    std::vector<Planned> plan;
    // Project names whose items stay as they are although the import replaces their folder:
    // entries that are skipped, and the archive itself.
    QStringList carried;
    if (!archiveName.isEmpty())
        carried << archiveName;
    bool projectData = false;
    qint64 needed = 0;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        pump();
        const zip_uint64_t idx = zip_uint64_t(i);
        // Names flagged UTF-8 are taken as such; other names are read as CP437 unless they are
        // valid UTF-8, which is what Info-ZIP's zip on Linux writes without setting the flag.
        const char *rawName = zip_get_name(za, idx, ZIP_FL_ENC_GUESS);
        zip_stat_t st;
        if (!rawName || zip_stat_index(za, idx, 0, &st) != 0)
            return fail(Damaged, QStringLiteral("Eintrag ") + QString::number(i) + QStringLiteral(": ") + zipError(za));
        const QString raw = QString::fromUtf8(rawName);
        const ProjectArchive::EntryCheck check = ProjectArchive::checkEntryName(raw);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(za, idx, 0, &opsys, &attributes);
        const bool symlink = opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
        switch (check.verdict) {
        case ProjectArchive::Verdict::Excluded:
            continue;
        case ProjectArchive::Verdict::AddressBook:
            r.messages << QStringLiteral("Übersprungen (lokales Adressbuch): ") + raw;
            continue;
        case ProjectArchive::Verdict::Unsafe:
            r.messages << QStringLiteral("Übersprungen (unzulässiger Name): ") + raw;
            continue;
        case ProjectArchive::Verdict::Outside:
            r.messages << QStringLiteral("Übersprungen (keine Projektdaten): ") + raw;
            continue;
        case ProjectArchive::Verdict::Extract:
            break;
        }
        if (!archiveName.isEmpty() && sameOrBelow(check.name, archiveName)) {
            r.messages << QStringLiteral("Übersprungen (das importierte Archiv): ") + raw;
            continue;
        }
        if (symlink) {
            r.messages << QStringLiteral("Übersprungen (symbolische Verknüpfung): ") + raw;
            carried << check.name;
            continue;
        }
        if (st.encryption_method != ZIP_EM_NONE) {
            r.messages << QStringLiteral("Übersprungen (verschlüsselt): ") + raw;
            carried << check.name;
            continue;
        }
        Planned p{idx, check.name, check.folder, st.comp_method == ZIP_CM_STORE,
                  check.folder ? 0 : qint64(st.size), st.mtime};
        if (const auto t = extendedTime(za, idx))
            p.mtime = *t;
        if (check.name == QLatin1String("zevedo.ini") || check.name.startsWith(QLatin1String("daten/")) ||
            check.name == QLatin1String("daten"))
            projectData = true;
        needed += p.size;
        plan.push_back(p);
    }
    if (!projectData)
        return fail(NoProjectData, QStringLiteral("Das Archiv enthält keine Projektdaten (weder \"daten\" noch "
                                                  "\"zevedo.ini\")."));

    const qint64 free = freeSpace ? freeSpace(projectRoot) : QStorageInfo(projectRoot).bytesAvailable();
    if (free >= 0 && needed + 1024 * 1024 > free)
        return fail(NoSpace, QStringLiteral("Nicht genügend freier Speicherplatz: ") + readableSize(needed) +
                                 QStringLiteral(" benötigt, ") + readableSize(free) + QStringLiteral(" frei."));

    // 2. Everything into the work folder beside the project's items (same file system).
    QTemporaryDir workDir(projectRoot + kWorkTemplate);
    if (!workDir.isValid())
        return fail(Failed, QStringLiteral("Arbeitsordner kann nicht angelegt werden: ") + workDir.errorString());
    WorkFolderLock lock(workDir.path());
    if (!lock.take() || !QDir(workDir.path()).mkdir(kNewFolder))
        return fail(Failed, QStringLiteral("Arbeitsordner kann nicht angelegt werden: ") + workDir.errorString());
    const QString workName = QFileInfo(workDir.path()).fileName();
    const QString stageName = workName + QLatin1Char('/') + kNewFolder;
    const QString stage = absolute(projectRoot, stageName);
    // The extraction runs beside the window's events: a large file takes seconds, and a
    // write may wait long for a busy disk.
    struct Failure
    {
        int code = Ok;
        QString text;
    };
    std::vector<std::pair<QString, time_t>> folderTimes;
    const auto extractAll = [&]() -> Failure {
        std::vector<char> buffer(1 << 18);
        for (const Planned &p : plan) {
            const QString dest = stage + QLatin1Char('/') + p.name;
            if (p.folder) {
                if (!QDir().mkpath(dest))
                    return Failure{Failed, QStringLiteral("Ordner kann nicht angelegt werden: ") + p.name};
                folderTimes.emplace_back(dest, p.mtime);
                r.listing << QStringLiteral("   creating: ") + p.name + QLatin1Char('/');
                ++r.files;
                continue;
            }
            if (!QDir().mkpath(QFileInfo(dest).path()))
                return Failure{Failed, QStringLiteral("Ordner kann nicht angelegt werden: ") + p.name};
            zip_file_t *zf = zip_fopen_index(za, p.index, 0);
            if (!zf)
                return Failure{Damaged, p.name + QStringLiteral(": ") + zipError(za)};
            // Permission bits from the archive are ignored: files get the usual mode, the
            // transfer settings with the FTP password are the owner's alone from the start.
            const mode_t mode = p.name == TransferSettingsFile::kKivName ? 0600 : 0666;
            const int fd = ::open(QFile::encodeName(dest).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, mode);
            if (fd < 0) {
                zip_fclose(zf);
                return Failure{Failed, p.name + QStringLiteral(": ") + sysError(errno)};
            }
            qint64 total = 0;
            QString problem;
            bool archiveFault = false;
            for (;;) {
                const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
                if (n < 0) {
                    problem = QString::fromUtf8(zip_error_strerror(zip_file_get_error(zf)));
                    archiveFault = true;
                    break;
                }
                if (n == 0)
                    break;
                total += n;
                // An entry that inflates beyond its declared size would fill the disk.
                if (total > p.size) {
                    problem = QStringLiteral("mehr Daten als angegeben");
                    archiveFault = true;
                    break;
                }
                const char *d = buffer.data();
                zip_int64_t left = n;
                while (left > 0) {
                    const ssize_t w = ::write(fd, d, size_t(left));
                    if (w < 0) {
                        if (errno == EINTR)
                            continue;
                        problem = sysError(errno);
                        break;
                    }
                    d += w;
                    left -= w;
                }
                if (!problem.isEmpty())
                    break;
            }
            if (problem.isEmpty() && total != p.size) {
                problem = QStringLiteral("unvollständig");
                archiveFault = true;
            }
            zip_fclose(zf);
            if (problem.isEmpty()) {
                const struct timespec ts[2] = {{p.mtime, 0}, {p.mtime, 0}};
                ::futimens(fd, ts);
            }
            if (::close(fd) != 0 && problem.isEmpty())
                problem = sysError(errno);
            if (!problem.isEmpty())
                return Failure{archiveFault ? Damaged : Failed, p.name + QStringLiteral(": ") + problem};
            r.listing << (p.stored ? QStringLiteral(" extracting: ") : QStringLiteral("  inflating: ")) + p.name;
            ++r.files;
        }
        return {};
    };
    const Failure failure = withEventsMeanwhile(extractAll, pump);
    if (failure.code != Ok)
        return fail(failure.code, failure.text);
    // Folder times last, the deepest first, once nothing is written into them any more.
    std::sort(folderTimes.begin(), folderTimes.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[path, t] : folderTimes)
        setTimes(path, t);

    // 3. The swap, every rename recorded in the journal before it is made.
    SwapJournal journal(projectRoot, workName, pump);
    if (!journal.create())
        return fail(Failed, QStringLiteral("Arbeitsordner kann nicht angelegt werden: ") + sysError(errno));
    // From here on the journal, not the temporary folder, decides what is removed.
    workDir.setAutoRemove(false);
    const QString backupName = workName + QLatin1Char('/') + kOldFolder;
    const QString backup = absolute(projectRoot, backupName);
    const QString rootPrefix = projectRoot + QLatin1Char('/');
    const auto rel = [&rootPrefix](const QString &path) { return path.mid(rootPrefix.size()); };
    const auto rename = [this, &projectRoot](const Move &m) {
        const QString from = absolute(projectRoot, m.from);
        const QString to = absolute(projectRoot, m.to);
        return movePath ? movePath(from, to) : FileSync::renameOver(from, to);
    };
    const auto abortSwap = [&](const QString &text) {
        r.messages << text;
        QString problem;
        const Finish f = finishSwap(projectRoot, journal, pump, &problem);
        if (f == Finish::Broken) {
            r.messages << problem;
            r.unchanged = false;
        } else {
            r.messages << QStringLiteral("Die bisherigen Projektdaten wurden wiederhergestellt.");
            if (f == Finish::Left)
                r.messages << problem;
        }
        r.code = Failed;
        r.ok = false;
        return r;
    };
    if (!QDir().mkdir(backup))
        return abortSwap(QStringLiteral("Arbeitsordner kann nicht angelegt werden: ") + backup);

    // 3a. What stays as it is goes into the staging folder, to be put back with the rest.
    std::vector<Move> keep;
    for (const QString &name : carried) {
        if (!replacedByImport(project, name))
            continue;
        const QString from = project.path(QString(name).replace(QLatin1Char('/'), QLatin1Char('\\')));
        const QString to = stage + QLatin1Char('/') + name;
        if (!lexists(from) || lexists(to) || !QDir().mkpath(QFileInfo(to).path()))
            continue;
        keep.push_back({rel(from), rel(to)});
    }
    if (!journal.record(keep))
        return abortSwap(QStringLiteral("Arbeitsordner kann nicht beschrieben werden: ") + sysError(errno));
    for (const Move &m : keep)
        if (!rename(m))
            return abortSwap(QStringLiteral("Fehler beim Einsetzen: ") + m.from + QStringLiteral(": ") + sysError(errno));

    // 3b. The old items aside. What cannot be moved stays; the archive's copy then asks
    // before overwriting.
    std::vector<Move> aside;
    for (const QString &item : ProjectArchive::replacedItems()) {
        pump();
        if (item == QLatin1String("newsletter\\*.*")) {
            const QString folder = project.path(QStringLiteral("newsletter"));
            if (!isRealDir(folder))
                continue;
            const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
            for (const QString &f : files)
                if (!isRealDir(folder + QLatin1Char('/') + f))
                    aside.push_back({rel(folder + QLatin1Char('/') + f), backupName + QStringLiteral("/newsletter/") + f});
            continue;
        }
        const QString path = project.path(item);
        if (lexists(path))
            aside.push_back({rel(path), backupName + QLatin1Char('/') + QString(item).replace(QLatin1Char('\\'), QLatin1Char('/'))});
    }
    if (!journal.record(aside))
        return abortSwap(QStringLiteral("Arbeitsordner kann nicht beschrieben werden: ") + sysError(errno));
    for (const Move &m : aside) {
        QDir().mkpath(QFileInfo(absolute(projectRoot, m.to)).path());
        rename(m);
    }

    // 3c. The new items in: the questions first, then the renames.
    std::vector<Move> placing;
    int replaced = 0;
    bool noToAll = false;
    std::function<void(const QString &, const QString &, const QString &)> place =
        [&](const QString &staged, const QString &target, const QString &name) {
            pump();
            if (!lexists(target)) {
                placing.push_back({rel(staged), rel(target)});
                return;
            }
            if (isRealDir(staged) && isRealDir(target)) {
                const QStringList children = QDir(staged).entryList(
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
                for (const QString &c : children)
                    place(staged + QLatin1Char('/') + c, ProjectFolder::resolve(target, c), name + QLatin1Char('/') + c);
                return;
            }
            Overwrite answer = Overwrite::No;
            if (!noToAll && askOverwrite)
                answer = askOverwrite(name);
            if (answer == Overwrite::NoToAll)
                noToAll = true;
            if (answer != Overwrite::Yes) {
                // The kept file was not extracted: the listing must not say it was.
                r.listing.removeIf([&name](const QString &line) { return line.mid(13) == name; });
                return;
            }
            placing.push_back({rel(target), backupName + QStringLiteral("/replaced-") + QString::number(++replaced)});
            placing.push_back({rel(staged), rel(target)});
        };
    const QStringList top =
        QDir(stage).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &t : top)
        place(stage + QLatin1Char('/') + t, project.path(t), t);
    if (!journal.record(placing))
        return abortSwap(QStringLiteral("Arbeitsordner kann nicht beschrieben werden: ") + sysError(errno));
    for (const Move &m : placing) {
        pump();
        if (!rename(m)) {
            const QString why = sysError(errno);
            QString name = m.to.startsWith(backupName) ? m.from : m.to;
            return abortSwap(QStringLiteral("Fehler beim Einsetzen: ") + name + QStringLiteral(": ") + why);
        }
    }

    // 4. Done: from here on an interruption only leaves the old items to be removed.
    if (!journal.mark(SwapJournal::End::Done))
        return abortSwap(QStringLiteral("Arbeitsordner kann nicht beschrieben werden: ") + sysError(errno));
    r.ok = true;
    QString problem;
    if (finishSwap(projectRoot, journal, pump, &problem) != Finish::Removed)
        r.messages << problem;
    r.code = r.messages.isEmpty() ? Ok : Warnings;
    const auto kiv = TransferSettingsFile::readKiv(project.path(TransferSettingsFile::kKivName));
    r.passwordUnreadable = kiv && kiv->passwordUnreadable;
    return r;
}

} // namespace vcm
