#pragma once

#include <QByteArray>
#include <QString>

namespace vcm {

// The site's data files are Windows-1252 ("ANSI") text. One codec for the whole program.
namespace Cp1252 {

// Every byte decodes; the five bytes Windows leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the C1 control of the same value, so all 256 bytes survive a round trip.
QString decode(const QByteArray &bytes);

// True when every character has a Windows-1252 byte.
bool canEncode(const QString &text);
bool canEncode(QChar c);

// Encodes the text. A character without a Windows-1252 byte becomes `replacement`
// (never the silent 0x1A substitute); `lossy` tells whether that happened.
QByteArray encode(const QString &text, bool *lossy = nullptr, char replacement = '?');

} // namespace Cp1252
} // namespace vcm
