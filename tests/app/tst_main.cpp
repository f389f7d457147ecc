// The program as it starts: what its process is set up to do.
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

#include <unistd.h>

namespace {

// The signals the process ignores, from /proc.
quint64 ignoredSignals(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("SigIgn:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return 0;
}

} // namespace

class MainTest : public QObject
{
    Q_OBJECT
private slots:
    // Under a file size limit a save must fail with an error, not end the program.
    void fileSizeLimitDoesNotEndTheProgram()
    {
        // The program works on the folder it lies in: a copy of it gets a folder of its own.
        QTemporaryDir dir(QStringLiteral(VCM_TEST_BINARY_DIR "/programXXXXXX"));
        QVERIFY(dir.isValid());
        const QString exe = dir.filePath(QStringLiteral("vellumora"));
        if (::link(VCM_PROGRAM, QFile::encodeName(exe).constData()) != 0)
            QVERIFY(QFile::copy(QStringLiteral(VCM_PROGRAM), exe));

        QProcess program;
        program.setProgram(exe);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start();
        QVERIFY(program.waitForStarted());

        // Ignored from the start of main on; by the time the first window marks the folder
        // (setup.kiv) it is certainly in place.
        const quint64 bit = quint64(1) << (SIGXFSZ - 1);
        bool ignored = false;
        QDeadlineTimer deadline(60000);
        while (!ignored && !deadline.hasExpired() && program.state() == QProcess::Running) {
            ignored = ignoredSignals(program.processId()) & bit;
            if (!ignored && QFileInfo::exists(dir.filePath(QStringLiteral("setup.kiv")))) {
                ignored = ignoredSignals(program.processId()) & bit;
                break;
            }
            QThread::msleep(5);
        }
        program.kill();
        program.waitForFinished();
        QVERIFY(ignored);
    }
};

QTEST_GUILESS_MAIN(MainTest)
#include "tst_main.moc"
