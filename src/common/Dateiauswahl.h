#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

namespace vcm {

// The rules of the folder and file chooser over an area folder (basis, download, galerie):
// the listings, the stored value and how a stored value finds its entries again. No
// widgets; the pair of lists in common/ui/Dateiauswahlpaar shows them.
namespace Dateiauswahl {

inline const QString kHauptverzeichnis = QStringLiteral("Hauptverzeichnis");
inline const QString kKein = QStringLiteral("kein");
inline const QString kKeineDatei = QStringLiteral("emptydatei.gif");

// A stored value split at its first "\": "sub\bild.gif" -> ("sub", "bild.gif"); anything
// after a second "\" is ignored; without "\" the folder is empty (the area folder).
struct Teile
{
    QString folder;
    QString file;
};
Teile split(const QString &value);

// The value of a choice, told by the entries' places, not their texts (a subfolder may be
// called "Hauptverzeichnis", a file "kein"): file entry 0 -> "emptydatei.gif"; folder
// entry 0 -> the file name; else folder, "\" and file.
QString Dateiauswahlwert(int folderIndex, const QString &folderEntry, int fileIndex, const QString &fileEntry);

// A name that can stand in a stored value: not empty, no "\", TAB, CR or LF.
bool isStorableName(const QString &name);

// "Hauptverzeichnis" and the sorted subfolders of the area folder (no hidden ones).
QStringList folderListing(const QString &areaPath);

// "kein" and the sorted plain files of a subfolder of the area folder, or of the area folder
// itself for an empty `subfolder` (no hidden or special files).
QStringList fileListing(const QString &areaPath, const QString &subfolder);

// The entry a stored text selects among the listed names (entry 0, "Hauptverzeichnis" or
// "kein", is never one of them): an empty text entry 0; an exact match first (on a
// case-sensitive file system "Logo.gif" and "logo.gif" may both exist), else the last entry
// equal with letter case ignored; -1 when none matches.
int findEntry(const QStringList &entries, const QString &text);

// The file a value names, or an empty text when the value would leave the area folder
// ("..", an absolute path, a drive letter).
QString picturePath(const QString &areaPath, const QString &value);

// A picture fitted into a box keeping its aspect ratio; never enlarged.
QSizeF fitPreview(const QSizeF &natural, const QSizeF &box);

} // namespace Dateiauswahl
} // namespace vcm
