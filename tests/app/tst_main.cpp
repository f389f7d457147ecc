// The program as it starts: what its process is set up to do.
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QDir>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <functional>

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

    QScopedPointer<QTemporaryDir> m_dir;
    QProcess m_program;

    QString projectFile(const QString &name) const { return m_dir->filePath(name); }

    // Starts a copy of the program in a folder of its own (the program works on the folder
    // it lies in); `watch` is polled until the first window has marked the folder
    // (setup.kiv) or the program ended.
    void start(const std::function<bool()> &watch = {})
    {
        const QString exe = projectFile(QStringLiteral("vellumora"));
        if (::link(VCM_PROGRAM, QFile::encodeName(exe).constData()) != 0)
            QVERIFY(QFile::copy(QStringLiteral(VCM_PROGRAM), exe));
        m_program.setProgram(exe);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_program.setProcessEnvironment(env);
        m_program.start();
        QVERIFY(m_program.waitForStarted());
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && m_program.state() == QProcess::Running) {
            if (watch && watch())
                return;
            if (QFileInfo::exists(projectFile(QStringLiteral("setup.kiv"))))
                return;
            QThread::msleep(5);
        }
    }

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir(QStringLiteral(VCM_TEST_BINARY_DIR "/programXXXXXX")));
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        m_program.kill();
        m_program.waitForFinished();
    }

    // Under a file size limit a save must fail with an error, not end the program.
    void fileSizeLimitDoesNotEndTheProgram()
    {
        const quint64 bit = quint64(1) << (SIGXFSZ - 1);
        bool ignored = false;
        start([&] { return ignored = ignoredSignals(m_program.processId()) & bit; });
        if (!ignored)
            ignored = ignoredSignals(m_program.processId()) & bit;
        QVERIFY(ignored);
    }

    // A page save cut short between its two renames is completed at start, before the
    // page files can be published.
    void interruptedPageSaveIsPutRightAtStart()
    {
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("daten")));
        const auto put = [&](const QString &name, const QByteArray &bytes) {
            QFile f(projectFile(QStringLiteral("daten/") + name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        put(QStringLiteral("basis.kiv"), "A\t2\r\nneu\r\n");
        put(QStringLiteral("produkt.kiv"), "A\r\nalt\r\n");
        put(QStringLiteral("produkt.kiv.vcm-neu"), "A\r\nneu\r\n");
        put(QStringLiteral("basis.kiv.vcm-alt"), "A\t1\r\nalt\r\n");
        start();
        QCOMPARE(QDir(projectFile(QStringLiteral("daten"))).entryList(QDir::Files),
                 (QStringList{QStringLiteral("basis.kiv"), QStringLiteral("produkt.kiv")}));
        QFile produkt(projectFile(QStringLiteral("daten/produkt.kiv")));
        QVERIFY(produkt.open(QIODevice::ReadOnly));
        QCOMPARE(produkt.readAll(), QByteArray("A\r\nneu\r\n"));
    }

    // A project import killed while it swapped the project's items is undone at start from
    // its journal; the work folder of one killed while extracting is removed.
    void interruptedImportIsPutRightAtStart()
    {
        const auto put = [&](const QString &name, const QByteArray &bytes) {
            QVERIFY(QDir(m_dir->path()).mkpath(QFileInfo(name).path()));
            QFile f(projectFile(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // The swap had moved "daten" aside and was about to move "zevedo.ini".
        put(QStringLiteral(".import-Ab3dE9/journal"),
            "vcm-import 1\n"
            "M\tdaten\t.import-Ab3dE9%2Falt%2Fdaten\n"
            "M\tzevedo.ini\t.import-Ab3dE9%2Falt%2Fzevedo.ini\n"
            // Cut off before its line end: its rename had not been started.
            "M\tnewsletterobt.kiv\t.import-Ab3dE9%2Fneu");
        put(QStringLiteral(".import-Ab3dE9/alt/daten/basis.kiv"), "old pages");
        put(QStringLiteral(".import-Ab3dE9/neu/daten/basis.kiv"), "new pages");
        put(QStringLiteral("zevedo.ini"), "old ini");
        put(QStringLiteral(".import-Zz9yY8/neu/basis/gross.gif"), QByteArray(100000, 'g'));
        start();
        QFile basis(projectFile(QStringLiteral("daten/basis.kiv")));
        QVERIFY(basis.open(QIODevice::ReadOnly));
        QCOMPARE(basis.readAll(), QByteArray("old pages"));
        QVERIFY(QFileInfo::exists(projectFile(QStringLiteral("zevedo.ini"))));
        QVERIFY(!QFileInfo::exists(projectFile(QStringLiteral("newsletterobt.kiv"))));
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral(".import*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(MainTest)
#include "tst_main.moc"
