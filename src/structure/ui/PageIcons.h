#pragma once

#include <QIcon>

namespace vcm {

// The tree's 14 node pictures (16 x 19): page, padlock, link arrow and module mark, the
// same six pale for a time window, crossed out for hidden pages, blank when the link is off.
QIcon seitenIcon(int image);

// The three drag pointers: 1 no drop, 2 insert after, 3 insert as child.
QCursor dragCursor(int image);

} // namespace vcm
