#include "modules/richtext/RtfReader.h"

#include "common/Cp1252.h"

#include <QHash>

#include <array>
#include <QList>
#include <QSet>
#include <QStringDecoder>

namespace vcm::RtfReader {

using RichText::CharFormat;

namespace {

// The code page behind a font's \fcharset.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0; // symbol and OEM sets: the document's code page
    }
}

QString decodeBytes(const QByteArray &bytes, int codePage)
{
    // Code page 1252, and any value of 0 or less, go to the Cp1252 decoder. So does any code page
    // whose decoder Qt cannot supply (see below).
    if (codePage == 1252 || codePage <= 0)
        return Cp1252::decode(bytes);
    QByteArray name;
    switch (codePage) {
    case 932: name = "Shift_JIS"; break;
    case 936: name = "GBK"; break;
    case 949: name = "windows-949"; break;
    case 950: name = "Big5"; break;
    case 10000: name = "macintosh"; break;
    case 874: name = "windows-874"; break;
    // For example, 1250 becomes "windows-1250".
    default: name = "windows-" + QByteArray::number(codePage); break;
    }
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return Cp1252::decode(bytes);
    return decoder.decode(bytes);
}

struct Font
{
    QString name;
    // A charset of -1 means no \fcharset was read for the font.
    int charset = -1;
};

// Character formatting and reading state of one group.
struct GroupState
{
    int font = -1;      // index into the font table; -1: \deff
    int halfPoints = 24;
    int colourIndex = 0;
    bool bold = false, italic = false, underline = false;
    int uc = 1;
    bool skip = false;  // inside a destination that is not shown
    // dest says where the plain characters of the group go: into the text, into a font name, or
    // into the colour table's ";" counting.
    enum class Dest { Text, FontTable, ColourTable } dest = Dest::Text;
};

// Destinations whose text is never shown.
const QSet<QString> &skippedDestinations()
{
    static const QSet<QString> s{
        QStringLiteral("stylesheet"), QStringLiteral("info"),      QStringLiteral("pict"),
        QStringLiteral("object"),     QStringLiteral("header"),    QStringLiteral("headerl"),
        QStringLiteral("headerr"),    QStringLiteral("headerf"),   QStringLiteral("footer"),
        QStringLiteral("footerl"),    QStringLiteral("footerr"),   QStringLiteral("footerf"),
        QStringLiteral("footnote"),   QStringLiteral("fldinst"),   QStringLiteral("xe"),
        QStringLiteral("tc"),         QStringLiteral("listtable"), QStringLiteral("listoverridetable"),
        QStringLiteral("rsidtbl"),    QStringLiteral("revtbl"),    QStringLiteral("filetbl"),
        QStringLiteral("pntext"),     QStringLiteral("pntxta"),    QStringLiteral("pntxtb"),
        QStringLiteral("themedata"),  QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"),
        QStringLiteral("datastore"),  QStringLiteral("private"),   QStringLiteral("comment"),
        QStringLiteral("title"),      QStringLiteral("subject"),   QStringLiteral("author"),
        QStringLiteral("operator"),   QStringLiteral("keywords"),  QStringLiteral("doccomm"),
        QStringLiteral("objdata"),    QStringLiteral("bkmkstart"),
        QStringLiteral("bkmkend"),    QStringLiteral("generator"), QStringLiteral("mmathPr")};
    return s;
}

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
int hexValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

class Reader
{
public:
    explicit Reader(const QString &src) : m_src(src) {}

