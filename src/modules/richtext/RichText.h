#pragma once

#include <QList>
#include <QString>

namespace vcm {

// The formatted text of the rich-text editors, as plain values: what the RTF codec reads and
// writes and what the HTML conversion walks. Paragraph ends are U+2029, soft line breaks
// U+2028, tabs '\t'.
namespace RichText {

inline constexpr QChar kParagraph = QChar(0x2029);
inline constexpr QChar kLineBreak = QChar(0x2028);
// The placeholder the link keys put into an anchor; the HTML conversion replaces it by the
// class of the style in force.
inline constexpr QChar kClassPlaceholder = QChar(31);
// Follows the RTF of every copy or cut, so that a paste knows the text came from one of
// the program's rich-text editors.
inline const QString kClipboardMarker = QStringLiteral("{kivv001}");

// The six values of a character that the editors store and convert.
struct CharFormat
{
    QString face;          // font face, as stored (the font need not be installed)
    double pointSize = 12; // points, in half-point steps
    int colour = 0;        // colour number: red in the low byte, then green, then blue
    bool bold = false;
    bool italic = false;
    bool underline = false;

    // Sizes are equal when they round to the same half point.
    bool sameSize(double other) const;
    bool sameStyle(const CharFormat &o) const { return face == o.face && sameSize(o.pointSize) && colour == o.colour; }
    bool operator==(const CharFormat &o) const
    {
        return sameStyle(o) && bold == o.bold && italic == o.italic && underline == o.underline;
    }
};

struct Run
{
    QString text;
    CharFormat format;
    bool operator==(const Run &) const = default;
};
using Runs = QList<Run>;

// Appends text in a format, joining it to the last run when the format is the same.
void append(Runs &runs, const QString &text, const CharFormat &format);
// The plain text of the runs.
QString plainText(const Runs &runs);

// The colour number of six hexadecimal digits "RRGGBB" (red ends up in the low byte).
// Anything that is not six hexadecimal digits gives black (0).
int colourNumber(const QString &rrggbb);
// The colour number of red, green and blue values.
constexpr int colourNumber(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }
constexpr int red(int colour) { return colour & 0xFF; }
constexpr int green(int colour) { return (colour >> 8) & 0xFF; }
constexpr int blue(int colour) { return (colour >> 16) & 0xFF; }

} // namespace RichText
} // namespace vcm
