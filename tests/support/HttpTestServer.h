#pragma once

// A real HTTP server on 127.0.0.1 for tests: Debian's Python (httpserver.py beside this
// file), started on a free port and stopped when the object goes. Each request target gets
// a canned answer ("OK!" unless told otherwise, other text, a slow answer, or none at all
// on an open connection), and every request is recorded (method, target, headers, body), so
// a test can assert exactly what the client asked for.
//
//   HttpTestServer http;
//   http.setAnswer("/kiv_write/test.php", HttpTestServer::Answer::text("Fehler"));
//   http.setAnswer("*", HttpTestServer::Answer::dead());
//   ... http.url("/kiv_write/test.php") ...
//   QCOMPARE(http.requests().first().header("User-Agent"), "ZUZORUZ Control");

#include "support/ScriptServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>

class HttpTestServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body = "OK!";
        int delayMs = 0;   // wait this long before answering
        bool hang = false; // read the request, never answer

        static Answer ok() { return {}; }
        static Answer text(const QByteArray &body, int status = 200) { return {status, body, 0, false}; }
        static Answer slow(int delayMs, const QByteArray &body = "OK!") { return {200, body, delayMs, false}; }
        static Answer dead() { return {200, {}, 0, true}; }
    };

    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
        QByteArray query() const { return target.indexOf('?') < 0 ? QByteArray() : target.mid(target.indexOf('?') + 1); }
        // The value of a header (name compared without case); empty when it was not sent.
        QByteArray header(const QByteArray &name) const
        {
            for (const auto &h : headers)
                if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                    return h.second;
            return {};
        }
        bool hasHeader(const QByteArray &name) const
        {
            for (const auto &h : headers)
                if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        }
    };

    explicit HttpTestServer(const QString &scriptDir = {})
    {
        m_rules = m_dir.filePath(QStringLiteral("rules.json"));
        m_log = m_dir.filePath(QStringLiteral("requests.log"));
        writeRules();
        QString dir = scriptDir;
        if (dir.isEmpty())
            dir = qEnvironmentVariable("VCM_TEST_SOURCE_DIR") + QStringLiteral("/tests/support");
        m_port = vcm::test::startScriptServer(m_process, dir + QStringLiteral("/httpserver.py"), {m_rules, m_log});
    }
    ~HttpTestServer() { stop(); }
    HttpTestServer(const HttpTestServer &) = delete;
    HttpTestServer &operator=(const HttpTestServer &) = delete;

    bool isRunning() const { return m_port > 0 && m_process.state() == QProcess::Running; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the target ("/path?query").
    QString url(const QString &target = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + target;
    }

    // The answer to a target: "/path?query" exactly, "/path" for any query, "*" for every
    // request without a rule of its own. Takes effect with the next request.
    void setAnswer(const QString &target, const Answer &answer)
    {
        m_answers[target] = answer;
        writeRules();
    }
    void clearAnswers()
    {
        m_answers.clear();
        writeRules();
    }

    // Every request received so far, in order (also those still waiting for an answer).
    QList<Request> requests() const
    {
        QList<Request> out;
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.isEmpty())
                continue;
            Request r;
            r.method = o.value(QLatin1String("method")).toString().toLatin1();
            r.target = o.value(QLatin1String("target")).toString().toLatin1();
            for (const auto &h : o.value(QLatin1String("headers")).toArray()) {
                const auto pair = h.toArray();
                r.headers.append({pair.at(0).toString().toLatin1(), pair.at(1).toString().toLatin1()});
            }
            r.body = QByteArray::fromBase64(o.value(QLatin1String("body")).toString().toLatin1());
            out << r;
        }
        return out;
    }
    // Targets of the requests so far, in order.
    QByteArrayList targets() const
    {
        QByteArrayList out;
        for (const Request &r : requests())
            out << r.target;
        return out;
    }
    void clearRequests() const
    {
        QFile f(m_log);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }

    // Stops the server: its port then refuses connections, as a server that is gone.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    void writeRules()
    {
        QJsonObject rules;
        for (auto it = m_answers.cbegin(); it != m_answers.cend(); ++it) {
            QJsonObject a;
            a.insert(QLatin1String("status"), it->status);
            a.insert(QLatin1String("body"), QString::fromLatin1(it->body.toBase64()));
            a.insert(QLatin1String("delay_ms"), it->delayMs);
            a.insert(QLatin1String("hang"), it->hang);
            rules.insert(it.key(), a);
        }
        // Replaced whole, so the server never reads half a file.
        QSaveFile f(m_rules);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QJsonDocument(rules).toJson(QJsonDocument::Compact));
            f.commit();
        }
    }

    QTemporaryDir m_dir;
    QString m_rules;
    QString m_log;
    QMap<QString, Answer> m_answers;
    QProcess m_process;
    int m_port = 0;
};
