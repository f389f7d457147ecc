/*
 * Reads and writes the connection file zevedo.kiv and the area file zevedo.ini of a project
 * folder. parseKiv turns key=value lines into the settings window's text values, and
 * applyConnection maps the same reading onto the engine's ConnectionSettings, keeping defaults for
 * absent keys. kivLines and iniLines build the lines that save writes. section and newsletterPaths
 * read zevedo.ini back. save writes zevedo.kiv first, then zevedo.ini, then empties kivfiles.log
 * when the upload target changed.
 */
#include "transfer/engine/TransferSettings.h"

#include "common/Numbers.h"
#include "common/ProjectFolder.h"
#include "common/SettingsFile.h"
#include "transfer/engine/PasswordProtection.h"

#include <QFile>
#include <QFileInfo>

namespace vcm::TransferSettingsFile {

namespace {
QString onOff(bool on)
{
    // parseKiv counts only the exact text "on" as true, so these two words read back without loss.
    return on ? QStringLiteral("on") : QStringLiteral("off");
}
} // namespace

KivContent parseKiv(const QStringList &lines)
{
    KivContent c;
    TransferSettings &v = c.values;
    for (const QString &line : lines) {
        // Lines that splitLine cannot split into a key and a value are skipped.
        const auto kv = SettingsFile::splitLine(line);
        if (!kv)
            continue;
        const QString &key = kv->first;
        const QString &value = kv->second;
        // A key that appears twice takes its last value, because each line simply overwrites the
        // field.
        if (key == QLatin1String("FTP-Port"))
            v.port = value;
        else if (key == QLatin1String("Servername"))
            v.servername = value;
        else if (key == QLatin1String("Benutzername"))
            v.benutzername = value;
        else if (key == QLatin1String("Passwort")) {
            // The flags come from the last Passwort line read; an unreadable password leaves
            // whatever restore returns as the password.
            const auto r = PasswordProtection::restore(value);
            v.passwort = r.password;
            c.passwordUnreadable = r.unreadable;
            c.passwordLegacy = r.form == PasswordProtection::Form::Legacy;
        } else if (key == QLatin1String("Verzeichnis"))
            v.verzeichnis = value;
        else if (key == QLatin1String("Passiv"))
            v.passiv = value == QLatin1String("on");
        else if (key == QLatin1String("Proxyserver"))
            v.proxyserver = value == QLatin1String("on");
        else if (key == QLatin1String("Proxyname"))
            v.proxyname = value;
        else if (key == QLatin1String("Proxybypass"))
            v.proxybypass = value;
        else if (key == QLatin1String("Internetadresse"))
            v.internetadresse = value;
        else
            continue;
        // Only the ten known keys reach keysFound, because unknown keys leave through the
        // `continue` above.
        c.keysFound.insert(key);
    }
    return c;
}

std::optional<KivContent> readKiv(const QString &path)
{
    const auto lines = DataFile::readLines(path);
    // A readable but empty file still gives a value: default settings and an empty keysFound.
    if (!lines)
        return std::nullopt;
    return parseKiv(*lines);
}

void applyConnection(const QStringList &lines, ConnectionSettings &s)
{
    // The same reading as the settings window's; only the keys present change a setting.
    const KivContent c = parseKiv(lines);
    const TransferSettings &v = c.values;
    const auto has = [&c](const char *key) { return c.keysFound.contains(QLatin1String(key)); };
    if (has("FTP-Port")) {
        s.port = portNumber(v.port);
        // The raw text is kept beside the number, so a message can show "21abc" even though the
        // port is 21.
        s.portText = v.port;
    }
    if (has("Servername"))
        s.server = v.servername;
    if (has("Verzeichnis"))
        s.verzeichnis = v.verzeichnis;
    if (has("Benutzername"))
        s.user = v.benutzername;
    if (has("Passwort")) {
        s.password = v.passwort;
        s.passwordUnreadable = c.passwordUnreadable;
    }
    if (has("Passiv"))
        s.passive = v.passiv;
    // An absent Proxyserver key leaves Zugriffsart at 0, the system's preconfigured settings; "on"
    // gives 3 and any other value gives 1. Internetadresse is read but never applied here.
    if (has("Proxyserver"))
        s.zugriffsart = v.proxyserver ? 3 : 1;
    if (has("Proxyname"))
        s.proxyName = v.proxyname;
    if (has("Proxybypass"))
        s.proxyBypass = v.proxybypass;
}

ConnectionSettings readConnection(const QString &path)
{
    ConnectionSettings s;
    if (const auto lines = DataFile::readLines(path))
        applyConnection(*lines, s);
    // A missing file, or one without a Servername, gives found false.
    s.found = !s.server.isEmpty();
    return s;
}

int portNumber(const QString &text)
{
    return Numbers::toInt(text);
}

std::optional<int> effectivePort(int port)
{
    // Examples: 0 gives 21, 8021 gives 8021, and both -1 and 70000 give no value.
    if (port == 0)
        return 21;
    if (port >= 1 && port <= 65535)
        return port;
    return std::nullopt;
}

QString normalisedFolder(const QString &folder)
{
    QString f = folder;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty folder stays empty rather than becoming "/". Example: "a\b" becomes "a/b/", and
    // "a/" stays unchanged.
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

std::optional<QStringList> kivLines(const TransferSettings &s)
{
    const QString stored = PasswordProtection::protect(s.passwort);
    // An empty password is stored as an empty value; only a non-empty one that protect turned into
    // nothing stops the save.
    if (!s.passwort.isEmpty() && stored.isEmpty())
        return std::nullopt;
    // The key order is fixed, so saving unchanged settings always produces the same ten lines.
    return QStringList{
        QStringLiteral("FTP-Port=") + s.port,
        QStringLiteral("Servername=") + s.servername,
        QStringLiteral("Benutzername=") + s.benutzername,
        QStringLiteral("Passwort=") + stored,
        QStringLiteral("Verzeichnis=") + s.verzeichnis,
        QStringLiteral("Passiv=") + onOff(s.passiv),
        QStringLiteral("Proxyserver=") + onOff(s.proxyserver),
        QStringLiteral("Proxyname=") + s.proxyname,
        QStringLiteral("Proxybypass=") + s.proxybypass,
        QStringLiteral("Internetadresse=") + s.internetadresse,
    };
}

QStringList iniLines(const QString &v)
{
    struct Item { const char *local; const char *server; };
    struct Area { const char *name; std::initializer_list<Item> items; };
    static const Area areas[] = {
        {"[SEITENMANAGER]", {{"daten\\basis.kiv", "kiv_data/daten/basis.kiv"},
                              {"daten\\produkt.kiv", "kiv_data/daten/produkt.kiv"},
                              {"basis\\", "kiv_data/basis/"}}},
        {"[BENUTZERVERWALTUNG]", {{"daten\\login.kiv", "kiv_data/daten/login.kiv"}}},
        {"[DOWNLOAD]", {{"daten\\download.kiv", "kiv_data/daten/download.kiv"},
                        {"download\\", "kiv_data/download/"}}},
        {"[GALERIE]", {{"daten\\galerie.kiv", "kiv_data/daten/galerie.kiv"},
                       {"galerie\\", "kiv_data/galerie/"}}},
        {"[TERMINE]", {{"daten\\termine.kiv", "kiv_data/daten/termine.kiv"}}},
        {"[TICKER]", {{"daten\\ticker.kiv", "kiv_data/daten/ticker.kiv"}}},
        {"[EINSTELLUNGEN]", {{"daten\\kontakt.kiv", "kiv_data/daten/kontakt.kiv"},
                             {"daten\\impressum.kiv", "kiv_data/daten/impressum.kiv"},
                             {"daten\\agb.kiv", "kiv_data/daten/agb.kiv"},
                             {"daten\\emailobt.kiv", "kiv_data/daten/emailobt.kiv"},
                             {"daten\\bestellen.kiv", "kiv_data/daten/bestellen.kiv"}}},
        {"[NEWSLETTER - DATEIANHANG]", {{"newsletter\\anhang\\", "kiv_data/anhang/"}}},
        {"[EXTERNE ELEMENTE]", {{"extern\\", "kiv_data/extern/"},
                                {"extern\\kiv_extern\\", "kiv_extern/"}}},
    };
    // `v` is joined without a separator, so it must end in "/". With "htdocs/" the first item
    // becomes "daten\basis.kiv>htdocs/kiv_data/daten/basis.kiv".
    QStringList out;
    for (const Area &a : areas) {
        out << QLatin1String(a.name);
        for (const Item &i : a.items)
            out << QLatin1String(i.local) + QLatin1Char('>') + v + QLatin1String(i.server);
        // An empty line closes each area; section skips empty lines, so these do not end a
        // section.
        out << QString();
    }
    // [NEWSLETTER] comes last and has no trailing empty line. Its four paths, in this order, are
    // what newsletterPaths reads back.
    out << QStringLiteral("[NEWSLETTER]") << v + QStringLiteral("kiv_write/log/newslettin.kiv")
        << v + QStringLiteral("kiv_write/log/newslettout.kiv")
        << v + QStringLiteral("kiv_data/daten/adressen.kiv")
        << v + QStringLiteral("kiv_data/daten/newsletter.kiv");
    return out;
}

QStringList section(const QStringList &lines, const QString &name)
{
    QStringList out;
    bool inside = false;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (inside)
                break;
            // Lines before the first header are ignored. Only the first section whose header
            // matches exactly is collected, because the next header ends the loop.
            inside = line == name;
            continue;
        }
        if (inside)
            out << line;
    }
    return out;
}

