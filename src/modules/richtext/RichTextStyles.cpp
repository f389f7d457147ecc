/*
 * Builds a rich-text editor's style table from the rows of the font table, and lets the HTML
 * conversion match a character format against a row by face, half-point size and colour.
 */
#include "modules/richtext/RichTextStyles.h"

#include "common/Numbers.h"

namespace vcm {

double RichTextStyle::pointSize() const
{
    // Groesse is kept as text, and the number is taken from it each time a row is compared.
    return Numbers::val(Groesse);
}

bool RichTextStyle::matches(const RichText::CharFormat &f) const
{
    return Schriftart == f.face && f.sameSize(pointSize()) && Farbe == f.colour;
}

RichText::CharFormat RichTextStyle::format() const
{
    RichText::CharFormat f;
    f.face = Schriftart;
    f.pointSize = pointSize();
    f.colour = Farbe;
    return f;
}

RichTextStyles richTextStyles(const FontTable::Result &table, const QStringList &kinds)
{
    // The empty row 0 is put in first, so the table's numbering starts at 1 as the loops in the
    // HTML conversion expect. Row 0 of the font table is skipped the same way.
    RichTextStyles rows{RichTextStyle{}};
    for (qsizetype i = 1; i < table.rows.size(); ++i) {
        const Schriftstil &s = table.rows[i];
        if (!kinds.contains(s.Art))
            continue;
        // Farbe goes through colourNumber, so any text that is not six hexadecimal digits becomes
        // black, 0.
        rows.append(RichTextStyle{s.Art, s.Bezeichnung, s.Schriftart, s.Groesse, RichText::colourNumber(s.Farbe),
                                  s.Klasse});
    }
    return rows;
}

} // namespace vcm
