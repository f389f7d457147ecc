#pragma once

#include "common/Bilddatei.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace vcm {
class ProjectFolder;

// The file manager's rules without widgets: the project name rule, the four area folders,
// subfolders, copying and deleting, and its memory file path.kiv.
namespace Dateimanager {

// The project name rule for every file and subfolder name that enters an area folder:
// lower case, blank -> "_", then ä/ö/ü/ß -> ae/oe/ue/ss. Nothing else changes.
QString BildeZielname(const QString &name);

// The area list's entries, in order; the index is the one the openers pass.
QStringList areaTexts();
// The area's folder below the project folder as a stored path ("basis",
// "newsletter\anhang"), or an empty text for an unknown entry text.
QString areaFolder(const QString &areaText);
// Only the newsletter attachments have no subfolders.
bool areaHasSubfolders(const QString &areaText);

// The area's folder on disk, created when it is missing. Empty when it cannot be created.
QString ensureAreaFolder(const ProjectFolder &project, const QString &areaText);

// --- subfolders --------------------------------------------------------------------------
enum class SubfolderResult { Created, Empty, Exists, Invalid };

// The name a typed subfolder name becomes (project name rule), and whether it may be made:
// the characters \ / : * ? " < > |, control characters, "." and ".." are refused.
bool isValidSubfolderName(const QString &ruleName);

// Creates the subfolder `typed` (after the name rule) directly below the area folder.
// `created` receives the rule name. Nothing is ever created outside the area folder.
SubfolderResult createSubfolder(const QString &areaPath, const QString &typed, QString *created = nullptr);

// Removes an empty subfolder directly below the area folder. False when it is not empty,
// missing, or the name would leave the area folder.
bool removeSubfolder(const QString &areaPath, const QString &name);

// --- copying and deleting -------------------------------------------------------------
enum class CopyResult { Copied, SameFile, NotAFile, UnsafeName, Failed };

// Copies the file to `target`, replacing an existing file. The copy is written beside the
// target under a temporary name and renamed into place, so a failed copy never leaves half
// a file, and a file is never copied onto itself (same file by canonical path or inode).
CopyResult copyFile(const QString &source, const QString &target, QString *error = nullptr);

// Copies `source` into `folder`; with `rename` (into an area) the name follows the project
// name rule, and names holding "\" or control characters are refused (UnsafeName): they
// cannot be stored in the site's data files.
CopyResult copyInto(const QString &source, const QString &folder, bool rename, QString *targetName = nullptr,
                    QString *error = nullptr);

// Deletes a file, also a read-only one.
bool deleteFile(const QString &path, QString *error = nullptr);

// The plain files of a folder (no hidden ones, as in the picture chooser), sorted by name
// without regard to letter case.
QStringList fileList(const QString &folder);

// --- path.kiv -------------------------------------------------------------------------
struct PathKiv
{
    std::optional<QString> drive;  // line 1, when it names one of the given roots
    std::optional<QString> folder; // line 2, when the drive was taken and the folder exists
    std::optional<bool> preview;   // line 3, when the folder was taken and it reads 0 or 1
};

// Reads the lines in order and stops silently at the first one that is missing or bad.
PathKiv parsePathKiv(const QStringList &lines, const QStringList &drives);
std::optional<PathKiv> readPathKiv(const QString &path, const QStringList &drives);
bool writePathKiv(const QString &path, const QString &drive, const QString &folder, bool preview);

// The mounted file-system roots, the root "/" first.
QStringList driveList();
// The root among `drives` that holds `folder` (the longest match).
QString driveOf(const QString &folder, const QStringList &drives);

// --- previews -------------------------------------------------------------------------
inline constexpr QSize kPreviewBox{130, 98};

struct Preview
{
    bool ok = false;
    QString caption;    // "Bildgröße: w x h"; empty when the file is no picture, set when
                        // it is too big for a preview (Bilddatei::kMaxPreviewDecodePixels)
    bool tooBig = false; // not ok because the picture is too big for a preview
    QSize shownSize;    // the image's size in the preview area
    bool stretched = false;
    QImage image;       // decoded at most at shownSize
};

// The picture at `path` fitted into the preview box: wider than 130 -> 130 wide, then
// higher than 98 -> 98 high, stretched; a smaller picture at its own size. The size is
// read first and the picture decoded only at the shown size. EXIF orientation is not
// applied (the sizes shown are the stored ones, as in the image editor). A picture too big
// to decode for a preview is not ok but has its caption.
Preview previewOf(const QString &path);
// The same for a picture read by Bilddatei::leseVorschau (on a worker thread).
Preview previewFrom(const Bilddatei::Gelesen &read);
// "Bildgröße: w x h" and the size the preview area shows, for a picture of that size.
QString previewCaption(const QSize &size);
QSize previewShownSize(const QSize &size);

} // namespace Dateimanager
} // namespace vcm
