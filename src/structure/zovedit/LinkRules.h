#pragma once

#include <QString>

namespace vcm {

// Links in block HTML: an external web address, a page of the site (through the site's
// page script) or an e-mail address.
namespace LinkRules {

enum Kind { Extern = 0, Intern = 1, Mail = 2 };

struct Target
{
    int kind = Extern;
    QString target;
};

// Reads the kind from an href as written: "mailto:" first, then "index.php?page=", both
// case-sensitive; anything else is external with the whole href as target.
Target parse(const QString &href);

QString href(int kind, const QString &target);

// The markup of a new link. The href is attribute-escaped; the caption stays HTML (it is
// the selected HTML). Only external and internal links may open in a new window.
QString linkHtml(int kind, const QString &target, bool newWindow, const QString &caption);

// The link modes of the link button: 0 none, 1 new link over the selection, 2 edit the
// link around the caret or selection.
int linkMode(const QString &selectionType, bool inLink, const QString &htmlText);

} // namespace LinkRules
} // namespace vcm
