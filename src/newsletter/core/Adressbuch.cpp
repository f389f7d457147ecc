#include "newsletter/core/Adressbuch.h"

#include "common/DataFile.h"
#include "common/Fields.h"
#include "common/PairedReplace.h"
#include "common/ProjectFolder.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace vcm {

namespace {
// The leading decimal number of line 1 (blanks before it allowed); 0 when there is none.
qint64 leadingNumber(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    qint64 n = 0;
    bool any = false;
    for (; i < line.size() && line[i] >= QLatin1Char('0') && line[i] <= QLatin1Char('9'); ++i) {
        any = true;
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        n = n * 10 + (line[i].unicode() - '0');
    }
    return any ? n : 0;
}
} // namespace

QStringList Adressenbestand::felderVon(const QString &zeile)
{
    QStringList f = Fields::split(zeile);
    while (f.size() < Adressbuch::Feldanzahl)
        f << QString();
    return f;
}

QStringList Adressenbestand::felder(qsizetype i) const
{
    return felderVon(zeilen.value(i));
}

QString Adressenbestand::zeileAus(const QStringList &felder)
{
    QStringList out;
    out.reserve(Adressbuch::Feldanzahl);
    for (int i = 0; i < Adressbuch::Feldanzahl; ++i)
        out << Fields::oneLine(felder.value(i), QStringLiteral(" "));
    return Fields::join(out);
}

Adressenbestand Adressenbestand::aus(const QStringList &lines)
{
    Adressenbestand b;
    if (!lines.isEmpty())
        b.Adresszaehler = leadingNumber(lines[0]);
    if (lines.size() > 1)
        b.zeile2 = lines[1];
    if (lines.size() > 2)
        b.zeilen = lines.mid(2);
    return b;
}

std::optional<Adressenbestand> Adressenbestand::lesen(const QString &path)
{
    PairedReplace::recover(path, ProjectFolder::resolve(QFileInfo(path).absolutePath(), QStringLiteral("idout.kiv")));
    const auto lines = DataFile::readLines(path);
    if (!lines)
        return std::nullopt;
    return aus(*lines);
}

QStringList Adressenbestand::lines() const
{
    QStringList out;
    out.reserve(zeilen.size() + 2);
    out << QString::number(Adresszaehler) << zeile2;
    out += zeilen;
    return out;
}

bool Adressenbestand::schreiben(const QString &path, QString *error) const
{
    const auto r = PairedReplace::replaceOne(path, DataFile::linesBytes(lines()));
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}

Adressenbestand::Geschrieben Adressenbestand::schreibenMit(const QString &path, const QString &idoutPath,
                                                           const QStringList &austragungen) const
{
    const auto r =
        PairedReplace::replace(path, DataFile::linesBytes(lines()), idoutPath, DataFile::linesBytes(austragungen));
    Geschrieben g;
    g.ok = r.ok;
    g.idout = r.second;
    g.error = r.error;
    return g;
}

Zufallsquelle systemZufall()
{
    return [] { return int(QRandomGenerator::system()->bounded(1000, 10000)); };
}

QString NeueAdressId(qint64 &Adresszaehler, const Zufallsquelle &zufall)
{
    const int r = zufall ? zufall() : 1000;
    ++Adresszaehler;
    return QString::number(r) + QLatin1Char('-') + QString::number(Adresszaehler);
}

QString Zeitstempel(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

Austragungen::Austragungen(const QStringList &lines) : m_lines(lines)
{
    for (const QString &l : lines)
        if (!l.trimmed().isEmpty())
            m_ids.insert(l.trimmed());
}

Austragungen Austragungen::lesen(const QString &path)
{
    return Austragungen(DataFile::readLines(path).value_or(QStringList()));
}

bool Austragungen::enthaelt(const QString &id) const
{
    return m_ids.contains(id.trimmed());
}

} // namespace vcm
