#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>

namespace vcm {

class ProjectFolder;

// The address book files of newsletter\adressen\ (Windows-1252, CR LF, TAB-separated).
namespace Adressbuch {

inline const QString kAdressen = QStringLiteral("newsletter\\adressen\\adressen.kiv");
inline const QString kIdOut = QStringLiteral("newsletter\\adressen\\idout.kiv");
inline const QString kNewslettIn = QStringLiteral("newsletter\\adressen\\newslettin.kiv");
inline const QString kNewslettOut = QStringLiteral("newsletter\\adressen\\newslettout.kiv");
inline const QString kHeaderIn = QStringLiteral("newsletter\\adressen\\headerin.kiv");
inline const QString kHeaderOut = QStringLiteral("newsletter\\adressen\\headerout.kiv");

// Fields of an address record (Adressdatensatz).
enum Feld {
    ID = 0, Datum, Anrede, Vorname, Nachname, Firma, Strasse, Land, PLZ, Ort, Telefon, Gruppe, EMail,
    Feldanzahl
};
// A subscription entry (Eintragung) is fields Anrede..EMail of an address.
inline constexpr int kEintragungFelder = Feldanzahl - Anrede;

inline const QString kStatusNormal = QStringLiteral("normal");
inline const QString kStatusAusgetragen = QStringLiteral("ausgetragen");

} // namespace Adressbuch

// The address book as a window holds it from reading until writing adressen.kiv: the
// counter, line 2 exactly as read, and the address lines in file order.
struct Adressenbestand
{
    qint64 Adresszaehler = 0;
    QString zeile2;
    QStringList zeilen;

    // The largest counter value: a book whose counter has reached it takes no new address,
    // since the next ID would repeat one (see NeueAdressId).
    static constexpr qint64 kZaehlerMax = std::numeric_limits<qint64>::max();

    // The 13 fields of address line i; a short line is padded with empty fields.
    QStringList felder(qsizetype i) const;
    static QStringList felderVon(const QString &zeile);
    // One address line of 13 fields; each field is cleaned of TAB and line breaks.
    static QString zeileAus(const QStringList &felder);

    // What a reading of the project's address book found (below).
    struct Gelesen;
    // Reads adressen.kiv and idout.kiv of the project together, so that both come from the
    // same write, also while another instance of the program writes them: a write of both
    // (see schreibenMit) that was cut short is completed or undone first, its leftovers
    // removed.
    static Gelesen lesen(const ProjectFolder &folder);
    // The book from its lines. Line 1 gives the counter; where it holds no usable number (none,
    // a negative one), the counter goes on from the highest one the IDs of the book and of
    // `austragungen` use, so that no ID is made twice; a number too large for the counter
    // leaves it at kZaehlerMax.
    static Adressenbestand aus(const QStringList &lines, const QStringList &austragungen = {});
    // The counter, line 2 and the addresses.
    QStringList lines() const;
    // adressen.kiv of the project replaced on its own, atomically, beside the book the way
    // schreibenMit writes, so that a write cut short leaves nothing the next reading keeps.
    bool schreiben(const ProjectFolder &folder, QString *error = nullptr) const;
    // The book and the unsubscription list (one ID a line) replaced together, so that a
    // reader never finds a new book beside an old idout.kiv or the other way round, also
    // after a crash half way or while another instance reads them. Fails when another
    // instance keeps them locked for too long.
    struct Geschrieben
    {
        bool ok = false;
        bool idout = false; // the failure concerns idout.kiv
        QString error;
    };
    Geschrieben schreibenMit(const ProjectFolder &folder, const QStringList &austragungen) const;
};

// What a reading of the project's address book found.
struct Adressenbestand::Gelesen
{
    // adressen.kiv; no value when it is missing or unreadable. A file of fewer than two
    // lines reads as far as it goes.
    std::optional<Adressenbestand> bestand;
    // idout.kiv, one ID a line; a missing file is an empty list, no value when unreadable.
    std::optional<QStringList> austragungen;
    // Another instance of the program kept the files locked: nothing was read.
    bool gesperrt = false;
    // A write cut short that could be neither completed nor undone: for the user. The
    // files then do not belong together and nothing was read.
    QString meldung;
};

// The random part of new IDs (1000..9999). Tests put in their own.
using Zufallsquelle = std::function<int()>;
Zufallsquelle systemZufall();

// NeueAdressId: random part, "-", counter + 1 (the counter is advanced). No value, and the
// counter unchanged, when the counter is at kZaehlerMax: the IDs are only unique through it.
std::optional<QString> NeueAdressId(qint64 &Adresszaehler, const Zufallsquelle &zufall = systemZufall());

// The message for a book whose counter has no value left (see NeueAdressId).
QString keineAdressIdMehr();

// Zeitstempel: "DD.MM.YYYY hh:mm:ss", independent of the system's language settings.
QString Zeitstempel(const QDateTime &when = QDateTime::currentDateTime());

// idout.kiv: the IDs of unsubscribed addresses.
class Austragungen
{
public:
    Austragungen() = default;
    explicit Austragungen(const QStringList &lines);
    // An ID counts as unsubscribed when a line names it; a CR left over from other line
    // ends and blanks around either side do not count (IDs never hold blanks).
    bool enthaelt(const QString &id) const;
    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
    QSet<QString> m_ids;
};

} // namespace vcm
