// Rich text of the imprint / terms windows: reading the stored RTF into the editor's
// document, converting it to the site's HTML, and writing both lines again, for a generated
// text of about 1 MB (200 paragraphs of mixed styles, links and e-mail links) and of twice
// that. Target: each step under 200 ms at 1 MB, and about twice the time for twice the text.
#include "common/FontTable.h"
#include "modules/richtext/RichTextFiles.h"
#include "modules/richtext/RichTextHtml.h"
#include "modules/richtext/RichTextStyles.h"
#include "modules/richtext/RtfReader.h"
#include "modules/richtext/RtfWriter.h"
#include "modules/richtext/TextDocumentRuns.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <functional>

using namespace vcm;

namespace {

// Builds four text styles, each with its own font, size and colour; generate() picks entries 1 to
// 4 of the result, so what richTextStyles returns must reach index 4.
RichTextStyles styles()
{
    FontTable::Result t;
    t.rows.append(Schriftstil{"font", "Standard", "Arial", "10", "000000", "std"});
    t.rows.append(Schriftstil{"font", "Titel", "Arial", "14", "1F3A5C", "tit"});
    t.rows.append(Schriftstil{"font", "Klein", "Verdana", "8", "555555", "klein"});
    t.rows.append(Schriftstil{"font", "Hinweis", "Arial", "10.5", "AA0000", "hinweis"});
    t.ok = true;
    return richTextStyles(t, {"font"});
}

// About `bytes` characters of text in `paragraphs` paragraphs.
RichText::Runs generate(const RichTextStyles &st, qsizetype bytes, int paragraphs)
{
    const QString words[] = {"Geschäftsbedingungen ", "Lieferung ", "gemäß ", "Widerruf ", "Preis € ", "Straße ",
                             "Vertrag ", "Bestellung ", "Zahlung ", "Kunden "};
    RichText::Runs runs;
    // Each paragraph gets bytes / paragraphs characters, e.g. 1,000,000 / 200 = 5,000; the inner
    // loop stops only after a whole run, so each paragraph and the total run slightly over.
    const qsizetype perParagraph = bytes / paragraphs;
    int n = 0;
    for (int p = 0; p < paragraphs; ++p) {
        qsizetype size = 0;
        while (size < perParagraph) {
            // The run counter n sets every mark: n = 0 gives style 1, bold, italic and underlined,
            // with a link, a mail link and a line break, since 0 divides by 3, 5, 7, 11, 13 and
            // 17.
            RichText::CharFormat f = st[1 + n % 4].format();
            f.bold = n % 3 == 0;
            f.italic = n % 5 == 0;
            f.underline = n % 7 == 0;
            QString text;
            // Six consecutive words starting at n mod 10, so neighbouring runs never have the same
            // text.
            for (int w = 0; w < 6; ++w)
                text += words[(n + w) % 10];
            if (n % 11 == 0)
                text += QStringLiteral("<a href='http://www.example.de/seite%1' ").arg(n) + RichText::kClassPlaceholder
                        + QStringLiteral(" target='_blank'>Link</a> ");
            if (n % 13 == 0)
                text += QStringLiteral("<a href='mailto:info%1@example.de' ").arg(n) + RichText::kClassPlaceholder
                        + QStringLiteral(">Mail</a> ");
            if (n % 17 == 0)
                text += RichText::kLineBreak;
            RichText::append(runs, text, f);
            size += text.size();
            ++n;
        }
        // Each paragraph ends with its own run in style 1's format, apart from the styled runs
        // before it.
        RichText::append(runs, QString(RichText::kParagraph), st[1].format());
    }
    return runs;
}

double best(const std::function<void()> &step)
{
    // Starting at 1e9 lets the first of the three runs always set the value; the minimum keeps the
    // least disturbed run.
    double ms = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        ms = qMin(ms, t.nsecsElapsed() / 1e6);
    }
    return ms;
}

struct Times
{
    double read, convert, write;
    qsizetype textSize, rtfSize;
};

Times measure(const RichTextStyles &st, qsizetype bytes, const QString &folder)
{
    const RichText::Runs source = generate(st, bytes, 200);
    const QString path = folder + QStringLiteral("/agb.kiv");
    // The RTF is stored once with empty HTML, so the read step below has an editor file of the
    // right size to load.
    const QString rtf0 = RtfWriter::write(source, RtfReader::Scope::Document);
    RichTextFiles::writeEditorFile(path, QString(), rtf0);

    QTextDocument doc;
    Times t{};
    t.rtfSize = rtf0.size();
    t.read = best([&] {
        // Each of the three timed reads must start from an empty document, or the text would pile
        // up three times and textSize would be wrong.
        doc.clear();
        const auto stored = RichTextFiles::readEditorFile(path);
        QTextCursor c(&doc);
        TextDocumentRuns::insert(c, RtfReader::read(stored.rtf, RtfReader::Scope::Document));
    });
    // characterCount() includes the document's closing paragraph separator, hence the minus one.
    t.textSize = doc.characterCount() - 1;
    QString html;
    t.convert = best([&] {
        html = RichTextHtml::convert(TextDocumentRuns::runs(doc), TextDocumentRuns::firstCharacterFormat(doc), st);
    });
    QString rtf;
    // Writing is timed in two parts, RTF generation and the file write, each the best of three,
    // and the two are added.
    const double a = best([&] { rtf = RtfWriter::write(TextDocumentRuns::runs(doc), RtfReader::Scope::Document); });
    const double b = best([&] {
        if (!RichTextFiles::writeEditorFile(path, html, rtf).ok)
            std::fprintf(stderr, "write failed\n");
    });
    t.write = a + b;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    // Runs without a display unless the caller has already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const RichTextStyles st = styles();
    const Times one = measure(st, 1000000, dir.path());
    const Times two = measure(st, 2000000, dir.path());
    std::printf("rich text of %lld characters (RTF %lld), best of 3:\n", qlonglong(one.textSize), qlonglong(one.rtfSize));
    std::printf("  read     %7.1f ms\n  convert  %7.1f ms\n  write    %7.1f ms\n", one.read, one.convert, one.write);
    std::printf("twice the text (%lld characters):\n", qlonglong(two.textSize));
    std::printf("  read     %7.1f ms  ratio %.2f\n  convert  %7.1f ms  ratio %.2f\n  write    %7.1f ms  ratio %.2f\n",
                two.read, two.read / one.read, two.convert, two.convert / one.convert, two.write,
                two.write / one.write);
    const bool fast = one.read < 200 && one.convert < 200 && one.write < 200;
    // A ratio under 2.6 counts as linear: doubling the text may cost up to 30 % more than twice
    // the time.
    const bool linear = two.read / one.read < 2.6 && two.convert / one.convert < 2.6 && two.write / one.write < 2.6;
    std::printf("%s\n", fast && linear ? "OK: each step under 200 ms and linear" : "TARGET MISSED");
    return fast && linear ? 0 : 1;
}
