#include "structure/pages/PageRecords.h"

#include "common/Cp1252.h"
#include "common/Fields.h"

#include <algorithm>
#include <array>

namespace vcm {

QStringList BlockRecord::fields() const
{
    return {Key, Version, Bild, TextHTML, Reserved4, Bildposition, Title, Syntax, Link, Intern, Fenster};
}

BlockRecord BlockRecord::fromFields(const QStringList &f)
{
    BlockRecord b;
    QString *target[kFieldCount] = {&b.Key, &b.Version, &b.Bild, &b.TextHTML, &b.Reserved4, &b.Bildposition,
                                   &b.Title, &b.Syntax, &b.Link, &b.Intern, &b.Fenster};
    for (int i = 0; i < kFieldCount; ++i)
        *target[i] = Fields::at(f, i);
    return b;
}

QStringList BasisRecord::fields() const
{
    return {ID,     Key,       Text,      Reserved3,   Preview,   Reserved5, Reserved6,   Name,
            Price,  Ust,       Reserved10, Reserved11, Template,  Highlight, Level,       Syntax,
            ShowNavi1, ShowNavi2, ShowContent, Time1,  Time2,     Link,      LinkInt,     LinkExt};
}

BasisRecord BasisRecord::fromFields(const QStringList &f)
{
    BasisRecord r;
    QString *target[kFieldCount] = {&r.ID,        &r.Key,       &r.Text,      &r.Reserved3, &r.Preview,
                                   &r.Reserved5, &r.Reserved6, &r.Name,      &r.Price,     &r.Ust,
                                   &r.Reserved10, &r.Reserved11, &r.Template, &r.Highlight, &r.Level,
                                   &r.Syntax,    &r.ShowNavi1, &r.ShowNavi2, &r.ShowContent, &r.Time1,
                                   &r.Time2,     &r.Link,      &r.LinkInt,   &r.LinkExt};
    for (int i = 0; i < kFieldCount; ++i)
        *target[i] = Fields::at(f, i);
    return r;
}

namespace {

// Fills the targets from the TAB-separated parts of the line in order: a missing part leaves
// its target empty, parts beyond the last target are ignored. A file holds a line for every
// page and block, so the parts go straight into the record.
template <std::size_t N>
void splitInto(QStringView line, const std::array<QString *, N> &targets)
{
    // Flags, versions and groups are one character: those share one string each.
    static const std::array<QString, 128> kOneChar = [] {
        std::array<QString, 128> t;
        for (char16_t c = 0; c < 128; ++c)
            t[c] = QString(QChar(c));
        return t;
    }();
    const QChar *s = line.data();
    const qsizetype size = line.size();
    qsizetype start = 0;
    for (QString *target : targets) {
        qsizetype end = start;
        while (end < size && s[end] != QLatin1Char('\t'))
            ++end;
        if (end == start + 1 && s[start].unicode() < 128)
            *target = kOneChar[s[start].unicode()];
        else if (end > start)
            *target = QString(s + start, end - start);
        if (end == size)
            return;
        start = end + 1;
    }
}

} // namespace

BasisRecord ParseBasisZeile(const QString &line)
{
    BasisRecord r;
    splitInto<BasisRecord::kFieldCount>(
        line, {&r.ID,     &r.Key,       &r.Text,       &r.Reserved3,  &r.Preview,  &r.Reserved5, &r.Reserved6, &r.Name,
               &r.Price,  &r.Ust,       &r.Reserved10, &r.Reserved11, &r.Template, &r.Highlight, &r.Level,     &r.Syntax,
               &r.ShowNavi1, &r.ShowNavi2, &r.ShowContent, &r.Time1,  &r.Time2,    &r.Link,      &r.LinkInt,   &r.LinkExt});
    r.Content = {BlockRecord{}};
    return r;
}

BlockRecord ParseProduktZeile(const QString &line)
{
    BlockRecord b;
    splitInto<BlockRecord::kFieldCount>(line, {&b.Key, &b.Version, &b.Bild, &b.TextHTML, &b.Reserved4, &b.Bildposition,
                                               &b.Title, &b.Syntax, &b.Link, &b.Intern, &b.Fenster});
    if (b.Version != QLatin1String("9")) {
        // The older six-field form: what follows field 5 is no part of it.
        b.Version = QStringLiteral("9");
        for (QString *f : {&b.Title, &b.Syntax, &b.Link, &b.Intern, &b.Fenster})
            f->clear();
    }
    return b;
}

namespace {

// The fields joined by TAB, each cleaned so that the line keeps its fields; built in one
// string, as a save builds a line for every page and block. Field `html` also keeps the
// characters the code page lacks as character references.
template <std::size_t N>
QString recordLine(const std::array<const QString *, N> &fields, qsizetype html = -1)
{
    std::array<QString, N> cleaned; // only for the fields that need it
    std::array<const QString *, N> use = fields;
    qsizetype size = N - 1;
    for (std::size_t i = 0; i < N; ++i) {
        if (!fields[i])
            continue;
        const QString &f = *fields[i];
        if (qsizetype(i) == html) {
            if (!Fields::isRecordField(f) || !Cp1252::canEncode(f)) {
                cleaned[i] = encodeHtmlEntities(Fields::recordField(f));
                use[i] = &cleaned[i];
            }
        } else if (!Fields::isRecordField(f)) {
            cleaned[i] = Fields::recordField(f);
            use[i] = &cleaned[i];
        }
        size += use[i]->size();
    }
    QString line(size, Qt::Uninitialized);
    QChar *d = line.data();
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0)
            *d++ = QLatin1Char('\t');
        if (use[i]) {
            std::copy_n(use[i]->constData(), use[i]->size(), d);
            d += use[i]->size();
        }
    }
    return line;
}

} // namespace

