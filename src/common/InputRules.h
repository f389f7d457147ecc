#pragma once

#include <QChar>
#include <QString>

#include <functional>
#include <optional>

namespace vcm {

// Key rules of boxes that take a number with a decimal comma (prices, tax rates).
namespace InputRules {

// The character that reaches the box, or nothing when it is refused: digits and Backspace
// pass; "." and "," become "," unless the box (`current`, its whole text before the key)
// holds one already; everything else is refused.
std::optional<QChar> filterPriceKey(const QString &current, QChar typed);

// The same rule applied to inserted text (a paste): refused characters are dropped.
QString filterPriceText(const QString &current, const QString &inserted);

// Inserted text through a key rule that looks at the typed character alone: the characters
// it refuses are dropped, and so is Backspace, which only means something as a key.
QString keepAccepted(const QString &inserted, const std::function<std::optional<QChar>(QChar)> &key);

} // namespace InputRules
} // namespace vcm