    RichText::Runs run(Scope scope)
    {
        const qsizetype n = m_src.size();
        qsizetype p = 0;
        // Everything before the first '{' is ignored.
        while (p < n && m_src[p] != QLatin1Char('{'))
            ++p;
        while (p < n) {
            const QChar c = m_src[p];
            if (c == QLatin1Char('{')) {
                flushBytes();
                // A new group inherits the enclosing state, and the first group starts from the
                // defaults. The next token may name the group's destination, which keyword() and
                // "\*" test.
                m_stack.append(m_stack.isEmpty() ? GroupState{} : m_stack.last());
                m_skipCount = 0;
                m_destinationPending = true;
                ++p;
                continue;
            }
            if (c == QLatin1Char('}')) {
                flushBytes();
                endGroup();
                ++p;
                if (m_stack.isEmpty())
                    break; // the outer group is closed: the rest is not RTF
                continue;
            }
            if (m_stack.isEmpty()) {
                ++p;
                continue;
            }
            if (c == QLatin1Char('\\')) {
                p = controlWord(p);
                continue;
            }
            ++p;
            // A raw CR or LF in the source is no text and is dropped. Only \par and similar words,
            // or a backslash before a line end, make paragraph ends.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                continue;
            m_destinationPending = false;
            if (skipOne())
                continue;
            flushBytes();
            const GroupState &s = state();
            // Font-table and colour-table text, and text in skipped groups, goes one character at
            // a time through plainChar, which watches for the ';' that ends each entry.
            if (s.skip || s.dest != GroupState::Dest::Text) {
                plainChar(c);
                continue;
            }
            // A stretch of plain text in one format.
            const qsizetype start = p - 1;
            // The stretch stops at the next character with a meaning, so one appendText call
            // carries it all. No fallback skipping is needed inside the stretch, because
            // m_skipCount was already 0 for its first character.
            while (p < n) {
                const QChar d = m_src[p];
                if (d == QLatin1Char('{') || d == QLatin1Char('}') || d == QLatin1Char('\\') || d == QLatin1Char('\r')
                    || d == QLatin1Char('\n'))
                    break;
                ++p;
            }
            appendText(m_src.mid(start, p - start));
        }
        // Bytes and text still pending when the source ends, or when the outer group closes, are
        // flushed, so a document without its final '}' keeps its tail.
        flushBytes();
        flushText();
        // For a whole document the final paragraph mark, which the last \par leaves behind, is
        // removed so the text does not end with an extra paragraph end. Other scopes keep it.
        if (scope == Scope::Document && !m_runs.isEmpty() && m_runs.last().text.endsWith(RichText::kParagraph)) {
            m_runs.last().text.chop(1);
            // An empty text keeps the format of its paragraph mark: it is the format the
            // text had, and what is typed into it gets.
            if (m_runs.last().text.isEmpty() && m_runs.size() > 1)
                m_runs.removeLast();
        }
        return m_runs;
    }

private:
    GroupState &state() { return m_stack.last(); }

    // Consumes one character of the fallback text after \uN; true when it was skipped.
    bool skipOne()
    {
        if (m_skipCount > 0) {
            --m_skipCount;
            return true;
        }
        return false;
    }

    void endGroup()
    {
        if (m_stack.isEmpty())
            return;
        // The closing group's state is dropped whole, so the formatting of the enclosing group is
        // in force again.
        const GroupState closing = m_stack.takeLast();
        // A font entry without its closing ";".
        if (closing.dest == GroupState::Dest::FontTable && !trimBlanks(m_fontName).isEmpty() && m_fontIndex >= 0)
            storeFont();
        m_skipCount = 0;
        m_destinationPending = false;
    }

    void plainChar(QChar c)
    {
        GroupState &s = state();
        if (s.skip)
            return;
        switch (s.dest) {
        case GroupState::Dest::FontTable:
            // ';' ends a font entry, and any other character joins the name.
            if (c == QLatin1Char(';'))
                storeFont();
            else
                m_fontName += c;
            return;
        case GroupState::Dest::ColourTable:
            if (c == QLatin1Char(';')) {
                // An entry without \red, \green or \blue is stored as -1, which currentFormat
                // turns into black. For example, "\red255;" stores 0x0000FF, while a bare ';'
                // stores -1. The cache is cleared because the same colour index may now give
                // another colour.
                m_colours.append(m_colourSet ? RichText::colourNumber(m_red, m_green, m_blue) : -1);
                m_cacheValid = false;
                m_red = m_green = m_blue = 0;
                m_colourSet = false;
            }
            return;
        case GroupState::Dest::Text:
            break;
        }
        appendText(QString(c));
    }

    // The blanks around a font name in the source are no part of it; characters written
    // as \'hh or \uN are.
    static QString trimBlanks(const QString &name)
    {
        qsizetype a = 0, b = name.size();
        while (a < b && name[a] == QLatin1Char(' '))
            ++a;
        while (b > a && name[b - 1] == QLatin1Char(' '))
            --b;
        return name.mid(a, b - a);
    }

    void storeFont()
    {
        QString name = trimBlanks(m_fontName);
        // A name read without a preceding \fN is dropped. A later entry with the same index
        // replaces the earlier one.
        if (m_fontIndex >= 0)
            m_fonts.insert(m_fontIndex, Font{name, m_fontCharset});
        m_cacheValid = false;
        m_fontName.clear();
        m_fontIndex = -1;
        m_fontCharset = -1;
    }

    int codePageOfFont(int font) const
    {
        // A negative font index stands for \deff. A font without a charset, or with a charset that
        // maps to 0, uses \ansicpg, which is 1252 until one is read.
        const auto it = m_fonts.constFind(font < 0 ? m_deff : font);
        if (it != m_fonts.constEnd() && it->charset >= 0) {
            const int cp = codePageOfCharset(it->charset);
            if (cp > 0)
                return cp;
        }
        return m_ansiCodePage;
    }

