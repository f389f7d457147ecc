/*
 * Escapes only what Windows-1252 lacks, joining UTF-16 surrogate pairs into one code point before
 * escaping.
 */
#include "common/HtmlEntities.h"

#include "common/Cp1252.h"

namespace vcm {

QString encodeHtmlEntities(const QString &html)
{
    // Text that needs nothing is returned as it is, without building a copy.
    if (Cp1252::canEncode(html))
        return html;
    QString out;
    out.reserve(html.size() + 16);
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        if (Cp1252::canEncode(c)) {
            out += c;
            continue;
        }
        char32_t code = c.unicode();
        // U+1F600 arrives as two UTF-16 units and joined gives "&#128512;"; an unpaired surrogate
        // is written with its own unit value.
        if (c.isHighSurrogate() && i + 1 < html.size() && html[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, html[i + 1]);
            ++i;
        }
        out += QStringLiteral("&#%1;").arg(quint32(code));
    }
    return out;
}

} // namespace vcm
