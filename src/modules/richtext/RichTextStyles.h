#pragma once

#include "common/FontTable.h"
#include "modules/richtext/RichText.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vcm {

// One row of a rich-text editor's style table: a row of font.kiv with its colour as a
// colour number.
struct RichTextStyle
{
    QString Art;
    QString Bezeichnung;
    QString Schriftart;
    QString Groesse; // points, as written in the file
    int Farbe = 0;   // colour number (red in the low byte)
    QString Klasse;

    double pointSize() const;
    // Face equal as text, size equal as a number, colour equal.
    bool matches(const RichText::CharFormat &format) const;
    // The face, size and colour of the row (no bold, italic or underline).
    RichText::CharFormat format() const;
};

// The style table: row 0 is the empty row, never used; rows 1.. are the rows of font.kiv
// whose kind is one of `kinds` (exact), in file order.
using RichTextStyles = QList<RichTextStyle>;
RichTextStyles richTextStyles(const FontTable::Result &table, const QStringList &kinds);

} // namespace vcm