    void flushBytes()
    {
        // Bytes gather across consecutive \'hh, so a multi-byte code page decodes a character from
        // all of its bytes. Most other tokens flush them first; bytes inside a skipped group or in
        // the colour table are dropped.
        if (m_bytes.isEmpty())
            return;
        const QByteArray bytes = m_bytes;
        m_bytes.clear();
        GroupState &s = state();
        if (s.skip)
            return;
        if (s.dest == GroupState::Dest::FontTable) {
            // Inside the font table the charset of the entry being read decides the code page,
            // because that font has not been stored yet.
            m_fontName += decodeBytes(bytes, m_fontCharset >= 0 && codePageOfCharset(m_fontCharset) > 0
                                                 ? codePageOfCharset(m_fontCharset)
                                                 : m_ansiCodePage);
            return;
        }
        if (s.dest != GroupState::Dest::Text)
            return;
        appendText(decodeBytes(bytes, codePageOfFont(s.font)));
    }

    CharFormat currentFormat()
    {
        const GroupState &s = m_stack.last();
        // The key holds the six state values that decide the format. While the key stays the same
        // the stored format is returned. Reading a font, a colour or \deff clears the cache,
        // because the same key could then mean another format.
        const std::array<int, 6> key{s.font, s.halfPoints, s.colourIndex, s.bold, s.italic, s.underline};
        if (m_cacheValid && key == m_cacheKey)
            return m_cache;
        CharFormat f;
        // An unknown font index falls back to the \deff font. If there is neither, the face stays
        // empty.
        const auto it = m_fonts.constFind(s.font < 0 ? m_deff : s.font);
        if (it != m_fonts.constEnd())
            f.face = it->name;
        else if (const auto d = m_fonts.constFind(m_deff); d != m_fonts.constEnd())
            f.face = d->name;
        // For example, \fs21 gives 10.5 points.
        f.pointSize = s.halfPoints / 2.0;
        // Colour index 0, any index outside the table, and any entry holding -1 all give black, 0.
        f.colour = s.colourIndex > 0 && s.colourIndex < m_colours.size() && m_colours[s.colourIndex] >= 0
                       ? m_colours[s.colourIndex]
                       : 0;
        f.bold = s.bold;
        f.italic = s.italic;
        f.underline = s.underline;
        m_cacheKey = key;
        m_cache = f;
        m_cacheValid = true;
        return f;
    }

    void appendText(const QString &t)
    {
        if (state().skip || state().dest != GroupState::Dest::Text)
            return;
        const CharFormat f = currentFormat();
        // For example, "ab\b c" ends the run "ab" when 'c' arrives, because \b changed the format.
        if (!m_pending.isEmpty() && !(f == m_pendingFormat))
            flushText();
        m_pendingFormat = f;
        m_pending += t;
    }

    void flushText()
    {
        // RichText::append merges the text into the last run when the formats are equal, so two
        // stretches in the same format become one run.
        if (!m_pending.isEmpty())
            RichText::append(m_runs, m_pending, m_pendingFormat);
        m_pending.clear();
    }

    // Reads a control word or symbol at p (the backslash); returns the position after it.
    qsizetype controlWord(qsizetype p)
    {
        const qsizetype n = m_src.size();
        ++p;
        // A backslash at the very end of the source is dropped.
        if (p >= n)
            return p;
        const QChar c = m_src[p];
        // A character that is not a letter after the backslash is a control symbol, which takes
        // that one character.
        if (!isLetter(c)) {
            ++p;
            symbol(c, p);
            return p;
        }
        const qsizetype start = p;
        while (p < n && isLetter(m_src[p]))
            ++p;
        const QString word = m_src.mid(start, p - start);
        bool hasParam = false;
        int param = 0;
        bool negative = false;
        // '-' counts as a sign only when a digit follows it.
        if (p < n && m_src[p] == QLatin1Char('-') && p + 1 < n && isDigit(m_src[p + 1])) {
            negative = true;
            ++p;
        }
        // Saturates at the bound, however many digits follow.
        qint64 value = 0;
        while (p < n && isDigit(m_src[p])) {
            hasParam = true;
            value = qMin<qint64>(value * 10 + (m_src[p].unicode() - '0'), kLargestNumber);
            ++p;
        }
        param = int(negative ? -value : value);
        // One blank after a control word ends the word and is not text. For example, "\b hello"
        // gives "hello".
        if (p < n && m_src[p] == QLatin1Char(' '))
            ++p;
        // \binN skips the next N source characters whole; a negative N skips nothing.
        if (word == QLatin1String("bin") && hasParam) {
            // Binary data follows: skip it whole.
            return qMin(n, p + qMax(0, param));
        }
        keyword(word, hasParam, param);
        return p;
    }

