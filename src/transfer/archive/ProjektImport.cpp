#include "transfer/archive/ProjectArchive.h"

#include "common/FileSync.h"
#include "common/ProjectFolder.h"
#include "common/ProjectLock.h"
#include "transfer/archive/ImportWork.h"
#include "transfer/archive/ZipError.h"
#include "transfer/engine/TransferSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace vcm {

using namespace ImportWork;

namespace {

void setTimes(const QString &path, time_t mtime)
{
    struct timespec ts[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), ts, AT_SYMLINK_NOFOLLOW);
}

QString readableSize(qint64 bytes)
{
    return QString::number(bytes) + QStringLiteral(" Bytes");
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
        const zip_uint8_t *d =
            zip_file_extra_field_get_by_id(za, index, ProjectArchive::kExtendedTimestamp, 0, &len, where);
        if (d && len >= 5 && (d[0] & 1))
            return time_t(zip_uint32_t(d[1]) | zip_uint32_t(d[2]) << 8 | zip_uint32_t(d[3]) << 16 |
                          zip_uint32_t(d[4]) << 24);
    }
    return std::nullopt;
}

struct ZipCloser
{
    void operator()(zip_t *za) const { zip_discard(za); }
};

// One run of the import, step by step: check the archive, extract it into the work folder,
// swap the project's items for the extracted ones, finish. A step that returns false has
// ended the run; the result then says why.
class ImportRun
{
public:
    using Result = ProjektImport::Result;

    ImportRun(const ProjektImport &options, const QString &projectFolder, const QString &archive)
        : m_options(options), m_root(QDir::cleanPath(projectFolder)), m_archive(archive), m_project(m_root)
    {
    }

    Result run()
    {
        if (repairFirst() && openArchive() && check() && checkSpace() && makeWorkFolder() && extract() && swap())
            finish();
        return m_r;
    }

private:
    struct Failure
    {
        int code = ProjektImport::Ok;
        QString text;
    };

    void pump() const
    {
        if (m_options.pumpEvents)
            m_options.pumpEvents();
    }
    std::function<void()> pumpFunction() const
    {
        return [this] { pump(); };
    }

    bool fail(int code, const QString &text)
    {
        m_r.code = code;
        m_r.ok = false;
        m_r.messages << text;
        return false;
    }

    QString rel(const QString &path) const { return path.mid(m_root.size() + 1); }

    bool rename(const Move &m) const
    {
        const QString from = absolute(m_root, m.from);
        const QString to = absolute(m_root, m.to);
        return m_options.movePath ? m_options.movePath(from, to) : FileSync::renameOver(from, to);
    }

    // 0. What an import cut short left behind is put right first.
    bool repairFirst()
    {
        QString problem;
        if (ProjektImport::recoverInterrupted(m_root, &problem, pumpFunction()))
            return true;
        m_r.unchanged = false;
        return fail(ProjektImport::Failed, problem);
    }

    // The archive may lie in the project, even in a folder the import replaces
    // ("download/sicherung.zip"): it is the user's backup, and stays where it is.
    void findArchiveInProject()
    {
        const QString root = QDir(m_root).canonicalPath();
        const QString file = QFileInfo(m_archive).canonicalFilePath();
        if (!root.isEmpty() && file.startsWith(root + QLatin1Char('/'))) {
            const auto c = ProjectArchive::checkEntryName(file.mid(root.size() + 1));
            if (c.verdict == ProjectArchive::Verdict::Extract)
                m_archiveName = c.name;
        }
    }

    // 1. The archive: a ZIP, consistent, with project data.
    bool openArchive()
    {
        findArchiveInProject();
        int err = 0;
        zip_t *za = zip_open(QFile::encodeName(m_archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        if (!za) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, err);
            const QString why = QString::fromUtf8(zip_error_strerror(&ze));
            zip_error_fini(&ze);
            const bool notZip = err == ZIP_ER_NOZIP || err == ZIP_ER_NOENT || err == ZIP_ER_OPEN || err == ZIP_ER_READ;
            return fail(notZip ? ProjektImport::NotAnArchive : ProjektImport::Damaged,
                        QStringLiteral("Das Archiv \"") + m_archive + QStringLiteral("\" kann nicht gelesen werden: ") +
                            why);
        }
        m_za.reset(za);
        return true;
    }

