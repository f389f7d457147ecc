/*
 * Builds the two listings a chooser shows for an area folder, each with a fixed entry 0 ahead of
 * sorted, storable names. It also converts between a chosen pair of entries and the stored value.
 * split and findEntry take a stored value back to entries: split yields the folder and file texts,
 * and findEntry gives their positions in the listings. picturePath and fitPreview serve the
 * preview of the chosen file.
 */
#include "common/Dateiauswahl.h"

#include "common/ProjectFolder.h"
#include "common/StringArray.h"

#include <QDir>
#include <QFileInfo>

namespace vcm::Dateiauswahl {

Teile split(const QString &value)
{
    const qsizetype first = value.indexOf(QLatin1Char('\\'));
    if (first < 0)
        return {QString(), value};
    const qsizetype second = value.indexOf(QLatin1Char('\\'), first + 1);
    // Example: "a\b\c" gives ("a", "b"); "\x.gif" gives an empty folder and "x.gif".
    return {value.left(first), second < 0 ? value.mid(first + 1) : value.mid(first + 1, second - first - 1)};
}

QString Dateiauswahlwert(int folderIndex, const QString &folderEntry, int fileIndex, const QString &fileEntry)
{
    if (fileIndex <= 0)
        return kKeineDatei;
    if (folderIndex <= 0)
        return fileEntry;
    return folderEntry + QLatin1Char('\\') + fileEntry;
}

bool isStorableName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('\\') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    return true;
}

namespace {

QStringList listNames(const QString &folder, QDir::Filters filters)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    const QDir dir(folder);
    if (!dir.exists())
        return names;
    for (const QString &n : dir.entryList(filters, QDir::NoSort))
        if (isStorableName(n))
            names << n;
    if (!names.isEmpty())
        SortString(names);
    return names;
}

} // namespace

QStringList folderListing(const QString &areaPath)
{
    return QStringList{kHauptverzeichnis} + listNames(areaPath, QDir::Dirs | QDir::NoDotAndDotDot);
}

QStringList fileListing(const QString &areaPath, const QString &subfolder)
{
    QString folder = areaPath;
    if (!subfolder.isEmpty()) {
        // A subfolder name with "\", TAB, CR or LF, or one that is "." or "..", clears the folder.
        // listNames then yields nothing, so only "kein" is listed.
        if (!isStorableName(subfolder) || subfolder == QLatin1String(".") || subfolder == QLatin1String(".."))
            folder.clear();
        else
            folder = QDir(areaPath).filePath(subfolder);
    }
    return QStringList{kKein} + listNames(folder, QDir::Files);
}

int findEntry(const QStringList &entries, const QString &text)
{
    if (text.isEmpty())
        return 0;
    // The search starts at 1, so entry 0 is never matched, even when a stored text equals its
    // label.
    const int exact = int(entries.indexOf(text, 1));
    if (exact >= 1)
        return exact;
    int found = -1;
    // The loop keeps overwriting found, so the last of several case-insensitive matches wins. With
    // entries "kein", "LOGO.gif", "Logo.GIF" and the text "logo.gif", the result is 2.
    for (int i = 1; i < entries.size(); ++i)
        if (entries[i].compare(text, Qt::CaseInsensitive) == 0)
            found = i;
    return found;
}

QString picturePath(const QString &areaPath, const QString &value)
{
    if (!ProjectFolder::isSafeRelative(value))
        return QString();
    return ProjectFolder::resolve(areaPath, value);
}

QSizeF fitPreview(const QSizeF &natural, const QSizeF &box)
{
    double w = natural.width();
    double h = natural.height();
    // A picture without a positive size takes the whole box.
    if (w <= 0 || h <= 0)
        return box;
    // The width is fitted first, then the height. Example: 400x200 into a 200x200 box becomes
    // 200x100, which already fits the height. 300x600 into 200x200 becomes 200x400 and then
    // 100x200.
    if (w > box.width()) {
        h = h * box.width() / w;
        w = box.width();
    }
    if (h > box.height()) {
        w = w * box.height() / h;
        h = box.height();
    }
    return {w, h};
}

} // namespace vcm::Dateiauswahl
