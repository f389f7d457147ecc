/*
 * Defines what a project archive holds and exports a project into a zip file. The root lists feed
 * both directions: checkEntryName maps each entry name of an archive being read to a verdict, and
 * run walks the same roots on disk. ExportWalk collects the entries with lstat, leaving out links,
 * hidden names, the program's own files and the archive itself. run then adds each entry to libzip
 * with its time and Unix mode. While zip_close writes, ProgressState turns libzip's progress into
 * one "adding:" line per entry.
 */
#include "transfer/archive/ProjectArchive.h"

#include "common/OwnFiles.h"
#include "common/ProjectFolder.h"
#include "transfer/archive/ZipError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace vcm {

// ---------------------------------------------------------------------------------------
// What the archive holds

namespace ProjectArchive {

// The project's top-level folders, in lowercase; entry names are matched against them after
// lowercasing.
const QStringList &folderRoots()
{
    static const QStringList r{QStringLiteral("basis"),   QStringLiteral("daten"),
                               QStringLiteral("download"), QStringLiteral("extern"),
                               QStringLiteral("galerie"), QStringLiteral("newsletter")};
    return r;
}

// The project's top-level files, also in lowercase.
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
    // Folders first, then files; the export visits the roots in this order.
    return folderRoots() + fileRoots();
}

// Built once: the folder roots with "newsletter" given as the two entries written here, followed
// by every file root.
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

// The local address book; checkEntryName compares these names without regard to case.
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
    // A control character anywhere rejects the name, returning the check as first built.
    for (const QChar ch : raw)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return c;
    QString s = raw;
    // Backslashes count as separators, so "Basis\x.gif" is read as "Basis/x.gif".
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A trailing separator marks a folder; all trailing ones are dropped, so "basis//" becomes the
    // folder "basis".
    c.folder = s.endsWith(QLatin1Char('/'));
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    // An empty name or an absolute one is rejected.
    if (s.isEmpty() || s.startsWith(QLatin1Char('/')))
        return c;
    QStringList parts = s.split(QLatin1Char('/'));
    // ProjectFolder's rule for stored paths: no empty, "." or ".." part, no drive letter.
    if (!ProjectFolder::isSafeRelative(parts.join(QLatin1Char('\\'))))
        return c;
    // A colon anywhere is rejected, not only in a drive letter.
    for (const QString &p : parts)
        if (p.contains(QLatin1Char(':')))
            return c;

    const QString first = parts.first().toLower();
    // "Basis/x.gif" becomes "basis/x.gif"; "Styles.css" becomes "styles.css"; a plain file
    // "basis", or "readme.txt", is Outside.
    if (folderRoots().contains(first) && (parts.size() > 1 || c.folder)) {
        // Only the first part is lowercased; the parts below it keep their case.
        parts.first() = first;
    } else if (parts.size() == 1 && !c.folder && fileRoots().contains(first)) {
        parts.first() = first;
    } else {
        c.verdict = Verdict::Outside;
        // An Outside entry keeps its name with forward slashes and without trailing ones.
        c.name = s;
        return c;
    }
    c.name = parts.join(QLatin1Char('/'));
    c.verdict = Verdict::Extract;
    // A save's leftover taken over from another installation would be completed over the
    // project's own file at its next reading.
    for (const QString &p : std::as_const(parts)) {
        // An own-file name in any part decides at once, ahead of the address-book check.
        if (OwnFiles::isOwnName(p)) {
            c.verdict = Verdict::OwnFile;
            return c;
        }
    }
    // Nothing lands on or below the local address book's names: an entry below one of them
    // would otherwise ask to overwrite the address file with a folder, a file of the folder's
    // name to overwrite the folder with all of them.
    for (const QString &kept : keptAddressFiles()) {
        // The loop goes on and a later match overwrites an earlier one: the file
        // "newsletter/adressen/adressen.kiv" is Excluded, the same name as a folder, or
        // "…/adressen.kiv/x", is AddressBook.
        if (c.name.compare(kept, Qt::CaseInsensitive) == 0)
            c.verdict = c.folder ? Verdict::AddressBook : Verdict::Excluded;
        else if (c.name.startsWith(kept + QLatin1Char('/'), Qt::CaseInsensitive))
            c.verdict = Verdict::AddressBook;
    }
    // A plain file named like the address folder would replace the whole folder.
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

