/*
 * Converts a page record's stored fields to and from what the property panel's boxes show, filters
 * typed and pasted characters for the level and time boxes, and derives a tree node's icon number
 * from a record. Every function is a free function without shared state. GetLinkArt feeds
 * SeitenIcon; the box conversions work in pairs, with one direction used by SetBasis and the other
 * by GetBasis in the panel.
 */
#include "structure/pages/PageRules.h"

#include "common/Fields.h"
#include "common/InputRules.h"
#include "common/Numbers.h"

namespace vcm::PageRules {

QString navTextToBox(const QString &stored)
{
    // The box shows LF; CR LF would be turned into LF by the widget anyway.
    QString s = stored;
    s.replace(QLatin1String("<br>"), QLatin1String("\n"));
    return s;
}

QString navTextFromBox(const QString &box)
{
    return Fields::encodeBr(Fields::widgetBreaksToCrLf(box));
}

QString firstLine(const QString &box)
{
    const QString crlf = Fields::widgetBreaksToCrLf(box);
    // The cut is made at the first CR LF after the breaks have been converted, so "Home\r\nStart"
    // gives "Home"; a text with no break is returned whole.
    const qsizetype i = crlf.indexOf(QLatin1String("\r\n"));
    return i < 0 ? crlf : crlf.left(i);
}

QString priceToBox(const QString &stored)
{
    // Every "." becomes ",", not only a decimal point, so "1.234.50" shows as "1,234,50".
    return QString(stored).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString priceFromBox(const QString &box)
{
    // The reverse swap; a price already typed with "." passes unchanged.
    return QString(box).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString levelFromBox(const QString &box)
{
    // An empty box stores "0", the value the record uses for no access level.
    if (box.isEmpty())
        return QStringLiteral("0");
    for (QChar c : box)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return box; // not a number: kept as it stands
    QString digits = box;
    // Leading zeros go, but one digit always stays: "007" gives "7" and "000" gives "0".
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits;
}

int flagValue(const QString &field)
{
    return Numbers::toInt(field);
}

static bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

std::optional<QChar> filterLevelKey(QChar typed)
{
    // QChar(8) is backspace; it is let through so that deleting still works in a filtered box.
    if (isDigit(typed) || typed == QChar(8))
        return typed;
    return std::nullopt;
}

std::optional<QChar> filterTimeKey(QChar typed)
{
    // The time boxes accept digits, the separators "." and ":", a blank and backspace.
    if (isDigit(typed) || typed == QChar(8) || typed == QLatin1Char('.') || typed == QLatin1Char(':') ||
        typed == QLatin1Char(' '))
        return typed;
    return std::nullopt;
}

QString filterLevelText(const QString &inserted)
{
    // keepAccepted runs each pasted character through the same key filter; the panel adds the
    // box's length limit separately.
    return InputRules::keepAccepted(inserted, filterLevelKey);
}

QString filterTimeText(const QString &inserted)
{
    return InputRules::keepAccepted(inserted, filterTimeKey);
}

int GetLinkArt(const BasisRecord &r)
{
    // An internal-link flag of "1" decides before the syntax field is looked at.
    if (r.LinkInt == QLatin1String("1"))
        return 1;
    if (r.Syntax.isEmpty())
        return 0;
    if (r.Syntax.contains(QLatin1Char(':')))
        return 1;
    return 2;
}

int SeitenIcon(const BasisRecord &r)
{
    // A page hidden from both navigations gets 13 before any other rule is checked; a visible page
    // whose Link is "0" gets 14.
    if (r.ShowNavi1 == QLatin1String("0") && r.ShowNavi2 == QLatin1String("0"))
        return 13;
    if (r.Link == QLatin1String("0"))
        return 14;
    // Otherwise the base is 1, 3 or 5 by link art, plus 1 for a level other than "0", plus 6 when
    // either time is set. For example, link art 1, level "2" and Time1 set give 3 + 1 + 6 = 10;
    // the largest possible value is 5 + 1 + 6 = 12.
    int image = 1 + 2 * GetLinkArt(r);
    if (r.Level != QLatin1String("0"))
        image += 1;
    if (!r.Time1.isEmpty() || !r.Time2.isEmpty())
        image += 6;
    return image;
}

QStringList syntaxList()
{
    return {QStringLiteral("ablegen"),
            QStringLiteral("agb"),
            QStringLiteral("bestellen"),
            QStringLiteral("download"),
            QStringLiteral("download=kategorie"),
            QStringLiteral("galerie"),
            QStringLiteral("galerie=kategorie;1"),
            QStringLiteral("http://www.beispiel.de"),
            QStringLiteral("impressum"),
            QStringLiteral("kontakt"),
            QStringLiteral("kundennummer"),
            QStringLiteral("login"),
            QStringLiteral("login=seitenbezeichnung"),
            QStringLiteral("mailto:info@beispiel.de"),
            QStringLiteral("newsletter"),
            QStringLiteral("sitemap"),
            QStringLiteral("suche"),
            QStringLiteral("termine"),
            QStringLiteral("termine=kategorie;aktiv"),
            QStringLiteral("warenkorb=seitenbezeichnung")};
}

} // namespace vcm::PageRules
