/*
 * Recreates the classic BASIC number parse and integer conversion. val() copies only the
 * recognised ASCII number characters into a buffer, which strtod then reads. toInt rounds that
 * value half to even and clamps it to the int range.
 */
#include "common/Numbers.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace vcm::Numbers {

double val(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isBlank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    };
    while (i < n && isBlank(text[i]))
        ++i;
    QByteArray num;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        num += char(text[i++].toLatin1());
    bool digits = false;
    // The unicode() < 128 test keeps out digits from other scripts that isDigit accepts but strtod
    // cannot read.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        num += char(text[i++].toLatin1());
        digits = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        num += '.';
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            num += char(text[i++].toLatin1());
            digits = true;
        }
    }
    // A lone sign or "." with no digit gives 0 here, before any exponent is looked at.
    if (!digits)
        return 0.0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E') ||
                  text[i] == QLatin1Char('d') || text[i] == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        // A "D" exponent is rewritten as "e" so that strtod reads it: "1.5D2" gives 150. An
        // exponent with no digits, as in "3E", is dropped and the result is 3.
        QByteArray exp = "e";
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
            exp += char(text[j++].toLatin1());
        bool expDigits = false;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            exp += char(text[j++].toLatin1());
            expDigits = true;
        }
        if (expDigits)
            num += exp;
    }
    return std::strtod(num.constData(), nullptr);
}

int roundHalfEven(double v)
{
    if (std::isnan(v))
        return 0;
    // nearbyint follows the current rounding mode, so the mode is set to nearest (ties to even)
    // and then restored for the caller: 2.5 gives 2 and 3.5 gives 4.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double r = std::nearbyint(v);
    std::fesetround(saved);
    if (r > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (r < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

int toInt(const QString &text)
{
    return roundHalfEven(val(text));
}

} // namespace vcm::Numbers
