#include "modules/richtext/RtfWriter.h"

#include "common/Cp1252.h"

#include <QList>

#include <cmath>
#include <optional>

namespace vcm::RtfWriter {

namespace {

using RichText::CharFormat;

const char kHex[] = "0123456789abcdef";

void appendHexByte(QString &out, uchar b)
{
    out += QLatin1String("\\'");
    out += QLatin1Char(kHex[b >> 4]);
    out += QLatin1Char(kHex[b & 15]);
}

// A character as \uN, with "?" for readers that do not know the word.
void appendUnicode(QString &out, char16_t u)
{
    out += QLatin1String("\\u") + QString::number(u > 32767 ? int(u) - 65536 : int(u)) + QLatin1Char('?');
}

// One character of text.
void appendChar(QString &out, QChar c)
{
    const char16_t u = c.unicode();
    switch (u) {
    case '\\':
        out += QLatin1String("\\\\");
        return;
    case '{':
        out += QLatin1String("\\{");
        return;
    case '}':
        out += QLatin1String("\\}");
        return;
    case '<':
        out += QLatin1String("\\'3c");
        return;
    case '\t':
        out += QLatin1String("\\tab ");
        return;
    case 0x2028:
        out += QLatin1String("\\line ");
        return;
    case 0x2029:
        out += QLatin1String("\\par ");
        return;
    default:
        break;
    }
    if (u >= 0x20 && u < 0x7F) {
        out += c;
        return;
    }
    if (u < 0x20 || u == 0x7F) {
        appendHexByte(out, uchar(u));
        return;
    }
    if (u >= 0xA0 && u <= 0xFF) {
        appendHexByte(out, uchar(u));
        return;
    }
    if (Cp1252::canEncode(c)) {
        const QByteArray b = Cp1252::encode(QString(c));
        appendHexByte(out, uchar(b.at(0)));
        return;
    }
    appendUnicode(out, u);
}

// One character of a font name: no control word stands for a character there, so the marks
// of the text (TAB, line and paragraph ends) and other control characters go as \uN.
void appendFontNameChar(QString &out, QChar c)
{
    const char16_t u = c.unicode();
    if (u == ';')
        out += QLatin1String("\\'3b"); // ";" ends the entry
    else if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029)
        appendUnicode(out, u);
    else
        appendChar(out, c);
}

// A size as \fs takes it: whole half points, at least one, at most what the reader takes.
long halfPoints(double points)
{
    const double h = points * 2;
    if (!(h >= 1)) // a NaN too
        return 1;
    if (h >= RtfReader::kLargestNumber)
        return RtfReader::kLargestNumber;
    return std::lround(h);
}

// The runs as the reader gives them back, so that writing what was read writes the same
// again: runs without text carry nothing, except that a whole text without any keeps one
// empty run in the format of its paragraph mark (the last such run, else the reader's
// default: the first font at 12 points).
RichText::Runs normalised(const RichText::Runs &runs, RtfReader::Scope scope)
{
    RichText::Runs out;
    out.reserve(runs.size());
    std::optional<CharFormat> emptyFormat;
    for (RichText::Run r : runs) {
        // Sizes and colours as they are written: runs that differ only beyond that are
        // one run, as the reader gives them back.
        r.format.pointSize = halfPoints(r.format.pointSize) / 2.0;
        r.format.colour &= 0xFFFFFF;
        if (r.text.isEmpty())
            emptyFormat = r.format;
        else
            RichText::append(out, r.text, r.format);
    }
    if (out.isEmpty() && scope == RtfReader::Scope::Document) {
        CharFormat f;
        f.face = QStringLiteral("Arial");
        out.append(RichText::Run{QString(), emptyFormat.value_or(f)});
    }
    return out;
}

} // namespace

QString write(const RichText::Runs &input, RtfReader::Scope scope)
{
    const RichText::Runs runs = normalised(input, scope);
    QStringList fonts;
    QList<int> colours;
    for (const RichText::Run &r : runs) {
        if (!fonts.contains(r.format.face))
            fonts.append(r.format.face);
        if (!colours.contains(r.format.colour))
            colours.append(r.format.colour);
    }
    if (fonts.isEmpty())
        fonts.append(QStringLiteral("Arial"));

    qsizetype size = 0;
    for (const RichText::Run &r : runs)
        size += r.text.size();
    QString out;
    out.reserve(size + size / 8 + 256);
    out += QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += QLatin1String("{\\f") + QString::number(i) + QLatin1String("\\fnil\\fcharset0 ");
        for (QChar c : fonts[i])
            appendFontNameChar(out, c);
        out += QLatin1String(";}");
    }
    out += QLatin1String("}{\\colortbl ;");
    for (int c : colours)
        out += QStringLiteral("\\red%1\\green%2\\blue%3;")
                   .arg(RichText::red(c))
                   .arg(RichText::green(c))
                   .arg(RichText::blue(c));
    out += QLatin1String("}\\pard");

    bool first = true;
    CharFormat last;
    for (const RichText::Run &r : runs) {
        const CharFormat &f = r.format;
        QString words;
        if (first || f.face != last.face)
            words += QLatin1String("\\f") + QString::number(fonts.indexOf(f.face));
        if (first || !f.sameSize(last.pointSize))
            words += QLatin1String("\\fs") + QString::number(halfPoints(f.pointSize));
        if (first || f.colour != last.colour)
            words += QLatin1String("\\cf") + QString::number(colours.indexOf(f.colour) + 1);
        if (first || f.bold != last.bold)
            words += f.bold ? QLatin1String("\\b") : QLatin1String("\\b0");
        if (first || f.italic != last.italic)
            words += f.italic ? QLatin1String("\\i") : QLatin1String("\\i0");
        if (first || f.underline != last.underline)
            words += f.underline ? QLatin1String("\\ul") : QLatin1String("\\ulnone");
        if (!words.isEmpty())
            out += words + QLatin1Char(' ');
        for (QChar c : r.text)
            appendChar(out, c);
        last = f;
        first = false;
    }
    if (scope == RtfReader::Scope::Document)
        out += QLatin1String("\\par");
    out += QLatin1Char('}');
    return out;
}

} // namespace vcm::RtfWriter
