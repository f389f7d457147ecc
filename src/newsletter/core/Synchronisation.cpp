/*
 * Runs the subscription synchronisation as one ordered pass. It first checks that the server
 * paths, both header files, the address book and idout.kiv can be read. It then connects by FTP,
 * downloads the site's two lists and merges them into the book and the unsubscriptions while
 * holding the project lock, and writes both files together. Last, it resets each server list to
 * its header plus any lines appended in the meantime. After the connection is made, each failure
 * leaves through `abbruch`, which closes the connection and the session and records the `Ende`
 * value; the temporary folder holds re-fetched lists and rebuilt uploads and is removed when the
 * function returns.
 */
#include "newsletter/core/Synchronisation.h"

#include "common/DataFile.h"
#include "common/ProjectLock.h"
#include "common/ProjectFolder.h"
#include "transfer/engine/TransferSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace vcm::Synchronisation {

namespace {
// Reads a whole file as raw bytes, with no value when it cannot be opened, so an empty file (empty
// array) is told apart from a missing one.
std::optional<QByteArray> bytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

} // namespace

QString datenabgleich(int n)
{
    // Each step of the run adds six dots: n = 3 gives "Datenabgleich" followed by 18 dots, and n =
    // 0 gives the bare word.
    return QStringLiteral("Datenabgleich") + QString(6 * n, QLatin1Char('.'));
}

