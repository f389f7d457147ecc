/*
 * Reads and writes the key=value settings for the site's newsletter scripts and the standard text
 * file, and builds HTTP session options from the settings. aus takes each of the seven keys
 * through SettingsFile::value, and lines writes them back in a fixed order. httpOptionen turns the
 * proxy setting into an access mode. skriptAnfrage and istOk wrap one request and its success
 * check.
 */
#include "newsletter/core/NewsletterEinstellungen.h"

#include "common/DataFile.h"
#include "common/Fields.h"
#include "common/SettingsFile.h"

namespace vcm {

NewsletterEinstellungen NewsletterEinstellungen::aus(const QStringList &lines)
{
    NewsletterEinstellungen e;
    const auto get = [&](const char *key) { return SettingsFile::value(lines, QString::fromLatin1(key)); };
    e.httpPort = get("HTTP-Port").value_or(QString());
    e.ckAdresse = get("CK-Adresse").value_or(QString());
    e.nlAdresse = get("NL-Adresse").value_or(QString());
    // Kept as an optional because a missing key is told apart from any stored value; httpOptionen
    // uses that to choose preconfigured access.
    e.proxyserver = get("Proxyserver");
    e.proxyname = get("Proxyname").value_or(QString());
    e.proxybypass = get("Proxybypass").value_or(QString());
    e.absender = get("Absender").value_or(QString());
    return e;
}

NewsletterEinstellungen NewsletterEinstellungen::lesen(const QString &path)
{
    return aus(DataFile::readLines(path).value_or(QStringList()));
}

QStringList NewsletterEinstellungen::lines() const
{
    const auto v = [](const QString &s) { return Fields::oneLine(s); };
    // A stored Proxyserver value other than "on", and a missing key, are written as "off", so
    // after a save the key is always present.
    return {QStringLiteral("HTTP-Port=") + v(httpPort),
            QStringLiteral("CK-Adresse=") + v(ckAdresse),
            QStringLiteral("NL-Adresse=") + v(nlAdresse),
            QStringLiteral("Proxyserver=") + (proxyOn() ? QStringLiteral("on") : QStringLiteral("off")),
            QStringLiteral("Proxyname=") + v(proxyname),
            QStringLiteral("Proxybypass=") + v(proxybypass),
            QStringLiteral("Absender=") + v(absender)};
}

bool NewsletterEinstellungen::schreiben(const QString &path, QString *error) const
{
    const auto r = DataFile::writeLines(path, lines());
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}

QString NewsletterEinstellungen::mitSchraegstrich(const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty() || a.endsWith(QLatin1Char('/')))
        return a;
    return a + QLatin1Char('/');
}

InternetOptions NewsletterEinstellungen::httpOptionen(bool missingIsPreconfigured,
                                                      const InternetTimeouts &timeouts) const
{
    InternetOptions o;
    o.agent = QStringLiteral("ZUZORUZ Control");
    // Preconfigured access only when the key was missing and the caller asks for it; otherwise
    // "on" gives proxy and anything else direct access.
    if (!proxyserver && missingIsPreconfigured)
        o.zugriffsart = Zugriffsart::Vorkonfiguriert;
    else
        o.zugriffsart = proxyOn() ? Zugriffsart::Proxy : Zugriffsart::Direkt;
    o.proxyName = proxyname;
    o.proxyBypass = proxybypass;
    o.timeouts = timeouts;
    return o;
}

namespace Standardtext {

std::optional<QString> lesen(const QString &path)
{
    const auto lines = DataFile::readLines(path);
    if (!lines)
        return std::nullopt;
    // The lines are joined without a final line end; schreiben appends one CR LF to whatever text
    // it is given.
    return lines->join(QStringLiteral("\r\n"));
}

bool schreiben(const QString &path, const QString &text, QString *error)
{
    const auto r = DataFile::writeText(path, Fields::widgetBreaksToCrLf(text) + QStringLiteral("\r\n"));
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}

} // namespace Standardtext

std::optional<QByteArray> skriptAnfrage(InternetSession &session, const QString &url)
{
    return session.getUrl(url, 50000);
}

bool istOk(const std::optional<QByteArray> &answer)
{
    // Exact byte comparison: a trailing line end or blank makes the answer no success.
    return answer && *answer == QByteArrayLiteral("OK!");
}

} // namespace vcm
