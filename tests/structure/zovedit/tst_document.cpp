// The style table and the editing document, without the web engine.
#include "common/Cp1252.h"
#include "common/FontTable.h"
#include "structure/zovedit/EditingDocument.h"
#include "structure/zovedit/LinkRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;

namespace {
// Used to split the table template into its lines.
const QString CRLF = QStringLiteral("\r\n");
// Field order is Art, Bezeichnung, font, size, colour, Klasse. Art is always "font" and
// Bezeichnung always "X".
Schriftstil fontRow(QString klasse, QString face, QString size, QString colour)
{
    return Schriftstil{"font", "X", face, size, colour, klasse};
}
} // namespace

class DocumentTest : public QObject
{
    Q_OBJECT
private slots:
    void styleRows_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("ok");
        // Only the Klasse of rows after the placeholder row is compared.
        QTest::addColumn<QStringList>("klassen"); // rows 1..n
        QTest::addColumn<int>("skipped");
        const QString h = "Art\tBez\tFont\tGr\tFarbe\tKlasse";
        QTest::newRow("two rows") << QStringList{h, "font\tStandard\tArial\t10\t000000\tstd",
                                                 "font_download\tDL\tArial\t9\t000000\tdl"}
                                  << true << QStringList{"std", "dl"} << 0;
        QTest::newRow("extra fields ignored")
            << QStringList{h, "font\tA\tArial\t10\t000000\ta\tmehr\tnoch"} << true
            << QStringList{"a"} << 0;
        // Two empty lines and one three-field line make three skipped lines. The six-field row is
        // kept.
        QTest::newRow("empty and short lines skipped")
            << QStringList{h, "", "font\tA\tArial\t10\t000000\ta", "font\tkurz\tArial", ""}
            << true << QStringList{"a"} << 3;
        QTest::newRow("header only") << QStringList{h} << true << QStringList{} << 0;
        // An empty file is not ok, but it still yields the placeholder row, since klassen is empty
        // and the size check expects one row.
        QTest::newRow("empty file") << QStringList{} << false << QStringList{} << 0;
    }
    void styleRows()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, ok);
        QFETCH(QStringList, klassen);
        QFETCH(int, skipped);
        const auto r = FontTable::parse(lines);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.skippedLines, skipped);
        // Row 0 is always a default Schriftstil, so rows has one entry more than klassen.
        QCOMPARE(r.rows.size(), klassen.size() + 1);
        QCOMPARE(r.rows[0], Schriftstil{});
        for (int i = 0; i < klassen.size(); ++i)
            QCOMPARE(r.rows[i + 1].Klasse, klassen[i]);
    }

    void readsWindowsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("font.kiv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written as cp1252 with CR LF, so reading "Groß" back checks that the ß is decoded.
        // Reading a missing file must report not ok.
        f.write(Cp1252::encode("Kopf\r\nfont\tGroß\tArial\t10\t000000\tstd\r\n"));
        f.close();
        const auto r = FontTable::read(path);
        QVERIFY(r.ok);
        QCOMPARE(r.rows.size(), 2);
        QCOMPARE(r.rows[1].Bezeichnung, QStringLiteral("Groß"));
        QVERIFY(!FontTable::read(dir.filePath("fehlt.kiv")).ok);
    }

    void cssRule_data()
    {
        QTest::addColumn<Schriftstil>("row");
        QTest::addColumn<QString>("rule");
        // The pixel size is the point value plus two, so 10 gives 12px.
        QTest::newRow("std") << fontRow("std", "Arial", "10", "000000")
                             << ".std { font-family: Arial; font-size: 12px; color: #000000; "
                                "text-decoration: none; }\r\n";
        QTest::newRow("fraction") << fontRow("k", "Arial", "10.5", "FF0000")
                                  << ".k { font-family: Arial; font-size: 12.5px; color: #FF0000; "
                                     "text-decoration: none; }\r\n";
        // Only the leading number is read: "12pt" gives 14px, an empty size counts as 0 and gives
        // 2px, and " 9" gives 11px.
        QTest::newRow("unit after number")
            << fontRow("k", "Arial", "12pt", "FF0000")
            << ".k { font-family: Arial; font-size: 14px; color: #FF0000; text-decoration: none; }\r\n";
        QTest::newRow("no size") << fontRow("k", "Arial", "", "FF0000")
                                 << ".k { font-family: Arial; font-size: 2px; color: #FF0000; "
                                    "text-decoration: none; }\r\n";
        QTest::newRow("face with blanks kept")
            << fontRow("k", "Times New Roman", " 9", "000000")
            << ".k { font-family: Times New Roman; font-size: 11px; color: #000000; "
               "text-decoration: none; }\r\n";
        // Braces, angle bracket '<' and CR LF are removed: "Arial}</style><b>" becomes
        // "Arial/style>b>", "10\r\n" gives 12px, and "000000}" becomes 000000.
        QTest::newRow("values cannot leave the style block")
            << fontRow("k", "Arial}</style><b>", "10\r\n", "000000}")
            << ".k { font-family: Arial/style>b>; font-size: 12px; color: #000000; "
               "text-decoration: none; }\r\n";
    }
    void cssRule()
    {
        QFETCH(Schriftstil, row);
        QFETCH(QString, rule);
        QCOMPARE(EditingDocument::cssRule(row), rule);
    }

    void rulesOnlyForFontRows()
    {
        QList<Schriftstil> rows{Schriftstil{}, fontRow("a", "Arial", "10", "000000"),
                                Schriftstil{"font_download", "D", "Arial", "9", "000000", "d"},
                                Schriftstil{"Font", "F", "Arial", "9", "000000", "f"},
                                fontRow("b", "Arial", "8", "111111")};
        // Only rows whose Art is exactly "font" give rules, so rows 1 and 4 do. The placeholder,
        // "font_download" and capitalised "Font" are left out.
        QCOMPARE(EditingDocument::fontRules(rows),
                 EditingDocument::cssRule(rows[1]) + EditingDocument::cssRule(rows[4]));
    }

    void documentIsByteExact()
    {
        const QString rules = ".std { font-family: Arial; font-size: 12px; color: #000000; "
                              "text-decoration: none; }\r\n";
        // Each entry is followed by CR LF.
        const QString css = EditingDocument::styleSheetText({"p { margin: 0; }", "a { }"});
        const QString expected =
            "<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n<style type=\"text/css\">\r\n<!--\r\n" + rules +
            "\r\np { margin: 0; }\r\na { }\r\n-->\r\n</style>\r\n</HEAD>\r\n<BODY>\r\n"
            "<P class=std>Hallo</P>\r\n</BODY>\r\n</HTML>";
        // build puts the rules right after "<!--\r\n", then one CR LF, then the stylesheet text,
        // then "-->".
        QCOMPARE(EditingDocument::build(rules, css, "<P class=std>Hallo</P>"), expected);
        // Nothing before the first rule: empty rules still give their closing line break.
        QVERIFY(EditingDocument::build("", "", "x").contains("<!--\r\n\r\n-->\r\n"));
    }

    void styleSheetCannotCloseTheBlock()
    {
        // The closing style tag is matched in any case and rewritten as lowercase "<\/style>".
        // Other tags are left as they are.
        QCOMPARE(EditingDocument::styleSheetText({"a{}</STYLE><script>x</script>"}),
                 QStringLiteral("a{}<\\/style><script>x</script>\r\n"));
        QTemporaryDir dir;
        // A missing stylesheet file loads as an empty string.
        QCOMPARE(EditingDocument::loadStyles(dir.filePath("styles.css")), QString());
    }

    void emptyBody_data()
    {
        QTest::addColumn<QList<Schriftstil>>("rows");
        QTest::addColumn<QString>("body");
        // The class is the Klasse of row 1, quoted. With only the placeholder row, the paragraph
        // has no class.
        QTest::newRow("default style") << QList<Schriftstil>{{}, fontRow("std", "A", "1", "0")}
                                       << "<P class=\"std\">&nbsp;</P>";
        QTest::newRow("header only") << QList<Schriftstil>{{}} << "<P>&nbsp;</P>";
        QTest::newRow("class quoted")
            << QList<Schriftstil>{{}, fontRow("a b\">", "A", "1", "0")}
            << "<P class=\"a b&quot;&gt;\">&nbsp;</P>";
    }
    void emptyBody()
    {
        QFETCH(QList<Schriftstil>, rows);
        QFETCH(QString, body);
        QCOMPARE(EditingDocument::emptyBody(rows), body);
    }

    void inlineSelection_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("inline_");
        QTest::newRow("plain text") << "Hallo" << true;
        QTest::newRow("caret") << "" << true;
        // Closing tags of b, i, strong, em, u and span keep a selection inline.
        QTest::newRow("bold inside") << "lo <B>fett</B> und <i>k</i>" << true;
        QTest::newRow("strong em u span") << "<strong>a</strong><em>b</em><u>c</u><span>d</span>"
                                          << true;
        QTest::newRow("opening tags only") << "a<br>b<img src=x.gif>" << true;
        // Closing p, a and li tags make it not inline.
        QTest::newRow("two paragraphs") << "<p>llo</p>\n<p>zw</p>" << false;
        QTest::newRow("ends a link") << "<a href=\"x\">Welt</a>" << false;
        QTest::newRow("list item") << "<li>a</li>" << false;
        // Tag names are compared in any case.
        QTest::newRow("upper case closing") << "<SPAN class=x>a</SPAN>" << true;
        // Without '>' no closing tag is recognised. With a blank before '>', the tag is not taken
        // as an inline one.
        QTest::newRow("unterminated closing tag") << "a</b" << true;
        QTest::newRow("closing tag with blank") << "a</b >" << false;
    }
    void inlineSelection()
    {
        QFETCH(QString, html);
        QFETCH(bool, inline_);
        QCOMPARE(EditingDocument::isInlineSelection(html), inline_);
    }

    void templatesAndEscaping()
    {
        const QString t = EditingDocument::tableTemplate();
        QCOMPARE(t.split(CRLF).size(), 13);
        QVERIFY(t.startsWith("<TABLE class=usr_table cellSpacing=0 cellPadding=0><TBODY>\r\n<TR>"));
        QVERIFY(t.endsWith("</TD></TR></TBODY></TABLE>"));
        QCOMPARE(t.count("<TD"), 9);
        QCOMPARE(EditingDocument::classSpan("x\" onclick=\"a", "<b>t</b>"),
                 QStringLiteral("<span class=\"x&quot; onclick=&quot;a\"><b>t</b></span>"));
    }

    void linkKinds_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("target");
        // Kind 2 is mailto, kind 1 is "index.php?page=". Both prefixes must match exactly and at
        // the start; anything else is kind 0 with href unchanged. Every row must also rebuild the
        // same href.
        QTest::newRow("mail") << "mailto:info@example.org" << 2 << "info@example.org";
        QTest::newRow("page") << "index.php?page=7" << 1 << "7";
        QTest::newRow("mail in other case is external") << "Mailto:a@b.de" << 0 << "Mailto:a@b.de";
        QTest::newRow("page script elsewhere is external") << "/index.php?page=7" << 0 << "/index.php?page=7";
        QTest::newRow("web") << "https://example.org" << 0 << "https://example.org";
        QTest::newRow("empty") << "" << 0 << "";
    }
    void linkKinds()
    {
        QFETCH(QString, href);
        QFETCH(int, kind);
        QFETCH(QString, target);
        const auto t = LinkRules::parse(href);
        QCOMPARE(t.kind, kind);
        QCOMPARE(t.target, target);
        QCOMPARE(LinkRules::href(t.kind, t.target), href);
    }

    void newLinkMarkup()
    {
        // Kind 1 with the flag set adds target="_blank". Kind 2 gets no target even with the flag
        // set.
        QCOMPARE(LinkRules::linkHtml(1, "7", true, "Welt"),
                 QStringLiteral("<a href=\"index.php?page=7\" target=\"_blank\">Welt</a>"));
        QCOMPARE(LinkRules::linkHtml(2, "a@b.de", true, "<b>Mail</b>"),
                 QStringLiteral("<a href=\"mailto:a@b.de\"><b>Mail</b></a>"));
        // The href is escaped for quote, '&' and '<'. The link text is inserted unescaped.
        QCOMPARE(LinkRules::linkHtml(0, "x\" onmouseover=\"y&<", false, "t"),
                 QStringLiteral("<a href=\"x&quot; onmouseover=&quot;y&amp;&lt;\">t</a>"));
        // "Control" gives 0. "None" gives 2 only with the flag set. "Text" gives 1 for an inline
        // selection and 0 when it contains "</p>".
        QCOMPARE(LinkRules::linkMode("Control", true, "x"), 0);
        QCOMPARE(LinkRules::linkMode("None", false, ""), 0);
        QCOMPARE(LinkRules::linkMode("None", true, ""), 2);
        QCOMPARE(LinkRules::linkMode("Text", false, "a <b>b</b>"), 1);
        QCOMPARE(LinkRules::linkMode("Text", false, "a</p><p>b"), 0);
    }

    void demoFilesAreWindowsText()
    {
        // The demo project's style files keep CR LF and cp1252 (".gitattributes" guards them).
        const QString src = qEnvironmentVariable("VCM_TEST_SOURCE_DIR");
        // The check needs the source tree, so it is skipped when the variable is absent.
        if (src.isEmpty())
            QSKIP("VCM_TEST_SOURCE_DIR not set");
        for (const char *name : {"demo/font.kiv", "demo/styles.css"}) {
            QFile f(src + "/" + name);
            QVERIFY2(f.open(QIODevice::ReadOnly), name);
            const QByteArray bytes = f.readAll();
            // Every LF must be part of a CR LF, and the file must end with one.
            QVERIFY(bytes.endsWith("\r\n"));
            QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
        }
        const auto r = FontTable::read(src + "/demo/font.kiv");
        QVERIFY(r.ok);
        // The demo table must parse with no skipped lines, and its first real row has class std.
        QCOMPARE(r.skippedLines, 0);
        QCOMPARE(r.rows[1].Klasse, QStringLiteral("std"));
    }
};

// No window is needed, since every check here works on strings and files only.
QTEST_GUILESS_MAIN(DocumentTest)
#include "tst_document.moc"