// Collects the export's entries in the order they are visited; code stays Ok unless a folder or
// file cannot be read.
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
        // The extra 7 is the dot and six characters: for "p.zip", "p.zip.Ab12Cd" is left out as
        // well.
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
        // A missing root only warns; it does not change code.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            warn(QStringLiteral("zip warning: name not matched: ") + name);
            return;
        }
        // Links are skipped, never followed.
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
            // The folder goes in before its children, so its entry comes before theirs.
            add(name, path, st, true);
            QDir dir(path);
            // The canonical path is what isTarget compares, so the archive is recognised whichever
            // spelling of the folder led to it.
            const QString canonical = dir.canonicalPath();
            const QStringList names =
                dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
            for (const QString &child : names) {
                // Hidden files stay out, as the classic archiver leaves them out; so do the
                // program's own leftovers and work folders.
                if (child.startsWith(QLatin1Char('.')) || OwnFiles::isOwnName(child))
                    continue;
                visit(name + QLatin1Char('/') + child, dir.filePath(child), canonical);
            }
            return;
        }
        // Devices, fifos and sockets are skipped with a warning.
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
        // With n = 4 and progress 0.5, the entries 0, 1 and 2 are reported, as 2/4 = 0.5; the
        // small margin keeps rounding from holding back an entry that starts exactly there.
        const size_t n = items->size();
        while (next < n && double(next) <= progress * double(n) + 1e-9)
            emitLine(QStringLiteral("  adding: ") + (*items)[next++].name);
        // The pump runs on every callback, also when no line is due.
        if (pump)
            pump();
    }
};

void progressCallback(zip_t *, double progress, void *ud)
{
    // ud is the ProgressState passed when the callback was registered.
    static_cast<ProgressState *>(ud)->reach(progress);
}

} // namespace

void ProjektExport::message(const QString &text)
{
    // Without onMessage the text is dropped.
    if (onMessage)
        onMessage(text);
}

int ProjektExport::run(const QString &projectRoot, const QString &target)
{
    const QFileInfo targetInfo(target);
    ExportWalk walk;
    // The target's folder and name go to isTarget, so the archive and its temporary file are never
    // packed into themselves.
    walk.targetFolder = QDir(targetInfo.absolutePath()).canonicalPath();
    walk.targetName = targetInfo.fileName();
    walk.warn = [this](const QString &t) { message(t); };

    const ProjectFolder project(projectRoot);
    const QString rootCanonical = QDir(projectRoot).canonicalPath();
    for (const QString &root : ProjectArchive::roots())
        walk.visit(root, project.path(root), rootCanonical);
    // Nothing found: no file is created.
    if (walk.items.empty()) {
        message(QStringLiteral("zip error: Nothing to do! (") + target + QLatin1Char(')'));
        return NothingToDo;
    }

    int err = 0;
    // ZIP_TRUNCATE replaces an existing archive of that name.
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
            // zip_dir_add takes the folder name without its trailing slash.
            QByteArray bare = name;
            bare.chop(1);
            idx = zip_dir_add(za, bare.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t *src = zip_source_file(za, QFile::encodeName(item.path).constData(), 0, -1);
            idx = src ? zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
            // A source that could not be added is freed here; one that was added belongs to the
            // archive from then on.
            if (src && idx < 0)
                zip_source_free(src);
            if (idx >= 0)
                zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 9);
        }
        // Any failed entry discards the whole archive; nothing is written.
        if (idx < 0) {
            message(QStringLiteral("zip error: ") + item.name + QStringLiteral(": ") + zipError(za));
            zip_discard(za);
            return WriteFailed;
        }
        // The time is cut to 32 bits and stored low byte first after the flag byte, whose value 1
        // says only the modification time follows.
        const zip_uint32_t t = zip_uint32_t(item.mtime);
        const zip_uint8_t ut[5] = {1, zip_uint8_t(t), zip_uint8_t(t >> 8), zip_uint8_t(t >> 16), zip_uint8_t(t >> 24)};
        zip_file_set_mtime(za, zip_uint64_t(idx), item.mtime, 0);
        zip_file_extra_field_set(za, zip_uint64_t(idx), ProjectArchive::kExtendedTimestamp, ZIP_EXTRA_FIELD_NEW, ut, sizeof ut,
                                 ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
        // Folders always get 0755, and files keep only their permission bits; the Unix mode sits
        // in the upper 16 bits of the external attributes.
        const zip_uint32_t mode = (item.folder ? (S_IFDIR | 0755) : (S_IFREG | (item.mode & 0777))) & 0xffff;
        zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, mode << 16);
    }

    ProgressState progress;
    progress.self = this;
    progress.items = &walk.items;
    progress.emitLine = [this](const QString &t) { message(t); };
    progress.pump = pumpEvents;
    // A step of half an entry's share lets each entry's start be seen; progress lives on this
    // stack until zip_close has returned.
    zip_register_progress_callback_with_state(za, 0.5 / double(walk.items.size()), progressCallback, nullptr,
                                              &progress);
    if (zip_close(za) != 0) {
        message(QStringLiteral("zip error: Output file write failure (") + zipError(za) + QLatin1Char(')'));
        // zip_discard frees the handle that the failed close left open.
        zip_discard(za);
        return WriteFailed;
    }
    // Reaching 1.0 reports every entry not yet listed.
    progress.reach(1.0);
    // An archive written with files left out still returns FileUnreadable.
    return walk.code;
}

} // namespace vcm