Ergebnis ausfuehren(const ProjectFolder &folder, Abgleich::Regel regel, const InternetTimeouts &timeouts,
                    const std::function<void(const QString &)> &status, const Zufallsquelle &zufall)
{
    Ergebnis r;
    // `status` may be an empty function; every status text goes through this lambda so that an
    // empty callback is skipped.
    const auto melde = [&](const QString &text) {
        if (status)
            status(text);
    };
    // liste1/liste2 are the local download targets of the site's subscription and unsubscription
    // lists; kopf1/kopf2 are the header files the two lists are later reset with.
    const QString liste1 = folder.path(Adressbuch::kNewslettIn);
    const QString liste2 = folder.path(Adressbuch::kNewslettOut);
    const QString kopf1 = folder.path(Adressbuch::kHeaderIn);
    const QString kopf2 = folder.path(Adressbuch::kHeaderOut);

    // Everything the run needs is checked before anything is changed.
    const ConnectionSettings ftp = TransferSettingsFile::readConnection(folder.path(TransferSettingsFile::kKivName));
    // Server path 0 is the subscription list and path 1 the unsubscription list; an unreadable ini
    // gives an empty line list, which yields no paths.
    const auto pfade = TransferSettingsFile::newsletterPaths(
        DataFile::readLines(folder.path(TransferSettingsFile::kIniName)).value_or(QStringList()));
    // Marks the run as incomplete and names what is missing, returning a copy of `r`, which may
    // already carry a message from the first read.
    const auto unvollstaendig = [&](const QString &was) {
        r.ende = Ende::Unvollstaendig;
        r.fehlt = was;
        return r;
    };
    // The order of the checks decides which single missing item is named: the ini first, then the
    // book, the two headers and idout.kiv.
    if (!pfade)
        return unvollstaendig(TransferSettingsFile::kIniName);
    const auto kopfIn = bytes(kopf1);
    const auto kopfOut = bytes(kopf2);
    // This read only proves the files are usable; the merge uses a second read taken under the
    // lock.
    const auto vorab = Adressenbestand::lesen(folder);
    r.meldung = vorab.meldung;
    if (!vorab.bestand)
        return unvollstaendig(Adressbuch::kAdressen);
    if (!kopfIn)
        return unvollstaendig(Adressbuch::kHeaderIn);
    if (!kopfOut)
        return unvollstaendig(Adressbuch::kHeaderOut);
    if (!vorab.austragungen)
        return unvollstaendig(Adressbuch::kIdOut);
    // The temporary folder is checked before connecting, so lacking one stops the run before any
    // server contact.
    QTemporaryDir temp;
    if (!temp.isValid())
        return unvollstaendig(QStringLiteral("TMPDIR"));

    // The connection.
    melde(QStringLiteral("Verbindungsaufbau..."));
    InternetOptions o;
    o.agent = QStringLiteral("ZEVEDO Control");
    o.zugriffsart = ftp.zugriffsart;
    o.proxyName = ftp.proxyName;
    o.proxyBypass = ftp.proxyBypass;
    o.timeouts = timeouts;
    InternetSession sitzung(o);
    std::unique_ptr<FtpConnection> verbindung;
    const auto port = TransferSettingsFile::effectivePort(ftp.port);
    // A missing settings file, an unusable port or an unreadable password leave `verbindung` empty
    // and end the run as KeineVerbindung, the same as a failed login.
    if (ftp.found && port && !ftp.passwordUnreadable)
        verbindung = FtpConnection::connect(sitzung, ftp.server, *port, ftp.user, ftp.password, ftp.passive);
    if (!verbindung) {
        r.ende = Ende::KeineVerbindung;
        return r;
    }
    // The single exit for every failure once connected: the connection closes before the session.
    const auto abbruch = [&](Ende ende) {
        verbindung->close();
        sitzung.close();
        r.ende = ende;
        return r;
    };
    melde(QStringLiteral("Verbindung hergestellt!"));
    melde(datenabgleich(1));
    if (!verbindung->getFile(pfade->at(0), liste1))
        return abbruch(Ende::Abgebrochen);
    melde(datenabgleich(2));
    if (!verbindung->getFile(pfade->at(1), liste2))
        return abbruch(Ende::Abgebrochen);

    // The merge, saved before the server lists are touched.
    melde(datenabgleich(3));
    // The exact downloaded bytes are kept; the reset later compares the fresh server list with
    // them so that only lines added since the download survive.
    const auto verarbeitet1 = bytes(liste1);
    const auto verarbeitet2 = bytes(liste2);
    const auto eingang = DataFile::readLines(liste1);
    const auto austragungenServer = DataFile::readLines(liste2);
    // The book and idout.kiv as read together now: another instance may have written them
    // since the check above. The lock is held until the merge is written, so that no other
    // instance's save (an unsubscription) falls between the reading and the writing.
    ProjectLock halten(folder.root());
    halten.lock();
    auto gelesen = Adressenbestand::lesen(folder);
    // A message from the second read replaces the first one; otherwise the first one stays.
    if (!gelesen.meldung.isEmpty())
        r.meldung = gelesen.meldung;
    auto &bestand = gelesen.bestand;
    if (!verarbeitet1 || !verarbeitet2 || !eingang || !austragungenServer || !bestand || !gelesen.austragungen)
        return abbruch(Ende::Abgebrochen);
    // The first line of the in-header file goes with the downloaded lines into `eingangsliste`; an
    // unreadable header gives an empty string here.
    const QString kopfzeile = DataFile::readLines(kopf1).value_or(QStringList()).value(0);
    const auto ergebnis = Abgleich::zusammenfuehren(*bestand, Abgleich::eingangsliste(*eingang, kopfzeile), regel,
                                                    Zeitstempel(), zufall);
    r.uebersprungen = ergebnis.uebersprungen;
    // Returns before anything is written, so the book, idout.kiv and the server lists stay
    // unchanged.
    if (ergebnis.keineIdMehr)
        return abbruch(Ende::KeineIdMehr);
    melde(datenabgleich(4));
    // The book and the unsubscriptions go to the disk together: an address whose
    // subscription came in again is never left unsubscribed, nor the other way round.
    const QStringList neuAus =
        Abgleich::austragungen(*gelesen.austragungen, *austragungenServer, ergebnis.ersetzteIds);
    // The lock is released right after the write, whether or not it succeeded.
    const auto geschrieben = bestand->schreibenMit(folder, neuAus);
    halten.unlock();
    if (!geschrieben.ok) {
        // `idout` tells which of the two files failed; the server lists are not reset, so their
        // entries remain for the next run.
        r.fehlt = geschrieben.idout ? Adressbuch::kIdOut : Adressbuch::kAdressen;
        return abbruch(Ende::NichtGespeichert);
    }

    // The reset: each list fetched again just before, so that lines the site appended in the
    // meantime are kept behind the header.
    const auto zuruecksetzen = [&](const QString &pfad, const QString &kopfDatei, const QByteArray &kopf,
                                   const QByteArray &verarbeitet, const QString &name) -> std::optional<Ende> {
        // The fresh copy goes to "in.jetzt" or "out.jetzt" in the temporary folder, leaving
        // liste1/liste2 as they were processed.
        const QString jetzt = temp.filePath(name + QStringLiteral(".jetzt"));
        if (!verbindung->getFile(pfad, jetzt))
            return Ende::Abgebrochen;
        const auto aktuell = bytes(jetzt);
        if (!aktuell)
            return Ende::Abgebrochen;
        const auto neu = Abgleich::zuruecksetzen(kopf, verarbeitet, *aktuell);
        // No value means the list changed otherwise than by appended lines; the list is then not
        // uploaded and the run ends as ListeVeraendert.
        if (!neu)
            return Ende::ListeVeraendert;
        // When the result equals the header bytes, the header file itself is uploaded; otherwise
        // the combined bytes are first written to a temporary file.
        QString hochladen = kopfDatei;
        if (*neu != kopf) {
            hochladen = temp.filePath(name);
            if (!DataFile::writeBytes(hochladen, *neu).ok)
                return Ende::Abgebrochen;
        }
        if (!verbindung->putFile(hochladen, pfad))
            return Ende::Abgebrochen;
        return std::nullopt;
    };
    // The subscription list is reset first; a failure there stops the run before the
    // unsubscription list is touched.
    if (const auto e = zuruecksetzen(pfade->at(0), kopf1, *kopfIn, *verarbeitet1, QStringLiteral("in")))
        return abbruch(*e);
    melde(datenabgleich(5));
    if (const auto e = zuruecksetzen(pfade->at(1), kopf2, *kopfOut, *verarbeitet2, QStringLiteral("out")))
        return abbruch(*e);
    melde(datenabgleich(6));
    // On success the connection and the session are closed here, as `abbruch` does on failure.
    verbindung->close();
    sitzung.close();
    melde(QStringLiteral("Aktualisierung erfolgreich!"));
    r.ende = Ende::Erfolg;
    return r;
}

} // namespace vcm::Synchronisation
