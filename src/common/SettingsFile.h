#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vcm {

// Settings files of "key=value" lines (zevedo.kiv, zuzoruz.kiv, ...). The key is the text
// before the first "=", matched exactly; the value is everything after it. A later line
// with the same key wins; lines without "=" are skipped.
namespace SettingsFile {

std::optional<QString> value(const QStringList &lines, const QString &key);

// Reads the file and looks the key up; no value when the file or the key is missing.
std::optional<QString> read(const QString &path, const QString &key);

// Splits one line; no value for a line without "=".
std::optional<std::pair<QString, QString>> splitLine(const QString &line);

} // namespace SettingsFile
} // namespace vcm
