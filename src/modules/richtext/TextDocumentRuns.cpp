/*
 * Converts between a QTextDocument and RichText runs in both directions. fromQt turns a Qt
 * character format into a CharFormat, taking whatever the format leaves unset from the document's
 * default font, and toQt goes the other way. runs walks the blocks and fragments inside a position
 * range and adds a paragraph mark for each block end that falls in it. documentRuns and
 * firstCharacterFormat cover the empty document. insert writes runs at a cursor as one edit block.
 */
#include "modules/richtext/TextDocumentRuns.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace vcm::TextDocumentRuns {

using RichText::CharFormat;

// The face comes from the first family, then from the FontFamily string property, then from the
// default font. The size is used only when positive, and the colour only when a foreground brush
// is set; otherwise CharFormat's own colour stays. Bold means DemiBold or heavier.
CharFormat fromQt(const QTextCharFormat &format, const QFont &defaultFont)
{
    CharFormat f;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        f.face = families.first();
    else if (!format.stringProperty(QTextFormat::FontFamily).isEmpty())
        f.face = format.stringProperty(QTextFormat::FontFamily);
    else
        f.face = defaultFont.family();
    f.pointSize = format.fontPointSize() > 0 ? format.fontPointSize() : defaultFont.pointSizeF();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
        const QColor c = format.foreground().color();
        f.colour = RichText::colourNumber(c.red(), c.green(), c.blue());
    }
    f.bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold
                                                         : defaultFont.weight() >= QFont::DemiBold;
    f.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : defaultFont.italic();
    // Either underline property counts as set, so a style-only underline still reads the format's
    // underline flag.
    f.underline = format.hasProperty(QTextFormat::FontUnderline) || format.hasProperty(QTextFormat::TextUnderlineStyle)
                      ? format.fontUnderline()
                      : defaultFont.underline();
    return f;
}

QTextCharFormat toQt(const CharFormat &f)
{
    QTextCharFormat q;
    q.setFontFamilies(QStringList{f.face});
    q.setFontPointSize(f.pointSize);
    q.setForeground(QColor(RichText::red(f.colour), RichText::green(f.colour), RichText::blue(f.colour)));
    q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    q.setFontItalic(f.italic);
    q.setFontUnderline(f.underline);
    return q;
}

RichText::Runs runs(const QTextDocument &document, int from, int to)
{
    RichText::Runs out;
    const QFont defaultFont = document.defaultFont();
    // A negative `to` means the whole text; the final block end is left out. A single block "ab"
    // gives characterCount 3, end 2, so its bEnd of 2 adds no mark.
    const int end = to < 0 ? document.characterCount() - 1 : to; // the last block end is no text
    CharFormat lastFormat;
    bool haveLast = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int bStart = block.position();
        const int bEnd = bStart + block.length() - 1; // position of the block's end
        if (bEnd < from)
            continue;
        if (bStart >= end)
            break;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int fs = frag.position();
            const int fe = fs + frag.length();
            // Fragments are clipped to [from, end): a fragment at 4..10 with from 6 gives a=6 and
            // mid(2, 4).
            if (fe <= from || fs >= end)
                continue;
            const int a = qMax(fs, from);
            const int b = qMin(fe, end);
            QString text = frag.text().mid(a - fs, b - a);
            // Object replacement characters, as images use, carry no text here.
            text.remove(QChar::ObjectReplacementCharacter);
            lastFormat = fromQt(frag.charFormat(), defaultFont);
            haveLast = true;
            RichText::append(out, text, lastFormat);
        }
        // The mark takes the format of the text before it; a leading empty block takes the block's
        // character format instead.
        if (bEnd >= from && bEnd < end) {
            if (!haveLast) {
                lastFormat = fromQt(block.charFormat(), defaultFont);
                haveLast = true;
            }
            RichText::append(out, QString(RichText::kParagraph), lastFormat);
        }
    }
    return out;
}

RichText::Runs documentRuns(const QTextDocument &document)
{
    RichText::Runs out = runs(document);
    // An empty document still yields one empty run, so its format is not lost.
    if (out.isEmpty())
        out.append(RichText::Run{QString(), firstCharacterFormat(document)});
    return out;
}

CharFormat firstCharacterFormat(const QTextDocument &document)
{
    const QTextBlock first = document.begin();
    const QFont defaultFont = document.defaultFont();
    // A length of 1 is only the block end, so the block's character format is the text's format.
    if (first.length() <= 1)
        return fromQt(first.charFormat(), defaultFont);
    const QTextBlock::iterator it = first.begin();
    return fromQt(it.fragment().charFormat(), defaultFont);
}

void insert(QTextCursor &cursor, const RichText::Runs &runs)
{
    // The edit block makes the whole insert, with the removed selection, one undo step.
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    for (const RichText::Run &r : runs) {
        const QTextCharFormat f = toQt(r.format);
        if (r.text.isEmpty()) {
            // An empty run only formats an empty block, where later typing picks it up.
            if (cursor.block().length() == 1) {
                cursor.setBlockCharFormat(f);
                cursor.setCharFormat(f);
            }
            continue;
        }
        // Each part after the first starts a new block: "a¶b" inserts "a", a block, then "b".
        const QStringList parts = r.text.split(RichText::kParagraph);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                // An empty paragraph keeps the format of its end mark.
                if (cursor.block().length() == 1)
                    cursor.setBlockCharFormat(f);
                cursor.insertBlock(cursor.blockFormat(), f);
            }
            if (!parts[i].isEmpty())
                cursor.insertText(parts[i], f);
        }
    }
    cursor.endEditBlock();
}

} // namespace vcm::TextDocumentRuns
