#pragma once

#include "common/DataFile.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vcm {

// zevedo.kiv as the settings window shows it: every value as text.
struct TransferSettings
{
    QString port;
    QString servername;
    QString benutzername;
    QString passwort;      // the password itself (not its stored form)
    QString verzeichnis;
    bool passiv = false;
    bool proxyserver = false;
    QString proxyname;
    QString proxybypass;
    QString internetadresse;
};

// How the engine and the newsletter windows reach the server (Zugriffsart: 0 the
// system's preconfigured settings, 1 direct, 3 through the named proxy).
struct ConnectionSettings
{
    int port = 0;
    QString portText;      // the value as stored, for messages
    QString verzeichnis;   // server base folder: every server path of zevedo.ini lies below it
    bool found = false;    // zevedo.kiv was read and named a server
    QString server;
    QString user;
    QString password;
    bool passive = false;
    int zugriffsart = 0;
    QString proxyName;
    QString proxyBypass;
    bool passwordUnreadable = false;
};

namespace TransferSettingsFile {

inline const QString kKivName = QStringLiteral("zevedo.kiv");
inline const QString kIniName = QStringLiteral("zevedo.ini");

struct KivContent
{
    TransferSettings values;
    QSet<QString> keysFound;
    bool passwordUnreadable = false; // protected by another account's key: treated as empty
    bool passwordLegacy = false;     // the older shifted form; the next save protects it
};

// Reads every key of zevedo.kiv (settings window). No value when the file cannot be read.
std::optional<KivContent> readKiv(const QString &path);
KivContent parseKiv(const QStringList &lines);

// The engine's and the newsletter windows' reading: starts from the defaults (empty,
// port 0, active, preconfigured) and takes the keys found. A missing file gives the defaults.
ConnectionSettings readConnection(const QString &path);
void applyConnection(const QStringList &lines, ConnectionSettings &settings);

// "21abc" -> 21, "" -> 0, "21.6" -> 22.
int portNumber(const QString &text);
// The port to dial: 0 means the standard port 21; 1..65535 as given; anything else none.
std::optional<int> effectivePort(int port);

// "htdocs" -> "htdocs/"; backslashes typed by habit become "/".
QString normalisedFolder(const QString &folder);

// The ten lines, the password protected. No value when a password could not be protected.
std::optional<QStringList> kivLines(const TransferSettings &settings);
QStringList iniLines(const QString &verzeichnis);

// Lines of an area section ("[SEITENMANAGER]"), exact match of the header line.
QStringList section(const QStringList &iniLines, const QString &name);
// The four server paths after "[NEWSLETTER]"; no value when the section is missing or short,
// or a path is empty or ends in "/".
std::optional<QStringList> newsletterPaths(const QStringList &iniLines);

struct SaveResult
{
    bool ok = false;
    QString failedFile;        // "zevedo.kiv" or "zevedo.ini" when !ok
    bool transferLogReset = false; // kivfiles.log held entries and was emptied
};

// Saves both files of the project folder, zevedo.ini only after zevedo.kiv was written.
// `settings.verzeichnis` must already be normalised. When the server, port, user or base
// folder differ from the saved ones, kivfiles.log is emptied so that the next run uploads
// everything to the new place. zevedo.kiv is private to the user from its creation on.
SaveResult save(const QString &projectRoot, const TransferSettings &settings);

} // namespace TransferSettingsFile
} // namespace vcm
