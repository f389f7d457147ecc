/*
 * Merges subscription entries into an Adressenbestand and keeps the unsubscription list and the
 * server lists in step with such a merge. zusammenfuehren splits each entry line and skips
 * unusable ones. It finds matches by lower-cased e-mail in a hash index, then either appends a new
 * address with an ID from NeueAdressId or rewrites the matched lines. Its Ergebnis then feeds
 * austragungen, which drops the replaced IDs from idout. eingangsliste strips a header line before
 * the merge, and zuruecksetzen afterwards works out what a server list is cut back to.
 */
#include "newsletter/core/Abgleich.h"

#include "common/Cp1252.h"
#include "common/Fields.h"
#include "newsletter/core/Tabellendatei.h"

#include <QHash>
#include <QSet>

namespace vcm::Abgleich {

namespace {
using namespace Adressbuch;

QString schluessel(const QString &email)
{
    // Matching ignores case only through lower-casing; the key is not trimmed.
    return email.toLower();
}

QString idForm(const QString &id)
{
    // Trimming also removes a CR left over when a CR LF file was split at LF only.
    return id.trimmed();
}

// The 11 entry fields of a line, padded when the line is longer than needed.
QStringList eintragFelder(const QString &zeile)
{
    return Fields::split(zeile);
}

std::optional<QString> neueAdresse(Adressenbestand &b, const QStringList &e, const QString &zeitstempel,
                                   const Zufallsquelle &zufall)
{
    // On no value the counter is unchanged and the caller stops the whole merge.
    const auto id = NeueAdressId(b.Adresszaehler, zufall);
    if (!id)
        return std::nullopt;
    // The new ID and the timestamp come first, then the first 11 entry fields; fields beyond 11
    // are dropped.
    QStringList f{*id, zeitstempel};
    f += e.mid(0, kEintragungFelder);
    return Adressenbestand::zeileAus(f);
}

// Line 1 of a subscription list is its header (see eingangsliste).
bool istKopfzeile(const QString &zeile, const QString &kopfzeile)
{
    // Besides an exact match, a line too short or without '@' in its e-mail field (entry field 10)
    // cannot be an entry, so it is dropped as a header too.
    if (zeile == kopfzeile)
        return true;
    const QStringList felder = Fields::split(zeile);
    if (felder.size() < kEintragungFelder || !felder[EMail - Anrede].contains(QLatin1Char('@')))
        return true;
    // A site script may write the header in another encoding than headerin.kiv: both lines
    // are compared as text, each read the way the import reads a file.
    if (kopfzeile.isEmpty())
        return false;
    // Each line is turned back into Windows-1252 bytes and decoded by Tabellendatei::dekodieren,
    // so two lines that differ only in how their bytes were decoded compare equal.
    const auto alsText = [](const QString &z) { return Tabellendatei::dekodieren(Cp1252::encode(z)); };
    return alsText(zeile) == alsText(kopfzeile);
}
} // namespace

QString gruppenVereinigung(const QString &adressGruppe, const QString &eintragGruppe)
{
    // Example: address "A,B" and entry "B,C" give "B,C,A"; an address of only blanks gives the
    // entry's groups unchanged.
    if (adressGruppe.compare(eintragGruppe, Qt::CaseInsensitive) == 0 || adressGruppe.trimmed().isEmpty())
        return eintragGruppe;
    if (eintragGruppe.trimmed().isEmpty())
        return adressGruppe;
    const QStringList namen = eintragGruppe.split(QLatin1Char(','));
    // Names are compared exactly, case and blanks included.
    const QSet<QString> eigene(namen.cbegin(), namen.cend());
    QString out = eintragGruppe;
    for (const QString &name : adressGruppe.split(QLatin1Char(',')))
        if (!eigene.contains(name))
            out += QLatin1Char(',') + name;
    return out;
}

bool verwendbar(const QStringList &e)
{
    return e.size() >= kEintragungFelder && !e[EMail - Anrede].trimmed().isEmpty();
}

Ergebnis zusammenfuehren(Adressenbestand &b, const QStringList &eintragungen, Regel regel,
                         const QString &zeitstempel, const Zufallsquelle &zufall)
{
    Ergebnis r;
    // The book indexed by e-mail address ignoring case; new addresses join the index as they
    // are appended, so later entries of the same merge find them.
    QHash<QString, QList<qsizetype>> index;
    // Rule Duplikate never looks up matches, so the index is not built.
    if (regel != Regel::Duplikate) {
        index.reserve(b.zeilen.size() + eintragungen.size());
        // Several book lines with one e-mail address share a key, so one entry can rewrite all of
        // them.
        for (qsizetype i = 0; i < b.zeilen.size(); ++i)
            index[schluessel(b.felder(i)[EMail])].append(i);
    }
    for (qsizetype n = 0; n < eintragungen.size(); ++n) {
        QStringList e = eintragFelder(eintragungen[n]);
        if (!verwendbar(e)) {
            ++r.uebersprungen;
            continue;
        }
        const QString key = schluessel(e[EMail - Anrede]);
        // An empty hit list under Duplikate sends every usable entry down the new-address path.
        const QList<qsizetype> treffer = regel == Regel::Duplikate ? QList<qsizetype>() : index.value(key);
        if (treffer.isEmpty()) {
            const auto zeile = neueAdresse(b, e, zeitstempel, zufall);
            if (!zeile) {
                // Lines appended before this point stay in b, which is why the flag tells the
                // caller not to write the book.
                r.keineIdMehr = true;
                return r;
            }
            r.uebernommen << n;
            b.zeilen << *zeile;
            ++r.neu;
            if (regel != Regel::Duplikate)
                index[key].append(b.zeilen.size() - 1);
            continue;
        }
        // Under Ersetzen an entry counts once, however many lines it rewrites; under Behalten a
        // matched entry is never in uebernommen.
        if (regel == Regel::Ersetzen)
            r.uebernommen << n;
        for (qsizetype i : treffer) {
            const QStringList a = b.felder(i);
            // Recorded for every hit, also under Behalten, where the address itself is left alone.
            r.ersetzteIds << idForm(a[ID]);
            if (regel == Regel::Behalten)
                continue;
            // The entry's groups grow with each hit in turn, so with two hits the second line gets
            // the union of both lines' groups and the entry's.
            e[Gruppe - Anrede] = gruppenVereinigung(a[Gruppe], e[Gruppe - Anrede]);
            // The matched line keeps its ID but takes the new timestamp and the entry's fields.
            QStringList f{a[ID], zeitstempel};
            f += e.mid(0, kEintragungFelder);
            b.zeilen[i] = Adressenbestand::zeileAus(f);
        }
    }
    return r;
}

QStringList eingangsliste(const QStringList &zeilen, const QString &kopfzeile)
{
    if (zeilen.isEmpty())
        return {};
    return istKopfzeile(zeilen.first(), kopfzeile) ? zeilen.mid(1) : zeilen;
}

QStringList austragungen(const QStringList &idout, const QStringList &serverListe, const QStringList &ersetzteIds)
{
    QSet<QString> ersetzt;
    for (const QString &id : ersetzteIds)
        ersetzt.insert(idForm(id));
    QStringList out;
    QSet<QString> vorhanden;
    // idout lines are kept as written and in order; only their trimmed form is used to spot
    // replaced and already present IDs.
    for (const QString &zeile : idout) {
        if (ersetzt.contains(idForm(zeile)))
            continue;
        out << zeile;
        vorhanden.insert(idForm(zeile));
    }
    // Example: idout ["1-5","2-6"], server [" 2-6","3-7",""] and replaced ["1-5"] give
    // ["2-6","3-7"], with server IDs added trimmed and at most once.
    for (const QString &zeile : serverListe) {
        const QString id = idForm(zeile);
        if (id.isEmpty() || ersetzt.contains(id) || vorhanden.contains(id))
            continue;
        out << id;
        vorhanden.insert(id);
    }
    return out;
}

std::optional<QByteArray> zuruecksetzen(const QByteArray &kopf, const QByteArray &verarbeitet, const QByteArray &aktuell)
{
    // The site may only have appended since the download; any other change gives no value and the
    // list is left alone.
    if (!aktuell.startsWith(verarbeitet))
        return std::nullopt;
    QByteArray rest = aktuell.mid(verarbeitet.size());
    if (rest.isEmpty())
        return kopf;
    QByteArray out = kopf;
    // Puts the appended part on its own line after a header that lacks a line end.
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += "\r\n";
    // A processed list whose last line had no line end: the site's next line began with one.
    if (rest.startsWith("\r\n"))
        rest.remove(0, 2);
    else if (rest.startsWith('\n'))
        rest.remove(0, 1);
    // Example: kopf "H\r\n", verarbeitet "a\r\n" and aktuell "a\r\nb\r\n" give "H\r\nb\r\n".
    return out + rest;
}

} // namespace vcm::Abgleich
