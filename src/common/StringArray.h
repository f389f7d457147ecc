#pragma once

#include <QStringList>

namespace vcm {

// The string-array helpers the windows use for their sorted lists.
//
// Order of SortString: ascending by the text compared without regard to letter case;
// texts equal in that comparison are ordered by their exact characters (code points), so
// the result never depends on the input order.
void SortString(QStringList &list);

// Inserts value at index (0..size); an index out of range appends or prepends.
void InsertString(QStringList &list, qsizetype index, const QString &value);

// Removes the element at index; an index out of range changes nothing.
void DeleteString(QStringList &list, qsizetype index);

// The comparison SortString uses: negative, 0 or positive.
int compareStrings(const QString &a, const QString &b);

} // namespace vcm
