#include "transfer/engine/InternetSession.h"

#include "common/Cp1252.h"
#include "common/DataFile.h"

#include <QFile>
#include <QSaveFile>

#include <curl/curl.h>

namespace vcm {

struct InternetSession::Shared
{
    InternetOptions options;
    bool closed = false;
    StatusCallback callback;
    // The HTTP handle is kept between requests, so that its connection to the server is
    // reused; it goes when the session closes (or after the request running at that moment).
    CURL *http = nullptr;
    bool httpBusy = false;

    void releaseHttp()
    {
        if (http && !httpBusy) {
            curl_easy_cleanup(http);
            http = nullptr;
        }
    }
    ~Shared() { releaseHttp(); }
};

namespace {

void curlGlobalInit()
{
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(done);
}

bool hasControlBytes(const QByteArray &b)
{
    for (const char c : b)
        if (uchar(c) < 0x20 || uchar(c) == 0x7F)
            return true;
    return false;
}

// Timeouts, proxy and keep-alive shared by FTP and HTTP calls.
void applyCommon(CURL *h, const InternetOptions &o, QByteArray &proxyStore, QByteArray &noProxyStore)
{
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, o.timeouts.connectSeconds);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, o.timeouts.responseSeconds);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, o.timeouts.lowSpeedBytesPerSecond);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, o.timeouts.lowSpeedSeconds);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    if (o.zugriffsart == Zugriffsart::Direkt) {
        curl_easy_setopt(h, CURLOPT_PROXY, "");
    } else if (o.zugriffsart == Zugriffsart::Proxy) {
        proxyStore = o.proxyName.toUtf8();
        noProxyStore = InternetSession::noProxyList(o.proxyBypass).toUtf8();
        curl_easy_setopt(h, CURLOPT_PROXY, proxyStore.constData());
        curl_easy_setopt(h, CURLOPT_NOPROXY, noProxyStore.constData());
    }
}

} // namespace

InternetSession::InternetSession(InternetOptions options) : m_shared(std::make_shared<Shared>())
{
    curlGlobalInit();
    m_shared->options = std::move(options);
}

InternetSession::~InternetSession()
{
    close();
}

void InternetSession::setStatusCallback(StatusCallback callback)
{
    m_shared->callback = std::move(callback);
}

void InternetSession::close()
{
    m_shared->closed = true;
    m_shared->releaseHttp();
}

bool InternetSession::isClosed() const
{
    return m_shared->closed;
}

QString InternetSession::noProxyList(const QString &bypass)
{
    QStringList out;
    const QStringList parts = QString(bypass).replace(QLatin1Char(';'), QLatin1Char(' '))
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString p : parts) {
        if (p.compare(QLatin1String("<local>"), Qt::CaseInsensitive) == 0) {
            out << QStringLiteral("localhost") << QStringLiteral("127.0.0.1");
            continue;
        }
        if (p.startsWith(QLatin1String("*.")))
            p = p.mid(1);
        out << p;
    }
    return out.join(QLatin1Char(','));
}

namespace {
struct HttpSink
{
    QByteArray data;
    qsizetype max = 0;
    bool capped = false;
};

size_t httpWrite(char *ptr, size_t size, size_t n, void *user)
{
    auto *s = static_cast<HttpSink *>(user);
    const qsizetype room = s->max - s->data.size();
    const qsizetype len = qsizetype(size * n);
    if (len <= room) {
        s->data.append(ptr, len);
        return size * n;
    }
    s->data.append(ptr, room);
    s->capped = true;
    return 0; // enough read: stop the transfer
}

int sessionProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow)
{
    auto *s = static_cast<InternetSession::Shared *>(user);
    if (s->closed)
        return 1;
    if (s->callback && !s->callback(qint64(ulnow)))
        return 1;
    return s->closed ? 1 : 0;
}
} // namespace

