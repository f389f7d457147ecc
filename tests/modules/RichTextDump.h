#pragma once

// A compact text form of formatted runs for comparisons: "[Face size RRGGBB biu]text",
// a new bracket wherever the format changes; paragraph ends show as "¶", soft breaks as "↵".

#include "modules/richtext/RichText.h"

#include <QString>

namespace vcm::test {

inline QString dumpFormat(const RichText::CharFormat &f)
{
    QString s = QStringLiteral("[%1 %2 %3%4%5%6%7]")
                    .arg(f.face)
                    .arg(f.pointSize)
                    .arg(RichText::red(f.colour), 2, 16, QLatin1Char('0'))
                    .arg(RichText::green(f.colour), 2, 16, QLatin1Char('0'))
                    .arg(RichText::blue(f.colour), 2, 16, QLatin1Char('0'))
                    .arg(f.bold || f.italic || f.underline ? QStringLiteral(" ") : QString())
                    .arg(QString(f.bold ? QStringLiteral("b") : QString()) + (f.italic ? QStringLiteral("i") : QString())
                         + (f.underline ? QStringLiteral("u") : QString()));
    return s;
}

inline QString dump(const RichText::Runs &runs)
{
    QString out;
    for (const RichText::Run &r : runs) {
        QString t = r.text;
        t.replace(RichText::kParagraph, QStringLiteral("¶"));
        t.replace(RichText::kLineBreak, QStringLiteral("↵"));
        out += dumpFormat(r.format) + t;
    }
    return out;
}

} // namespace vcm::test
