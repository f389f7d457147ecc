#include "structure/pages/PageRecords.h"

#include "common/Cp1252.h"
#include "common/Fields.h"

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

BasisRecord ParseBasisZeile(const QString &line)
{
    BasisRecord r = BasisRecord::fromFields(Fields::split(line));
    r.Content = {BlockRecord{}};
    return r;
}

BlockRecord ParseProduktZeile(const QString &line)
{
    const QStringList parts = Fields::split(line);
    if (Fields::at(parts, 1) == QLatin1String("9"))
        return BlockRecord::fromFields(parts);
    BlockRecord b = BlockRecord::fromFields(parts.mid(0, 6));
    b.Version = QStringLiteral("9");
    return b;
}

QString BasisZeile(const BasisRecord &record)
{
    QStringList f = record.fields();
    for (QString &s : f)
        s = Fields::recordField(s);
    Q_ASSERT(f.size() == BasisRecord::kFieldCount);
    return Fields::join(f);
}

QString ProduktZeile(const BlockRecord &block)
{
    QStringList f = block.fields();
    f[4].clear();
    for (QString &s : f)
        s = Fields::recordField(s);
    f[3] = encodeHtmlEntities(f[3]);
    Q_ASSERT(f.size() == BlockRecord::kFieldCount);
    return Fields::join(f);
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
