/*
 * Turns formatted runs into the site's HTML by walking them with one Walk object, which tracks the
 * span class that is open and which of <b>, <i> and <u> are open. convert calls start once with
 * the start format. Then, for each run, it copies the run's leading breaks, calls character once
 * with the run's format and copies the rest; finish closes whatever is still open. Tags always
 * nest span, b, i and u from the outside in. Closing or opening an outer tag therefore first
 * closes the inner tags that go on, and they are reopened inside it.
 */
#include "modules/richtext/RichTextHtml.h"

namespace vcm::RichTextHtml {

namespace {

using RichText::CharFormat;

class Walk
{
public:
    explicit Walk(const RichTextStyles &styles) : m_styles(styles) {}

    void start(const CharFormat &f, const QStringList &startKinds)
    {
        bool first = true;
        // Row 0 of the style table is the unused empty row, so the search starts at 1.
        for (qsizetype r = 1; r < m_styles.size(); ++r) {
            const RichTextStyle &row = m_styles[r];
            if (!startKinds.contains(row.Art) || !row.matches(f))
                continue;
            // The first matching row opens the span. Every later matching row with a different
            // class closes it and opens its own, so the span left open belongs to the last
            // matching row.
            if (first) {
                openSpan(row.Klasse);
                first = false;
            } else {
                switchSpan(row, f);
            }
        }
        // m_current records the face, size and colour that the span was chosen for, so character()
        // can tell when a new span may be needed.
        m_current = f;
        if (f.bold)
            out += QLatin1String("<b>");
        if (f.italic)
            out += QLatin1String("<i>");
        if (f.underline)
            out += QLatin1String("<u>");
        m_b = f.bold;
        m_i = f.italic;
        m_u = f.underline;
    }

    // The steps for one character that is no line break.
    void character(const CharFormat &c)
    {
        // Closing goes from the inside out: u, then i, then b. Before i or b closes, an inner tag
        // that the new format keeps is closed too and its flag is cleared, so that the opening
        // steps below reopen it inside.
        if (m_u && !c.underline)
            out += QLatin1String("</u>");
        if (m_i && !c.italic) {
            closeUnderlineIfGoingOn(c);
            out += QLatin1String("</i>");
        }
        if (m_b && !c.bold) {
            closeUnderlineIfGoingOn(c);
            closeItalicIfGoingOn(c);
            out += QLatin1String("</b>");
        }
        // Only a change of face, size or colour looks for a new span. Every matching row is tried,
        // so the last matching row's class ends up open. A format that matches no row keeps the
        // span that was open.
        if (!c.sameStyle(m_current)) {
            for (qsizetype r = 1; r < m_styles.size(); ++r)
                if (m_styles[r].matches(c))
                    switchSpan(m_styles[r], c);
            // m_current is updated even when no row matches, so the next character in the same
            // style does not search again.
            m_current.face = c.face;
            m_current.pointSize = c.pointSize;
            m_current.colour = c.colour;
        }
        // Opening goes from the outside in. Opening b closes an underline and italic that go on,
        // and the steps below reopen them inside. For example, going from bold plus underline to
        // bold, italic and underline writes "</u><i><u>".
        if (!m_b && c.bold) {
            closeUnderlineIfGoingOn(c);
            closeItalicIfGoingOn(c);
            out += QLatin1String("<b>");
        }
        if (!m_i && c.italic) {
            closeUnderlineIfGoingOn(c);
            out += QLatin1String("<i>");
        }
        if (!m_u && c.underline)
            out += QLatin1String("<u>");
        m_b = c.bold;
        m_i = c.italic;
        m_u = c.underline;
    }

    void text(const QString &t)
    {
        for (const QChar ch : t) {
            // Breaks become CR LF without closing any tag. The placeholder takes m_class, the
            // class of the span last opened, which is empty before any span has opened.
            if (ch == RichText::kParagraph || ch == RichText::kLineBreak)
                out += QLatin1String("\r\n");
            else if (ch == RichText::kClassPlaceholder)
                out += QLatin1String("class='") + m_class + QLatin1Char('\'');
            else
                out += ch;
        }
    }

    void finish()
    {
        if (m_u)
            out += QLatin1String("</u>");
        if (m_i)
            out += QLatin1String("</i>");
        if (m_b)
            out += QLatin1String("</b>");
        if (m_spanOpen)
            out += QLatin1String("</span>");
    }

    QString out;

private:
    void openSpan(const QString &klasse)
    {
        out += QLatin1String("<span class='") + klasse + QLatin1String("'>");
        m_spanOpen = true;
        m_class = klasse;
    }

    // Nothing happens when the row's class is already open. Otherwise the tags that stay on (on
    // now and kept by c) are closed inside out, the span is changed, and they are reopened outside
    // in, so the span stays outermost. Tags that c drops are not touched here, because character()
    // has already written their closing.
    void switchSpan(const RichTextStyle &row, const CharFormat &c)
    {
        if (row.Klasse == m_class)
            return;
        const bool u = m_u && c.underline, i = m_i && c.italic, b = m_b && c.bold;
        if (u)
            out += QLatin1String("</u>");
        if (i)
            out += QLatin1String("</i>");
        if (b)
            out += QLatin1String("</b>");
        if (m_spanOpen)
            out += QLatin1String("</span>");
        openSpan(row.Klasse);
        if (b)
            out += QLatin1String("<b>");
        if (i)
            out += QLatin1String("<i>");
        if (u)
            out += QLatin1String("<u>");
    }

    // Closes the underline only when it is on and c keeps it, and clears m_u so that the opening
    // steps reopen it inside the tag being changed. An underline that c drops is left to the plain
    // closing step.
    void closeUnderlineIfGoingOn(const CharFormat &c)
    {
        if (m_u && c.underline) {
            out += QLatin1String("</u>");
            m_u = false;
        }
    }
    void closeItalicIfGoingOn(const CharFormat &c)
    {
        if (m_i && c.italic) {
            out += QLatin1String("</i>");
            m_i = false;
        }
    }

    const RichTextStyles &m_styles;
    QString m_class;
    bool m_spanOpen = false;
    CharFormat m_current;
    bool m_b = false, m_i = false, m_u = false;
};

// CR and LF count as well as the two break characters, so every kind of leading break is copied
// before the format is applied.
bool isBreak(QChar c)
{
    return c == RichText::kParagraph || c == RichText::kLineBreak || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

QString convert(const RichText::Runs &runs, const RichText::CharFormat &startFormat, const RichTextStyles &styles,
                const QStringList &startKinds)
{
    Walk w(styles);
    w.start(startFormat, startKinds);
    qsizetype size = 0;
    for (const RichText::Run &r : runs)
        size += r.text.size();
    // Reserves the text length plus a quarter, and 64 more, for the tags.
    w.out.reserve(size + size / 4 + 64);
    for (const RichText::Run &r : runs) {
        // Within a run every character has the same format: once its first character that
        // is no line break has been handled, the state no longer changes.
        qsizetype i = 0;
        // The leading breaks are written before character(), so a change of format lands after the
        // line break. For example, a bold run holding a paragraph end and then "abc" writes CR LF,
        // then <b>, then abc.
        while (i < r.text.size() && isBreak(r.text[i]))
            ++i;
        // A run made only of breaks never calls character(), so it opens and closes nothing.
        if (i == r.text.size()) {
            w.text(r.text);
            continue;
        }
        w.text(r.text.left(i));
        w.character(r.format);
        w.text(r.text.mid(i));
    }
    w.finish();
    return w.out;
}

} // namespace vcm::RichTextHtml
