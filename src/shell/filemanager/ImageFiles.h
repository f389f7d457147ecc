#pragma once

#include <QStringList>

namespace vcm {

// The full paths of the project files the file manager hands to the image editor, in the
// order of its list. The file manager is the only writer; the image editor reads it.
inline QStringList ImageFiles;

} // namespace vcm
