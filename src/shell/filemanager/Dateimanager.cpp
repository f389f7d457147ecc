/*
 * Implements the file manager's rules without widgets: the name rule for files entering the
 * project, the fixed table of area folders, creating and removing subfolders, copying and deleting
 * files, the three-line path.kiv file, the mounted roots and small picture previews. Areas are
 * looked up by their display text, so the texts areaTexts returns are the keys that areaFolder,
 * areaHasSubfolders and ensureAreaFolder expect. Copies go through QSaveFile and reach the target
 * only on commit. Names made by the name rule are checked before a folder or file is created under
 * them.
 */
#include "shell/filemanager/Dateimanager.h"

#include "common/Bilddatei.h"
#include "common/DataFile.h"
#include "common/Dateiauswahl.h"
#include "common/Numbers.h"
#include "common/ProjectFolder.h"
#include "common/StringArray.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace vcm::Dateimanager {

QString BildeZielname(const QString &name)
{
    // Lower-casing first turns Ä, Ö and Ü into ä, ö and ü, so the replacements below catch them
    // too: "Über Uns.JPG" becomes "ueber_uns.jpg".
    QString s = name.toLower();
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    s.replace(QChar(0x00E4), QLatin1String("ae"));
    s.replace(QChar(0x00F6), QLatin1String("oe"));
    s.replace(QChar(0x00FC), QLatin1String("ue"));
    s.replace(QChar(0x00DF), QLatin1String("ss"));
    return s;
}

namespace {
struct Area
{
    const char *text;
    const char *folder;
};
// Stored paths use a backslash as separator; areaHasSubfolders tells the nested attachment folder
// apart by it.
const Area kAreas[] = {
    {"Seitenmanager", "basis"},
    {"Download", "download"},
    {"Galerie", "galerie"},
    {"Newsletter - Dateianhang", "newsletter\\anhang"},
};
} // namespace

QStringList areaTexts()
{
    QStringList out;
    for (const Area &a : kAreas)
        out << QString::fromUtf8(a.text);
    return out;
}

QString areaFolder(const QString &areaText)
{
    for (const Area &a : kAreas)
        if (areaText == QString::fromUtf8(a.text))
            return QString::fromUtf8(a.folder);
    return QString();
}

bool areaHasSubfolders(const QString &areaText)
{
    const QString folder = areaFolder(areaText);
    // An unknown text gives an empty folder and so false. Of the four entries, only the attachment
    // folder's stored path holds a backslash.
    return !folder.isEmpty() && !folder.contains(QLatin1Char('\\'));
}

QString ensureAreaFolder(const ProjectFolder &project, const QString &areaText)
{
    const QString stored = areaFolder(areaText);
    // Without a known area or a project root nothing is created.
    if (stored.isEmpty() || project.root().isEmpty())
        return QString();
    const QString path = project.path(stored);
    // The second isDir check makes the result depend on what is on disk afterwards, not only on
    // what mkpath reports.
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return QFileInfo(path).isDir() ? path : QString();
    return QString();
}

bool isValidSubfolderName(const QString &ruleName)
{
    // "." and ".." name the folder itself or its parent, which would leave the area folder.
    if (ruleName.isEmpty() || ruleName == QLatin1String(".") || ruleName == QLatin1String(".."))
        return false;
    // These characters, control characters below 0x20 and DEL (0x7f) are refused.
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : ruleName)
        if (refused.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

SubfolderResult createSubfolder(const QString &areaPath, const QString &typed, QString *created)
{
    if (typed.isEmpty())
        return SubfolderResult::Empty;
    // The rule name, not the typed text, is checked and created. It is passed out even when
    // creation is then refused.
    const QString name = BildeZielname(typed);
    if (created)
        *created = name;
    if (areaPath.isEmpty() || !QFileInfo(areaPath).isDir() || !isValidSubfolderName(name))
        return SubfolderResult::Invalid;
    const QString path = QDir(areaPath).filePath(name);
    const QFileInfo info(path);
    // QFileInfo::exists follows links, so a dangling link reads as missing; isSymLink keeps its
    // name from being reused as well.
    if (info.exists() || info.isSymLink())
        return SubfolderResult::Exists;
    // A failing mkdir is reported as Invalid.
    return QDir(areaPath).mkdir(name) ? SubfolderResult::Created : SubfolderResult::Invalid;
}

bool removeSubfolder(const QString &areaPath, const QString &name)
{
    if (areaPath.isEmpty() || !isValidSubfolderName(name))
        return false;
    const QFileInfo info(QDir(areaPath).filePath(name));
    // A link to a folder is never followed, so rmdir acts only on a real subfolder. QDir::rmdir
    // removes only an empty directory, which gives false for one that still holds files.
    if (info.isSymLink() || !info.isDir())
        return false;
    return QDir(areaPath).rmdir(name);
}

namespace {
bool sameFile(const QString &a, const QString &b)
{
    std::error_code ec;
    // equivalent compares file identity, so hard links and different spellings of one path count
    // as the same file. On an error the canonical paths are compared instead.
    const bool eq = std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                                std::filesystem::path(QFile::encodeName(b).toStdString()), ec);
    if (!ec && eq)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath is empty for a missing file, and two empty results must not count as
    // equal.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
} // namespace

CopyResult copyFile(const QString &source, const QString &target, QString *error)
{
    const QFileInfo src(source);
    if (!src.exists() || !src.isFile()) {
        if (error)
            *error = src.exists() ? QStringLiteral("Ordner werden nicht kopiert.") : QStringLiteral("Die Datei existiert nicht.");
        return CopyResult::NotAFile;
    }
    if (sameFile(source, target))
        return CopyResult::SameFile;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return CopyResult::Failed;
    }
    QSaveFile out(target);
    if (!DataFile::openUnbuffered(out)) {
        if (error)
            *error = out.errorString();
        return CopyResult::Failed;
    }
    QByteArray chunk;
    // Reads 1 MiB chunks (1 << 20 bytes) until read returns nothing, at the end of the file or on
    // a read error; the check below tells the two apart.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            if (error)
                *error = out.errorString();
            // After cancelWriting the temporary file is discarded and the target stays as it was.
            out.cancelWriting();
            return CopyResult::Failed;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        if (error)
            *error = in.errorString();
        out.cancelWriting();
        return CopyResult::Failed;
    }
    // commit puts the finished temporary file in place of the target; only here does the target
    // change.
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}

