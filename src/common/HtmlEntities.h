#pragma once

#include <QString>

namespace vcm {

// Characters that Windows-1252 cannot hold, written as HTML character references ("&#N;")
// so that HTML stored in a data file loses nothing. Every other character stays as it is.
QString encodeHtmlEntities(const QString &html);

} // namespace vcm
