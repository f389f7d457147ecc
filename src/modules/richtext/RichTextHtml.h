#pragma once

#include "modules/richtext/RichText.h"
#include "modules/richtext/RichTextStyles.h"

#include <QString>
#include <QStringList>

namespace vcm::RichTextHtml {

// The site's HTML of a formatted text: each run in a style of the table is wrapped in
// <span class='CLASS'>, with <b> holding <i> holding <u> inside the span. Characters are
// copied without escaping (the site owner types HTML on purpose); paragraph ends and soft
// breaks become CR LF and never open or close anything; the placeholder character 31
// becomes class='CLASS' of the span in force.
//
// `startFormat` is the format of the first character (for an empty text, the insertion
// format). At the start only rows whose kind is in `startKinds` open a span; during the
// walk every row of the table takes part. A format change inside a literal "<a ...>" puts
// tags inside the anchor tag: the text is taken as it stands.
QString convert(const RichText::Runs &runs, const RichText::CharFormat &startFormat, const RichTextStyles &styles,
                const QStringList &startKinds = {QStringLiteral("font")});

} // namespace vcm::RichTextHtml
