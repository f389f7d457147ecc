/*
 * Sorts, inserts into and deletes from string lists, clamping or ignoring indexes itself rather
 * than leaving that to the caller.
 */
#include "common/StringArray.h"

#include <algorithm>

namespace vcm {

int compareStrings(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    if (c != 0)
        return c;
    // Ties under the case-insensitive comparison, such as "abc" and "ABC", fall back to comparing
    // exact code units, so "ABC" sorts before "abc".
    return QString::compare(a, b, Qt::CaseSensitive);
}

void SortString(QStringList &list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const QString &a, const QString &b) { return compareStrings(a, b) < 0; });
}

void InsertString(QStringList &list, qsizetype index, const QString &value)
{
    list.insert(std::clamp<qsizetype>(index, 0, list.size()), value);
}

void DeleteString(QStringList &list, qsizetype index)
{
    if (index >= 0 && index < list.size())
        list.removeAt(index);
}

} // namespace vcm
