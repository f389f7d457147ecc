/*
 * Converts between Windows-1252 bytes and QString. decode maps each byte to one UTF-16 unit,
 * taking 0x80..0x9F from a 32-entry table and every other byte as the same code point. canEncode
 * and encode share byteFor, which reverses that mapping. encode writes into a buffer sized for one
 * byte per UTF-16 unit and trims it at the end.
 */
#include "common/Cp1252.h"

#include <array>

namespace vcm::Cp1252 {
namespace {

// 0x80..0x9F; undefined positions keep their C1 code point.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns the byte for a UTF-16 unit, or -1 when it has none. Units below 0x80 and 0xA0..0xFF are
// their own byte; any other unit is searched for among the 32 table entries.
int byteFor(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

bool canEncode(QChar c)
{
    return byteFor(c.unicode()) >= 0;
}

bool canEncode(const QString &text)
{
    // Units below 0x80 always encode, so they skip the table search.
    for (QChar c : text)
        if (c.unicode() >= 0x80 && !canEncode(c))
            return false;
    return true;
}

QByteArray encode(const QString &text, bool *lossy, char replacement)
{
    // One byte per UTF-16 unit at most: written in place, cut to size at the end.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *d = out.data();
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    bool lost = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            *d++ = char(u);
            continue;
        }
        const int b = byteFor(u);
        if (b >= 0) {
            *d++ = char(b);
            continue;
        }
        lost = true;
        *d++ = replacement;
        // A surrogate pair is one character: one replacement.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
            ++i;
    }
    // Cuts off the bytes a skipped low surrogate left unused: 3 UTF-16 units holding one pair give
    // 2 bytes.
    out.truncate(d - out.constData());
    if (lossy)
        *lossy = lost;
    return out;
}

} // namespace vcm::Cp1252