std::optional<QStringList> newsletterPaths(const QStringList &lines)
{
    const qsizetype at = lines.indexOf(QStringLiteral("[NEWSLETTER]"));
    // The header needs four lines after it: a header at index 10 requires at least 15 lines.
    if (at < 0 || lines.size() < at + 5)
        return std::nullopt;
    const QStringList paths = lines.mid(at + 1, 4);
    // An empty path or one ending in "/" names a folder: fetching it would bring a listing.
    for (const QString &p : paths)
        if (p.trimmed().isEmpty() || p.endsWith(QLatin1Char('/')))
            return std::nullopt;
    return paths;
}

SaveResult save(const QString &root, const TransferSettings &s)
{
    SaveResult result;
    const QString kivPath = ProjectFolder::resolve(root, kKivName);
    const auto old = readKiv(kivPath);
    // An unreadable old file counts as a change. Ports are compared as numbers, so "021" and "21"
    // are equal. Password and proxy changes never count.
    const bool targetChanged = !old
        || portNumber(old->values.port) != portNumber(s.port)
        || old->values.servername != s.servername
        || old->values.benutzername != s.benutzername
        || normalisedFolder(old->values.verzeichnis) != s.verzeichnis;

    const auto lines = kivLines(s);
    // The file holds the password: it is never readable by others, not even for a moment.
    // A new file starts as an empty private one, whose permissions the atomic write keeps.
    bool created = false;
    // No placeholder is made when the password could not be protected, because nothing would be
    // written.
    if (lines && !QFileInfo::exists(kivPath)) {
        QFile placeholder(kivPath);
        created = placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                   QFile::ReadOwner | QFile::WriteOwner);
    }
    if (!lines || !DataFile::writeLines(kivPath, *lines)) {
        // Only a file created by this call is removed, so an existing zevedo.kiv is never deleted
        // on failure.
        if (created)
            QFile::remove(kivPath);
        result.failedFile = kKivName;
        return result;
    }
    // This also narrows the permissions of a zevedo.kiv that existed before this call.
    QFile::setPermissions(kivPath, QFile::ReadOwner | QFile::WriteOwner);
    // When this write fails, zevedo.kiv already holds the new settings and kivfiles.log is left as
    // it was.
    if (!DataFile::writeLines(ProjectFolder::resolve(root, kIniName), iniLines(s.verzeichnis))) {
        result.failedFile = kIniName;
        return result;
    }
    // Only a log that remembers something is emptied (and reported): an empty one has
    // nothing left to forget.
    const QString logPath = ProjectFolder::resolve(root, QStringLiteral("kivfiles.log"));
    // The size of a missing file reads as 0, so a missing log is not recreated and is not
    // reported.
    if (targetChanged && QFileInfo(logPath).size() > 0) {
        if (!DataFile::writeBytes(logPath, QByteArray())) {
            result.failedFile = QStringLiteral("kivfiles.log");
            return result;
        }
        result.transferLogReset = true;
    }
    result.ok = true;
    return result;
}

} // namespace vcm::TransferSettingsFile
