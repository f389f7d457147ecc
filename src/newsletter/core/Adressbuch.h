#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vcm {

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

    // The 13 fields of address line i; a short line is padded with empty fields.
    QStringList felder(qsizetype i) const;
    static QStringList felderVon(const QString &zeile);
    // One address line of 13 fields; each field is cleaned of TAB and line breaks.
    static QString zeileAus(const QStringList &felder);

    // Reads adressen.kiv. No value when the file is missing or unreadable. A file of fewer
    // than two lines reads as far as it goes. A write of the book (with idout.kiv beside it,
    // see schreibenMit) that was cut short is completed or undone first, its leftovers
    // removed.
    static std::optional<Adressenbestand> lesen(const QString &path);
    static Adressenbestand aus(const QStringList &lines);
    // The counter, line 2 and the addresses; replaced atomically, beside the book the way
    // schreibenMit writes, so that a write cut short leaves nothing the next reading keeps.
    QStringList lines() const;
    bool schreiben(const QString &path, QString *error = nullptr) const;
    // The book and the unsubscription list (one ID a line) replaced together, so that a
    // reader never finds a new book beside an old idout.kiv or the other way round, also
    // after a crash half way.
    struct Geschrieben
    {
        bool ok = false;
        bool idout = false; // the failure concerns idout.kiv
        QString error;
    };
    Geschrieben schreibenMit(const QString &path, const QString &idoutPath, const QStringList &austragungen) const;
};

// The random part of new IDs (1000..9999). Tests put in their own.
using Zufallsquelle = std::function<int()>;
Zufallsquelle systemZufall();

// NeueAdressId: random part, "-", counter + 1 (the counter is advanced).
QString NeueAdressId(qint64 &Adresszaehler, const Zufallsquelle &zufall = systemZufall());

// Zeitstempel: "DD.MM.YYYY hh:mm:ss", independent of the system's language settings.
QString Zeitstempel(const QDateTime &when = QDateTime::currentDateTime());

// idout.kiv: the IDs of unsubscribed addresses.
class Austragungen
{
public:
    Austragungen() = default;
    explicit Austragungen(const QStringList &lines);
    // A missing file is an empty list.
    static Austragungen lesen(const QString &path);
    // An ID counts as unsubscribed when a line names it; a CR left over from other line
    // ends and blanks around either side do not count (IDs never hold blanks).
    bool enthaelt(const QString &id) const;
    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
    QSet<QString> m_ids;
};

} // namespace vcm
