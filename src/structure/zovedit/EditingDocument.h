#pragma once

#include "common/FontTable.h"

#include <QString>

namespace vcm {

// The document the HTML block editor loads for every block: the site's styles in its head,
// the block's HTML as its body. Widget-free so the exact bytes can be checked headless.
namespace EditingDocument {

// font-size of a style row: the leading number of `Groesse` plus 2, without trailing zeros
// ("10" -> "12", "10.5" -> "12.5", "12pt" -> "14", "" -> "2").
QString fontSizePx(const QString &groesse);

// The CSS rule of one "font" row, ending in CR LF. Braces, "<" and line breaks are dropped
// from the row's values so a stray character in font.kiv cannot end the style block.
QString cssRule(const Schriftstil &row);

// Rules of every row whose Art is exactly "font", in table order (row 0 never has one).
QString fontRules(const QList<Schriftstil> &rows);

// styles.css as it goes into the style block: every line followed by CR LF. A missing file
// gives the empty text. "</style" is defused so the sheet cannot close the block early.
QString styleSheetText(const QStringList &lines);
QString loadStyles(const QString &path);

// The body of a new, empty block: an empty paragraph of the default style (row 1), or a
// plain one when the table has no data row. The class name is quoted and escaped.
QString emptyBody(const QList<Schriftstil> &rows);

// The whole editing document, CR LF between its lines, none after the last.
QString build(const QString &fontRules, const QString &styleSheet, const QString &body);

// Escapes a value for a double-quoted HTML attribute (&, ", <, >).
QString attributeEscape(const QString &value);

// The class list's span around a selection that is no whole element.
QString classSpan(const QString &klasse, const QString &html);

// The table template "tabelle" pastes: 3 x 3 cells, a head row and two data rows.
QString tableTemplate();

// True when the HTML of a selection closes only inline formatting (b, strong, em, i, u,
// span): such a selection lies inside one paragraph and may take a class or a link.
bool isInlineSelection(const QString &html);

} // namespace EditingDocument
} // namespace vcm