std::optional<QByteArray> InternetSession::getUrl(const QString &url, qsizetype maxBytes)
{
    if (m_shared->closed || m_shared->httpBusy)
        return std::nullopt;
    if (m_shared->http)
        curl_easy_reset(m_shared->http);
    else
        m_shared->http = curl_easy_init();
    CURL *h = m_shared->http;
    if (!h)
        return std::nullopt;
    QByteArray proxy, noProxy;
    applyCommon(h, m_shared->options, proxy, noProxy);
    const QByteArray u = url.toUtf8();
    const QByteArray agent = Cp1252::encode(m_shared->options.agent);
    curl_easy_setopt(h, CURLOPT_URL, u.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    HttpSink sink;
    sink.max = maxBytes;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, httpWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, sessionProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, m_shared.get());
    m_shared->httpBusy = true;
    const CURLcode rc = curl_easy_perform(h);
    m_shared->httpBusy = false;
    curl_slist_free_all(headers);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    if (m_shared->closed)
        m_shared->releaseHttp();
    if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && sink.capped))
        return sink.data;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------

struct FtpConnection::Impl
{
    std::shared_ptr<InternetSession::Shared> session;
    CURL *easy = nullptr;
    // Transfers run through our own multi handle: it keeps the control connection between
    // operations and lets us wait in short steps (see perform()).
    CURLM *multi = nullptr;
    QByteArray host;
    int port = 21;
    QByteArray user;
    QByteArray password;
    bool passive = false;
    bool utf8 = false;
    // MLSD is asked for only where FEAT offers MLST: a server that does not offer it answers
    // every listing twice otherwise (a refusal, then LIST).
    bool mlsd = false;
    bool closed = false;
    bool busy = false;
    QByteArray proxy, noProxy;

    bool usable() const { return !closed && !session->closed && easy; }

    void cleanupIfIdle()
    {
        if (closed && !busy && easy) {
            curl_easy_cleanup(easy);
            easy = nullptr;
            if (multi) {
                curl_multi_cleanup(multi); // closes the cached control connection
                multi = nullptr;
            }
        }
        if (!password.isEmpty() && closed && !easy)
            password.fill('\0');
    }

    // Prepares the handle for one operation on the server path (bytes after the "/").
    bool prepare(const QByteArray &path)
    {
        curl_easy_reset(easy);
        CURLU *u = curl_url();
        bool ok = curl_url_set(u, CURLUPART_SCHEME, "ftp", 0) == CURLUE_OK
                  && curl_url_set(u, CURLUPART_HOST, host.constData(), 0) == CURLUE_OK
                  && curl_url_set(u, CURLUPART_PORT, QByteArray::number(port).constData(), 0) == CURLUE_OK
                  && curl_url_set(u, CURLUPART_PATH, ("/" + path).constData(), CURLU_URLENCODE) == CURLUE_OK;
        char *full = nullptr;
        if (ok)
            ok = curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK;
        if (ok)
            curl_easy_setopt(easy, CURLOPT_URL, full);
        curl_free(full);
        curl_url_cleanup(u);
        if (!ok)
            return false;
        applyCommon(easy, session->options, proxy, noProxy);
        curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(easy, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
        if (session->options.zugriffsart == Zugriffsart::Proxy) {
            // FTP through an HTTP proxy only works tunnelled and passive.
            curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
        } else {
            if (!passive)
                curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
            // libcurl files the address of every passive data connection ("127.0.0.1:<port>",
            // always numeric here) in its name cache and walks the whole cache on every
            // lookup: with the default minute of caching a run of 20,000 files spent more
            // time there than on the uploads. Numeric addresses need no cache; the control
            // connection is reused without a lookup. (Through a proxy the lookups are of
            // the proxy's name, one key, so the cache stays as it is.)
            curl_easy_setopt(easy, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
        }
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, sessionProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, session.get());
        return true;
    }

    CURLcode perform()
    {
        busy = true;
        CURLcode rc = run();
        busy = false;
        if (closed || session->closed) {
            closed = true;
            if (rc == CURLE_OK)
                rc = CURLE_ABORTED_BY_CALLBACK;
        }
        cleanupIfIdle();
        return rc;
    }

    // curl_easy_perform() waits for socket activity in steps of up to a second, and after
    // setting up a passive data connection libcurl 7.88 sometimes has nothing to wake it:
    // every such transfer then stalls one full second. Driving the transfer ourselves with
    // short waits (1 ms right after activity, growing to 64 ms while idle) keeps a publish
    // of many small files fast without spinning during long waits.
    CURLcode run()
    {
        if (!multi)
            multi = curl_multi_init();
        if (!multi || curl_multi_add_handle(multi, easy) != CURLM_OK)
            return CURLE_FAILED_INIT;
        CURLcode rc = CURLE_OK;
        bool done = false;
        int running = 1;
        int waitMs = 1; // grows while nothing happens, back to 1 ms after any activity
        while (!done) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                rc = CURLE_FAILED_INIT;
                break;
            }
            int left = 0;
            while (CURLMsg *m = curl_multi_info_read(multi, &left)) {
                if (m->msg == CURLMSG_DONE && m->easy_handle == easy) {
                    rc = m->data.result;
                    done = true;
                }
            }
            if (done || !running)
                break;
            int fds = 0;
            if (curl_multi_poll(multi, nullptr, 0, waitMs, &fds) != CURLM_OK) {
                rc = CURLE_FAILED_INIT;
                break;
            }
            waitMs = fds > 0 ? 1 : qMin(waitMs * 2, 64);
        }
        curl_multi_remove_handle(multi, easy);
        return rc;
    }

    CURLcode quote(const char *command, const QByteArray &path)
    {
        if (!usable() || path.isEmpty() || hasControlBytes(path) || !prepare(QByteArray()))
            return CURLE_QUOTE_ERROR;
        curl_slist *cmds = curl_slist_append(nullptr, (QByteArray(command) + ' ' + path).constData());
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_QUOTE, cmds);
        const CURLcode rc = perform();
        curl_slist_free_all(cmds);
        return rc;
    }
};

