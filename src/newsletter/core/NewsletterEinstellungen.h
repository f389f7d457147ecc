#pragma once

#include "transfer/engine/InternetSession.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vcm {

// zuzoruz.kiv: how the site's newsletter scripts are reached, and the sender.
struct NewsletterEinstellungen
{
    static inline const QString kDatei = QStringLiteral("zuzoruz.kiv");
    static inline const QString kStandardtext = QStringLiteral("newsletterobt.kiv");

    QString httpPort;
    QString ckAdresse;
    QString nlAdresse;
    // The value of "Proxyserver" as stored; none when the key is missing.
    std::optional<QString> proxyserver;
    QString proxyname;
    QString proxybypass;
    QString absender;

    bool proxyOn() const { return proxyserver && *proxyserver == QLatin1String("on"); }

    // A missing file gives empty values.
    static NewsletterEinstellungen lesen(const QString &path);
    static NewsletterEinstellungen aus(const QStringList &lines);
    // The seven lines in their fixed order; every value is kept on its line.
    QStringList lines() const;
    bool schreiben(const QString &path, QString *error = nullptr) const;

    // The script base address as saved: it ends with "/" (the scripts' paths are appended).
    static QString mitSchraegstrich(const QString &address);

    // Options of an HTTP session to the scripts (agent "ZUZORUZ Control"). With
    // `missingIsPreconfigured` a missing proxy key means the system's preconfigured access,
    // as the sending does; the settings window's test uses direct access then.
    InternetOptions httpOptionen(bool missingIsPreconfigured, const InternetTimeouts &timeouts = {}) const;
};

// newsletterobt.kiv: the standard text of new newsletters.
namespace Standardtext {
// The lines joined by CR LF; none when the file is missing or unreadable.
std::optional<QString> lesen(const QString &path);
// The text (its line breaks as CR LF) followed by one CR LF.
bool schreiben(const QString &path, const QString &text, QString *error = nullptr);
} // namespace Standardtext

// One request to the site's scripts: the answer read up to 50000 bytes, none when no
// answer came.
std::optional<QByteArray> skriptAnfrage(InternetSession &session, const QString &url);
// The scripts' one answer of success: exactly "OK!".
bool istOk(const std::optional<QByteArray> &answer);

} // namespace vcm
