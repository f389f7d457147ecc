// The rich-text core: HTML conversion, RTF reader and writer, style table, data file lines.
#include "common/Cp1252.h"
#include "common/DataFile.h"
#include "common/FontTable.h"
#include "modules/richtext/RichText.h"
#include "modules/richtext/RichTextFiles.h"
#include "modules/richtext/RichTextHtml.h"
#include "modules/richtext/RichTextStyles.h"
#include "modules/richtext/RtfReader.h"
#include "modules/richtext/RtfWriter.h"
#include "modules/RichTextDump.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vcm;
using RichText::CharFormat;
using RichText::Runs;
using Scope = RtfReader::Scope;

// Registers these types with Qt's meta-type system so that QTest::addColumn and QFETCH can carry
// them as row values in the data-driven tests below.
Q_DECLARE_METATYPE(vcm::RichText::CharFormat)
Q_DECLARE_METATYPE(vcm::RichText::Runs)
Q_DECLARE_METATYPE(vcm::RichTextStyles)
Q_DECLARE_METATYPE(vcm::RtfReader::Scope)

namespace {

// Builds a CharFormat from a face, a point size, a six-digit hex colour and a flag string. Each of
// 'b', 'i' and 'u' anywhere in the flags turns on bold, italic or underline, and other letters are
// ignored. The colour goes through RichText::colourNumber, which reverses the byte order, so
// "FF0000" becomes 0x0000FF.
CharFormat fmt(const QString &face, double size, const QString &rrggbb, const QString &flags = QString())
{
    CharFormat f;
    f.face = face;
    f.pointSize = size;
    f.colour = RichText::colourNumber(rrggbb);
    f.bold = flags.contains(QLatin1Char('b'));
    f.italic = flags.contains(QLatin1Char('i'));
    f.underline = flags.contains(QLatin1Char('u'));
    return f;
}

// Takes a copy of f and replaces all three flags. Face, size and colour are kept, so with(kRot,
// "b") is red bold and with(x, "") clears every flag.
CharFormat with(CharFormat f, const QString &flags)
{
    f.bold = flags.contains(QLatin1Char('b'));
    f.italic = flags.contains(QLatin1Char('i'));
    f.underline = flags.contains(QLatin1Char('u'));
    return f;
}

// kStd and kRot differ only in colour. kCourier matches no row of standardStyles, so it stands for
// text that has no style.
const CharFormat kStd = fmt("Arial", 10, "000000");
const CharFormat kRot = fmt("Arial", 10, "FF0000");
const CharFormat kTitel = fmt("Verdana", 14, "003366");
const CharFormat kCourier = fmt("Courier New", 10, "000000");

// Turns a format into a style-table row. The size is stored as text through QString::number, so 10
// becomes "10" and 10.5 becomes "10.5".
RichTextStyle row(const QString &art, const QString &name, const CharFormat &f, const QString &klasse)
{
    return RichTextStyle{art, name, f.face, QString::number(f.pointSize), f.colour, klasse};
}

// Index 0 is an empty RichTextStyle, in the same position as the empty row 0 that richTextStyles
// returns. The real styles therefore start at index 1.
RichTextStyles standardStyles()
{
    return {RichTextStyle{}, row("font", "Standard", kStd, "std"), row("font", "Rot", kRot, "rot"),
            row("font", "Titel", kTitel, "titel")};
}

// The paragraph-mark and class-placeholder characters as one-character strings, so that run texts
// can be built with +.
const QString P = QString(RichText::kParagraph);
const QString C31 = QString(RichText::kClassPlaceholder);

// The style table F used by the window tests as well.
const char kFontKiv[] = "Art\tName\tSchrift\tGroesse\tFarbe\tKlasse\r\n"
                        "font\tStandard\tArial\t10\t000000\tstd\r\n"
                        "font\tRot\tArial\t10\tFF0000\trot\r\n"
                        "FONT\tGross\tArial\t20\t000000\tgross\r\n"
                        "font_download\tZ_Download Standard\tArial\t12\t000000\tdl\r\n"
                        "font\tTitel\tVerdana\t14\t003366\ttitel\r\n";

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows, and the slot
// of the same name without the suffix runs once per row.
class RichTextTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the runs, the start format (the only format there is when the runs are
    // empty), the style table, the kinds of rows a text may start in, and the expected stored HTML
    // line.
    void htmlConversion_data()
    {
        QTest::addColumn<Runs>("runs");
        QTest::addColumn<CharFormat>("start");
        QTest::addColumn<RichTextStyles>("styles");
        QTest::addColumn<QStringList>("startKinds");
        QTest::addColumn<QString>("html");

        const RichTextStyles s = standardStyles();
        const QStringList font{"font"};
        // The start format is the first run's format. Every add row has at least one run, so
        // value(0) never falls back to a default run here.
        auto add = [&](const char *name, const Runs &runs, const QString &html) {
            QTest::newRow(name) << runs << runs.value(0).format << s << font << html;
        };
        add("one style", {{"Hallo Welt", kStd}}, "<span class='std'>Hallo Welt</span>");
        // A bold stretch inside one style only toggles <b>; the span stays open.
        add("bold run", {{"ab", kStd}, {"cd", with(kStd, "b")}, {"ef", kStd}}, "<span class='std'>ab<b>cd</b>ef</span>");
        // When the style changes while bold is on, </b> comes before </span> and <b> is opened
        // again inside the new span, so the tags always nest.
        add("style change in a bold run", {{"Fett", with(kStd, "b")}, {"Rot", with(kRot, "b")}, {" normal", kRot}},
            "<span class='std'><b>Fett</b></span><span class='rot'><b>Rot</b> normal</span>");
        // Tags nest in a fixed order, b outside i outside u. When bold starts inside italic, the
        // open <i> is closed, <b> opens, and <i> opens again inside it.
        add("bold starts inside italic", {{"a", with(kStd, "i")}, {"b", with(kStd, "bi")}, {"c", with(kStd, "i")}},
            "<span class='std'><i>a</i><b><i>b</i></b><i>c</i></span>");
        add("bold ends inside italic", {{"a", with(kStd, "bi")}, {"b", with(kStd, "i")}},
            "<span class='std'><b><i>a</i></b><i>b</i></span>");
        add("underline goes on", {{"x", with(kStd, "biu")}, {"y", with(kStd, "u")}},
            "<span class='std'><b><i><u>x</u></i></b><u>y</u></span>");
        // A paragraph mark becomes <br> and does not close the surrounding tags.
        add("break inside bold", {{"a" + P + "b", with(kStd, "b")}}, "<span class='std'><b>a<br>b</b></span>");
        // The expected line keeps the final <br> inside the bold tag, even though its run is not
        // bold.
        add("break in another format at the end", {{"a", with(kStd, "b")}, {P, kStd}},
            "<span class='std'><b>a<br></b></span>");
        // Text whose format matches no style row stays outside any span until a format with a row
        // appears.
        add("no style first", {{"x", kCourier}, {"y", kStd}}, "x<span class='std'>y</span>");
        add("no style at all", {{"abc", with(kCourier, "b")}}, "<b>abc</b>");
        // Once a span is open, a format without a row does not close it, so the Courier "b" stays
        // inside the rot span.
        add("unknown format stays in the span", {{"a", kRot}, {"b", kCourier}, {"c", kRot}},
            "<span class='rot'>abc</span>");
        // The class placeholder in the run text is replaced by the class of the span that is open
        // at that point.
        add("link takes the class",
            {{"<a href='http://www.example.de' " + C31 + " target='_blank'>Hier</a>", kRot}},
            "<span class='rot'><a href='http://www.example.de' class='rot' target='_blank'>Hier</a></span>");
        // With no span open, the placeholder becomes an empty class value.
        add("link before any span", {{"<a href='mailto:info@example.de' " + C31 + ">Mail</a>", kCourier}},
            "<a href='mailto:info@example.de' class=''>Mail</a>");
        // Run text is copied without escaping, so & and < pass through as typed markup.
        add("not escaped", {{" & <b>", kStd}}, "<span class='std'> & <b></span>");
        // Both the line-break and the paragraph characters turn into <br>.
        add("line break and paragraph", {{"a" + QString(RichText::kLineBreak) + "b" + P + "c", kStd}},
            "<span class='std'>a<br>b<br>c</span>");

        // With no runs, the start format alone still yields a span with an empty bold pair, so the
        // insertion format survives an empty text.
        QTest::newRow("empty text: insertion format")
            << Runs{} << with(kStd, "b") << s << font << "<span class='std'><b></b></span>";
        // Two rows share one format. The expected line has an empty span of the first row,
        // followed by the span of the second row that holds the text.
        const RichTextStyles twins{RichTextStyle{}, row("font", "A", kStd, "a"), row("font", "B", kStd, "b")};
        QTest::newRow("two rows of one format") << Runs{{"t", kStd}} << kStd << twins << font
                                                << "<span class='a'></span><span class='b'>t</span>";
        // dl matches only the font_download row. With only "font" allowed at the start, the
        // leading "x" gets no span.
        const CharFormat dl = fmt("Arial", 12, "000000");
        const RichTextStyles downloads{RichTextStyle{}, row("font", "Standard", kStd, "std"),
                                       row("font_download", "Z_Download Standard", dl, "dl")};
        QTest::newRow("download row not at the start") << Runs{{"x", dl}, {"y", kStd}} << dl << downloads << font
                                                       << "x<span class='std'>y</span>";
        // Once font_download is among the start kinds, the same text opens its span with class dl.
        QTest::newRow("download row at the start of the downloads")
            << Runs{{"x", dl}, {"y", kStd}} << dl << downloads << QStringList{"font", "font_download"}
            << "<span class='dl'>x</span><span class='std'>y</span>";
    }

    void htmlConversion()
    {
        QFETCH(Runs, runs);
        QFETCH(CharFormat, start);
        QFETCH(RichTextStyles, styles);
        QFETCH(QStringList, startKinds);
        QFETCH(QString, html);
        // convert produces the HTML and htmlLine turns it into the form stored in a data file. The
        // comparison is made on that stored line.
        QCOMPARE(RichTextFiles::htmlLine(RichTextHtml::convert(runs, start, styles, startKinds)), html);
    }

    void styleTableFromFontKiv()
    {
        // The Windows-1252 bytes are decoded and split into lines, and the lines are parsed as a
        // font table.
        const FontTable::Result table = FontTable::parse(DataFile::splitLines(Cp1252::decode(kFontKiv)));
        // Only rows whose kind is exactly "font" are kept, in file order after the empty row 0.
        // Standard is at 1, Rot at 2 and Titel at 3; Gross and the download row are dropped.
        const RichTextStyles editor = richTextStyles(table, {"font"});
        QCOMPARE(editor.size(), 4); // row 0 and the three "font" rows; "FONT" is another kind
        QVERIFY(editor[0].Bezeichnung.isEmpty());
        QCOMPARE(editor[2].Bezeichnung, QStringLiteral("Rot"));
        QCOMPARE(editor[2].Farbe, 0x0000FF); // red in the low byte
        // "003366" has the bytes 00, 33, 66; reversed they give 0x663300.
        QCOMPARE(editor[3].Farbe, 0x663300);
        QCOMPARE(editor[3].Klasse, QStringLiteral("titel"));
        // With font_download allowed, the download row keeps its file position between Rot and
        // Titel, at index 3, so there are five entries.
        const RichTextStyles downloads = richTextStyles(table, {"font", "font_download"});
        QCOMPARE(downloads.size(), 5);
        QCOMPARE(downloads[3].Bezeichnung, QStringLiteral("Z_Download Standard"));

        // The pairs 12, A4, fe are reversed to 0xFEA412, and lower-case hex digits are accepted.
        QCOMPARE(RichText::colourNumber("12A4fe"), 0xFEA412);
        // Only exactly six hex digits give a colour. Empty, five digits, seven digits, non-hex
        // letters and a 0x prefix all give 0.
        for (const char *bad : {"", "12345", "1234567", "GG0000", "0x1234"})
            QCOMPARE(RichText::colourNumber(bad), 0);
        // Sizes compare as numbers.
        RichTextStyle halb = row("font", "Halb", fmt("Arial", 10.5, "000000"), "h");
        // "10.50" still matches 10.5, while 10 does not; the face comparison is case-sensitive, so
        // "arial" fails.
        halb.Groesse = "10.50";
        QVERIFY(halb.matches(fmt("Arial", 10.5, "000000")));
        QVERIFY(!halb.matches(fmt("Arial", 10, "000000")));
        QVERIFY(!halb.matches(fmt("arial", 10.5, "000000")));
    }

    // Rows give the RTF source, the scope and the expected dump. The dump writes each format
    // change as [face size colour flags] with the colour as lower-case rrggbb, ¶ for a paragraph
    // mark and ↵ for a line break.
    void rtfReader_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<Scope>("scope");
        QTest::addColumn<QString>("runs");

        // A header like the one a Windows rich edit box writes. \fs28 is in half points, giving 14
        // pt, and \'fc is decoded through Windows-1252.
        const QString r1 = QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
            "{\\f1\\fswiss\\fcharset0 Verdana;}}\r\n{\\colortbl ;\\red0\\green51\\blue102;\\red255\\green0\\blue0;}\r\n"
            "{\\*\\generator Riched20 5.50.99.2010;}\\viewkind4\\uc1\\pard\\cf1\\b\\f1\\fs28 Titel\\par\r\n"
            "\\cf2\\b0\\f0\\fs20 Text rot & M\\'fcller\\par\r\n}\r\n");
        // Document scope drops the last paragraph mark, while Fragment scope on the next row keeps
        // it.
        QTest::newRow("windows box, two paragraphs")
            << r1 << Scope::Document
            << "[Verdana 14 003366 b]Titel¶[Arial 10 ff0000]Text rot & Müller";
        QTest::newRow("fragment keeps the last paragraph mark")
            << r1 << Scope::Fragment << "[Verdana 14 003366 b]Titel¶[Arial 10 ff0000]Text rot & Müller¶";
        // Anything after the closing brace of the outer group, including a NUL character, is
        // ignored.
        QTest::newRow("trailing junk after the outer group")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20 a\\par}<br>{kivv001}" + QString(QChar(0))
            << Scope::Document << "[Arial 10 000000]a";
        // Control words are mapped to characters: \tab to a tab, \line to a line break, \~ to a
        // no-break space, and the quote, bullet and dash words to their Unicode punctuation.
        QTest::newRow("escapes, tab, line, specials")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20 a\\\\b\\{c\\}\\tab d\\line e\\~f\\lquote "
               "g\\rquote\\ldblquote h\\rdblquote\\bullet\\endash\\emdash}"
            << Scope::Document
            << QString::fromUtf8("[Arial 10 000000]a\\b{c}\td↵e\u00a0f\u2018g\u2019\u201ch\u201d\u2022\u2013\u2014");
        QTest::newRow("unicode with fallback, uc0, surrogates")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20\\uc1 \\u8364?x\\u-10179?\\u-8704?"
               "{\\uc2\\u937\\'4f\\'4d}y\\uc0\\u8364 z}"
            << Scope::Document << QString::fromUtf8("[Arial 10 000000]€x😀Ωy€z");
        // Each \' byte is decoded in the code page of the current font's \fcharset: 0 is
        // Windows-1252, 238 Central European and 204 Cyrillic.
        QTest::newRow("code pages of the fonts")
            << "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset238 "
               "Arial CE;}{\\f2\\fnil\\fcharset204 Arial CYR;}}\\fs20 \\'b9\\f1\\'b9\\f2\\'c0\\'c1}"
            << Scope::Document
            << QString::fromUtf8("[Arial 10 000000]¹[Arial CE 10 000000]ą[Arial CYR 10 000000]АБ");
        // A font with no \fcharset falls back to the document's \ansicpg, here Cyrillic 1251.
        QTest::newRow("ansicpg without font charset")
            << "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20 \\'c0}" << Scope::Document
            << QString::fromUtf8("[Arial 10 000000]А");
        // The text of stylesheet, info, header, footer, pict and unknown \* destinations is
        // dropped. Of a field, only the \fldrslt text is kept.
        QTest::newRow("skipped destinations, field result")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}}{\\info{\\title Titel}}"
               "{\\header Kopf}{\\*\\unknown versteckt}{\\pict\\wmetafile8 0a0b}\\fs20 a"
               "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt b}}c{\\footer Fuss}}"
            << Scope::Document << "[Arial 10 000000]abc";
        QTest::newRow("groups restore, plain, underline kinds")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\fs20 a{\\b\\i b}c\\ul d\\ulnone e"
               "\\uldb f\\ul0 g\\f1\\fs30\\b h\\plain i\\ulc1 j}"
            << Scope::Document
            << "[Arial 10 000000]a[Arial 10 000000 bi]b[Arial 10 000000]c[Arial 10 000000 u]d[Arial 10 000000]e"
               "[Arial 10 000000 u]f[Arial 10 000000]g[Courier New 15 000000 b]h[Arial 12 000000]ij";
        // \cf0 and an index past the end of the colour table both give black.
        QTest::newRow("colour 0 and missing colours are black")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\fs20\\cf1 a\\cf0 b"
               "\\cf7 c}"
            << Scope::Document << "[Arial 10 ff0000]a[Arial 10 000000]bc";
        // Character 31 stays character 31, whether it stands raw in the source or is written as
        // \'1f.
        QTest::newRow("character 31 raw and escaped")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20 a" + QString(QChar(31)) + "b\\'1fc}"
            << Scope::Document << "[Arial 10 000000]a" + QString(QChar(31)) + "b" + QString(QChar(31)) + "c";
        // CR and LF in the source are not text, even inside a word. Of the two trailing \par, only
        // the last one is dropped.
        QTest::newRow("line ends in the source are no text")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20 Zei\r\nle\\par\r\n\\par\r\n}" << Scope::Document
            << "[Arial 10 000000]Zeile¶";
        // An empty text keeps the format of its paragraph mark: it is what the text is in.
        QTest::newRow("empty document")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Verdana;}}{\\colortbl ;\\red0\\green51\\blue102;}"
               "\\pard\\cf1\\f1\\fs17\\par\r\n}"
            << Scope::Document << "[Verdana 8.5 003366]";
        QTest::newRow("unicode and escaped font names")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 \\u-211?\\u-205? \\u26126?\\u26397?;}"
               "{\\f1\\fnil\\fcharset0 \\uc2\\u937XY\\uc1  Gro\\'df\\u9?;}}\\fs20 a\\f1 b}"
            << Scope::Document << QString::fromUtf8("[ＭＳ 明朝 10 000000]a[Ω Groß\t 10 000000]b");
        // A value beyond a byte would spill into the next colour; huge numbers saturate.
        QTest::newRow("colour values clamped to a byte")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red300\\green0\\blue0;\\red0\\green0\\blue300;"
               "\\red-5\\green7\\blue-99999999999999999999;\\red1\\green99999999999999999999\\blue256;}"
               "\\fs20\\cf1 a\\cf2 b\\cf3 c\\cf4 d}"
            << Scope::Document << "[Arial 10 ff0000]a[Arial 10 0000ff]b[Arial 10 000700]c[Arial 10 01ffff]d";
        QTest::newRow("huge numbers saturate")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs99999999999999999999999 a\\fs-99999999999999999999 "
               "b\\cf99999999999999999999 c\\f-99999999999999999999 d\\uc99999999999999999999 e}"
            << Scope::Document << "[Arial 5e+08 000000]abcde";
        // Alignment, indents, strike, superscript, highlight and background colour leave no trace
        // in the runs.
        QTest::newRow("paragraph formats dropped")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\li720\\fs20 a\\strike\\super b\\highlight3\\cb2 "
               "c}"
            << Scope::Document << "[Arial 10 000000]abc";
    }

    void rtfReader()
    {
        QFETCH(QString, rtf);
        QFETCH(Scope, scope);
        QFETCH(QString, runs);
        // isRtf must accept every source, including the one with trailing junk after the outer
        // group.
        QVERIFY(RtfReader::isRtf(rtf));
        QCOMPARE(test::dump(RtfReader::read(rtf, scope)), runs);
    }

    // Each row's runs are written as RTF, read back and written again, in both scopes.
    void rtfRoundTrip_data()
    {
        QTest::addColumn<Runs>("runs");
        QTest::newRow("empty text in a style") << Runs{{QString(), kTitel}};
        QTest::newRow("styles and breaks")
            << Runs{{"Titel" + P, with(kTitel, "b")},
                    {"Text ", kStd},
                    {"fett", with(kStd, "b")},
                    {"kursiv", with(kStd, "i")},
                    {"alles", with(kRot, "biu")},
                    {QString(RichText::kLineBreak) + "x\ty", fmt("Courier New", 10.5, "0A0B0C")}};
        // Markup, braces, backslashes, the class placeholder, characters outside Latin-1, a
        // surrogate pair, DEL and control character 1 must all survive the round trip.
        QTest::newRow("typed markup and special characters")
            << Runs{{"<br> <b>\\{}&" + C31 + QString::fromUtf8(" äöüß €“” 😀 Ω ") + QChar(0x7F) + QChar(1), kStd}};
        QTest::newRow("empty paragraphs at the end") << Runs{{"a" + P + P + P, kStd}};
        QTest::newRow("only paragraph marks") << Runs{{P + P, kStd}};
        // Braces, a semicolon and a backslash in a face name are syntax characters of the RTF font
        // table.
        QTest::newRow("face with special characters") << Runs{{"a", fmt(QString::fromUtf8("Schrift {ä};\\"), 8, "FFFFFF")}};
        QTest::newRow("faces outside Windows-1252")
            << Runs{{"a", fmt(QString::fromUtf8("ＭＳ 明朝"), 10, "000000")}, {"b", fmt(QString::fromUtf8("Ωmega €"), 9, "000000")}};
        // Face names holding a tab, a paragraph mark, a line break and control character 1, at the
        // start, in the middle and at the end.
        QTest::newRow("faces with control characters")
            << Runs{{"a", fmt("Arial\tNarrow", 10, "000000")},
                    {"b", fmt("\tTab" + P + QString(RichText::kLineBreak) + QChar(1), 10, "000000")},
                    {"c", fmt("Tab\t", 10, "000000")}};
    }

    void rtfRoundTrip()
    {
        QFETCH(Runs, runs);
        for (Scope scope : {Scope::Document, Scope::Fragment}) {
            // A piece without text has no paragraph mark that could carry its format.
            if (scope == Scope::Fragment && RichText::plainText(runs).isEmpty())
                continue;
            const QString rtf = RtfWriter::write(runs, scope);
            // Without CR or LF, the RTF fits on one line of a data file.
            QVERIFY(!rtf.contains(QLatin1Char('\r')) && !rtf.contains(QLatin1Char('\n')));
            QVERIFY2(!rtf.contains(QLatin1Char('<')), qPrintable(rtf));
            // Every character is printable ASCII (0x20 to 0x7E), so the writer must escape
            // everything else.
            for (QChar c : rtf)
                QVERIFY(c.unicode() >= 0x20 && c.unicode() < 0x7F);
            const Runs back = RtfReader::read(rtf, scope);
            // The dumps are compared rather than the runs themselves, so the failure message shows
            // both texts.
            QCOMPARE(test::dump(back), test::dump(runs));
            // Written again, nothing drifts.
            QCOMPARE(RtfWriter::write(back, scope), rtf);
            // The stored line gives the same RTF back.
            QCOMPARE(RichTextFiles::rtfFromLine(RichTextFiles::rtfLine(rtf)), rtf);
        }
    }

    // What the writer writes, read and written again, is the same text: a text saved twice
    // without an edit keeps its bytes.
    void writerFixedPoint_data()
    {
        // The sources include RTF the writer would never produce: a rich edit header, paragraph
        // formats, colours beyond a byte, and formats without text.
        QTest::addColumn<QString>("source");
        const QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                                            "{\\f1\\fswiss\\fcharset0 Verdana;}}\r\n"
                                            "{\\colortbl ;\\red0\\green51\\blue102;\\red255\\green0\\blue0;}\r\n"
                                            "\\viewkind4\\uc1\\pard");
        // Both an empty source and an RTF without text must reach a fixed point after one write.
        QTest::newRow("empty line") << QString();
        QTest::newRow("rtf without text") << QStringLiteral("{\\rtf1}");
        QTest::newRow("empty text of a windows box") << head + "\\f0\\fs20\\par\r\n}\r\n";
        QTest::newRow("empty text with a style") << head + "\\cf1\\b\\f1\\fs17\\par\r\n}\r\n";
        QTest::newRow("empty text without paragraph mark") << head + "\\cf2\\f1\\fs30}";
        QTest::newRow("plain") << head + "\\f0\\fs20 Hallo Welt\\par\r\n}";
        QTest::newRow("centred heading")
            << head + "\\qc\\cf1\\b\\f1\\fs28 Titel\\par\r\n\\pard\\cf0\\b0\\f0\\fs20 Text darunter\\par\r\n}";
        // 300 taken modulo 256 would be 44. The check on \red44 and \blue44 below catches a colour
        // value that wraps instead of being clamped to 255.
        QTest::newRow("colours")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red300\\green0\\blue0;\\red0\\green0\\blue300;"
               "\\red-5\\green7\\blue0;\\red255\\green0\\blue0;}\\fs20\\cf1 a\\cf2 b\\cf3 c\\cf4 d\\cf0 e\\par}";
        QTest::newRow("special characters")
            << head + "\\f0\\fs20 <br> \\\\ \\{\\} \\'e4\\'df \\u8364? \\u-10179?\\u-8704? \\tab x\\line y\\~z"
               "\\lquote q\\rquote\\par\\par\\par}";
        QTest::newRow("formats at the end without text")
            << head + "\\f0\\fs20 a\\par\\b\\cf2\\par\\i\\f1}";
        // \fs1 is the smallest size and \fs99999999999 saturates; both must survive a second pass
        // unchanged.
        QTest::newRow("tiny and huge sizes") << head + "\\fs1 a\\fs99999999999 b\\par}";
    }

    void writerFixedPoint()
    {
        QFETCH(QString, source);
        for (Scope scope : {Scope::Document, Scope::Fragment}) {
            // The source need not be in the writer's own form, so only the second write is
            // compared with the first.
            const QString once = RtfWriter::write(RtfReader::read(source, scope), scope);
            const QString twice = RtfWriter::write(RtfReader::read(once, scope), scope);
            QCOMPARE(twice, once);
            // No colour value spilled over into another.
            QVERIFY2(!once.contains(QLatin1String("\\red44")) && !once.contains(QLatin1String("\\blue44")),
                     qPrintable(once));
        }
    }

    // Runs given to the writer directly: none, or some without text.
    void writerFixedPointOfRuns()
    {
        // Formats that differ only in what the writer cannot store: sizes that round to the same
        // \fs, sizes over the reader's maximum, and colour bits above 24.
        CharFormat tiny = kStd, tinier = kStd, huge = kStd, huger = kStd, grey = kStd, greyHigh = kStd;
        tinier.pointSize = 0.2; // both written as \fs1
        tiny.pointSize = 0.4;
        huge.pointSize = 5e8; // both written as the largest size the reader takes
        huger.pointSize = 6e8;
        grey.colour = 0x808080;
        greyHigh.colour = 0x7F808080; // bits above the colour are not written
        // The cases are: no runs, runs that are all empty, an empty run after text, and the three
        // pairs built above.
        const QList<Runs> cases = {Runs{},
                                   Runs{{QString(), kRot}, {QString(), kTitel}},
                                   Runs{{"a", kStd}, {QString(), kRot}},
                                   Runs{{"a", tinier}, {"b", tiny}},
                                   Runs{{"a", huge}, {"b", huger}},
                                   Runs{{"a", grey}, {"b", greyHigh}}};
        for (const Runs &runs : cases) {
            for (Scope scope : {Scope::Document, Scope::Fragment}) {
                const QString once = RtfWriter::write(runs, scope);
                // The runs read back may differ from the input (0.2 and 0.4 give the same size),
                // so only the RTF is compared.
                QCOMPARE(RtfWriter::write(RtfReader::read(once, scope), scope), once);
            }
        }
        // An empty text keeps the format of its last run.
        QCOMPARE(test::dump(RtfReader::read(RtfWriter::write({{QString(), kRot}, {QString(), kTitel}}, Scope::Document),
                                            Scope::Document)),
                 QStringLiteral("[Verdana 14 003366]"));
    }

    void writerHeader()
    {
        const QString rtf = RtfWriter::write({{"a", kRot}}, Scope::Document);
        QCOMPARE(rtf, QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
                                     "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\f0\\fs20\\cf1\\b0\\i0\\ulnone a\\par}"));
        // An empty text: its format stands before the paragraph mark.
        QCOMPARE(RtfWriter::write({{QString(), kRot}}, Scope::Document),
                 QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
                                "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\f0\\fs20\\cf1\\b0\\i0\\ulnone \\par}"));
    }

    void editorFileLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("impressum.kiv");
        // This HTML holds a CR LF, a tab, Ω (not in Windows-1252) and ä.
        const QString html = QString::fromUtf8("<span class='std'>a\r\nb\tc \u03a9 ä</span>");
        const QString rtf = RtfWriter::write({{QString::fromUtf8("<br>ä\u03a9"), kStd}}, Scope::Document);
        QVERIFY(RichTextFiles::writeEditorFile(path, html, rtf).ok);
        const QByteArray bytes = test::readBytes(path);
        // In the stored bytes, the line end becomes <br>, the tab becomes a blank, Ω becomes
        // &#937;, and ä becomes the byte E4. The RTF is plain ASCII, so toLatin1 gives its exact
        // bytes, and each line ends in CR LF.
        QCOMPARE(bytes, QByteArray("<span class='std'>a<br>b c &#937; \xe4</span>\r\n") + rtf.toLatin1() + "\r\n");
        const auto back = RichTextFiles::readEditorFile(path);
        QVERIFY(back.found);
        QCOMPARE(back.rtf, rtf);
        // The <br> typed into the text is RTF text, not a line end, so it reads back literally.
        QCOMPARE(RichText::plainText(RtfReader::read(back.rtf, Scope::Document)), QString::fromUtf8("<br>ä\u03a9"));

        // A legacy line: "<br>" in the stored RTF is a line end of the RTF source.
        QVERIFY(DataFile::writeLines(path, {"x", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\fs20 a\\par<br>b\\par<br>}"}).ok);
        // The <br> in the old line turns into a line end of the source, which the reader ignores.
        // Document scope then drops the final paragraph mark, leaving a¶b.
        QCOMPARE(test::dump(RtfReader::read(RichTextFiles::readEditorFile(path).rtf, Scope::Document)),
                 QStringLiteral("[Arial 10 000000]a¶b"));

        // A missing file reports found as false rather than failing.
        QCOMPARE(RichTextFiles::readEditorFile(dir.filePath("fehlt.kiv")).found, false);
    }

    void contactFileLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kontakt.kiv");
        // A contact file has three lines: address, HTML and RTF. The address's line end and tab
        // become blanks, and the HTML's trailing CR LF becomes <br>.
        QVERIFY(RichTextFiles::writeContactFile(path, "a\nb\tc", "<b>x</b>\r\n", "{\\rtf1}").ok);
        QCOMPARE(test::readBytes(path), QByteArray("a b c\r\n<b>x</b><br>\r\n{\\rtf1}\r\n"));
        // Empty values still give three lines, each a lone CR LF.
        QVERIFY(RichTextFiles::writeContactFile(path, QString(), QString(), QString()).ok);
        QCOMPARE(test::readBytes(path), QByteArray("\r\n\r\n\r\n"));
        const auto t = RichTextFiles::readContactFile(path);
        QVERIFY(t.found);
        // Reading back three empty lines reports the file as found, with empty fields.
        QVERIFY(t.address.isEmpty() && t.rtf.isEmpty());
    }

    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("agb.kiv");
        QVERIFY(RichTextFiles::writeEditorFile(path, "alt", "{\\rtf1 alt}").ok);
        const QByteArray before = test::readBytes(path);
        {
            // The limit lasts only for this block. The 4096-character HTML cannot be written
            // within 64 bytes, so the write must report failure.
            test::FileSizeLimit limit(64);
            QVERIFY(limit.ok());
            QVERIFY(!RichTextFiles::writeEditorFile(path, QString(4096, QLatin1Char('x')), "{\\rtf1 neu}").ok);
        }
        // The check requires that a failed write leaves the old bytes in place.
        QCOMPARE(test::readBytes(path), before);
    }
};

// QTEST_GUILESS_MAIN creates no QApplication, since nothing here needs widgets.
QTEST_GUILESS_MAIN(RichTextTest)
#include "tst_richtext.moc"
