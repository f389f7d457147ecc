/*
 * Implements the value helpers of the rich-text model: comparing sizes in half points, merging
 * runs that share a format, and parsing colours.
 */
#include "modules/richtext/RichText.h"

#include <cctype>
#include <cmath>

namespace vcm::RichText {

bool CharFormat::sameSize(double other) const
{
    // Doubling and rounding compares sizes in half points. For example, 12.2 and 12.1 both give 24
    // and count as equal, while 12.3 gives 25.
    return std::lround(pointSize * 2) == std::lround(other * 2);
}

void append(Runs &runs, const QString &text, const CharFormat &format)
{
    if (text.isEmpty())
        return;
    if (!runs.isEmpty() && runs.last().format == format)
        runs.last().text += text;
    else
        runs.append(Run{text, format});
}

QString plainText(const Runs &runs)
{
    QString out;
    for (const Run &r : runs)
        out += r.text;
    return out;
}

int colourNumber(const QString &rrggbb)
{
    if (rrggbb.size() != 6)
        return 0;
    // A character outside ASCII is tested as 'x', so isxdigit rejects it and never receives a
    // value outside the range of unsigned char.
    for (QChar c : rrggbb)
        if (!isxdigit(c.unicode() < 128 ? c.unicode() : 'x'))
            return 0;
    bool ok = false;
    const uint rgb = rrggbb.toUInt(&ok, 16);
    if (!ok)
        return 0;
    // For example, "FF8000" gives red 255, green 128 and blue 0, which is the number 0x0080FF.
    return colourNumber(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

} // namespace vcm::RichText