CopyResult copyInto(const QString &source, const QString &folder, bool rename, QString *targetName, QString *error)
{
    const QString name = QFileInfo(source).fileName();
    const QString target = rename ? BildeZielname(name) : name;
    if (targetName)
        *targetName = target;
    // A name holding "\" or a control character could leave the folder once written into a
    // stored path with backslashes; such names never enter or leave the project.
    if (rename && (!Dateiauswahl::isStorableName(target) || target == QLatin1String(".")
                   || target == QLatin1String("..") || target.contains(QLatin1Char('/'))))
        return CopyResult::UnsafeName;
    return copyFile(source, QDir(folder).filePath(target), error);
}

bool deleteFile(const QString &path, QString *error)
{
    QFile f(path);
    const QFileInfo info(path);
    // Permissions are set only on a real file, never through a link, so a read-only file can be
    // removed without touching a link's target.
    if (!info.isSymLink() && info.isFile())
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    if (f.remove())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

QStringList fileList(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    // QDir::Files without QDir::Hidden leaves hidden files out. NoSort skips QDir's ordering,
    // since SortString orders the names afterwards.
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    if (!names.isEmpty())
        SortString(names);
    return names;
}

PathKiv parsePathKiv(const QStringList &lines, const QStringList &drives)
{
    PathKiv r;
    // Each line is taken only when the one before it was. Lines {"/", "/missing"} give a drive but
    // no folder and no preview.
    if (lines.size() < 1 || !drives.contains(lines[0]))
        return r;
    r.drive = lines[0];
    // The folder must be an existing absolute directory.
    if (lines.size() < 2 || lines[1].isEmpty() || !QFileInfo(lines[1]).isDir() || QFileInfo(lines[1]).isRelative())
        return r;
    r.folder = lines[1];
    if (lines.size() < 3)
        return r;
    // Only a value that rounds to 0 or 1 is taken; "2" leaves preview unset.
    const int v = Numbers::roundHalfEven(Numbers::val(lines[2]));
    if (v == 0 || v == 1)
        r.preview = v == 1;
    return r;
}

std::optional<PathKiv> readPathKiv(const QString &path, const QStringList &drives)
{
    const auto lines = DataFile::readLines(path);
    // An unreadable file gives nullopt, which is distinct from a file whose lines were all
    // refused.
    if (!lines)
        return std::nullopt;
    return parsePathKiv(*lines, drives);
}

bool writePathKiv(const QString &path, const QString &drive, const QString &folder, bool preview)
{
    return DataFile::writeLines(path, {drive, folder, preview ? QStringLiteral("1") : QStringLiteral("0")}).ok;
}

QStringList driveList()
{
    // "/" goes in first and the sort below starts after it, so it stays at the front whatever else
    // is mounted.
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady())
            continue;
        const QString root = s.rootPath();
        if (!roots.contains(root))
            roots << root;
    }
    std::sort(roots.begin() + 1, roots.end());
    return roots;
}

QString driveOf(const QString &folder, const QStringList &drives)
{
    QString best;
    for (const QString &d : drives) {
        // The slash added for the prefix test keeps "/media/a" from matching "/media/ab". Longest
        // wins: "/home/x" with roots "/" and "/home" gives "/home".
        const QString prefix = d.endsWith(QLatin1Char('/')) ? d : d + QLatin1Char('/');
        if ((folder == d || folder.startsWith(prefix)) && d.size() > best.size())
            best = d;
    }
    return best;
}

QString previewCaption(const QSize &size)
{
    return QStringLiteral("Bildgröße: %1 x %2").arg(size.width()).arg(size.height());
}

QSize previewShownSize(const QSize &size)
{
    return Bilddatei::vorschauGroesse(size, kPreviewBox);
}

Preview previewFrom(const Bilddatei::Gelesen &read)
{
    Preview p;
    // Neither a picture nor a refused size: an empty Preview, not ok and without a caption.
    if (read.image.isNull() && !read.zuGross)
        return p;
    // A picture too big to be decoded for a preview still tells its size.
    p.caption = previewCaption(read.size);
    p.tooBig = read.zuGross;
    if (read.zuGross)
        return p;
    // Stretched when either side passes the 130x98 box.
    p.stretched = read.size.width() > kPreviewBox.width() || read.size.height() > kPreviewBox.height();
    p.shownSize = previewShownSize(read.size);
    p.image = read.image;
    p.ok = true;
    return p;
}

Preview previewOf(const QString &path)
{
    return previewFrom(Bilddatei::leseVorschau(path, kPreviewBox));
}

} // namespace vcm::Dateimanager