namespace {

// The bytes of recordLine's line in Windows-1252, appended to `out` without building the
// line: a save writes a line for every page and block. A field of printable Latin-1 goes
// straight in; any other is cleaned and encoded as recordLine and Cp1252::encode do.
template <std::size_t N>
void appendRecordBytes(QByteArray &out, const std::array<const QString *, N> &fields, bool *lossy,
                       qsizetype html = -1)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0)
            out += '\t';
        if (!fields[i] || fields[i]->isEmpty())
            continue;
        const QString &f = *fields[i];
        const qsizetype at = out.size();
        if (out.capacity() < at + f.size())
            out.reserve(qMax(at + f.size(), out.capacity() * 2));
        out.resize(at + f.size());
        char *d = out.data() + at;
        const char16_t *s = reinterpret_cast<const char16_t *>(f.constData());
        qsizetype n = 0;
        // Below 0x80 and from 0xA0 to 0xFF a character is its own byte; none of them is
        // cleaned.
        while (n < f.size() && s[n] >= u' ' && s[n] <= 0xFF && (s[n] < 0x80 || s[n] >= 0xA0))
            d[n] = char(s[n]), ++n;
        if (n == f.size())
            continue;
        out.truncate(at);
        QString value = Fields::recordField(f);
        if (qsizetype(i) == html && !Cp1252::canEncode(value))
            value = encodeHtmlEntities(value);
        bool lost = false;
        out += Cp1252::encode(value, &lost);
        *lossy = *lossy || lost;
    }
    out += "\r\n";
}

} // namespace

void appendBasisZeile(QByteArray &out, const BasisRecord &r, bool *lossy)
{
    appendRecordBytes<BasisRecord::kFieldCount>(
        out,
        {&r.ID,     &r.Key,       &r.Text,       &r.Reserved3,  &r.Preview,  &r.Reserved5, &r.Reserved6, &r.Name,
         &r.Price,  &r.Ust,       &r.Reserved10, &r.Reserved11, &r.Template, &r.Highlight, &r.Level,     &r.Syntax,
         &r.ShowNavi1, &r.ShowNavi2, &r.ShowContent, &r.Time1,  &r.Time2,    &r.Link,      &r.LinkInt,   &r.LinkExt},
        lossy);
}

void appendProduktZeile(QByteArray &out, const BlockRecord &b, bool *lossy)
{
    appendRecordBytes<BlockRecord::kFieldCount>(out,
                                                {&b.Key, &b.Version, &b.Bild, &b.TextHTML, nullptr, &b.Bildposition,
                                                 &b.Title, &b.Syntax, &b.Link, &b.Intern, &b.Fenster},
                                                lossy, 3);
}

QString BasisZeile(const BasisRecord &r)
{
    return recordLine<BasisRecord::kFieldCount>(
        {&r.ID,     &r.Key,       &r.Text,       &r.Reserved3,  &r.Preview,  &r.Reserved5, &r.Reserved6, &r.Name,
         &r.Price,  &r.Ust,       &r.Reserved10, &r.Reserved11, &r.Template, &r.Highlight, &r.Level,     &r.Syntax,
         &r.ShowNavi1, &r.ShowNavi2, &r.ShowContent, &r.Time1,  &r.Time2,    &r.Link,      &r.LinkInt,   &r.LinkExt});
}

QString ProduktZeile(const BlockRecord &b)
{
    // Field 4 is written empty; the HTML keeps characters the code page lacks as
    // character references.
    return recordLine<BlockRecord::kFieldCount>({&b.Key, &b.Version, &b.Bild, &b.TextHTML, nullptr, &b.Bildposition,
                                                 &b.Title, &b.Syntax, &b.Link, &b.Intern, &b.Fenster},
                                                3);
}

QString nodeText(const QString &text)
{
    const qsizetype br = text.indexOf(QLatin1String("<br>"));
    return br < 0 ? text : text.left(br);
}

BasisRecord NeueSeiteAnlegen(const QString &templateName)
{
    BasisRecord r;
    r.Text = QStringLiteral("Neue Seite");
    r.Preview = QStringLiteral("emptydatei.gif");
    r.Price = QStringLiteral("0.00");
    r.Ust = QStringLiteral("A");
    r.Template = templateName;
    r.Level = QStringLiteral("0");
    r.ShowNavi1 = QStringLiteral("1");
    r.ShowNavi2 = QStringLiteral("0");
    r.ShowContent = QStringLiteral("1");
    r.Link = QStringLiteral("1");
    r.LinkInt = QStringLiteral("0");
    r.LinkExt = QStringLiteral("0");
    r.Content = {NeuerInhaltsblock(QString())};
    return r;
}

BlockRecord NeuerInhaltsblock(const QString &pageKey)
{
    BlockRecord b;
    b.Key = pageKey;
    b.Version = QStringLiteral("9");
    b.Link = QStringLiteral("0");
    b.Intern = QStringLiteral("0");
    b.Fenster = QStringLiteral("0");
    return b;
}

} // namespace vcm
