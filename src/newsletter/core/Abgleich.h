#pragma once

#include "newsletter/core/Adressbuch.h"

#include <QString>
#include <QStringList>

namespace vcm {

// Merging subscription entries (Eintragungen) into the address book: the rules shared by
// the subscription synchronisation and the address import.
namespace Abgleich {

enum class Regel {
    Ersetzen,  // DFilter1: matching addresses take the entry (groups united), keep their ID
    Behalten,  // DFilter2: matching addresses stay, the entry is dropped
    Duplikate, // DFilter3: every entry becomes a new address
};

struct Ergebnis
{
    // IDs of the addresses an entry matched, in the order they matched.
    QStringList ersetzteIds;
    int neu = 0;
    // Entries left out: fewer than 11 fields or an e-mail address that is blank.
    int uebersprungen = 0;
    // Indexes of the entries whose fields went into the book (as a new or a replaced
    // address), in entry order.
    QList<qsizetype> uebernommen;
    // The counter had no value left for a new address (NeueAdressId): the merge stopped
    // there, and the book must not be written.
    bool keineIdMehr = false;
};

// The groups of an address united into the entry's groups (rule Ersetzen): the entry's
// groups when both agree ignoring case or the address has none; the address's when the
// entry has none; else the entry's names followed by each address name it lacks.
QString gruppenVereinigung(const QString &adressGruppe, const QString &eintragGruppe);

// An entry can be merged: 11 fields or more and an e-mail address that is not blank.
bool verwendbar(const QStringList &eintragFelder);

// Merges the entries (each a line of 11 TAB-separated fields) into the book by the rule.
// `zeitstempel` goes into every address created or replaced. Runs in time linear in the
// size of book and entries.
Ergebnis zusammenfuehren(Adressenbestand &bestand, const QStringList &eintragungen, Regel regel,
                         const QString &zeitstempel, const Zufallsquelle &zufall = systemZufall());

// The entries of a downloaded subscription list: line 1 is left out only when it is the
// header: the first line of headerin.kiv, also when the site wrote it in another encoding
// the import reads (UTF-8, with or without byte order mark), or a line that cannot be an
// entry (fewer than 11 fields, or an e-mail field that holds no address). A real first
// entry is kept.
QStringList eingangsliste(const QStringList &listenZeilen, const QString &kopfzeile);

// idout.kiv brought up to date: its lines without the replaced IDs, then each server
// unsubscription that is neither replaced nor present yet. IDs are compared without
// surrounding blanks and line-end leftovers; empty lines of the server list are no IDs.
QStringList austragungen(const QStringList &idout, const QStringList &serverListe,
                         const QStringList &ersetzteIds);

// What a server list is reset to once its content `verarbeitet` is merged: the header
// followed by what the site appended since (`aktuell` minus its processed beginning).
// No value when `aktuell` does not begin with what was processed.
std::optional<QByteArray> zuruecksetzen(const QByteArray &kopf, const QByteArray &verarbeitet,
                                        const QByteArray &aktuell);

} // namespace Abgleich
} // namespace vcm