    void symbol(QChar c, qsizetype &p)
    {
        if (c == QLatin1Char('\'')) {
            const qsizetype n = m_src.size();
            int hi = p < n ? hexValue(m_src[p]) : -1;
            int lo = p + 1 < n ? hexValue(m_src[p + 1]) : -1;
            // With fewer than two hexadecimal digits only the backslash and the quote are
            // consumed, and the following characters are read as they come.
            if (hi < 0 || lo < 0)
                return;
            p += 2;
            m_destinationPending = false;
            if (skipOne())
                return;
            m_bytes.append(char(hi * 16 + lo));
            return;
        }
        // "\*" marks the group as skipped only right after its '{', so an optional destination is
        // left out whole. Anywhere else it does nothing.
        if (c == QLatin1Char('*')) {
            if (m_destinationPending)
                state().skip = true;
            return;
        }
        // Any other symbol ends a pending byte sequence first.
        flushBytes();
        m_destinationPending = false;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A backslash before a line end in the source is a paragraph mark.
            text(QString(RichText::kParagraph));
            return;
        }
        if (skipOne())
            return;
        switch (c.unicode()) {
        // An escaped '\\', '{' or '}' is a plain character: text, or part of a font name.
        case '\\':
        case '{':
        case '}':
            plainChar(c);
            return;
        // RTF's \~, \_ and \- give a non-breaking space, a non-breaking hyphen and a soft hyphen.
        case '~':
            text(QString(QChar(0x00A0)));
            return;
        case '_':
            text(QString(QChar(0x2011)));
            return;
        case '-':
            text(QString(QChar(0x00AD)));
            return;
        default:
            return; // \| \: and others are not shown
        }
    }

    void text(const QString &t)
    {
        if (state().dest == GroupState::Dest::Text)
            appendText(t);
    }

    void keyword(const QString &w, bool hasParam, int param)
    {
        GroupState &s = state();
        // Whether this word is the first token after '{' decides whether it can name a skipped
        // destination.
        const bool atGroupStart = m_destinationPending;
        m_destinationPending = false;
        if (w != QLatin1String("u") && w != QLatin1String("uc"))
            flushBytes();
        // A flag word without a parameter, or with a nonzero one, switches the flag on: \b turns
        // it on, \b0 turns it off.
        const bool on = !hasParam || param != 0;

        // The skip flag lives in the group state, so it ends with the group and covers the nested
        // groups that inherit it.
        if (atGroupStart && skippedDestinations().contains(w)) {
            s.skip = true;
            return;
        }
        // A table destination switches the group's destination and starts the entry being read
        // afresh.
        if (w == QLatin1String("fonttbl")) {
            s.dest = GroupState::Dest::FontTable;
            m_fontName.clear();
            m_fontIndex = -1;
            return;
        }
        // The colour table starts over, so a second \colortbl replaces the first.
        if (w == QLatin1String("colortbl")) {
            s.dest = GroupState::Dest::ColourTable;
            m_colours.clear();
            return;
        }
        if (s.skip)
            return;

        if (s.dest == GroupState::Dest::FontTable) {
            if (w == QLatin1String("u") && hasParam) {
                flushBytes();
                if (skipOne())
                    return;
                m_fontName += QChar(char16_t(param < 0 ? param + 65536 : param));
                m_skipCount = s.uc;
            } else if (w == QLatin1String("uc")) {
                s.uc = qMax(0, param);
            } else if (w == QLatin1String("f")) {
                // A new \fN first stores the entry read so far, if it has a name, so a table whose
                // entries lack ';' still loads.
                if (!trimBlanks(m_fontName).isEmpty() && m_fontIndex >= 0)
                    storeFont();
                m_fontIndex = param;
                m_fontName.clear();
            } else if (w == QLatin1String("fcharset")) {
                m_fontCharset = param;
            }
            return;
        }
        if (s.dest == GroupState::Dest::ColourTable) {
            // A value beyond a byte would spill into the next colour.
            const int value = qBound(0, param, 255);
            if (w == QLatin1String("red")) {
                m_red = value;
                m_colourSet = true;
            } else if (w == QLatin1String("green")) {
                m_green = value;
                m_colourSet = true;
            } else if (w == QLatin1String("blue")) {
                m_blue = value;
                m_colourSet = true;
            }
            return;
        }

        if (w == QLatin1String("u") && hasParam) {
            flushBytes();
            if (skipOne())
                return;
            const int code = param < 0 ? param + 65536 : param;
            text(QString(QChar(char16_t(code))));
            // The next s.uc characters or \'hh bytes are the fallback and are skipped.
            m_skipCount = s.uc;
            return;
        }
        // A control word may also stand as a fallback character, and is then skipped.
        if (skipOne())
            return;
        // Section, page and table-row ends become paragraph ends, and table cells become TABs.
        if (w == QLatin1String("par") || w == QLatin1String("sect") || w == QLatin1String("page")
            || w == QLatin1String("row")) {
            text(QString(RichText::kParagraph));
        } else if (w == QLatin1String("line")) {
            text(QString(RichText::kLineBreak));
        } else if (w == QLatin1String("tab") || w == QLatin1String("cell")) {
            text(QStringLiteral("\t"));
        } else if (w == QLatin1String("lquote")) {
            text(QString(QChar(0x2018)));
        } else if (w == QLatin1String("rquote")) {
            text(QString(QChar(0x2019)));
        } else if (w == QLatin1String("ldblquote")) {
            text(QString(QChar(0x201C)));
        } else if (w == QLatin1String("rdblquote")) {
            text(QString(QChar(0x201D)));
        } else if (w == QLatin1String("bullet")) {
            text(QString(QChar(0x2022)));
        } else if (w == QLatin1String("endash")) {
            text(QString(QChar(0x2013)));
        } else if (w == QLatin1String("emdash")) {
            text(QString(QChar(0x2014)));
        } else if (w == QLatin1String("f")) {
            s.font = param;
        } else if (w == QLatin1String("fs")) {
            // \fs without a positive value keeps the size it had.
            if (hasParam && param > 0)
                s.halfPoints = param;
        } else if (w == QLatin1String("cf")) {
            // The \cf index is looked up only when the format is built, so an index past the table
            // gives black.
            s.colourIndex = param;
        } else if (w == QLatin1String("b")) {
            s.bold = on;
        } else if (w == QLatin1String("i")) {
            s.italic = on;
        } else if (w == QLatin1String("ulnone")) {
            s.underline = false;
        } else if (w == QLatin1String("ul")) {
            s.underline = on;
        } else if (w.startsWith(QLatin1String("ul")) && !w.startsWith(QLatin1String("ulc"))) {
            s.underline = on; // \uld, \uldb, \ulw, ...: any other underline
        } else if (w == QLatin1String("plain")) {
            s.font = -1;
            s.halfPoints = 24;
            s.colourIndex = 0;
            s.bold = s.italic = s.underline = false;
        } else if (w == QLatin1String("uc")) {
            s.uc = qMax(0, param);
        } else if (w == QLatin1String("deff")) {
            // Changing the default font changes the face of every state whose font is -1, so the
            // cache must be cleared.
            m_deff = param;
            m_cacheValid = false;
        } else if (w == QLatin1String("ansicpg")) {
            // \ansicpg0 keeps the code page that was in force.
            if (param > 0)
                m_ansiCodePage = param;
        }
        // Everything else (\pard, alignment, indents, \strike, \super, \highlight, \cb, ...)
        // never reaches the HTML and is dropped.
    }

    const QString &m_src;
    QList<GroupState> m_stack;
    QHash<int, Font> m_fonts;
    QList<int> m_colours;
    int m_deff = 0;
    int m_ansiCodePage = 1252;
    QByteArray m_bytes;
    int m_skipCount = 0;
    // True from a '{' until the first token of its group.
    bool m_destinationPending = false;
    // font table entry being read
    QString m_fontName;
    int m_fontIndex = -1;
    int m_fontCharset = -1;
    // colour table entry being read
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;
    // text being gathered in one format
    QString m_pending;
    CharFormat m_pendingFormat;
    RichText::Runs m_runs;
    // the format of the last state asked for (the tables do not change after they are read)
    std::array<int, 6> m_cacheKey{};
    CharFormat m_cache;
    bool m_cacheValid = false;
};

} // namespace

bool isRtf(const QString &text)
{
    // Only the opening "{\rtf" is tested, so a leading blank makes the text count as not RTF.
    return text.startsWith(QLatin1String("{\\rtf"));
}

RichText::Runs read(const QString &source, Scope scope)
{
    // A fresh Reader is built for each call, so no state carries over from one read to the next.
    return Reader(source).run(scope);
}

} // namespace vcm::RtfReader
