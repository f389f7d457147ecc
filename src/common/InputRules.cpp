/*
 * Filters for boxes that take a number with a decimal comma. filterPriceText runs each pasted
 * character through filterPriceKey against the box text as it grows, so a paste obeys the same
 * rules as typing.
 */
#include "common/InputRules.h"

namespace vcm::InputRules {

namespace {
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

std::optional<QChar> filterPriceKey(const QString &current, QChar typed)
{
    if (isDigit(typed) || typed == QChar(8))
        return typed;
    if (typed == QLatin1Char('.') || typed == QLatin1Char(',')) {
        if (current.contains(QLatin1Char('.')) || current.contains(QLatin1Char(',')))
            return std::nullopt;
        return QLatin1Char(',');
    }
    return std::nullopt;
}

QString filterPriceText(const QString &current, const QString &inserted)
{
    QString box = current;
    QString out;
    for (QChar c : inserted) {
        if (c == QChar(8))
            continue;
        // The box text grows with each accepted character: pasting "1.2,3" into an empty box gives
        // "1,23", because the second separator finds a comma already there.
        if (auto k = filterPriceKey(box, c)) {
            out += *k;
            box += *k;
        }
    }
    return out;
}

QString keepAccepted(const QString &inserted, const std::function<std::optional<QChar>(QChar)> &key)
{
    QString out;
    for (QChar c : inserted)
        if (c != QChar(8) && key(c))
            out += c;
    return out;
}

} // namespace vcm::InputRules
