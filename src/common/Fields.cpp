/*
 * Splits, joins and cleans the TAB-separated fields of record lines. Text from widgets is first
 * normalised to CR LF. It is then either stored as one field, with CR LF turned into "<br>" and
 * read back by decodeBr, or flattened by recordField or oneLine so that a field cannot break its
 * record. isRecordField and recordField share one scan for the first character that needs
 * changing.
 */
#include "common/Fields.h"

namespace vcm::Fields {

QStringList split(const QString &line)
{
    return line.split(QLatin1Char('\t'));
}

QString join(const QStringList &fields)
{
    return fields.join(QLatin1Char('\t'));
}

QString at(const QStringList &fields, qsizetype i)
{
    return i >= 0 && i < fields.size() ? fields[i] : QString();
}

QString widgetBreaksToCrLf(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            out += QLatin1String("\r\n");
            // CR LF counts as one break, so it yields one CR LF rather than two.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029)) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString encodeBr(const QString &text)
{
    QString s = text;
    // CR LF is replaced before lone CR and LF are removed; in the reverse order, the breaks would
    // vanish instead of becoming "<br>".
    s.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

QString decodeBr(const QString &text)
{
    QString s = text;
    s.replace(QLatin1String("<br>"), QLatin1String("\r\n"));
    return s;
}

namespace {

// The first character recordField changes, or the text's size.
qsizetype firstToClean(QStringView text)
{
    // Characters at or above a blank, other than the two separators, pass with one comparison.
    // Control characters other than TAB, CR and LF are kept, so only TAB, CR, LF and the two
    // separators stop the scan.
    const char16_t *s = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = s[i];
        if (c >= u' ' && c != u'\u2028' && c != u'\u2029')
            continue;
        if (c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029')
            return i;
    }
    return text.size();
}

} // namespace

bool isRecordField(QStringView text)
{
    return firstToClean(text) == text.size();
}

QString recordField(const QString &text)
{
    // Most fields hold nothing to clean: they are shared, not copied.
    const qsizetype first = firstToClean(text);
    if (first == text.size())
        return text;
    QString out;
    out.reserve(text.size());
    // The prefix before the first character to clean is copied in one piece. Example:
    // "ab\r\ncd\te" gives "ab cde".
    out.append(QStringView(text).left(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\t'))
            continue;
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029)) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

QString oneLine(const QString &text, const QString &replacement)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
            c == QChar(0x2028) || c == QChar(0x2029)) {
            // Unlike recordField, this treats a CR LF pair as two characters, so with the
            // replacement " " it becomes two blanks.
            out += replacement;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace vcm::Fields
