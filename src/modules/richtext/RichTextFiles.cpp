/*
 * Turns rich-text HTML and RTF into the one-line forms the data files store, and turns the RTF
 * back again. It reads and writes the two-line editor files and the three-line contact file
 * through DataFile. Only the RTF and the address are read back; the HTML line is written and never
 * parsed here.
 */
#include "modules/richtext/RichTextFiles.h"

#include "common/Fields.h"
#include "common/HtmlEntities.h"

namespace vcm::RichTextFiles {

QString htmlLine(const QString &html)
{
    QString line = Fields::encodeBr(html);
    // TAB is flattened after the breaks are encoded and before the entity step, so the stored line
    // holds no TAB.
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return encodeHtmlEntities(line);
}

QString rtfLine(const QString &rtf)
{
    return Fields::encodeBr(rtf);
}

QString rtfFromLine(const QString &line)
{
    return Fields::decodeBr(line);
}

EditorText readEditorFile(const QString &path)
{
    EditorText t;
    if (const auto lines = DataFile::readLines(path)) {
        t.found = true;
        // value(1) gives an empty string when the file has fewer than two lines, so a short file
        // reads as found with empty RTF.
        t.rtf = rtfFromLine(lines->value(1));
    }
    return t;
}

DataFile::WriteResult writeEditorFile(const QString &path, const QString &html, const QString &rtf)
{
    return DataFile::writeLines(path, {htmlLine(html), rtfLine(rtf)});
}

ContactText readContactFile(const QString &path)
{
    ContactText t;
    if (const auto lines = DataFile::readLines(path)) {
        t.found = true;
        t.address = lines->value(0);
        t.rtf = rtfFromLine(lines->value(2));
    }
    return t;
}

DataFile::WriteResult writeContactFile(const QString &path, const QString &address, const QString &html,
                                       const QString &rtf)
{
    // The address passes through oneLine with a blank, so it can never spread over the HTML and
    // RTF lines.
    return DataFile::writeLines(path, {Fields::oneLine(address, QStringLiteral(" ")), htmlLine(html), rtfLine(rtf)});
}

} // namespace vcm::RichTextFiles
