#pragma once

// The test servers (FTP, HTTP) are Python scripts run by Debian's interpreter: the script
// binds 127.0.0.1 on a free port and announces it with one line "PORT <n>" on its output.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vcm::test {

// Starts `script` with `arguments` in `process` and waits for its port line. Returns the
// port, 0 when the server did not come up.
inline int startScriptServer(QProcess &process, const QString &script, const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + arguments);
    if (!process.waitForStarted(5000))
        return 0;
    // The handshake is one whole line: however the bytes arrive, never read half of it.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (!process.canReadLine()) {
            if (process.state() != QProcess::Running)
                break;
            process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            continue;
        }
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("PORT "))
            return line.mid(5).toInt();
    }
    return 0;
}

} // namespace vcm::test
