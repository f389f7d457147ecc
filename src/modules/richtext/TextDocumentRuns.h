#pragma once

#include "modules/richtext/RichText.h"

#include <QFont>
#include <QTextCharFormat>

class QTextCursor;
class QTextDocument;

namespace vcm::TextDocumentRuns {

// The six stored values of a Qt character format. What the format leaves unset falls back
// to the document's default font (family read as written, never through the installed
// fonts, so a face such as "Arial" keeps its name where it is missing); no colour is black.
RichText::CharFormat fromQt(const QTextCharFormat &format, const QFont &defaultFont);
// A Qt character format that sets all six values.
QTextCharFormat toQt(const RichText::CharFormat &format);

// The text between the positions `from` and `to` (-1: the end) as runs. Block ends become
// U+2029 in the format of the character before them (of the block for an empty first block).
RichText::Runs runs(const QTextDocument &document, int from = 0, int to = -1);

// The whole text as runs, as it is stored: an empty text is one run without text in the
// format of its paragraph mark.
RichText::Runs documentRuns(const QTextDocument &document);

// The format that the first character of the document has (for an empty document, the
// empty block's format), resolved like fromQt().
RichText::CharFormat firstCharacterFormat(const QTextDocument &document);

// Inserts the runs at the cursor (replacing its selection), each in its own format; U+2029
// starts a new block. A run without text at an empty paragraph gives that paragraph its
// format, which is then the cursor's format for what is typed there.
void insert(QTextCursor &cursor, const RichText::Runs &runs);

} // namespace vcm::TextDocumentRuns
