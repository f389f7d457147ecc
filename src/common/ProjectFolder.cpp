/*
 * Maps stored backslash paths onto the file system below a base folder, one component at a time,
 * falling back to a case-insensitive match when the exact name is missing. It also keeps one
 * process-wide current folder behind current() and setCurrent().
 */
#include "common/ProjectFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vcm {

ProjectFolder::ProjectFolder(QString root) : m_root(std::move(root)) {}

ProjectFolder ProjectFolder::fromApplication()
{
    return ProjectFolder(QCoreApplication::applicationDirPath());
}

namespace {
ProjectFolder &currentSlot()
{
    // This function-local static holds an empty root until setCurrent() copies a folder over it.
    static ProjectFolder f{QString()};
    return f;
}
} // namespace

const ProjectFolder &ProjectFolder::current()
{
    return currentSlot();
}

void ProjectFolder::setCurrent(const ProjectFolder &folder)
{
    currentSlot() = folder;
}

QString ProjectFolder::path(const QString &stored) const
{
    return resolve(m_root, stored);
}

QString ProjectFolder::resolve(const QString &base, const QString &stored)
{
    QString current = base;
    // SkipEmptyParts drops doubled and leading backslashes, so "\daten\basis.kiv" resolves like
    // "daten\basis.kiv".
    const QStringList parts = stored.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QDir dir(current);
        const QString exact = dir.filePath(part);
        // The exact name is tried first, so the folder is listed only on a miss; "." and ".." are
        // taken as written.
        if (part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        QString found;
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // When several entries differ only in case, the first one in listing order wins.
        for (const QString &e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        current = dir.filePath(found.isEmpty() ? part : found);
    }
    return current;
}

bool ProjectFolder::isSafeRelative(const QString &stored)
{
    if (stored.isEmpty() || stored.startsWith(QLatin1Char('\\')) || stored.startsWith(QLatin1Char('/')))
        return false;
    if (stored.size() >= 2 && stored[1] == QLatin1Char(':'))
        return false;
    // Here both separators count and empty parts are kept, so "daten\" and "a//b" are refused
    // because of their empty component.
    const QStringList parts = QString(stored).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'));
    for (const QString &p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    return true;
}

} // namespace vcm