    // Each entry is checked and planned, or skipped with a line that says why.
    bool check()
    {
        zip_t *za = m_za.get();
        // Project names whose items stay as they are although the import replaces their
        // folder: entries that are skipped, and the archive itself.
        if (!m_archiveName.isEmpty())
            m_carried << m_archiveName;
        bool projectData = false;
        const zip_int64_t count = zip_get_num_entries(za, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            pump();
            const zip_uint64_t idx = zip_uint64_t(i);
            // Names flagged UTF-8 are taken as such; other names are read as CP437 unless they
            // are valid UTF-8, which is what Info-ZIP's zip on Linux writes without setting the flag.
            const char *rawName = zip_get_name(za, idx, ZIP_FL_ENC_GUESS);
            zip_stat_t st;
            if (!rawName || zip_stat_index(za, idx, 0, &st) != 0)
                return fail(ProjektImport::Damaged,
                            QStringLiteral("Eintrag ") + QString::number(i) + QStringLiteral(": ") + zipError(za));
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
                m_r.messages << QStringLiteral("Übersprungen (lokales Adressbuch): ") + raw;
                continue;
            case ProjectArchive::Verdict::Unsafe:
                m_r.messages << QStringLiteral("Übersprungen (unzulässiger Name): ") + raw;
                continue;
            case ProjectArchive::Verdict::Outside:
                m_r.messages << QStringLiteral("Übersprungen (keine Projektdaten): ") + raw;
                continue;
            case ProjectArchive::Verdict::OwnFile:
                m_r.messages << QStringLiteral("Übersprungen (Arbeitsdatei des Programms): ") + raw;
                continue;
            case ProjectArchive::Verdict::Extract:
                break;
            }
            QString name = check.name;
            if (!takeName(name, check.folder)) {
                m_r.messages << QStringLiteral("Übersprungen (doppelter Name): ") + raw;
                continue;
            }
            if (!m_archiveName.isEmpty() && sameOrBelow(name, m_archiveName)) {
                m_r.messages << QStringLiteral("Übersprungen (das importierte Archiv): ") + raw;
                continue;
            }
            if (symlink) {
                m_r.messages << QStringLiteral("Übersprungen (symbolische Verknüpfung): ") + raw;
                m_carried << name;
                continue;
            }
            if (st.encryption_method != ZIP_EM_NONE) {
                m_r.messages << QStringLiteral("Übersprungen (verschlüsselt): ") + raw;
                m_carried << name;
                continue;
            }
            Planned p{idx, name, check.folder, st.comp_method == ZIP_CM_STORE, check.folder ? 0 : qint64(st.size),
                      st.mtime};
            if (const auto t = extendedTime(za, idx))
                p.mtime = *t;
            if (name == QLatin1String("zevedo.ini") || name.startsWith(QLatin1String("daten/")) ||
                name == QLatin1String("daten"))
                projectData = true;
            m_needed += p.size;
            m_plan.push_back(p);
        }
        if (!projectData)
            return fail(ProjektImport::NoProjectData,
                        QStringLiteral("Das Archiv enthält keine Projektdaten (weder \"daten\" noch \"zevedo.ini\")."));
        return true;
    }

    // The program reads project paths without regard to case, so two entries whose names
    // differ in case only would leave it to chance which one it uses: the first one's
    // spelling of a folder takes in the later entries below it, and a later entry of a name
    // already taken is left out. False for such an entry; else `name` gets the spelling
    // taken.
    bool takeName(QString &name, bool folder)
    {
        const QStringList parts = name.split(QLatin1Char('/'));
        QString spelled;
        QString key;
        for (qsizetype k = 0; k < parts.size(); ++k) {
            const bool last = k == parts.size() - 1;
            key += (k ? QStringLiteral("/") : QString()) + parts[k].toLower();
            const auto taken = m_taken.constFind(key);
            if (taken == m_taken.cend()) {
                spelled += (k ? QStringLiteral("/") : QString()) + parts[k];
                m_taken.insert(key, {spelled, folder || !last});
                continue;
            }
            // One folder given twice is one folder; any other second use of a name is not.
            if (last && !(folder && taken->folder))
                return false;
            spelled = taken->spelling;
        }
        name = spelled;
        return true;
    }

    bool checkSpace()
    {
        const qint64 free = m_options.freeSpace ? m_options.freeSpace(m_root) : QStorageInfo(m_root).bytesAvailable();
        if (free >= 0 && m_needed + 1024 * 1024 > free)
            return fail(ProjektImport::NoSpace, QStringLiteral("Nicht genügend freier Speicherplatz: ") +
                                                    readableSize(m_needed) + QStringLiteral(" benötigt, ") +
                                                    readableSize(free) + QStringLiteral(" frei."));
        return true;
    }

    // 2. The work folder beside the project's items (same file system), locked while the
    // run lasts.
    bool makeWorkFolder()
    {
        // Made and locked under the project lock: another instance's repair looks at work
        // folders under it too, and would take a fresh one without its lock for one left by
        // an import cut short while extracting.
        ProjectLock creating(m_root);
        if (!creating.lock(ProjectLock::kDefaultWaitMs, pumpFunction()))
            return fail(ProjektImport::Failed, ProjectLock::busyMessage());
        m_workDir = std::make_unique<QTemporaryDir>(m_root + kFolderTemplate);
        if (!m_workDir->isValid())
            return fail(ProjektImport::Failed,
                        QStringLiteral("Arbeitsordner kann nicht angelegt werden: ") + m_workDir->errorString());
        m_lock = std::make_unique<FolderLock>(m_workDir->path());
        if (!m_lock->take())
            return fail(ProjektImport::Failed, QStringLiteral("Der Arbeitsordner \"") + m_workDir->path() +
                                                   QStringLiteral("\" wird von einer anderen Instanz des Programms benutzt."));
        const QString stage = m_workDir->path() + QLatin1Char('/') + kNewFolder;
        if (::mkdir(QFile::encodeName(stage).constData(), 0777) != 0)
            return fail(ProjektImport::Failed, QStringLiteral("Arbeitsordner kann nicht angelegt werden: ") + stage +
                                                   QStringLiteral(": ") + FileSync::systemReason(errno));
        m_workName = QFileInfo(m_workDir->path()).fileName();
        m_stage = absolute(m_root, m_workName + QLatin1Char('/') + kNewFolder);
        m_backupName = m_workName + QLatin1Char('/') + kOldFolder;
        return true;
    }

    // Everything into the work folder. The extraction runs beside the window's events: a
    // large file takes seconds, and a write may wait long for a busy disk.
    bool extract()
    {
        const Failure failure = withEventsMeanwhile(
            [this]() -> Failure {
                std::vector<char> buffer(1 << 18);
                for (const Planned &p : m_plan) {
                    const Failure f = extractEntry(p, buffer);
                    if (f.code != ProjektImport::Ok)
                        return f;
                }
                return {};
            },
            pumpFunction());
        if (failure.code != ProjektImport::Ok)
            return fail(failure.code, failure.text);
        // Folder times last, the deepest first, once nothing is written into them any more.
        std::sort(m_folderTimes.begin(), m_folderTimes.end(),
                  [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
        for (const auto &[path, t] : m_folderTimes)
            setTimes(path, t);
        return true;
    }

    Failure extractEntry(const Planned &p, std::vector<char> &buffer)
    {
        const QString dest = m_stage + QLatin1Char('/') + p.name;
        if (p.folder) {
            if (!QDir().mkpath(dest))
                return {ProjektImport::Failed, QStringLiteral("Ordner kann nicht angelegt werden: ") + p.name};
            m_folderTimes.emplace_back(dest, p.mtime);
            m_r.listing << QStringLiteral("   creating: ") + p.name + QLatin1Char('/');
            ++m_r.files;
            return {};
        }
        if (!QDir().mkpath(QFileInfo(dest).path()))
            return {ProjektImport::Failed, QStringLiteral("Ordner kann nicht angelegt werden: ") + p.name};
        zip_file_t *zf = zip_fopen_index(m_za.get(), p.index, 0);
        if (!zf)
            return {ProjektImport::Damaged, p.name + QStringLiteral(": ") + zipError(m_za.get())};
        // Permission bits from the archive are ignored: files get the usual mode, the
        // transfer settings with the FTP password are the owner's alone from the start.
        const mode_t mode = p.name == TransferSettingsFile::kKivName ? 0600 : 0666;
        const int fd = ::open(QFile::encodeName(dest).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, mode);
        if (fd < 0) {
            zip_fclose(zf);
            return {ProjektImport::Failed, p.name + QStringLiteral(": ") + FileSync::systemReason(errno)};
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
                    problem = FileSync::systemReason(errno);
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
            problem = FileSync::systemReason(errno);
        if (!problem.isEmpty())
            return {archiveFault ? ProjektImport::Damaged : ProjektImport::Failed, p.name + QStringLiteral(": ") + problem};
        m_r.listing << (p.stored ? QStringLiteral(" extracting: ") : QStringLiteral("  inflating: ")) + p.name;
        ++m_r.files;
        return {};
    }

    // 3. The swap, every rename recorded in the journal before it is made.
    bool swap()
    {
        m_projectLock = std::make_unique<ProjectLock>(m_root);
        if (!m_projectLock->lock(ProjectLock::kDefaultWaitMs, pumpFunction()))
            return fail(ProjektImport::Failed, ProjectLock::busyMessage());
        m_journal = std::make_unique<Journal>(m_root, m_workName, pumpFunction(), m_options.syncFolder);
        if (!m_journal->create())
            return fail(ProjektImport::Failed, QStringLiteral("Arbeitsordner kann nicht angelegt werden: ") + FileSync::systemReason(errno));
        // From here on the journal, not the temporary folder, decides what is removed.
        m_workDir->setAutoRemove(false);
        if (!QDir().mkdir(absolute(m_root, m_backupName)))
            return abortSwap(QStringLiteral("Arbeitsordner kann nicht angelegt werden: ") + absolute(m_root, m_backupName));
        if (!keepSkipped() || !moveOldAside() || !placeNew())
            return false;
        // Done: from here on an interruption only leaves the old items to be removed.
        if (!m_journal->mark(Journal::End::Done))
            return abortSwap(QStringLiteral("Arbeitsordner kann nicht beschrieben werden: ") + FileSync::systemReason(errno));
        // The project is whole again: saves of other instances need not wait for the removal.
        m_projectLock->unlock();
        return true;
    }

    // Any failure of the swap puts the old project back.
    bool abortSwap(const QString &text)
    {
        m_r.messages << text;
        QString problem;
        const Finish f = finishSwap(m_root, *m_journal, pumpFunction(), &problem);
        if (f == Finish::Broken) {
            m_r.messages << problem;
            m_r.unchanged = false;
        } else {
            m_r.messages << QStringLiteral("Die bisherigen Projektdaten wurden wiederhergestellt.");
            if (f == Finish::Left)
                m_r.messages << problem;
        }
        m_r.code = ProjektImport::Failed;
        m_r.ok = false;
        return false;
    }

    bool recordFailed() { return abortSwap(QStringLiteral("Arbeitsordner kann nicht beschrieben werden: ") + FileSync::systemReason(errno)); }

    // 3a. What stays as it is goes into the staging folder, to be put back with the rest.
    bool keepSkipped()
    {
        std::vector<Move> keep;
        for (const QString &name : std::as_const(m_carried)) {
            if (!replacedByImport(m_project, name))
                continue;
            const QString from = m_project.path(QString(name).replace(QLatin1Char('/'), QLatin1Char('\\')));
            const QString to = m_stage + QLatin1Char('/') + name;
            if (!lexists(from) || lexists(to) || !QDir().mkpath(QFileInfo(to).path()))
                continue;
            keep.push_back({rel(from), rel(to)});
        }
        if (!m_journal->record(keep))
            return recordFailed();
        for (const Move &m : keep)
            if (!rename(m))
                return abortSwap(QStringLiteral("Fehler beim Einsetzen: ") + m.from + QStringLiteral(": ") + FileSync::systemReason(errno));
        return true;
    }

    // 3b. The old items aside. What cannot be moved stays; the archive's copy then asks
    // before overwriting.
    bool moveOldAside()
    {
        std::vector<Move> aside;
        for (const QString &item : ProjectArchive::replacedItems()) {
            pump();
            if (item == QLatin1String("newsletter\\*.*")) {
                const QString folder = m_project.path(QStringLiteral("newsletter"));
                if (!isRealDir(folder))
                    continue;
                const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
                for (const QString &f : files)
                    if (!isRealDir(folder + QLatin1Char('/') + f))
                        aside.push_back({rel(folder + QLatin1Char('/') + f), m_backupName + QStringLiteral("/newsletter/") + f});
                continue;
            }
            const QString path = m_project.path(item);
            if (lexists(path))
                aside.push_back({rel(path), m_backupName + QLatin1Char('/') +
                                                QString(item).replace(QLatin1Char('\\'), QLatin1Char('/'))});
        }
        if (!m_journal->record(aside))
            return recordFailed();
        for (const Move &m : aside) {
            QDir().mkpath(QFileInfo(absolute(m_root, m.to)).path());
            rename(m);
        }
        return true;
    }

    // 3c. The new items in: the questions first, then the renames.
    bool placeNew()
    {
        const QStringList top =
            QDir(m_stage).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString &t : top)
            planPlacement(m_stage + QLatin1Char('/') + t, m_project.path(t), t);
        if (!m_journal->record(m_placing))
            return recordFailed();
        for (const Move &m : m_placing) {
            pump();
            if (!rename(m)) {
                const QString why = FileSync::systemReason(errno);
                const QString name = m.to.startsWith(m_backupName) ? m.from : m.to;
                return abortSwap(QStringLiteral("Fehler beim Einsetzen: ") + name + QStringLiteral(": ") + why);
            }
        }
        return true;
    }

    // A staged item goes where nothing is; into a folder that is still there, item by item;
    // over a file that is still there, only when the user says so.
    void planPlacement(const QString &staged, const QString &target, const QString &name)
    {
        pump();
        if (!lexists(target)) {
            m_placing.push_back({rel(staged), rel(target)});
            return;
        }
        if (isRealDir(staged) && isRealDir(target)) {
            const QStringList children =
                QDir(staged).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
            for (const QString &c : children)
                planPlacement(staged + QLatin1Char('/') + c, ProjectFolder::resolve(target, c), name + QLatin1Char('/') + c);
            return;
        }
        ProjektImport::Overwrite answer = ProjektImport::Overwrite::No;
        if (!m_noToAll && m_options.askOverwrite)
            answer = m_options.askOverwrite(name);
        if (answer == ProjektImport::Overwrite::NoToAll)
            m_noToAll = true;
        if (answer != ProjektImport::Overwrite::Yes) {
            // The kept file was not extracted: the listing must not say it was.
            m_r.listing.removeIf([&name](const QString &line) { return line.mid(13) == name; });
            return;
        }
        m_placing.push_back({rel(target), m_backupName + QStringLiteral("/replaced-") + QString::number(++m_replaced)});
        m_placing.push_back({rel(staged), rel(target)});
    }

    // 4. The old items go; what could not be removed is tried again at the next start.
    void finish()
    {
        m_r.ok = true;
        QString problem;
        if (finishSwap(m_root, *m_journal, pumpFunction(), &problem) != Finish::Removed)
            m_r.messages << problem;
        m_r.code = m_r.messages.isEmpty() ? ProjektImport::Ok : ProjektImport::Warnings;
        const auto kiv = TransferSettingsFile::readKiv(m_project.path(TransferSettingsFile::kKivName));
        m_r.passwordUnreadable = kiv && kiv->passwordUnreadable;
    }

    const ProjektImport &m_options;
    const QString m_root;
    const QString m_archive;
    const ProjectFolder m_project;
    Result m_r;
    QString m_archiveName;
    std::unique_ptr<zip_t, ZipCloser> m_za;
    std::vector<Planned> m_plan;
    QStringList m_carried;
    struct Taken
    {
        QString spelling;
        bool folder = false;
    };
    QHash<QString, Taken> m_taken; // by lower-case name
    qint64 m_needed = 0;
    std::unique_ptr<QTemporaryDir> m_workDir;
    std::unique_ptr<FolderLock> m_lock;
    std::unique_ptr<ProjectLock> m_projectLock;
    std::unique_ptr<Journal> m_journal;
    QString m_workName;
    QString m_stage;      // the extracted archive
    QString m_backupName; // the project's old items, relative to the project folder
    std::vector<std::pair<QString, time_t>> m_folderTimes;
    std::vector<Move> m_placing;
    int m_replaced = 0;
    bool m_noToAll = false;
};

} // namespace

