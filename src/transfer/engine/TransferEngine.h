#pragma once

#include "transfer/engine/InternetSession.h"
#include "transfer/engine/TransferSettings.h"
#include "transfer/engine/Transferlog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QThreadPool;

namespace vcm {

// The publishing engine: one state for the whole program (settings, the Internet session
// and FTP connection, the areas to publish, the run state, the open session log zevedo.log)
// and the run that uploads the chosen areas of the project folder. No widgets: the publish
// window connects its status box, progress bar and event pumping through the hooks.
class TransferEngine
{
public:
    enum Status { Abgebrochen = 0, Laeuft = 1, Beendet = 2 };

    TransferEngine();
    ~TransferEngine();

    // The program's one engine.
    static TransferEngine &instance();

    void setProjectFolder(const QString &root) { m_root = root; }
    const QString &projectFolder() const { return m_root; }

    // --- hooks -------------------------------------------------------------------------
    // Text for the status box: one line with its line break ("…\n").
    std::function<void(const QString &)> onStatusText;
    std::function<void(qint64)> onProgressMaximum;
    std::function<void(qint64)> onProgressValue;
    // Lets pending window events run (the cancel button acts there).
    std::function<void()> pumpEvents;
    // A pumpEvents for windows: processes events at most every `intervalMs`, so a run of
    // thousands of small files is not slowed down by the event loop, while the window still
    // repaints and its cancel button answers within that interval.
    static std::function<void()> eventPump(int intervalMs = 10);
    // Options for the Internet session of a run (time-outs; tests shorten them).
    InternetOptions internetOptions;

    // --- state shared with the newsletter windows ----------------------------------------
    ConnectionSettings settings;
    std::unique_ptr<InternetSession> SitzungsHandle;
    std::unique_ptr<FtpConnection> VerbindungsHandle;
    QStringList Bereichsliste;
    QString AktuellerBereich;
    QStringList Bereichszeilen;
    // 1 running (set by a caller that waits), 2 finished, 0 aborted (set by every run's end).
    int Aktualisierungsstatus = Abgebrochen;

    Transferlog &transferlog() { return m_log; }
    bool isRunning() const { return m_running; }

    // --- a run --------------------------------------------------------------------------
    // Opens zevedo.log for appending and writes the run header; with `overwrite` also the
    // overwrite lines, and empties kivfiles.log so that every file counts as changed.
    void beginSessionLog(bool overwrite);
    // Runs over Bereichsliste. Ends with Aktualisierungsstatus 2 or 0, the handles closed
    // and the session log closed. A second call while a run is going on does nothing.
    void StarteAktualisierung();
    // The whole run as the publish window performs it.
    void publish(const QStringList &bereiche, bool overwrite);

    // The cancel button: closes the handles and reports it; the run then ends aborted.
    void abbrechen();

    void Statusmeldung(const QString &text);

    // Paths the engine uses in the project folder.
    QString projectPath(const QString &stored) const;

private:
    struct LocalName
    {
        QString real;   // as on disk
        QString lower;  // as on the server, in the log and in comparisons
    };

    void LeseVerbindungsdaten();
    bool BearbeiteBereich();
    void AbbruchAktualisierung();
    void finishRun(bool success);
    void closeHandles();

    bool AbgleichDateien(const QString &l, const QString &localDir, const QString &s);
    bool AbgleichVerzeichnis(const QString &l, const QString &localDir, const QString &s);
    bool LoescheServerVerzeichnis(const QString &l, const QString &s, const QString &d);
    // `missing`: the server's listing lacks the file, so it travels even when unchanged.
    // `knownTime`: the file's time text when it was already read, else it is read here.
    bool SendeDatei(const QString &p, const QString &localFile, const QString &r, bool missing = false,
                    const QString *knownTime = nullptr);

    QList<LocalName> lokaleNamen(const QString &localDir, bool folders);
    QStringList HoleServerDateiliste(const QString &s);
    QStringList HoleServerVerzeichnisse(const QString &s);
    void ErstelleListe(const QStringList &from, const QStringList &notIn, QStringList &out,
                       const QString &heading, const QString &none, const QString &one,
                       const QString &many);

    bool progressCallback(qint64 uploaded);
    void pump();
    void writeSessionLog(const QString &line);
    static QString shown(const QString &name);
    // The real path (every link resolved) when it lies inside the project folder, else empty.
    QString insideProject(const QString &path) const;

    QString m_root;
    Transferlog m_log;
    QFile m_sessionLog;
    bool m_sessionLogFailed = false;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_overwriteSeen = false;
    // The current upload: bytes reported so far and whether the bar follows them.
    qint64 Uebertragungszaehler = 0;
    int Uebertragungsmodus = 0;
    qint64 m_progressMax = 0;
    QElapsedTimer m_pumpTimer;
    // One listing answers both the file and the folder question for a server folder.
    QString m_cachedFolder;
    std::optional<QList<FtpConnection::Entry>> m_cachedListing;
    // Reads the local files' times while the server answers a listing.
    std::unique_ptr<QThreadPool> m_helper;
};

} // namespace vcm
