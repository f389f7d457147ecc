#pragma once

#include "newsletter/core/Adressbuch.h"
#include "transfer/engine/InternetSession.h"
#include "transfer/engine/TransferSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace vcm {

// One address as the sending window lists it (Sendeadresse).
struct Sendeadresse
{
    int nummer = 0; // 1.. in the order of adressen.kiv
    QString id;
    QString vorname;
    QString nachname;
    QString firma;
    QString gruppe;
    QString email;

    // "E-Mail , Nachname , Vorname , Firma"
    QString text() const;
    // The group names, each trimmed, empty ones left out.
    QStringList gruppen() const;
};

// The addresses that can be sent to: unsubscribed ones are never part of it.
class Sendeliste
{
public:
    Sendeliste() = default;
    Sendeliste(const Adressenbestand &bestand, const Austragungen &aus);

    const QList<Sendeadresse> &adressen() const { return m_adressen; }
    // The groups in order of first appearance, each once.
    QStringList gruppen() const;
    // The addresses to list: those having one of `checked` groups, or, with none checked,
    // those without group; sorted by their text as the list sorts.
    QList<Sendeadresse> auswahl(const QStringList &checked) const;
    const Sendeadresse *nummer(int n) const;

private:
    QList<Sendeadresse> m_adressen;
};

namespace Versand {

inline const QString kRenderPfad = QStringLiteral("index.php?page=");
inline const QString kSendePfad = QStringLiteral("kiv_inc/newsletter/send.php");
inline const QString kTestPfad = QStringLiteral("kiv_inc/newsletter/check.php");

// A value as it goes into an address: its Windows-1252 bytes, percent-encoded except for
// letters, digits and "-._~".
QString urlWert(const QString &value);
QString renderUrl(const QString &base, const QString &page);
QString sendUrl(const QString &base, const QString &id);

enum class Upload { Ok, KeineVerbindung, Fehler };

// Connects with the transfer settings into the two handles and uploads the address book
// to server path 3 and the newsletter to server path 4 of "[NEWSLETTER]". `schritt` is
// told after the connection and after the first upload (the window shows its lines).
// The handles are closed at the end in every case.
Upload hochladen(std::unique_ptr<InternetSession> &sitzung, std::unique_ptr<FtpConnection> &verbindung,
                 const ConnectionSettings &settings, const InternetTimeouts &timeouts,
                 const QStringList &serverPfade, const QString &adressenDatei,
                 const QString &newsletterDatei, const std::function<void(int)> &schritt = {});

} // namespace Versand
} // namespace vcm
