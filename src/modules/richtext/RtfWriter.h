#pragma once

#include "modules/richtext/RichText.h"
#include "modules/richtext/RtfReader.h"

#include <QString>

namespace vcm::RtfWriter {

// Writes the runs as RTF that RtfReader reads back unchanged and that a Windows rich-text
// box reads too: a font and a colour table, then the text with \f, \fs, \cf, \b, \i and \ul
// written where they change. A whole document ends every paragraph with \par, the last one
// included; a fragment writes only the paragraph marks it holds.
//
// The result is 7-bit text without CR or LF. "<" is written as \'3c, so a stored line never
// holds a literal "<br>" that reading the line would turn into a line break. Characters of
// Windows-1252 above 127 are \'hh; others \uN with "?" for readers that do not know it.
QString write(const RichText::Runs &runs, RtfReader::Scope scope);

} // namespace vcm::RtfWriter
