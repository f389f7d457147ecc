/*
 * Builds the editing document's pieces as plain strings: CSS rules from the style table, the
 * defused style sheet, a default body, attribute-escaped class markup and the table template.
 * build then joins them. Values are filtered or escaped before they land in CSS or in attributes,
 * and every line break written is CR LF.
 */
#include "structure/zovedit/EditingDocument.h"

#include "common/DataFile.h"
#include "common/Numbers.h"

namespace vcm::EditingDocument {
namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString cssValue(QString v)
{
    static const QString bad = QStringLiteral("{}<\r\n");
    // Removes each brace, '<', CR and LF wherever it occurs; for example, 'Arial}' becomes
    // 'Arial'.
    v.removeIf([](QChar c) { return bad.contains(c); });
    return v;
}
} // namespace

QString fontSizePx(const QString &groesse)
{
    // Format 'g' with 15 digits drops trailing zeros, so a sum of 12.0 prints as 12 and 12.5 stays
    // 12.5.
    return QString::number(Numbers::val(groesse) + 2.0, 'g', 15);
}

QString cssRule(const Schriftstil &row)
{
    return QStringLiteral(".") + cssValue(row.Klasse) + QStringLiteral(" { font-family: ") +
           cssValue(row.Schriftart) + QStringLiteral("; font-size: ") +
           fontSizePx(cssValue(row.Groesse)) + QStringLiteral("px; color: #") +
           cssValue(row.Farbe) + QStringLiteral("; text-decoration: none; }") + kCrLf;
}

QString fontRules(const QList<Schriftstil> &rows)
{
    QString rules;
    // Starts at 1, so row 0 never adds a rule even when its Art is font.
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (rows[i].Art == QLatin1String("font"))
            rules += cssRule(rows[i]);
    return rules;
}

QString styleSheetText(const QStringList &lines)
{
    QString text;
    for (QString line : lines) {
        // Only the slash is escaped, so '</STYLE>' becomes '<\/STYLE>', which does not close the
        // block. The match ignores case.
        line.replace(QLatin1String("</style"), QLatin1String("<\\/style"), Qt::CaseInsensitive);
        text += line + kCrLf;
    }
    return text;
}

QString loadStyles(const QString &path)
{
    const auto lines = DataFile::readLines(path);
    return lines ? styleSheetText(*lines) : QString();
}

QString emptyBody(const QList<Schriftstil> &rows)
{
    if (rows.size() >= 2)
        return QStringLiteral("<P class=\"") + attributeEscape(rows[1].Klasse) +
               QStringLiteral("\">&nbsp;</P>");
    return QStringLiteral("<P>&nbsp;</P>");
}

QString build(const QString &fontRules, const QString &styleSheet, const QString &body)
{
    // fontRules already ends in CR LF, so the line break after it leaves an empty line before the
    // sheet. Each sheet line ends in CR LF too, so '-->' starts a line of its own.
    return QStringLiteral("<HTML>") + kCrLf + QStringLiteral("<HEAD>") + kCrLf +
           QStringLiteral("<TITLE></TITLE>") + kCrLf +
           QStringLiteral("<style type=\"text/css\">") + kCrLf + QStringLiteral("<!--") + kCrLf +
           fontRules + kCrLf + styleSheet + QStringLiteral("-->") + kCrLf +
           QStringLiteral("</style>") + kCrLf + QStringLiteral("</HEAD>") + kCrLf +
           QStringLiteral("<BODY>") + kCrLf + body + kCrLf + QStringLiteral("</BODY>") + kCrLf +
           QStringLiteral("</HTML>");
}

QString attributeEscape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        // Single quotes pass unchanged; every caller shown puts the result inside double quotes.
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QString classSpan(const QString &klasse, const QString &html)
{
    return QStringLiteral("<span class=\"") + attributeEscape(klasse) + QStringLiteral("\">") +
           html + QStringLiteral("</span>");
}

QString tableTemplate()
{
    static const QStringList lines{
        QStringLiteral("<TABLE class=usr_table cellSpacing=0 cellPadding=0><TBODY>"),
        QStringLiteral("<TR>"),
        QStringLiteral("<TD class=usr_table-head-first></TD>"),
        QStringLiteral("<TD class=usr_table-head-normal></TD>"),
        QStringLiteral("<TD class=usr_table-head-normal></TD></TR>"),
        QStringLiteral("<TR>"),
        QStringLiteral("<TD class=usr_table-data-first></TD>"),
        QStringLiteral("<TD class=usr_table-data-normal></TD>"),
        QStringLiteral("<TD class=usr_table-data-normal></TD></TR>"),
        QStringLiteral("<TR>"),
        QStringLiteral("<TD class=usr_table-data-first></TD>"),
        QStringLiteral("<TD class=usr_table-data-normal></TD>"),
        QStringLiteral("<TD class=usr_table-data-normal></TD></TR></TBODY></TABLE>"),
    };
    return lines.join(kCrLf);
}

bool isInlineSelection(const QString &html)
{
    static const QStringList inlineTags{QStringLiteral("b"), QStringLiteral("strong"),
                                        QStringLiteral("em"), QStringLiteral("i"),
                                        QStringLiteral("u"), QStringLiteral("span")};
    const QString text = html.toLower();
    qsizetype pos = 0;
    // Each closing tag's name is the text between '</' and the next '>', or the end of the text.
    // For 'x</b></p>', 'b' passes and 'p' returns false. Opening tags are never looked at, so HTML
    // without any closing tag counts as inline.
    while ((pos = text.indexOf(QLatin1String("</"), pos)) >= 0) {
        const qsizetype end = text.indexOf(QLatin1Char('>'), pos + 2);
        const QString tag = end < 0 ? text.mid(pos + 2) : text.mid(pos + 2, end - pos - 2);
        if (!inlineTags.contains(tag))
            return false;
        pos += 2;
    }
    return true;
}

} // namespace vcm::EditingDocument
