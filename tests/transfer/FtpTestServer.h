#pragma once

// A real FTP server on 127.0.0.1 for the transfer tests: Debian's pyftpdlib, started on a
// free port and stopped when the object goes. It logs every command it receives, so a
// test can assert exactly which operations happened.

#include "support/ScriptServer.h"
#include "support/TestFiles.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>

class FtpTestServer
{
public:
    explicit FtpTestServer(const QStringList &options = {}, const QString &scriptDir = {})
    {
        m_root = m_dir.path() + QStringLiteral("/root");
        QDir().mkpath(m_root);
        m_log = m_dir.path() + QStringLiteral("/commands.log");
        QString dir = scriptDir;
        if (dir.isEmpty())
            dir = qEnvironmentVariable("VCM_TEST_SOURCE_DIR") + QStringLiteral("/tests/transfer");
        m_port = vcm::test::startScriptServer(m_process, dir + QStringLiteral("/ftpserver.py"),
                                              QStringList{m_root, m_log} + options);
    }
    ~FtpTestServer()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
        // Names in Windows-1252 bytes are not valid file names for Qt: remove them here.
        std::error_code ec;
        std::filesystem::remove_all(m_root.toStdString(), ec);
    }

    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }
    QString root() const { return m_root; }

    // Every command received so far, except the login and transfer-mode chatter.
    QByteArrayList commands(bool all = false) const
    {
        QFile f(m_log);
        QByteArrayList out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        static const QByteArrayList chatter{"USER", "PASS", "PWD", "TYPE", "EPSV", "PASV",
                                            "EPRT", "PORT", "SYST", "FEAT", "OPTS", "QUIT", "SIZE"};
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QByteArray verb = line.split(' ').first().toUpper();
            if (all || !chatter.contains(verb))
                out << line;
        }
        return out;
    }
    void clearCommands() const
    {
        QFile f(m_log);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }

    // Writes a file below the server root (creating its folders).
    void put(const QString &relative, const QByteArray &content = "x") const
    {
        const QString p = m_root + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    bool exists(const QString &relative) const { return QFileInfo::exists(m_root + QLatin1Char('/') + relative); }
    QByteArray read(const QString &relative) const
    {
        return vcm::test::readBytes(m_root + QLatin1Char('/') + relative);
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
    QString m_log;
    QProcess m_process;
    int m_port = 0;
};
