/*
 * Builds the set of addresses a newsletter can go to and the means of sending it. `Sendeliste` is
 * filled once from the book, leaving out unsubscribed IDs, and keeps book order so that `nummer`
 * can search it by halving; `auswahl` filters by groups and sorts for display. `Versand` forms the
 * render and send addresses with Windows-1252 percent encoding and uploads the book and the
 * newsletter by FTP.
 */
#include "newsletter/core/Versand.h"

#include "common/Cp1252.h"
#include "common/StringArray.h"

#include <algorithm>

namespace vcm {

QString Sendeadresse::text() const
{
    const QString sep = QStringLiteral(" , ");
    return email + sep + nachname + sep + vorname + sep + firma;
}

QStringList Sendeadresse::gruppen() const
{
    QStringList out;
    if (gruppe.trimmed().isEmpty())
        return out;
    // Example: "A, ,B " gives "A" and "B"; the blank middle part is dropped.
    for (const QString &part : gruppe.split(QLatin1Char(','))) {
        const QString g = part.trimmed();
        if (!g.isEmpty())
            out << g;
    }
    return out;
}

Sendeliste::Sendeliste(const Adressenbestand &bestand, const Austragungen &aus)
{
    for (qsizetype i = 0; i < bestand.zeilen.size(); ++i) {
        const QStringList f = bestand.felder(i);
        Sendeadresse a;
        // The number is taken before unsubscribed lines are skipped, so numbers can have gaps but
        // stay ascending, which `nummer` depends on.
        a.nummer = int(i) + 1;
        a.id = f[Adressbuch::ID];
        if (aus.enthaelt(a.id))
            continue;
        a.vorname = f[Adressbuch::Vorname];
        a.nachname = f[Adressbuch::Nachname];
        a.firma = f[Adressbuch::Firma];
        a.gruppe = f[Adressbuch::Gruppe];
        a.email = f[Adressbuch::EMail];
        m_adressen << a;
    }
}

QStringList Sendeliste::gruppen() const
{
    QStringList out;
    for (const Sendeadresse &a : m_adressen)
        for (const QString &g : a.gruppen())
            if (!out.contains(g))
                out << g;
    return out;
}

QList<Sendeadresse> Sendeliste::auswahl(const QStringList &checked) const
{
    QList<Sendeadresse> out;
    for (const Sendeadresse &a : m_adressen) {
        const QStringList g = a.gruppen();
        // With no group checked, only addresses that have no group at all are listed.
        const bool take = checked.isEmpty()
            ? g.isEmpty()
            : std::any_of(g.begin(), g.end(), [&](const QString &n) { return checked.contains(n); });
        if (take)
            out << a;
    }
    // The stable sort keeps book order among addresses with equal text.
    std::stable_sort(out.begin(), out.end(), [](const Sendeadresse &x, const Sendeadresse &y) {
        return compareStrings(x.text(), y.text()) < 0;
    });
    return out;
}

const Sendeadresse *Sendeliste::nummer(int n) const
{
    // The addresses are in the order of their numbers.
    const auto it = std::lower_bound(m_adressen.cbegin(), m_adressen.cend(), n,
                                     [](const Sendeadresse &a, int wanted) { return a.nummer < wanted; });
    // Null when no sendable address has that number, for example an unsubscribed one.
    return it != m_adressen.cend() && it->nummer == n ? &*it : nullptr;
}

namespace Versand {

QString urlWert(const QString &value)
{
    // `toPercentEncoding` leaves only ASCII, so `fromLatin1` loses nothing.
    return QString::fromLatin1(Cp1252::encode(value).toPercentEncoding());
}

QString renderUrl(const QString &base, const QString &page)
{
    // Example: page "a b" gives base + "index.php?page=a%20b&tplext=_mail".
    return base + kRenderPfad + urlWert(page) + QStringLiteral("&tplext=_mail");
}

QString sendUrl(const QString &base, const QString &id)
{
    return base + kSendePfad + QStringLiteral("?id=") + urlWert(id);
}

Upload hochladen(std::unique_ptr<InternetSession> &sitzung, std::unique_ptr<FtpConnection> &verbindung,
                 const ConnectionSettings &settings, const InternetTimeouts &timeouts,
                 const QStringList &serverPfade, const QString &adressenDatei,
                 const QString &newsletterDatei, const std::function<void(int)> &schritt)
{
    // Resetting both pointers after closing leaves the caller's handles null on every return.
    const auto closeBoth = [&] {
        if (verbindung)
            verbindung->close();
        if (sitzung)
            sitzung->close();
        verbindung.reset();
        sitzung.reset();
    };
    InternetOptions o;
    o.agent = QStringLiteral("ZEVEDO Control");
    o.zugriffsart = settings.zugriffsart;
    o.proxyName = settings.proxyName;
    o.proxyBypass = settings.proxyBypass;
    o.timeouts = timeouts;
    // Assigning a new session destroys any session the handle held before.
    sitzung = std::make_unique<InternetSession>(o);
    const auto port = TransferSettingsFile::effectivePort(settings.port);
    if (settings.found && port && !settings.passwordUnreadable)
        verbindung = FtpConnection::connect(*sitzung, settings.server, *port, settings.user, settings.password,
                                            settings.passive);
    if (!verbindung) {
        closeBoth();
        return Upload::KeineVerbindung;
    }
    if (schritt)
        schritt(0);
    // Fewer than four server paths count as an upload failure; path index 2 receives the address
    // book.
    if (serverPfade.size() < 4 || !verbindung->putFile(adressenDatei, serverPfade[2])) {
        closeBoth();
        return Upload::Fehler;
    }
    if (schritt)
        schritt(1);
    // Path index 3 receives the newsletter file.
    if (!verbindung->putFile(newsletterDatei, serverPfade[3])) {
        closeBoth();
        return Upload::Fehler;
    }
    if (schritt)
        schritt(2);
    closeBoth();
    return Upload::Ok;
}

} // namespace Versand
} // namespace vcm
