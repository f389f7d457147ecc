/*
 * Publishes project files and folders to an FTP server and mirrors deletions there. publish opens
 * the session log and calls StarteAktualisierung, which reads the connection data, opens the
 * session and connection handles, and loads the transfer log. It then hands each requested area's
 * lines from the ini file to BearbeiteBereich. Each line maps a local file or folder to a server
 * path: folders go through AbgleichVerzeichnis and AbgleichDateien, which compare local names with
 * the server listing, delete extra server entries, create missing folders and call SendeDatei to
 * upload changed or missing files. Every status text passes through Statusmeldung into the
 * callback and session log, while m_cancelled, set by abbrechen, is checked by every loop.
 */
#include "transfer/engine/TransferEngine.h"

#include "common/Cp1252.h"
#include "common/DataFile.h"
#include "common/ProjectFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <vector>

namespace vcm {

namespace {
// In the area with this name, the first line's folder is matched for files only, without its
// subfolders (see BearbeiteBereich).
const QString kExterne = QStringLiteral("[EXTERNE ELEMENTE]");
const QString kLogFile = QStringLiteral("kivfiles.log");
const QString kSessionLog = QStringLiteral("zevedo.log");
// Statusmeldung compares against these two texts to recognise the end of a run and close the
// session log.
const QString kFinishedOk = QStringLiteral("Aktualisierung erfolgreich!");
const QString kFinishedAborted = QStringLiteral("Aktualisierung abgebrochen!");

// C0 controls, DEL and the C1 range 0x80 to 0x9F all count as control characters.
bool hasControl(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return true;
    return false;
}

// Outside text in a status line: control characters made visible, and never more than a
// few hundred characters of it.
QString shownText(const QString &name)
{
    // For example, a 300-character name shows its first 260 characters followed by "...".
    constexpr qsizetype kMax = 260;
    QString s = name.size() > kMax ? name.left(kMax) + QStringLiteral("...") : name;
    // Only C0 controls and DEL are replaced here; C1 characters pass through unchanged.
    for (QChar &c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return s;
}

QString quoted(const QString &s)
{
    return QLatin1Char('"') + shownText(s) + QLatin1Char('"');
}

// Names from a listing that may take part in a comparison: never "." names (".htaccess",
// ".svn"), never anything that could reach outside the folder or into a command line, never
// a name the server's bytes did not spell in its own encoding.
bool usableServerName(const QString &n)
{
    return !n.isEmpty() && !n.startsWith(QLatin1Char('.')) && !n.contains(QLatin1Char('/'))
           && !n.contains(QLatin1Char('\\')) && !hasControl(n) && !n.contains(QChar::ReplacementCharacter);
}

// True when the server path lies below the base folder of the settings: no ".." anywhere,
// and after dropping "." and empty components it starts with every component of the base.
// zevedo.ini travels in project archives, so its server paths are outside input.
bool serverPathInside(const QString &path, const QString &base)
{
    // Splits on both slash kinds, drops empty and "." parts, and reports any ".." through *parent.
    // The flag is shared by both calls, so a ".." in the base fails the check as well.
    const auto components = [](const QString &p, bool *absolute, bool *parent) {
        *absolute = p.startsWith(QLatin1Char('/')) || p.startsWith(QLatin1Char('\\'));
        QStringList out;
        QString part;
        const auto flush = [&] {
            if (part == QLatin1String(".."))
                *parent = true;
            else if (!part.isEmpty() && part != QLatin1String("."))
                out << part;
            part.clear();
        };
        for (const QChar c : p) {
            if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
                flush();
            else
                part += c;
        }
        flush();
        return out;
    };
    bool pathAbsolute = false, baseAbsolute = false, parent = false;
    const QStringList p = components(path, &pathAbsolute, &parent);
    const QStringList b = components(base, &baseAbsolute, &parent);
    // The path must have more components than the base. For example, base "/www" and path
    // "/www/img/" give [www] and [www, img], which passes; "/www" itself fails, and so does
    // "www/img" (relative against absolute).
    if (parent || pathAbsolute != baseAbsolute || p.size() <= b.size())
        return false;
    return p.mid(0, b.size()) == b;
}

// The time texts of a folder's files, read on a helper thread while the server answers
// the listing of that folder: on a run where nothing changed, these lookups are most of the
// local work. Asking for a time waits for the helper, and so does going out of scope. The
// helper holds its own share of the state, so it may finish after this object is gone.
class FileTimes
{
public:
    // When there are no paths or the pool cannot take the task, readAll runs synchronously here.
    // Either way, done is released exactly once, which waitDone relies on.
    FileTimes(QThreadPool &pool, const QStringList &paths) : m_state(std::make_shared<State>(paths))
    {
        const std::shared_ptr<State> state = m_state;
        if (paths.isEmpty() || !pool.tryStart([state] { state->readAll(); }))
            m_state->readAll();
    }
    ~FileTimes() { waitDone(); }
    FileTimes(const FileTimes &) = delete;
    FileTimes &operator=(const FileTimes &) = delete;

    // Blocks until every time has been read; the returned reference stays valid while this object
    // lives.
    const QString &at(qsizetype i)
    {
        waitDone();
        return m_state->times[size_t(i)];
    }

private:
    struct State
    {
        // times is sized up front, so the helper only writes into existing slots and the vector
        // never reallocates under a reader.
        explicit State(const QStringList &p) : paths(p), times(size_t(p.size())) {}
        void readAll()
        {
            for (qsizetype i = 0; i < paths.size(); ++i)
                times[size_t(i)] = Transferlog::timeTextOfFile(paths[i]);
            done.release();
        }
        const QStringList paths;
        std::vector<QString> times;
        QSemaphore done;
    };
    void waitDone()
    {
        // The semaphore is released once only, so a second acquire would block forever; m_waited
        // keeps it to one.
        if (!m_waited) {
            m_state->done.acquire();
            m_waited = true;
        }
    }

    std::shared_ptr<State> m_state;
    bool m_waited = false;
};

// For example, n = 3 gives "3" followed by the many text, which must bring its own leading space.
QString countLine(qsizetype n, const QString &none, const QString &one, const QString &many)
{
    if (n == 0)
        return none;
    if (n == 1)
        return one;
    return QString::number(n) + many;
}
} // namespace

TransferEngine::TransferEngine()
{
    // Every line the transfer log reports goes through Statusmeldung, so it reaches both the
    // status output and the session log.
    m_log.setReport([this](const QString &line) { Statusmeldung(line); });
}

TransferEngine::~TransferEngine() = default;

TransferEngine &TransferEngine::instance()
{
    // There is one engine per process, and its members persist from one run to the next.
    static TransferEngine engine;
    return engine;
}

QString TransferEngine::projectPath(const QString &stored) const
{
    return ProjectFolder::resolve(m_root, stored);
}

QString TransferEngine::shown(const QString &name)
{
    return shownText(name);
}

QString TransferEngine::insideProject(const QString &path) const
{
    // Both paths are resolved through all links; a path that does not exist has an empty canonical
    // path, which gives an empty result.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(m_root).canonicalFilePath();
    if (real.isEmpty() || root.isEmpty())
        return QString();
    // The added separator keeps "/proj2" from passing as inside "/proj". Root "/" is handled apart
    // because root plus "/" would be "//". The project root itself is never accepted.
    if (!real.startsWith(root + QLatin1Char('/')) && !(root == QLatin1String("/") && real != root))
        return QString();
    return real;
}

std::function<void()> TransferEngine::eventPump(int intervalMs)
{
    // The timer is shared, so every copy of the returned function uses one interval. The first
    // call always processes events because the timer starts invalid.
    auto timer = std::make_shared<QElapsedTimer>();
    return [timer, intervalMs] {
        if (!timer->isValid() || timer->elapsed() >= intervalMs) {
            QCoreApplication::processEvents();
            timer->start();
        }
    };
}

void TransferEngine::pump()
{
    if (pumpEvents)
        pumpEvents();
}

// --- status lines and the session log ----------------------------------------------------

void TransferEngine::writeSessionLog(const QString &text)
{
    if (!m_sessionLog.isOpen())
        return;
    // Each entry becomes Windows-1252 bytes ending in CRLF.
    const QByteArray bytes = Cp1252::encode(text) + "\r\n";
    // On the first failed write or flush the log is closed, so later calls return at the top. The
    // message appears once per session thanks to m_sessionLogFailed, and it goes straight to
    // onStatusText instead of back through Statusmeldung.
    if (m_sessionLog.write(bytes) != bytes.size() || !m_sessionLog.flush()) {
        m_sessionLog.close();
        if (!m_sessionLogFailed) {
            m_sessionLogFailed = true;
            if (onStatusText)
                onStatusText(quoted(kSessionLog) + QStringLiteral(" kann nicht geschrieben werden!\n"));
        }
    }
}

void TransferEngine::Statusmeldung(const QString &text)
{
    if (onStatusText)
        onStatusText(text + QLatin1Char('\n'));
    writeSessionLog(text);
    // A final text adds a blank line, then closes the session log; this is where the log closes at
    // the end of every run.
    if (text == kFinishedOk || text == kFinishedAborted) {
        if (onStatusText)
            onStatusText(QStringLiteral("\n"));
        writeSessionLog(QStringLiteral("\r\n"));
        pump();
        m_sessionLog.close();
        return;
    }
    pump();
}

void TransferEngine::beginSessionLog(bool overwrite)
{
    // During a run this would close the running log, so it does nothing then.
    if (m_running)
        return;
    m_sessionLog.close();
    m_sessionLogFailed = false;
    m_sessionLog.setFileName(projectPath(kSessionLog));
    // Append keeps earlier sessions. If opening fails, the header lines still reach the status
    // output.
    if (!m_sessionLog.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_sessionLogFailed = true;
        if (onStatusText)
            onStatusText(quoted(kSessionLog) + QStringLiteral(" kann nicht geschrieben werden!\n"));
    }
    const QString hyphens(49, QLatin1Char('-'));
    const QDateTime now = QDateTime::currentDateTime();
    Statusmeldung(hyphens);
    Statusmeldung(QStringLiteral("Aktualisieren (Datum: ") + now.toString(QStringLiteral("dd.MM.yyyy"))
                  + QStringLiteral(", Zeit: ") + now.toString(QStringLiteral("HH:mm:ss"))
                  + QLatin1Char(')'));
    Statusmeldung(hyphens);
    if (overwrite) {
        Statusmeldung(QStringLiteral("Vorhandene Dateien auf dem Server überschreiben!"));
        Statusmeldung(QString());
        // Overwrite empties the transfer log file before StarteAktualisierung loads it with
        // LadeLogDatei.
        DataFile::writeBytes(projectPath(kLogFile), QByteArray());
    }
}

void TransferEngine::publish(const QStringList &bereiche, bool overwrite)
{
    // A second publish during a run is ignored, so the area list never changes under the running
    // loop.
    if (m_running)
        return;
    Bereichsliste = bereiche;
    beginSessionLog(overwrite);
    StarteAktualisierung();
}

// --- the run -------------------------------------------------------------------------------

void TransferEngine::LeseVerbindungsdaten()
{
    // Start from the defaults on every run, so a removed key or file never leaves the
    // previous run's server or password in use.
    settings = TransferSettingsFile::readConnection(projectPath(TransferSettingsFile::kKivName));
}

void TransferEngine::closeHandles()
{
    // Only marks them closed: the cancel button may act inside a running transfer, whose
    // handle is released when that transfer returns.
    if (SitzungsHandle)
        SitzungsHandle->close();
    if (VerbindungsHandle)
        VerbindungsHandle->close();
}

void TransferEngine::finishRun(bool success)
{
    // finishRun releases the handles and is the only place m_running returns to false.
    Aktualisierungsstatus = success ? Beendet : Abgebrochen;
    VerbindungsHandle.reset();
    SitzungsHandle.reset();
    m_sessionLog.close();
    m_running = false;
}

void TransferEngine::StarteAktualisierung()
{
    if (m_running)
        return;
    m_running = true;
    m_cancelled = false;
    // finished records that an explicit path already ended the run, so the guard does not call
    // finishRun a second time. An early return or exception that skips setting it still ends the
    // run as aborted.
    bool finished = false;
    // Whatever way the run ends, the waiting caller sees it ended.
    struct Guard
    {
        TransferEngine *e;
        bool *finished;
        ~Guard()
        {
            if (!*finished)
                e->finishRun(false);
        }
    } guard{this, &finished};

    Uebertragungsmodus = 0;
    if (onProgressValue)
        onProgressValue(0);
    LeseVerbindungsdaten();
    // Handles are closed before the final lines; the last Statusmeldung closes the session log and
    // finishRun releases everything.
    const auto endWithoutConnection = [&] {
        closeHandles();
        Statusmeldung(QString());
        Statusmeldung(kFinishedAborted);
        finished = true;
        finishRun(false);
    };
    if (!settings.found) {
        Statusmeldung(QStringLiteral("Die Verbindungsdaten fehlen!"));
        Statusmeldung(QStringLiteral("Bitte geben Sie sie unter \"Einstellungen\" > \"Transfermanager\" ein."));
        endWithoutConnection();
        return;
    }
    Statusmeldung(QStringLiteral("Host: ") + shown(settings.server) + QStringLiteral(" kontaktieren:"));
    if (settings.passwordUnreadable) {
        // Protected by another user account's key (a project copied from elsewhere): a
        // login with an empty password would only be refused.
        Statusmeldung(QStringLiteral("Das gespeicherte Passwort kann hier nicht gelesen werden!"));
        Statusmeldung(QStringLiteral("Bitte geben Sie das Passwort unter"));
        Statusmeldung(QStringLiteral("\"Einstellungen\" > \"Transfermanager\" neu ein."));
        endWithoutConnection();
        return;
    }

    InternetOptions options = internetOptions;
    options.agent = QStringLiteral("ZEVEDO Control");
    options.zugriffsart = settings.zugriffsart;
    options.proxyName = settings.proxyName;
    options.proxyBypass = settings.proxyBypass;
    SitzungsHandle = std::make_unique<InternetSession>(options);
    // Progress reports from the session are routed to progressCallback.
    SitzungsHandle->setStatusCallback([this](qint64 uploaded) { return progressCallback(uploaded); });
    // Starts the interval that progressCallback uses to process events at most every 50 ms.
    m_pumpTimer.start();

    // An empty optional means the port text is invalid; no connection is tried, so the check below
    // ends the run.
    const auto port = TransferSettingsFile::effectivePort(settings.port);
    if (!port)
        Statusmeldung(QStringLiteral("Ungültiger FTP-Port: ") + shown(settings.portText));
    else
        VerbindungsHandle = FtpConnection::connect(*SitzungsHandle, settings.server, *port,
                                                   settings.user, settings.password, settings.passive);
    if (!VerbindungsHandle || m_cancelled) {
        // After a cancel the cancel lines say it all: the server was not at fault.
        if (!m_cancelled) {
            Statusmeldung(QStringLiteral("Host nicht gefunden!"));
            Statusmeldung(QStringLiteral("Bitte prüfen Sie, ob eine"));
            Statusmeldung(QStringLiteral("Verbindung zum Internet besteht und"));
            Statusmeldung(QStringLiteral("die Verbindungsdaten richtig sind!"));
        }
        endWithoutConnection();
        return;
    }
    Statusmeldung(QStringLiteral("Verbindung hergestellt."));
    // The transfer log must be loaded before any area is handled, since SendeDatei decides from it
    // whether a file has changed.
    m_log.LadeLogDatei(projectPath(kLogFile));

    // A zevedo.ini that names none of the areas would end "erfolgreich" with nothing sent.
    {
        const auto ini = DataFile::readLines(projectPath(TransferSettingsFile::kIniName));
        QString problem;
        if (!ini) {
            problem = quoted(TransferSettingsFile::kIniName) + QStringLiteral(" kann nicht geöffnet werden!");
        } else {
            bool known = false;
            // The known areas are the section headings of the default ini text, excluding
            // NEWSLETTER. One of them appearing as a whole line in the file is enough for the run
            // to go on.
            for (const QString &line : TransferSettingsFile::iniLines(QString()))
                if (line.startsWith(QLatin1Char('[')) && line != QLatin1String("[NEWSLETTER]") && ini->contains(line))
                    known = true;
            if (!known)
                problem = QStringLiteral("In ") + quoted(TransferSettingsFile::kIniName)
                          + QStringLiteral(" wurde kein Bereich gefunden!");
        }
        if (!problem.isEmpty()) {
            Statusmeldung(problem);
            // AbbruchAktualisierung calls finishRun itself, so finished is set only to keep the
            // guard from calling it again.
            AbbruchAktualisierung();
            finished = true;
            return;
        }
    }

    for (const QString &bereich : std::as_const(Bereichsliste)) {
        Statusmeldung(QString());
        Statusmeldung(bereich);
        AktuellerBereich = bereich;
        // The file is read again for each area, so a file that vanished mid-run stops the run.
        const auto ini = DataFile::readLines(projectPath(TransferSettingsFile::kIniName));
        if (!ini) {
            Statusmeldung(quoted(TransferSettingsFile::kIniName) + QStringLiteral(" kann nicht geöffnet werden!"));
            AbbruchAktualisierung();
            finished = true;
            return;
        }
        Bereichszeilen = TransferSettingsFile::section(*ini, bereich);
        // An area with no lines is passed over. A failed line or a cancel ends the whole run, not
        // just that area.
        if ((!Bereichszeilen.isEmpty() && !BearbeiteBereich()) || m_cancelled) {
            AbbruchAktualisierung();
            finished = true;
            return;
        }
    }
    if (m_cancelled) {
        AbbruchAktualisierung();
        finished = true;
        return;
    }
    closeHandles();
    Statusmeldung(QString());
    // Without its transfer log the next run cannot tell what arrived: not a success, even
    // though the files are on the server.
    const bool logSaved = m_log.SpeichereLogDatei(projectPath(kLogFile));
    Statusmeldung(QStringLiteral("Verbindung beendet."));
    Statusmeldung(logSaved ? kFinishedOk : kFinishedAborted);
    finished = true;
    // Whether the success text appears and the run counts as finished both depend on the transfer
    // log being saved.
    finishRun(logSaved);
}

void TransferEngine::AbbruchAktualisierung()
{
    closeHandles();
    Statusmeldung(QString());
    // The log is saved even when aborting, so files already sent are not sent again next time; the
    // save result does not change the abort.
    m_log.SpeichereLogDatei(projectPath(kLogFile));
    Statusmeldung(QStringLiteral("Verbindung beendet."));
    Statusmeldung(kFinishedAborted);
    finishRun(false);
}

void TransferEngine::abbrechen()
{
    // Only the first cancel of a running run acts. The loops notice m_cancelled at their next
    // check.
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    closeHandles();
    Statusmeldung(QString());
    Statusmeldung(QStringLiteral("ABBRECHEN !!"));
    Statusmeldung(QString());
}

bool TransferEngine::BearbeiteBereich()
{
    for (qsizetype i = 0; i < Bereichszeilen.size(); ++i) {
        const QString &line = Bereichszeilen[i];
        if (line.isEmpty()) {
            pump();
            continue;
        }
        const qsizetype gt = line.indexOf(QLatin1Char('>'));
        // A line has the form "local>server"; a local part ending in a backslash names a folder.
        QString local = gt < 0 ? QString() : line.left(gt);
        const QString server = gt < 0 ? QString() : line.mid(gt + 1);
        const bool folder = local.endsWith(QLatin1Char('\\'));
        QString bare = local;
        // Trailing backslashes are stripped so isSafeRelative judges the bare path; for example,
        // "bilder\\" becomes "bilder".
        while (bare.endsWith(QLatin1Char('\\')))
            bare.chop(1);
        // One invalid line makes BearbeiteBereich fail, which ends the run instead of skipping the
        // line.
        if (gt < 0 || !ProjectFolder::isSafeRelative(bare) || server.isEmpty() || hasControl(server)
            || hasControl(local) || !serverPathInside(server, settings.verzeichnis)) {
            Statusmeldung(QStringLiteral("Ungültige Zeile: ") + shown(line));
            return false;
        }
        // A file or folder the project does not have (yet) is skipped: nothing is sent and,
        // above all, nothing is deleted on the server because of it. The local path is
        // resolved with every link in it and must stay inside the project folder.
        const QString target = projectPath(local);
        const QFileInfo fi(target);
        const bool exists = folder ? fi.isDir() && QDir(target).isReadable() : fi.isFile();
        const QString real = exists ? insideProject(target) : QString();
        bool ok = true;
        if (!exists) {
            Statusmeldung((folder ? QStringLiteral("Verzeichnis ") : QStringLiteral("Datei ")) + quoted(local)
                          + QStringLiteral(" nicht vorhanden, übersprungen."));
        } else if (real.isEmpty()) {
            Statusmeldung(quoted(local) + QStringLiteral(" liegt außerhalb des Projektordners, übersprungen!"));
        } else if (folder) {
            // In the external-elements area, only the first line is matched for files alone; every
            // other folder line is mirrored together with its subfolders.
            if (AktuellerBereich == kExterne && i == 0)
                ok = AbgleichDateien(local, real, server);
            else
                ok = AbgleichVerzeichnis(local, real, server);
        } else {
            ok = SendeDatei(local, real, server);
        }
        if (!ok)
            return false;
        pump();
        if (m_cancelled)
            return false;
    }
    return true;
}

// --- synchronisation -------------------------------------------------------------------------

QList<TransferEngine::LocalName> TransferEngine::lokaleNamen(const QString &localDir, bool folders)
{
    QDir dir(localDir);
    // NoSort, because the names are sorted by lower-case form below.
    const QFileInfoList infos = dir.entryInfoList(
        folders ? (QDir::Dirs | QDir::NoDotAndDotDot) : QDir::Files, QDir::NoSort);
    QList<LocalName> all;
    for (const QFileInfo &fi : infos) {
        const QString name = fi.fileName();
        const QString what = folders ? QStringLiteral("Verzeichnis ") : QStringLiteral("Datei ");
        if (fi.isSymLink()) {
            // A link could publish files from outside the project folder.
            Statusmeldung(QStringLiteral("Verknüpfung übersprungen: ") + quoted(shown(name)));
            continue;
        }
        if (hasControl(name) || name.contains(QLatin1Char('\\')) || !Cp1252::canEncode(name)) {
            Statusmeldung(what + QStringLiteral("mit ungültigem Namen übersprungen: ") + quoted(shown(name)));
            continue;
        }
        // Both spellings are kept: lower is compared with the server and used there, while real
        // reaches the file on disk.
        all.append({name, name.toLower()});
    }
    // Sorting by lower-case name, then by real name, puts names that differ only in case next to
    // each other in a fixed order, so the loop below keeps the first.
    std::sort(all.begin(), all.end(), [](const LocalName &a, const LocalName &b) {
        return a.lower != b.lower ? a.lower < b.lower : a.real < b.real;
    });
    QList<LocalName> out;
    for (const LocalName &n : all) {
        // For example, "Bild.jpg" and "bild.jpg" share the lower form "bild.jpg". "Bild.jpg" sorts
        // first and is kept; "bild.jpg" is reported and skipped.
        if (!out.isEmpty() && out.last().lower == n.lower) {
            const QString what = folders ? QStringLiteral("Verzeichnis ") : QStringLiteral("Datei ");
            Statusmeldung(what + quoted(n.real) + QStringLiteral(" übersprungen: gleicher Name wie ")
                          + quoted(out.last().real) + QLatin1Char('!'));
            continue;
        }
        out.append(n);
    }
    return out;
}

QStringList TransferEngine::HoleServerDateiliste(const QString &s)
{
    Statusmeldung(QStringLiteral("Dateiliste vom Server abfragen ->"));
    Statusmeldung(quoted(s) + QLatin1Char(':'));
    // The cache serves HoleServerVerzeichnisse and LoescheServerVerzeichnis. An empty
    // m_cachedListing means the listing failed, which callers check.
    m_cachedFolder = s;
    m_cachedListing = VerbindungsHandle->list(s);
    QStringList files;
    // A failed listing yields no files, so nothing is deleted because of it.
    if (m_cachedListing)
        for (const auto &e : *m_cachedListing)
            if (!e.isFolder && usableServerName(e.name))
                files << e.name;
    Statusmeldung(countLine(files.size(), QStringLiteral("Keine Dateien im Verzeichnis!"),
                            QStringLiteral("1 Datei im Verzeichnis!"),
                            QStringLiteral(" Dateien im Verzeichnis!")));
    return files;
}

QStringList TransferEngine::HoleServerVerzeichnisse(const QString &s)
{
    Statusmeldung(QStringLiteral("Unterverzeichnisse vom Server abfragen ->"));
    Statusmeldung(quoted(s) + QLatin1Char(':'));
    // File deletions and uploads in this folder do not change its subfolders, so the
    // listing taken for its files answers here too.
    if (m_cachedFolder != s) {
        m_cachedFolder = s;
        m_cachedListing = VerbindungsHandle->list(s);
    }
    QStringList dirs;
    if (m_cachedListing)
        for (const auto &e : *m_cachedListing)
            if (e.isFolder && usableServerName(e.name))
                dirs << e.name;
    // The cache is cleared after use, so a later call for the same folder, after folders were
    // created or removed, lists it again.
    m_cachedFolder.clear();
    m_cachedListing.reset();
    Statusmeldung(countLine(dirs.size(), QStringLiteral("Keine Unterverzeichnisse!"),
                            QStringLiteral("1 Unterverzeichnis!"),
                            QStringLiteral(" Unterverzeichnisse!")));
    return dirs;
}

void TransferEngine::ErstelleListe(const QStringList &from, const QStringList &notIn, QStringList &out,
                                   const QString &heading, const QString &none, const QString &one,
                                   const QString &many)
{
    Statusmeldung(heading);
    out.clear();
    // The match is exact. Callers pass lower-case local names, so a server name that differs only
    // in case is not found and ends up on the list.
    const QSet<QString> other(notIn.begin(), notIn.end());
    for (const QString &n : from)
        if (!other.contains(n))
            out << n;
    Statusmeldung(countLine(out.size(), none, one, many));
}

bool TransferEngine::AbgleichDateien(const QString &l, const QString &localDir, const QString &s)
{
    const QList<LocalName> lokal = lokaleNamen(localDir, false);
    const QString base = localDir.endsWith(QLatin1Char('/')) ? localDir : localDir + QLatin1Char('/');
    QStringList paths;
    paths.reserve(lokal.size());
    for (const LocalName &n : lokal)
        paths << base + n.real;
    // A single helper thread, made once and kept for later folders and runs.
    if (!m_helper) {
        m_helper = std::make_unique<QThreadPool>();
        m_helper->setMaxThreadCount(1);
    }
    // Taken before any upload: a file changed while it travels counts as changed next time.
    FileTimes times(*m_helper, paths);
    const QStringList server = HoleServerDateiliste(s);
    // Noted before any deletion. Without a listing no file counts as missing, so only the transfer
    // log decides what is sent.
    const bool listed = m_cachedListing.has_value();
    pump();
    QStringList lokaleDateien;
    for (const LocalName &n : lokal)
        lokaleDateien << n.lower;
    QStringList loeschliste;
    ErstelleListe(server, lokaleDateien, loeschliste, QStringLiteral("Liste zum Löschen wird erstellt."),
                  QStringLiteral("Keine Dateien zum Löschen!"), QStringLiteral("1 Datei zum Löschen!"),
                  QStringLiteral(" Dateien zum Löschen!"));
    // Each deleted file also loses its transfer-log entry, so a local file of that name added
    // later is sent.
    for (const QString &n : std::as_const(loeschliste)) {
        if (m_cancelled)
            return false;
        Statusmeldung(QStringLiteral("Lösche Datei ") + quoted(n) + QLatin1Char(':'));
        if (!VerbindungsHandle->deleteFile(s + n)) {
            Statusmeldung(QStringLiteral("Fehler beim löschen!"));
            return false;
        }
        Statusmeldung(QStringLiteral("Erfolgreich!"));
        m_log.LoescheLogEintrag(l + n);
        pump();
    }
    // A file the server does not have travels whatever the transfer log says: its copy was
    // deleted (also under a name the server spelled differently) or removed by someone else.
    const QSet<QString> onServer(server.begin(), server.end());
    for (qsizetype i = 0; i < lokal.size(); ++i) {
        const LocalName &n = lokal[i];
        // The log key and the server path both use the lower-case name, while paths[i] reaches the
        // real spelling on disk. Only the first times.at call can wait for the helper.
        if (!SendeDatei(l + n.lower, paths[i], s + n.lower, listed && !onServer.contains(n.lower), &times.at(i)))
            return false;
        pump();
    }
    return true;
}

bool TransferEngine::AbgleichVerzeichnis(const QString &l, const QString &localDir, const QString &s)
{
    // This folder's files come first, so HoleServerVerzeichnisse reuses the listing that
    // HoleServerDateiliste cached for the same folder.
    if (!AbgleichDateien(l, localDir, s))
        return false;
    const QList<LocalName> lokal = lokaleNamen(localDir, true);
    const QStringList server = HoleServerVerzeichnisse(s);
    pump();
    QStringList lokaleVerzeichnisse;
    for (const LocalName &n : lokal)
        lokaleVerzeichnisse << n.lower;

    QStringList loeschliste;
    ErstelleListe(server, lokaleVerzeichnisse, loeschliste,
                  QStringLiteral("Liste zum Löschen wird erstellt."),
                  QStringLiteral("Keine Unterverzeichnisse zum Löschen!"),
                  QStringLiteral("1 Unterverzeichnis zum Löschen!"),
                  QStringLiteral(" Unterverzeichnisse zum Löschen!"));
    // d gets a trailing slash so LoescheServerVerzeichnis can append file names directly to s + d.
    for (const QString &d : std::as_const(loeschliste))
        if (m_cancelled || !LoescheServerVerzeichnis(l, s, d + QLatin1Char('/')))
            return false;

    QStringList anlegeliste;
    ErstelleListe(lokaleVerzeichnisse, server, anlegeliste,
                  QStringLiteral("Liste zum Anlegen wird erstellt."),
                  QStringLiteral("Keine Unterverzeichnisse zum Anlegen!"),
                  QStringLiteral("1 Unterverzeichnis zum Anlegen!"),
                  QStringLiteral(" Unterverzeichnisse zum Anlegen!"));
    for (const QString &d : std::as_const(anlegeliste)) {
        if (m_cancelled)
            return false;
        Statusmeldung(QStringLiteral("Erstelle Verzeichnis ") + quoted(d) + QLatin1Char(':'));
        if (!VerbindungsHandle->createDirectory(s + d)) {
            Statusmeldung(QStringLiteral("Fehler beim erstellen!"));
            return false;
        }
        Statusmeldung(QStringLiteral("Erfolgreich!"));
        pump();
    }
    const QString base = localDir.endsWith(QLatin1Char('/')) ? localDir : localDir + QLatin1Char('/');
    // Subfolders are matched for files only, so mirroring reaches one level below the line's
    // folder and no deeper.
    for (const LocalName &d : lokal)
        if (!AbgleichDateien(l + d.lower + QLatin1Char('\\'), base + d.real, s + d.lower + QLatin1Char('/')))
            return false;
    return true;
}

bool TransferEngine::LoescheServerVerzeichnis(const QString &l, const QString &s, const QString &d)
{
    // d ends in "/", so chopped(1) gives the bare folder name for the log key and removeDirectory.
    const QString name = d.chopped(1);
    const QStringList files = HoleServerDateiliste(s + d);
    // Names we never delete (".htaccess" and the like) keep their folder.
    bool keep = false;
    // Any unusable name in the listing keeps the folder, including "." entries if the server lists
    // them; its usable files are still deleted.
    if (m_cachedListing)
        for (const auto &e : *m_cachedListing)
            if (!usableServerName(e.name))
                keep = true;
    for (const QString &f : files) {
        if (m_cancelled)
            return false;
        Statusmeldung(QStringLiteral("Lösche Datei ") + quoted(f) + QLatin1Char(':'));
        if (!VerbindungsHandle->deleteFile(s + d + f)) {
            Statusmeldung(QStringLiteral("Fehler beim löschen!"));
            return false;
        }
        Statusmeldung(QStringLiteral("Erfolgreich!"));
        // Log keys use backslash separators, like the local side of the ini lines.
        m_log.LoescheLogEintrag(l + name + QLatin1Char('\\') + f);
        pump();
    }
    if (keep) {
        Statusmeldung(QStringLiteral("Verzeichnis ") + quoted(name)
                      + QStringLiteral(" bleibt erhalten: es enthält Namen, die nie gelöscht werden."));
        pump();
        return true;
    }
    Statusmeldung(QStringLiteral("Lösche Verzeichnis ") + quoted(name) + QLatin1Char(':'));
    if (!VerbindungsHandle->removeDirectory(s + name)) {
        Statusmeldung(QStringLiteral("Fehler beim löschen!"));
        return false;
    }
    Statusmeldung(QStringLiteral("Erfolgreich!"));
    pump();
    return true;
}

bool TransferEngine::SendeDatei(const QString &p, const QString &localFile, const QString &r, bool missing,
                                const QString *knownTime)
{
    pump();
    if (m_cancelled)
        return false;
    // The time is taken before the upload: a file changed while it travels must count as
    // changed on the next run.
    const QString time = knownTime ? *knownTime : Transferlog::timeTextOfFile(localFile);
    // missing forces the upload even when the log reports the file unchanged.
    if (!missing && !m_log.IstDateiGeaendert(p, time))
        return true;
    Uebertragungszaehler = 0;
    // The maximum is the file size plus 81, and every progress value is capped at it; for example,
    // a 1000-byte file gives 1081.
    m_progressMax = QFileInfo(localFile).size() + 81;
    if (onProgressValue)
        onProgressValue(0);
    if (onProgressMaximum)
        onProgressMaximum(m_progressMax);
    // Mode 5 lets progressCallback forward byte counts; resetting it to 0 afterwards makes reports
    // outside an upload ignored.
    Uebertragungsmodus = 5;
    Statusmeldung(QStringLiteral("Sende ") + quoted(p) + QLatin1Char(':'));
    const bool ok = VerbindungsHandle->putFile(localFile, r);
    if (ok) {
        Statusmeldung(QStringLiteral("Erfolgreich!"));
        // Only a successful upload records the time, so a failed file still counts as changed and
        // is tried again next run.
        m_log.SchreibeLogEintrag(p, time);
    } else {
        Statusmeldung(QStringLiteral("Fehler beim hochladen der Datei!"));
    }
    pump();
    Uebertragungsmodus = 0;
    if (onProgressValue)
        onProgressValue(std::min(Uebertragungszaehler, m_progressMax));
    pump();
    if (onProgressValue)
        onProgressValue(0);
    return ok;
}

bool TransferEngine::progressCallback(qint64 uploaded)
{
    // During a transfer, events are processed at most every 50 ms so the interface stays
    // responsive and a cancel can be entered.
    if (m_pumpTimer.elapsed() >= 50) {
        m_pumpTimer.restart();
        pump();
    }
    if (Uebertragungsmodus == 5 && uploaded != Uebertragungszaehler) {
        Uebertragungszaehler = uploaded;
        if (onProgressValue)
            onProgressValue(std::min(Uebertragungszaehler, m_progressMax));
    }
    return !m_cancelled;
}

} // namespace vcm