bool ProjektImport::recoverInterrupted(const QString &projectFolder, QString *problem,
                                       const std::function<void()> &pump, bool *busy)
{
    const QString projectRoot = QDir::cleanPath(projectFolder);
    const QStringList names = QDir(projectRoot).entryList({QStringLiteral(".import-*")},
                                                          QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    bool ok = true;
    bool onlyBusy = true; // every failure was another instance holding the project
    QStringList problems;
    for (const QString &name : names) {
        if (!isWorkFolderName(name) || !isRealDir(absolute(projectRoot, name)))
            continue;
        // An import makes and locks its work folder under the project lock: taken first, a
        // folder without its lock is one whose import has ended.
        ProjectLock projectLock(projectRoot);
        if (!projectLock.lock(ProjectLock::kDefaultWaitMs, pump)) {
            problems << ProjectLock::busyMessage();
            ok = false;
            continue;
        }
        FolderLock lock(absolute(projectRoot, name));
        if (!lock.take())
            continue;
        Journal journal(projectRoot, name, pump);
        QString why;
        if (lexists(journal.path())) {
            // Without its journal the old items could not be told apart: the folder stays.
            if (!journal.read()) {
                why = QStringLiteral("Das Protokoll des abgebrochenen Imports kann nicht gelesen werden: ") +
                      journal.path() + QStringLiteral("; die bisherigen Projektdaten liegen in \"") +
                      absolute(projectRoot, name) + QLatin1Char('/') + kOldFolder + QStringLiteral("\".");
                ok = onlyBusy = false;
            } else if (finishSwap(projectRoot, journal, pump, &why) == Finish::Broken) {
                ok = onlyBusy = false;
            }
        } else if (lexists(absolute(projectRoot, name) + QLatin1Char('/') + kOldFolder)) {
            // "alt" is made only after the journal: this one is lost, and the old items are there.
            why = QStringLiteral("Das Protokoll des abgebrochenen Imports fehlt: ") + journal.path() +
                  QStringLiteral("; die bisherigen Projektdaten liegen in \"") + absolute(projectRoot, name) +
                  QLatin1Char('/') + kOldFolder + QStringLiteral("\".");
            ok = onlyBusy = false;
        } else {
            // Cut short while extracting: nothing of the project is in it.
            removeTree(absolute(projectRoot, name), pump);
        }
        if (!why.isEmpty())
            problems << why;
    }
    if (problem)
        *problem = problems.join(QLatin1Char('\n'));
    if (busy)
        *busy = !ok && onlyBusy;
    return ok;
}

ProjektImport::Result ProjektImport::run(const QString &projectFolder, const QString &archive)
{
    return ImportRun(*this, projectFolder, archive).run();
}

} // namespace vcm
