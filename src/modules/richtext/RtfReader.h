#pragma once

#include "modules/richtext/RichText.h"

#include <QString>

namespace vcm::RtfReader {

enum class Scope {
    // A whole text: the paragraph mark that ends the last paragraph is the end of the text,
    // not an empty paragraph after it.
    Document,
    // A piece of text (the clipboard): every paragraph mark counts.
    Fragment
};

// Numbers of control words beyond this bound, either sign, are read as the bound.
inline constexpr int kLargestNumber = 999999999;

// True when the text is RTF ("{\rtf" at its start).
bool isRtf(const QString &text);

// Reads RTF as a Windows rich-text box writes it: font and colour tables, \fs, \b, \i, \ul,
// \par, \line, \tab, \'hh in the code page of \ansicpg or of the font's \fcharset, \uN
// with \ucN, the usual special characters. Colour values are clamped to 0-255. Skips
// destinations it does not show (style sheet, document information, pictures, objects,
// headers, footers, "\*" groups) and keeps the shown result of fields. Alignment, indents
// and other paragraph formats are dropped. CR and LF in the source are ignored; what follows
// the outer group is ignored.
// `source` holds the bytes as characters (as a Windows-1252 file decodes them).
RichText::Runs read(const QString &source, Scope scope);

} // namespace vcm::RtfReader
