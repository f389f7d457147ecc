#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vcm {

// The program's one Internet layer (FTP and HTTP GET on libcurl). An InternetSession is
// what SitzungsHandle holds (agent, access type, proxy, status callback); an FtpConnection
// is what VerbindungsHandle holds: one logged-in FTP control connection, reused by every
// operation. All calls block; the status callback runs inside them.
//
// Closing is final: every later call on a closed session or connection fails at once
// without network traffic, also a call that is running while the close happens (the
// status callback then stops the transfer).

namespace Zugriffsart {
inline constexpr int Vorkonfiguriert = 0;
inline constexpr int Direkt = 1;
inline constexpr int Proxy = 3;
}

struct InternetTimeouts
{
    long connectSeconds = 30;
    long responseSeconds = 60;
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 60;
};

struct InternetOptions
{
    QString agent = QStringLiteral("ZEVEDO Control");
    int zugriffsart = Zugriffsart::Vorkonfiguriert;
    QString proxyName;
    QString proxyBypass;
    InternetTimeouts timeouts;
};

class InternetSession
{
public:
    // Called during blocking calls with the bytes uploaded so far by the running transfer
    // (0 outside uploads). Returning false stops the transfer, which then fails.
    using StatusCallback = std::function<bool(qint64 uploaded)>;

    explicit InternetSession(InternetOptions options = {});
    ~InternetSession();
    InternetSession(const InternetSession &) = delete;
    InternetSession &operator=(const InternetSession &) = delete;

    void setStatusCallback(StatusCallback callback);
    void close();
    bool isClosed() const;

    // HTTP GET with the session's agent; no cache. Reads the answer up to maxBytes.
    // No value when no answer came (no connection, time-out, closed session). The session
    // keeps its connection to the server for the next request.
    std::optional<QByteArray> getUrl(const QString &url, qsizetype maxBytes = 50000);

    struct Shared;
    const std::shared_ptr<Shared> &shared() const { return m_shared; }

    // "*.lan;<local> intra" -> ".lan,localhost,127.0.0.1,intra" (curl's no-proxy list).
    static QString noProxyList(const QString &bypass);

private:
    std::shared_ptr<Shared> m_shared;
};

class FtpConnection
{
public:
    struct Entry
    {
        QString name;     // decoded from the server's bytes (UTF-8 or Windows-1252, see utf8())
        bool isFolder = false;
    };

    // Connects and logs in; nullptr when the server cannot be reached or refuses the login.
    static std::unique_ptr<FtpConnection> connect(InternetSession &session, const QString &server,
                                                  int port, const QString &user,
                                                  const QString &password, bool passive);
    ~FtpConnection();
    FtpConnection(const FtpConnection &) = delete;
    FtpConnection &operator=(const FtpConnection &) = delete;

    // Server paths are relative to the login folder unless they start with "/". They travel
    // as UTF-8 when the server announced UTF8 in its FEAT answer, else as Windows-1252 bytes
    // (servers that pass bytes through keep the names as the site's scripts know them).
    bool putFile(const QString &localPath, const QString &serverPath);
    bool getFile(const QString &serverPath, const QString &localPath);
    bool deleteFile(const QString &serverPath);
    bool createDirectory(const QString &serverPath);
    bool removeDirectory(const QString &serverPath);
    // Entries of a server folder ("." and ".." left out); no value when it cannot be listed.
    std::optional<QList<Entry>> list(const QString &serverFolder);

    void close();
    bool isClosed() const;
    // True when names travel as UTF-8 on this connection.
    bool utf8() const;
    // curl's result code of the last operation (0 = success).
    int lastResult() const { return m_lastResult; }

    // Listing parsers (public for tests).
    static std::optional<QList<Entry>> parseMlsd(const QByteArray &text, bool utf8 = false);
    static QList<Entry> parseList(const QByteArray &text, bool utf8 = false);
    // True when a FEAT answer (the server's reply lines) lists the feature ("UTF8", "MLST").
    static bool announcesFeature(const QByteArrayList &featReply, const QByteArray &feature);

private:
    FtpConnection() = default;
    struct Impl;
    std::unique_ptr<Impl> d;
    int m_lastResult = 0;
    friend struct Impl;
};

} // namespace vcm
