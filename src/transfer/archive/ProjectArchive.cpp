#include "transfer/archive/ProjectArchive.h"

#include "common/ProjectFolder.h"
#include "transfer/engine/TransferSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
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

bool renamePath(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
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
    // would otherwise ask to overwrite the address file with a folder.
    for (const QString &kept : keptAddressFiles())
        if (c.name.compare(kept, Qt::CaseInsensitive) == 0 || c.name.startsWith(kept + QLatin1Char('/'), Qt::CaseInsensitive))
            c.verdict = Verdict::Excluded;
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

struct Move
{
    QString from;
    QString to;
};

// Every change to the project folder, so that a failure can put it back.
struct Journal
{
    std::vector<Move> moves;
    std::function<bool(const QString &, const QString &)> rename;

    bool move(const QString &from, const QString &to)
    {
        if (!(rename ? rename(from, to) : renamePath(from, to)))
            return false;
        moves.push_back({from, to});
        return true;
    }

    // Undoes the moves, the last first. False when something could not be put back.
    bool undo()
    {
        bool ok = true;
        for (auto it = moves.rbegin(); it != moves.rend(); ++it)
            ok = renamePath(it->to, it->from) && ok;
        moves.clear();
        return ok;
    }
};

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

ProjektImport::Result ProjektImport::run(const QString &projectRoot, const QString &archive)
{
    Result r;
    auto fail = [&r](int code, const QString &text) {
        r.code = code;
        r.ok = false;
        r.messages << text;
        return r;
    };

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
    bool projectData = false;
    qint64 needed = 0;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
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
        case ProjectArchive::Verdict::Unsafe:
            r.messages << QStringLiteral("Übersprungen (unzulässiger Name): ") + raw;
            continue;
        case ProjectArchive::Verdict::Outside:
            r.messages << QStringLiteral("Übersprungen (keine Projektdaten): ") + raw;
            continue;
        case ProjectArchive::Verdict::Extract:
            break;
        }
        if (symlink) {
            r.messages << QStringLiteral("Übersprungen (symbolische Verknüpfung): ") + raw;
            continue;
        }
        if (st.encryption_method != ZIP_EM_NONE) {
            r.messages << QStringLiteral("Übersprungen (verschlüsselt): ") + raw;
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

    // 2. Everything into a staging folder beside the project's items (same file system).
    QTemporaryDir staging(projectRoot + QStringLiteral("/.import-XXXXXX"));
    if (!staging.isValid())
        return fail(Failed, QStringLiteral("Arbeitsordner kann nicht angelegt werden: ") + staging.errorString());
    const QString stage = staging.path();
    std::vector<std::pair<QString, time_t>> folderTimes;
    std::vector<char> buffer(1 << 18);
    for (const Planned &p : plan) {
        const QString dest = stage + QLatin1Char('/') + p.name;
        if (p.folder) {
            if (!QDir().mkpath(dest))
                return fail(Failed, QStringLiteral("Ordner kann nicht angelegt werden: ") + p.name);
            folderTimes.emplace_back(dest, p.mtime);
            r.listing << QStringLiteral("   creating: ") + p.name + QLatin1Char('/');
            ++r.files;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(dest).path()))
            return fail(Failed, QStringLiteral("Ordner kann nicht angelegt werden: ") + p.name);
        zip_file_t *zf = zip_fopen_index(za, p.index, 0);
        if (!zf)
            return fail(Damaged, p.name + QStringLiteral(": ") + zipError(za));
        // Permission bits from the archive are ignored: files get the usual mode.
        const int fd = ::open(QFile::encodeName(dest).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            zip_fclose(zf);
            return fail(Failed, p.name + QStringLiteral(": ") + sysError(errno));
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
            return fail(archiveFault ? Damaged : Failed, p.name + QStringLiteral(": ") + problem);
        r.listing << (p.stored ? QStringLiteral(" extracting: ") : QStringLiteral("  inflating: ")) + p.name;
        ++r.files;
    }
    // Folder times last, the deepest first, once nothing is written into them any more.
    std::sort(folderTimes.begin(), folderTimes.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[path, t] : folderTimes)
        setTimes(path, t);

    // 3. The old items aside, the new ones in.
    QTemporaryDir backupDir(projectRoot + QStringLiteral("/.import-alt-XXXXXX"));
    if (!backupDir.isValid())
        return fail(Failed, QStringLiteral("Arbeitsordner kann nicht angelegt werden: ") + backupDir.errorString());
    backupDir.setAutoRemove(false);
    const QString backup = backupDir.path();
    const ProjectFolder project(projectRoot);
    Journal journal;
    journal.rename = movePath;

    for (const QString &item : ProjectArchive::replacedItems()) {
        if (item == QLatin1String("newsletter\\*.*")) {
            const QString folder = project.path(QStringLiteral("newsletter"));
            if (!isRealDir(folder))
                continue;
            const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
            QDir().mkpath(backup + QStringLiteral("/newsletter"));
            for (const QString &f : files)
                if (!isRealDir(folder + QLatin1Char('/') + f))
                    journal.move(folder + QLatin1Char('/') + f, backup + QStringLiteral("/newsletter/") + f);
            continue;
        }
        const QString path = project.path(item);
        if (!lexists(path))
            continue;
        const QString aside = backup + QLatin1Char('/') + QString(item).replace(QLatin1Char('\\'), QLatin1Char('/'));
        QDir().mkpath(QFileInfo(aside).path());
        // What cannot be moved aside stays; the archive's copy then asks before overwriting.
        journal.move(path, aside);
    }

    int replaced = 0;
    bool noToAll = false;
    QString failure;
    std::function<bool(const QString &, const QString &, const QString &)> place =
        [&](const QString &staged, const QString &target, const QString &name) -> bool {
        if (!lexists(target)) {
            if (journal.move(staged, target))
                return true;
            failure = name + QStringLiteral(": ") + sysError(errno);
            return false;
        }
        if (isRealDir(staged) && isRealDir(target)) {
            const QStringList children =
                QDir(staged).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
            for (const QString &c : children)
                if (!place(staged + QLatin1Char('/') + c, ProjectFolder::resolve(target, c), name + QLatin1Char('/') + c))
                    return false;
            return true;
        }
        Overwrite answer = Overwrite::No;
        if (!noToAll && askOverwrite)
            answer = askOverwrite(name);
        if (answer == Overwrite::NoToAll)
            noToAll = true;
        if (answer != Overwrite::Yes) {
            // The kept file was not extracted: the listing must not say it was.
            r.listing.removeIf([&name](const QString &line) { return line.mid(13) == name; });
            return true;
        }
        const QString aside = backup + QStringLiteral("/replaced-") + QString::number(++replaced);
        if (!journal.move(target, aside) || !journal.move(staged, target)) {
            failure = name + QStringLiteral(": ") + sysError(errno);
            return false;
        }
        return true;
    };

    const QStringList top =
        QDir(stage).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    bool placed = true;
    for (const QString &t : top) {
        if (!place(stage + QLatin1Char('/') + t, project.path(t), t)) {
            placed = false;
            break;
        }
    }
    if (!placed) {
        r.messages << QStringLiteral("Fehler beim Einsetzen: ") + failure;
        if (journal.undo()) {
            QDir(backup).removeRecursively();
            r.messages << QStringLiteral("Die bisherigen Projektdaten wurden wiederhergestellt.");
        } else {
            r.messages << QStringLiteral("Die bisherigen Projektdaten konnten nicht vollständig wiederhergestellt "
                                         "werden; sie liegen in \"") + backup + QStringLiteral("\".");
        }
        r.code = Failed;
        return r;
    }
    if (!QDir(backup).removeRecursively())
        r.messages << QStringLiteral("Die alten Projektdaten konnten nicht vollständig gelöscht werden: ") + backup;

    r.ok = true;
    r.code = r.messages.isEmpty() ? Ok : Warnings;
    const auto kiv = TransferSettingsFile::readKiv(project.path(TransferSettingsFile::kKivName));
    r.passwordUnreadable = kiv && kiv->passwordUnreadable;
    return r;
}

} // namespace vcm
