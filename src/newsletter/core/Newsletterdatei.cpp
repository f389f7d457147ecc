#include "newsletter/core/Newsletterdatei.h"

#include "common/Cp1252.h"
#include "common/DataFile.h"
#include "common/Fields.h"
#include "common/StringArray.h"

#include <QDir>
#include <QFileInfo>

namespace vcm {

namespace {
// Only ASCII digits make a count; anything else is no count.
int countOf(const QString &part)
{
    bool ok = false;
    // toInt accepts a sign, so "-2" parses but gives 0, as does "x".
    const int n = part.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}
} // namespace

Newsletterdatei Newsletterdatei::aus(const QStringList &lines, const QStringList &vorhanden)
{
    Newsletterdatei d;
    d.betreff = lines.value(1);
    if (lines.size() > 2) {
        const QStringList parts = lines[2].split(QLatin1Char('|'));
        // Example: "2|a.pdf|b.doc|index" gives k 3 and n 2, and "index" becomes seite since n + 1
        // == k; with count 3 there is no seite and "index" is read as a name.
        const int k = int(parts.size()) - 1;
        // A count naming more attachments than the line holds takes those it holds.
        const int n = qMin(countOf(parts[0]), k);
        for (int i = 1; i <= n; ++i)
            if (vorhanden.contains(parts[i]) && !d.anhaenge.contains(parts[i]))
                d.anhaenge << parts[i];
        SortString(d.anhaenge);
        if (n + 1 == k)
            d.seite = parts[k];
    }
    if (lines.size() > 3)
        d.body = lines.mid(3).join(QStringLiteral("\r\n"));
    return d;
}

std::optional<Newsletterdatei> Newsletterdatei::lesen(const QString &path, const QStringList &vorhanden)
{
    const auto lines = DataFile::readLines(path);
    if (!lines)
        return std::nullopt;
    return aus(*lines, vorhanden);
}

QString Newsletterdatei::zeile3() const
{
    // The count is the number of names kept, which can differ from the count that was read.
    QStringList parts{QString::number(anhaenge.size())};
    parts += anhaenge;
    parts << seite;
    return parts.join(QLatin1Char('|'));
}

QStringList Newsletterdatei::lines(const QString &absender) const
{
    // The body's own line breaks stay; the file's line list ends with the body's last line.
    return {Fields::oneLine(absender), Fields::oneLine(betreff, QStringLiteral(" ")), Fields::oneLine(zeile3()),
            Fields::widgetBreaksToCrLf(body)};
}

bool Newsletterdatei::schreiben(const QString &path, const QString &absender, QString *error) const
{
    const auto r = DataFile::writeLines(path, lines(absender));
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}

bool Newsletterdatei::neuSchreiben(const QString &path, const QString &body, QString *error)
{
    const auto r = DataFile::writeLines(path, {QString(), QString(), QStringLiteral("0"), Fields::widgetBreaksToCrLf(body)});
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}

namespace NewsletterNamen {

bool gueltig(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || kVerboten.contains(c))
            return false;
    // The name must be encodable in Windows-1252.
    if (!Cp1252::canEncode(name))
        return false;
    const QString file = name + QStringLiteral(".txt");
    // Windows drops a trailing dot or blank: "a." would become another name than typed.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return false;
    static const QStringList devices{"CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5",
                                     "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4",
                                     "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    // Device names are refused also with an extension: "con.txt" and "Nul.x" give the stems "con"
    // and "Nul", which match case-insensitively.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed();
    if (devices.contains(stem, Qt::CaseInsensitive))
        return false;
    // The limit counts ".txt" too, so 251 characters is the longest name taken.
    return file.size() <= 255;
}

QStringList dateien(const QString &folder)
{
    QDir dir(folder);
    QStringList out;
    // Only regular files matching *.txt; file names are returned, not paths.
    for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("*.txt")}, QDir::Files))
        out << fi.fileName();
    SortString(out);
    return out;
}

QString finde(const QStringList &list, const QString &name)
{
    // The first case-insensitive match, spelled as in the list; an empty string when none matches.
    for (const QString &f : list)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return {};
}

QStringList anhaenge(const QString &folder)
{
    QDir dir(folder);
    QStringList out;
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files)) {
        const QString n = fi.fileName();
        if (n.contains(QLatin1Char('|')) || Fields::oneLine(n) != n)
            continue;
        out << n;
    }
    SortString(out);
    return out;
}

} // namespace NewsletterNamen

namespace Platzhalter {

namespace {
// The two lists differ only in items 8 and 9.
QStringList items(const char *eight, const char *nine)
{
    return {QStringLiteral("Wählen Sie einen variablen Text"), QStringLiteral("Persönliche Anrede"),
            QStringLiteral("Anrede"), QStringLiteral("Vorname"), QStringLiteral("Nachname"),
            QStringLiteral("Firma"), QStringLiteral("Straße"), QStringLiteral("Land"),
            QString::fromUtf8(eight), QString::fromUtf8(nine), QStringLiteral("Tel"),
            QStringLiteral("Fax"), QStringLiteral("Email"), QStringLiteral("ID")};
}
} // namespace

QStringList eintraegeNewsletter()
{
    return items("PLZ", "Ort");
}

QStringList eintraegeStandardtext()
{
    return items("PLZ/Ort", "Postfach");
}

QString token(const QStringList &list, int index)
{
    // Index 0, the prompt entry, gives no token, and neither does any index out of range.
    if (index <= 0 || index >= list.size())
        return {};
    // Index 1 gives a fixed token instead of its list text.
    if (index == 1)
        return QStringLiteral("<<*geehrter/geehrte*>>");
    // Example: index 3 of either list gives "<<Vorname>>".
    return QStringLiteral("<<") + list[index] + QStringLiteral(">>");
}

} // namespace Platzhalter

} // namespace vcm