namespace {
QByteArray pathBytes(const QString &serverPath, bool utf8, bool *ok)
{
    bool lossy = false;
    const QByteArray b = utf8 ? serverPath.toUtf8() : Cp1252::encode(serverPath, &lossy);
    *ok = !lossy && !hasControlBytes(b);
    return b;
}

QString nameOf(const QByteArray &bytes, bool utf8)
{
    // A name that is no valid UTF-8 keeps U+FFFD in place of its bad bytes: it then matches
    // no local name and cannot be sent back, so the engine leaves it alone.
    return utf8 ? QString::fromUtf8(bytes) : Cp1252::decode(bytes);
}

size_t collectReply(char *ptr, size_t size, size_t n, void *user)
{
    QByteArray line(ptr, qsizetype(size * n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    static_cast<QByteArrayList *>(user)->append(line);
    return size * n;
}

size_t readFromFile(char *buf, size_t size, size_t n, void *user)
{
    auto *f = static_cast<QFile *>(user);
    const qint64 got = f->read(buf, qint64(size * n));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

size_t writeToDevice(char *ptr, size_t size, size_t n, void *user)
{
    auto *d = static_cast<QIODevice *>(user);
    return d->write(ptr, qint64(size * n)) == qint64(size * n) ? size * n : 0;
}

size_t appendToBuffer(char *ptr, size_t size, size_t n, void *user)
{
    static_cast<QByteArray *>(user)->append(ptr, qsizetype(size * n));
    return size * n;
}
} // namespace

std::unique_ptr<FtpConnection> FtpConnection::connect(InternetSession &session, const QString &server,
                                                      int port, const QString &user,
                                                      const QString &password, bool passive)
{
    if (session.isClosed() || server.isEmpty() || port < 1 || port > 65535)
        return nullptr;
    std::unique_ptr<FtpConnection> c(new FtpConnection);
    c->d = std::make_unique<Impl>();
    Impl &d = *c->d;
    d.session = session.shared();
    d.host = server.toUtf8();
    d.port = port;
    d.user = Cp1252::encode(user);
    d.password = Cp1252::encode(password);
    d.passive = passive;
    if (hasControlBytes(d.host) || hasControlBytes(d.user) || hasControlBytes(d.password))
        return nullptr;
    d.easy = curl_easy_init();
    if (!d.easy || !d.prepare(QByteArray()))
        return nullptr;
    // Log in and stay connected: the handle keeps the control connection for later calls.
    // FEAT tells whether the server takes names as UTF-8; a server that does not know FEAT
    // ("*": its refusal is no failure) takes them as they are.
    QByteArrayList reply;
    curl_slist *feat = curl_slist_append(nullptr, "*FEAT");
    curl_easy_setopt(d.easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d.easy, CURLOPT_QUOTE, feat);
    curl_easy_setopt(d.easy, CURLOPT_HEADERFUNCTION, collectReply);
    curl_easy_setopt(d.easy, CURLOPT_HEADERDATA, &reply);
    c->m_lastResult = d.perform();
    curl_slist_free_all(feat);
    if (c->m_lastResult != CURLE_OK)
        return nullptr;
    d.utf8 = announcesFeature(reply, "UTF8");
    curl_slist *opts = nullptr;
    // Some servers switch to UTF-8 only when asked; others (pyftpdlib) refuse the request
    // but use UTF-8 anyway. Either way the names travel as UTF-8.
    if (d.utf8)
        opts = curl_slist_append(opts, "*OPTS UTF8 ON");
    // A listing only needs to tell files from folders: without the other facts (size,
    // time, permissions) the server has less to look up and send for every name.
    d.mlsd = announcesFeature(reply, "MLST");
    if (d.mlsd)
        opts = curl_slist_append(opts, "*OPTS MLST type;");
    if (opts && d.usable() && d.prepare(QByteArray())) {
        curl_easy_setopt(d.easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(d.easy, CURLOPT_QUOTE, opts);
        c->m_lastResult = d.perform();
        curl_slist_free_all(opts);
        if (c->m_lastResult != CURLE_OK)
            return nullptr;
    } else {
        curl_slist_free_all(opts);
    }
    return c;
}

FtpConnection::~FtpConnection()
{
    if (d) {
        d->closed = true;
        d->busy = false;
        d->cleanupIfIdle();
    }
}

void FtpConnection::close()
{
    d->closed = true;
    d->cleanupIfIdle();
}

bool FtpConnection::isClosed() const
{
    return !d->usable();
}

bool FtpConnection::utf8() const
{
    return d->utf8;
}

bool FtpConnection::announcesFeature(const QByteArrayList &featReply, const QByteArray &feature)
{
    // "211-Features:", one feature a line indented by a blank, "211 End"; a feature may
    // carry parameters after a blank ("MLST type*;size*;").
    for (const QByteArray &line : featReply) {
        if (!line.startsWith(' '))
            continue;
        const QByteArray text = line.trimmed().toUpper();
        if (text == feature || text.startsWith(feature + ' '))
            return true;
    }
    return false;
}

bool FtpConnection::putFile(const QString &localPath, const QString &serverPath)
{
    bool ok = false;
    const QByteArray path = pathBytes(serverPath, d->utf8, &ok);
    QFile file(localPath);
    if (!ok || !d->usable() || !file.open(QIODevice::ReadOnly) || !d->prepare(path)) {
        m_lastResult = CURLE_UPLOAD_FAILED;
        return false;
    }
    curl_easy_setopt(d->easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d->easy, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(d->easy, CURLOPT_READDATA, &file);
    curl_easy_setopt(d->easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    m_lastResult = d->perform();
    return m_lastResult == CURLE_OK;
}

bool FtpConnection::getFile(const QString &serverPath, const QString &localPath)
{
    bool ok = false;
    const QByteArray path = pathBytes(serverPath, d->utf8, &ok);
    QSaveFile file(localPath);
    if (!ok || !d->usable() || !DataFile::openUnbuffered(file) || !d->prepare(path)) {
        m_lastResult = CURLE_WRITE_ERROR;
        return false;
    }
    curl_easy_setopt(d->easy, CURLOPT_WRITEFUNCTION, writeToDevice);
    curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, static_cast<QIODevice *>(&file));
    m_lastResult = d->perform();
    if (m_lastResult != CURLE_OK) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool FtpConnection::deleteFile(const QString &serverPath)
{
    bool ok = false;
    const QByteArray path = pathBytes(serverPath, d->utf8, &ok);
    m_lastResult = ok ? d->quote("DELE", path) : CURLE_QUOTE_ERROR;
    return m_lastResult == CURLE_OK;
}

bool FtpConnection::createDirectory(const QString &serverPath)
{
    bool ok = false;
    const QByteArray path = pathBytes(serverPath, d->utf8, &ok);
    m_lastResult = ok ? d->quote("MKD", path) : CURLE_QUOTE_ERROR;
    return m_lastResult == CURLE_OK;
}

bool FtpConnection::removeDirectory(const QString &serverPath)
{
    bool ok = false;
    const QByteArray path = pathBytes(serverPath, d->utf8, &ok);
    m_lastResult = ok ? d->quote("RMD", path) : CURLE_QUOTE_ERROR;
    return m_lastResult == CURLE_OK;
}

std::optional<QList<FtpConnection::Entry>> FtpConnection::list(const QString &serverFolder)
{
    bool ok = false;
    QByteArray path = pathBytes(serverFolder, d->utf8, &ok);
    if (!path.endsWith('/'))
        path += '/';
    if (!ok || !d->usable() || !d->prepare(path)) {
        m_lastResult = CURLE_REMOTE_ACCESS_DENIED;
        return std::nullopt;
    }
    QByteArray text;
    if (d->mlsd) {
        curl_easy_setopt(d->easy, CURLOPT_CUSTOMREQUEST, "MLSD");
        curl_easy_setopt(d->easy, CURLOPT_WRITEFUNCTION, appendToBuffer);
        curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, &text);
        m_lastResult = d->perform();
        if (m_lastResult == CURLE_OK) {
            if (auto entries = parseMlsd(text, d->utf8))
                return entries;
        } else {
            long code = 0;
            if (d->easy)
                curl_easy_getinfo(d->easy, CURLINFO_RESPONSE_CODE, &code);
            if (code != 500 && code != 502)
                return std::nullopt;
        }
        if (!d->usable() || !d->prepare(path))
            return std::nullopt;
        text.clear();
    }
    // No MLSD (not offered, or refused after all): plain LIST and the common listing formats.
    curl_easy_setopt(d->easy, CURLOPT_WRITEFUNCTION, appendToBuffer);
    curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, &text);
    m_lastResult = d->perform();
    if (m_lastResult != CURLE_OK)
        return std::nullopt;
    return parseList(text, d->utf8);
}

std::optional<QList<FtpConnection::Entry>> FtpConnection::parseMlsd(const QByteArray &text, bool utf8)
{
    QList<Entry> out;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype sp = line.indexOf(' ');
        if (sp < 0)
            return std::nullopt; // not an MLSD answer
        const QByteArray facts = line.left(sp).toLower();
        const QByteArray name = line.mid(sp + 1);
        QByteArray type;
        for (const QByteArray &f : facts.split(';'))
            if (f.startsWith("type="))
                type = f.mid(5);
        if (type == "cdir" || type == "pdir" || name == "." || name == ".." || name.isEmpty())
            continue;
        out.append(Entry{nameOf(name, utf8), type == "dir"});
    }
    return out;
}

QList<FtpConnection::Entry> FtpConnection::parseList(const QByteArray &text, bool utf8)
{
    QList<Entry> out;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith("total "))
            continue;
        Entry e;
        QByteArray name;
        const char kind = line.at(0);
        if (std::isdigit(uchar(kind))) {
            // DOS/IIS: "03-01-26  09:15AM       <DIR>          Sub" or "... 1234 name"
            qsizetype pos = 0;
            for (int field = 0; field < 3; ++field) {
                while (pos < line.size() && line.at(pos) == ' ')
                    ++pos;
                const qsizetype start = pos;
                while (pos < line.size() && line.at(pos) != ' ')
                    ++pos;
                if (field == 2)
                    e.isFolder = line.mid(start, pos - start) == "<DIR>";
            }
            while (pos < line.size() && line.at(pos) == ' ')
                ++pos;
            name = line.mid(pos);
        } else {
            // Unix "ls -l": 8 fields before the name (9 when the owner/group are split
            // differently is rare); the name starts after exactly one blank.
            qsizetype pos = 0;
            int fields = 0;
            while (fields < 8 && pos < line.size()) {
                while (pos < line.size() && line.at(pos) == ' ')
                    ++pos;
                while (pos < line.size() && line.at(pos) != ' ')
                    ++pos;
                ++fields;
            }
            if (fields < 8 || pos >= line.size())
                continue;
            name = line.mid(pos + 1);
            e.isFolder = kind == 'd';
            if (kind == 'l') {
                const qsizetype arrow = name.indexOf(" -> ");
                if (arrow >= 0)
                    name = name.left(arrow);
            }
        }
        if (name.isEmpty() || name == "." || name == "..")
            continue;
        e.name = nameOf(name, utf8);
        out.append(e);
    }
    return out;
}

} // namespace vcm
