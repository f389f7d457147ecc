#include "newsletter/core/Adressbuch.h"

#include "common/DataFile.h"
#include "common/Fields.h"
#include "common/PairedReplace.h"
#include "common/ProjectFolder.h"
#include "common/ProjectLock.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace vcm {

namespace {
// What line 1 gives the counter.
struct Zaehlerzeile
{
    bool zahl = false; // a number, no sign, at the start (blanks before it allowed)
    qint64 wert = 0;   // kZaehlerMax for a number too large for the counter
};

Zaehlerzeile leadingNumber(const QString &line)
{
    qsizetype i = 0;
    // Only spaces and TABs are skipped: a sign or any other character before the digits leaves
    // zahl false, so "-5" gives no number.
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    Zaehlerzeile z;
    for (; i < line.size() && line[i] >= QLatin1Char('0') && line[i] <= QLatin1Char('9'); ++i) {
        z.zahl = true;
        const int d = line[i].unicode() - '0';
        // Checked before multiplying, so wert * 10 + d never exceeds kZaehlerMax; on overflow the
        // value is clamped and the remaining digits are ignored.
        if (z.wert > (Adressenbestand::kZaehlerMax - d) / 10) {
            z.wert = Adressenbestand::kZaehlerMax;
            break;
        }
        z.wert = z.wert * 10 + d;
    }
    return z;
}

// The counter part of an ID ("random-counter"); 0 for an ID of another form.
qint64 zaehlerVon(const QString &id)
{
    // The first '-' separates the parts: "4711-23" gives the part "23" and the counter 23.
    const qsizetype strich = id.indexOf(QLatin1Char('-'));
    if (strich < 0)
        return 0;
    const QString teil = id.mid(strich + 1).trimmed();
    // Only ASCII digits count: "4711-23a" or "1-2-3" gives 0, so such an ID never raises the
    // counter.
    if (teil.isEmpty() || !std::all_of(teil.cbegin(), teil.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return 0;
    return leadingNumber(teil).wert;
}
} // namespace

QStringList Adressenbestand::felderVon(const QString &zeile)
{
    QStringList f = Fields::split(zeile);
    // Padding to 13 fields keeps every field index in range; a longer line keeps its extra fields.
    while (f.size() < Adressbuch::Feldanzahl)
        f << QString();
    return f;
}

QStringList Adressenbestand::felder(qsizetype i) const
{
    // An index out of range reads as an empty line and so gives 13 empty fields.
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

Adressenbestand Adressenbestand::aus(const QStringList &lines, const QStringList &austragungen)
{
    Adressenbestand b;
    if (lines.size() > 1)
        b.zeile2 = lines[1];
    if (lines.size() > 2)
        b.zeilen = lines.mid(2);
    const Zaehlerzeile z = leadingNumber(lines.value(0));
    // A usable number is taken as it stands, even when IDs in the book use higher counters.
    if (z.zahl) {
        b.Adresszaehler = z.wert;
        return b;
    }
    // Without a number (or with one written negative by a program that let the counter run
    // over), counting again from 0 would make IDs that are in use.
    for (qsizetype i = 0; i < b.zeilen.size(); ++i)
        b.Adresszaehler = qMax(b.Adresszaehler, zaehlerVon(Fields::split(b.zeilen[i]).value(Adressbuch::ID)));
    for (const QString &id : austragungen)
        b.Adresszaehler = qMax(b.Adresszaehler, zaehlerVon(id));
    return b;
}

Adressenbestand::Gelesen Adressenbestand::lesen(const ProjectFolder &folder)
{
    Gelesen g;
    const QString buch = folder.path(Adressbuch::kAdressen);
    const QString idout = folder.path(Adressbuch::kIdOut);
    // Held over the repair and both readings: another instance's write of the pair is
    // either wholly before or wholly after them.
    ProjectLock lock(folder.root());
    // On a lock failure both optionals stay without value.
    if (!lock.lock()) {
        g.gesperrt = true;
        g.meldung = ProjectLock::busyMessage();
        return g;
    }
    const PairedReplace::Recovery r = PairedReplace::recover(folder.root(), buch, idout);
    g.meldung = r.message(Adressbuch::kAdressen, Adressbuch::kIdOut);
    if (!g.meldung.isEmpty())
        return g; // the two files on the disk do not belong together
    // A missing idout.kiv is an empty list; an unreadable one leaves austragungen without value,
    // and the counter then comes from the book's own IDs only.
    g.austragungen = QFileInfo::exists(idout) ? DataFile::readLines(idout) : QStringList();
    if (const auto lines = DataFile::readLines(buch))
        g.bestand = aus(*lines, g.austragungen.value_or(QStringList()));
    return g;
}

QStringList Adressenbestand::lines() const
{
    QStringList out;
    out.reserve(zeilen.size() + 2);
    out << QString::number(Adresszaehler) << zeile2;
    out += zeilen;
    return out;
}

bool Adressenbestand::schreiben(const ProjectFolder &folder, QString *error) const
{
    const auto r = PairedReplace::replaceOne(folder.root(), folder.path(Adressbuch::kAdressen),
                                             DataFile::linesBytes(lines()), folder.path(Adressbuch::kIdOut));
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}

Adressenbestand::Geschrieben Adressenbestand::schreibenMit(const ProjectFolder &folder,
                                                           const QStringList &austragungen) const
{
    const QString buch = folder.path(Adressbuch::kAdressen);
    const QString idout = folder.path(Adressbuch::kIdOut);
    const auto r = PairedReplace::replace(folder.root(), buch, DataFile::linesBytes(lines()), idout,
                                          DataFile::linesBytes(austragungen));
    Geschrieben g;
    g.ok = r.ok;
    g.idout = r.second;
    g.error = r.error;
    return g;
}

Zufallsquelle systemZufall()
{
    // bounded(1000, 10000) gives 1000..9999, always four digits.
    return [] { return int(QRandomGenerator::system()->bounded(1000, 10000)); };
}

std::optional<QString> NeueAdressId(qint64 &Adresszaehler, const Zufallsquelle &zufall)
{
    // Checked before the counter is advanced, so it never passes kZaehlerMax.
    if (Adresszaehler >= Adressenbestand::kZaehlerMax)
        return std::nullopt;
    // Without a random source the random part is 1000.
    const int r = zufall ? zufall() : 1000;
    ++Adresszaehler;
    // Example: counter 41 and random part 5732 give "5732-42" and leave the counter at 42.
    return QString::number(r) + QLatin1Char('-') + QString::number(Adresszaehler);
}

QString keineAdressIdMehr()
{
    return QStringLiteral("Es sind keine freien Adress-IDs mehr vorhanden.");
}

QString Zeitstempel(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

Austragungen::Austragungen(const QStringList &lines) : m_lines(lines)
{
    // Blank lines stay in m_lines but are not IDs.
    for (const QString &l : lines)
        if (!l.trimmed().isEmpty())
            m_ids.insert(l.trimmed());
}

bool Austragungen::enthaelt(const QString &id) const
{
    return m_ids.contains(id.trimmed());
}

} // namespace vcm
