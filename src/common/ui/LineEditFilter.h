#pragma once

#include <QChar>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace vcm::LineEditFilter {

// The character a typed key puts into the box (`current` is the box's text before the
// key), or nothing when the key is refused.
using KeyRule = std::function<std::optional<QChar>(const QString &current, QChar typed)>;
// The text a box keeps after any other edit (paste, drop, undo).
using TextRule = std::function<QString(const QString &text)>;

// Filters a box so that typed and pasted text obey the same rule. A typed character goes
// through `key` (none: every key passes): a refused one is dropped, a changed one is typed
// in its place. After every edit by the user the whole text goes through `text` (none: kept),
// the caret staying where it was. `typedLimit` > 0 caps the length of what the user enters.
// Texts set by the program are not filtered.
void install(QLineEdit *edit, KeyRule key, TextRule text, int typedLimit = 0);

// Stored values are shown whole, so that none is ever saved shortened: the window's boxes
// that have Qt's default length limit (32,767) get none. Call it after building the window,
// before loading.
void showValuesWhole(QWidget *window);

} // namespace vcm::LineEditFilter
