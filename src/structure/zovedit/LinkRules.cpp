/*
 * Converts between an href and a link kind plus target, and decides which link action a selection
 * allows. href adds the prefix that parse strips, so parse(href(Intern, "7")) gives back Intern
 * and 7.
 */
#include "structure/zovedit/LinkRules.h"

#include "structure/zovedit/EditingDocument.h"

namespace vcm::LinkRules {
namespace {
const QString kMail = QStringLiteral("mailto:");
const QString kPage = QStringLiteral("index.php?page=");
} // namespace

Target parse(const QString &h)
{
    if (h.startsWith(kMail))
        return {Mail, h.mid(kMail.size())};
    if (h.startsWith(kPage))
        return {Intern, h.mid(kPage.size())};
    return {Extern, h};
}

QString href(int kind, const QString &target)
{
    if (kind == Mail)
        return kMail + target;
    if (kind == Intern)
        return kPage + target;
    return target;
}

QString linkHtml(int kind, const QString &target, bool newWindow, const QString &caption)
{
    QString a = QStringLiteral("<a href=\"") + EditingDocument::attributeEscape(href(kind, target)) +
                QLatin1Char('"');
    if ((kind == Extern || kind == Intern) && newWindow)
        a += QStringLiteral(" target=\"_blank\"");
    return a + QLatin1Char('>') + caption + QStringLiteral("</a>");
}

int linkMode(const QString &selectionType, bool inLink, const QString &htmlText)
{
    // Only no selection or a text selection can carry a link. An enclosing link wins before the
    // selection's HTML is checked, and an empty selection outside a link gives 0.
    if (selectionType != QLatin1String("None") && selectionType != QLatin1String("Text"))
        return 0;
    if (inLink)
        return 2;
    if (!htmlText.isEmpty())
        return EditingDocument::isInlineSelection(htmlText) ? 1 : 0;
    return 0;
}

} // namespace vcm::LinkRules
