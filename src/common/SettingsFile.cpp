/*
 * Looks up values in key=value text: read loads a file's lines, and value scans them with
 * splitLine.
 */
#include "common/SettingsFile.h"

#include "common/DataFile.h"

namespace vcm::SettingsFile {

std::optional<std::pair<QString, QString>> splitLine(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return std::make_pair(line.left(eq), line.mid(eq + 1));
}

std::optional<QString> value(const QStringList &lines, const QString &key)
{
    std::optional<QString> result;
    // Every line is scanned rather than stopping at the first match, so for the lines "a=1" and
    // "a=2" the key "a" yields "2".
    for (const QString &line : lines) {
        auto kv = splitLine(line);
        if (kv && kv->first == key)
            result = kv->second;
    }
    return result;
}

std::optional<QString> read(const QString &path, const QString &key)
{
    auto lines = DataFile::readLines(path);
    if (!lines)
        return std::nullopt;
    return value(*lines, key);
}

} // namespace vcm::SettingsFile
