#pragma once

#include <QString>

#include <zip.h>

namespace vcm {

// libzip's text for the last error of an open archive.
inline QString zipError(zip_t *za)
{
    return QString::fromUtf8(zip_strerror(za));
}

} // namespace vcm
