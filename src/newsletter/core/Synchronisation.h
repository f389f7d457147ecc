#pragma once

#include "newsletter/core/Abgleich.h"
#include "transfer/engine/InternetSession.h"

#include <QString>

#include <functional>

namespace vcm {

class ProjectFolder;

// The subscription synchronisation: the site's two lists fetched by FTP, the subscriptions
// merged into adressen.kiv, the unsubscriptions into idout.kiv, the server lists reset.
namespace Synchronisation {

enum class Ende {
    Erfolg,
    Unvollstaendig,      // a file or the server paths are missing: nothing was touched
    KeineVerbindung,     // no connection or login
    Abgebrochen,         // a transfer failed
    NichtGespeichert,    // a local file could not be written: the server lists stay as they are
    ListeVeraendert,     // a server list changed otherwise than by appended lines: not reset
    KeineIdMehr,         // the address counter has no value left for a new address: nothing written
};

struct Ergebnis
{
    Ende ende = Ende::Abgebrochen;
    QString fehlt;         // what is missing (Unvollstaendig) or the file not written
    int uebersprungen = 0; // entries left out by the merge
    QString meldung;       // a write of the book cut short that could not be put right
};

// The status texts, in order, come through `status`; pending window events are the
// caller's to process there.
Ergebnis ausfuehren(const ProjectFolder &folder, Abgleich::Regel regel, const InternetTimeouts &timeouts,
                    const std::function<void(const QString &)> &status,
                    const Zufallsquelle &zufall = systemZufall());

// "Datenabgleich" followed by 6 * n dots.
QString datenabgleich(int n);

} // namespace Synchronisation
} // namespace vcm
