// Data files, settings files and the project folder's path mapping.
#include "common/DataFile.h"
#include "common/FileReplace.h"
#include "common/OwnFiles.h"
#include "common/PairedReplace.h"
#include "common/ProjectLock.h"
#include "common/ProjectFolder.h"
#include "common/SettingsFile.h"
#include "support/TestFiles.h"
#include "support/FileSizeLimit.h"
#include "support/PlainFileAccess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <csignal>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

using namespace vcm;

namespace {
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Another process that holds an exclusive flock on a file, as a writer that still lives
// does, until release().
class LockingProcess
{
public:
    explicit LockingProcess(const QString &path)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            return;
        const QByteArray name = QFile::encodeName(path);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(m_release[1]);
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0600);
            const bool ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(fd, "halb", 4) == 4;
            (void)!::write(ready[1], ok ? "1" : "0", 1);
            char c;
            while (::read(m_release[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char c = '0';
        m_locked = m_pid > 0 && ::read(ready[0], &c, 1) == 1 && c == '1';
        ::close(ready[0]);
    }
    ~LockingProcess() { release(); }
    bool locked() const { return m_locked; }
    void release()
    {
        if (m_pid <= 0)
            return;
        ::close(m_release[1]);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release[2] = {-1, -1};
    bool m_locked = false;
};

// A data file of about `size` bytes, every line ending in `mark` and the last line "ende".
QByteArray bigFile(int size, char mark)
{
    QByteArray bytes = "A\r\n";
    while (bytes.size() < size)
        bytes += QByteArray(70, 'x') + mark + "\r\n";
    return bytes + "ende\r\n";
}
} // namespace

class FilesTest : public QObject
{
    Q_OBJECT
private slots:
    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("lf") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("cr") << "a\rb\r" << QStringList{"a", "b"};
        QTest::newRow("mixed") << "a\r\n\nb\rc" << QStringList{"a", "", "b", "c"};
        QTest::newRow("empty lines kept") << "A\r\n\r\nx\r\n" << QStringList{"A", "", "x"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("only break") << "\r\n" << QStringList{""};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(DataFile::splitLines(text), lines);
    }

    void readWriteRoundTrip()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("x.kiv");
        QVERIFY(DataFile::writeLines(p, {"A\t7", QStringLiteral("Grüße\t€")}));
        QCOMPARE(test::readBytes(p), QByteArray("A\t7\r\nGr\xFC\xDF" "e\t\x80\r\n"));
        QCOMPARE(*DataFile::readLines(p), (QStringList{"A\t7", QStringLiteral("Grüße\t€")}));
        QVERIFY(!DataFile::readLines(dir.filePath("missing.kiv")));
    }

    void writeReportsLossAndFailure()
    {
        QTemporaryDir dir;
        auto r = DataFile::writeLines(dir.filePath("l.kiv"), {QString::fromUtf8("łódź")});
        QVERIFY(r.ok);
        QVERIFY(r.lossy);
        QVERIFY(!test::readBytes(dir.filePath("l.kiv")).contains('\x1A'));
        // A folder that does not exist: failure, reported.
        auto bad = DataFile::writeLines(dir.filePath("nope/x.kiv"), {"a"});
        QVERIFY(!bad.ok);
        QVERIFY(!bad.error.isEmpty());
    }

    void atomicReplaceKeepsOldFileOnFailure()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("keep.kiv");
        writeRaw(p, "old\r\n");
        // The disk gives out in the middle of the write: the old content must survive whole.
        DataFile::WriteResult r;
        {
            test::FileSizeLimit limit(64);
            QVERIFY(limit.ok());
            r = DataFile::writeLines(p, QStringList(50, QStringLiteral("eine lange neue Zeile")));
        }
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(test::readBytes(p), QByteArray("old\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.kiv"}); // no leftovers
    }

    // What writes cut short left beside a file ("<file>.vcm-tmp-" and six letters or digits)
    // goes when the file is read next, unless a live writer still holds it locked. Other
    // names stay.
    void leftoversGoAtTheNextRead()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("termine.kiv");
        writeRaw(p, "A\r\nzeile\r\n");
        writeRaw(p + ".vcm-tmp-ab12CD", "halb");
        writeRaw(p + ".vcm-tmp-999999", QByteArray(1 << 20, 'x'));
        const QStringList others{"termine.kiv.vcm-tmp-ab12C", "termine.kiv.vcm-tmp-ab12CDE", "termine.kiv.vcm-tmp-ab-2CD",
                                 "termine.kiv.vcm-neu",       "termine.kiv.AbC123",          "TERMINE.KIV.vcm-tmp-ab12CD",
                                 "galerie.kiv.vcm-tmp-ab12CD", "termine.kiv.vcm-tmp-ab12CD.alt"};
        for (const QString &name : others)
            writeRaw(dir.filePath(name), "fremd");
        // The names taken for leftovers are among those that never travel in an archive.
        for (const QString &name : others + QStringList{"termine.kiv.vcm-tmp-ab12CD", "termine.kiv.vcm-tmp-Lebt01"})
            QVERIFY(!FileReplace::isTemporaryOf(name, "termine.kiv") || OwnFiles::isOwnName(name));
        LockingProcess live(p + ".vcm-tmp-Lebt01");
        QVERIFY(live.locked());

        QCOMPARE(*DataFile::readLines(p), (QStringList{"A", "zeile"}));
        QStringList expected = others + QStringList{"termine.kiv", "termine.kiv.vcm-tmp-Lebt01"};
        expected.sort();
        QCOMPARE(filesIn(dir.path()), expected);

        // Once its writer is gone, the next read removes it too; a missing file as well.
        live.release();
        QFile::remove(p);
        QVERIFY(!DataFile::readLines(p));
        expected.removeAll("termine.kiv");
        expected.removeAll("termine.kiv.vcm-tmp-Lebt01");
        QCOMPARE(filesIn(dir.path()), expected);
    }

    // A write killed at any moment leaves the old file or the new one, and the next read
    // leaves nothing else beside it.
    void killedWritesLeaveNothingAfterTheNextRead()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("galerie.kiv");
        const QByteArray a = bigFile(1 << 20, 'a');
        const QByteArray b = bigFile(1 << 19, 'b');
        QVERIFY(DataFile::writeBytes(p, a).ok);
        QElapsedTimer t;
        t.start();
        QVERIFY(DataFile::writeBytes(p, b).ok);
        const int writeMicros = int(qMax<qint64>(t.nsecsElapsed() / 1000, 1000));
        int cutShort = 0;
        for (int round = 0; round < 40; ++round) {
            const pid_t child = ::fork();
            if (child == 0) {
                for (int n = 0;; ++n)
                    DataFile::writeBytes(p, n % 2 ? a : b);
            }
            QVERIFY(child > 0);
            ::usleep(useconds_t(QRandomGenerator::global()->bounded(writeMicros / 4, 3 * writeMicros)));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            cutShort += filesIn(dir.path()).size() > 1;
            const auto bytes = test::readBytes(p);
            QVERIFY(bytes == a || bytes == b);
            QVERIFY(DataFile::readLines(p));
            QCOMPARE(filesIn(dir.path()), QStringList{"galerie.kiv"});
        }
        qInfo("%d of 40 kills left a temporary file for the read to remove", cutShort);
    }

    // Two instances at once: one writes the file over and over while the other keeps reading
    // it. Every write succeeds and every read sees one whole file.
    void readsLeaveLiveWritesAlone()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("termine.kiv");
        const QByteArray a = bigFile(1 << 16, 'a');
        const QByteArray b = bigFile(1 << 17, 'b');
        QVERIFY(DataFile::writeBytes(p, a).ok);
        const pid_t child = ::fork();
        if (child == 0) {
            int failed = 0;
            for (int n = 0; n < 150; ++n)
                failed += !DataFile::writeBytes(p, n % 2 ? a : b).ok;
            ::_exit(qMin(failed, 100));
        }
        QVERIFY(child > 0);
        int status = 0;
        int reads = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            const auto lines = DataFile::readLines(p);
            QVERIFY(lines && !lines->isEmpty());
            QCOMPARE(lines->last(), QStringLiteral("ende"));
            ++reads;
        }
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(reads > 0);
        QCOMPARE(filesIn(dir.path()), QStringList{"termine.kiv"});
    }

    // The new file keeps the old one's permissions, and a link stays a link.
    void replaceKeepsPermissionsAndLinks()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath("login.kiv");
        writeRaw(p, "alt\r\n");
        QVERIFY(::chmod(QFile::encodeName(p).constData(), 0640) == 0);
        QVERIFY(DataFile::writeBytes(p, "neu\r\n").ok);
        struct stat st = {};
        QVERIFY(::stat(QFile::encodeName(p).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0640);

        QVERIFY(QDir(dir.path()).mkdir("echt"));
        writeRaw(dir.filePath("echt/ticker.kiv"), "alt\r\n");
        QVERIFY(QFile::link(dir.filePath("echt/ticker.kiv"), dir.filePath("ticker.kiv")));
        QVERIFY(DataFile::writeBytes(dir.filePath("ticker.kiv"), "neu\r\n").ok);
        QVERIFY(QFileInfo(dir.filePath("ticker.kiv")).isSymLink());
        QCOMPARE(test::readBytes(dir.filePath("echt/ticker.kiv")), QByteArray("neu\r\n"));
        QCOMPARE(filesIn(dir.filePath("echt")), QStringList{"ticker.kiv"});
    }

    // updateLines leaves a file alone only when it holds exactly the new bytes: the same
    // file (inode) stays; any other content, even of the same length, is replaced.
    void updateLinesWritesOnlyChanges_data()
    {
        QTest::addColumn<QByteArray>("before"); // "<none>": no file
        QTest::addColumn<bool>("untouched");
        QTest::newRow("same bytes") << QByteArray("A\t7\r\nGr\xFC\xDF" "e\r\n") << true;
        QTest::newRow("same length, other byte") << QByteArray("A\t8\r\nGr\xFC\xDF" "e\r\n") << false;
        QTest::newRow("LF instead of CR LF") << QByteArray("A\t7\nGr\xFC\xDF" "e\n") << false;
        QTest::newRow("longer") << QByteArray("A\t7\r\nGr\xFC\xDF" "e\r\nmehr\r\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("missing") << QByteArray("<none>") << false;
    }
    void updateLinesWritesOnlyChanges()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, untouched);
        QTemporaryDir dir;
        const QString p = dir.filePath("kivfiles.log");
        if (before != "<none>")
            writeRaw(p, before);
        struct stat old = {};
        const bool existed = ::stat(QFile::encodeName(p).constData(), &old) == 0;
        QVERIFY(DataFile::updateLines(p, {"A\t7", QStringLiteral("Grüße")}));
        QCOMPARE(test::readBytes(p), QByteArray("A\t7\r\nGr\xFC\xDF" "e\r\n"));
        struct stat now = {};
        QVERIFY(::stat(QFile::encodeName(p).constData(), &now) == 0);
        QCOMPARE(existed && now.st_ino == old.st_ino, untouched);
    }

    void settings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected"); // "<none>" for no value
        QTest::newRow("last wins and value keeps =")
            << QByteArray("Servername=x\r\nInternetadresse=http://www.beispiel.de/?a=1=2\r\n"
                          "Internetadresse=http://www.beispiel.de/neu\r\n")
            << "http://www.beispiel.de/neu";
        QTest::newRow("value with =") << QByteArray("Internetadresse=http://h/?q=a=b") << "http://h/?q=a=b";
        QTest::newRow("empty value") << QByteArray("Internetadresse=\r\n") << "";
        QTest::newRow("wrong case") << QByteArray("internetadresse=http://a\r\n") << "<none>";
        QTest::newRow("no equals") << QByteArray("Internetadresse\r\n") << "<none>";
        QTest::newRow("lf only") << QByteArray("a=1\nInternetadresse=x\n") << "x";
    }
    void settings()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        writeRaw(dir.filePath("zevedo.kiv"), content);
        auto v = SettingsFile::read(dir.filePath("zevedo.kiv"), "Internetadresse");
        QCOMPARE(v ? *v : QStringLiteral("<none>"), expected);
        QVERIFY(!SettingsFile::read(dir.filePath("missing.kiv"), "Internetadresse"));
    }

    void projectPaths()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("Daten/Sub");
        writeRaw(dir.filePath("Daten/Sub/Basis.KIV"), "x");
        writeRaw(dir.filePath("Daten/basis.kiv"), "exact");
        QDir(dir.path()).mkpath("daten"); // both spellings: the exact one wins
        ProjectFolder pf(dir.path());
        QCOMPARE(pf.path("Daten\\basis.kiv"), dir.filePath("Daten/basis.kiv"));
        QCOMPARE(pf.path("daten\\sub\\basis.kiv"), dir.filePath("daten/sub/basis.kiv"));
        QDir(dir.path()).mkpath("Galerie/Alt");
        writeRaw(dir.filePath("Galerie/Alt/Bild.GIF"), "x");
        QCOMPARE(pf.path("galerie\\ALT\\bild.gif"), dir.filePath("Galerie/Alt/Bild.GIF"));
        QCOMPARE(pf.path("neu\\datei.txt"), dir.filePath("neu/datei.txt"));
    }

    void safeRelative_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "bild.gif" << true;
        QTest::newRow("sub") << "sub\\bild.gif" << true;
        QTest::newRow("dotdot") << "..\\x" << false;
        QTest::newRow("inner dotdot") << "a\\..\\..\\x" << false;
        QTest::newRow("absolute") << "\\etc\\passwd" << false;
        QTest::newRow("slash absolute") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:\\x" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("slash dotdot") << "a/../../x" << false;
    }
    void safeRelative()
    {
        QFETCH(QString, path);
        QFETCH(bool, safe);
        QCOMPARE(ProjectFolder::isSafeRelative(path), safe);
    }

    void ownNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("own");
        QTest::newRow("new half of a replace") << "idout.kiv.vcm-neu" << true;
        QTest::newRow("kept old file") << "basis.kiv.vcm-alt" << true;
        QTest::newRow("no old file marker") << "basis.kiv.vcm-ohne" << true;
        QTest::newRow("temporary copy") << "termine.kiv.vcm-tmp-a1B2c3" << true;
        QTest::newRow("written on Windows") << "IDOUT.KIV.VCM-NEU" << true;
        QTest::newRow("lock file") << ".vcm-sperre" << true;
        QTest::newRow("import work folder") << ".import-Ab12Cd" << true;
        QTest::newRow("data file") << "basis.kiv" << false;
        QTest::newRow("suffix alone") << ".vcm-neu" << false;
        QTest::newRow("user's name alike") << "bild.vcm-neu.gif" << false;
        QTest::newRow("temporary, short tag") << "termine.kiv.vcm-tmp-a1" << false;
        QTest::newRow("import, other name") << ".import-alt" << false;
    }
    void ownNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, own);
        QCOMPARE(OwnFiles::isOwnName(name), own);
    }

    // A repair of a replace cut between its two renames that can complete it neither nor put
    // the old first file back keeps every file it found: the kept old first file is the only
    // copy of what that file held. Where the old file can go back, the old pair is whole again.
    // A replace killed between its two renames left the new first file in place and the new
    // second beside the old one. The next save first completes that pair; when its own second
    // write then fails, what is left is still one save's pair, and the old first file whose
    // second half was lost is not left to be "completed" over it.
    void replaceAfterAReplaceCutShort_data()
    {
        QTest::addColumn<bool>("secondFails");
        QTest::newRow("saved") << false;
        QTest::newRow("second write fails") << true;
    }
    void replaceAfterAReplaceCutShort()
    {
        QFETCH(bool, secondFails);
        QTemporaryDir dir;
        const QString first = dir.filePath("basis.kiv");
        const QString second = dir.filePath("produkt.kiv");
        writeRaw(first, "A1");
        writeRaw(first + ".vcm-alt", "O1");
        writeRaw(second, "O2");
        writeRaw(second + ".vcm-neu", "A2");
        PairedReplace::Result r;
        {
            test::FileSizeLimit limit(secondFails ? 64 : RLIM_INFINITY);
            QVERIFY(limit.ok());
            r = PairedReplace::replace(dir.path(), first, "B1", second, secondFails ? QByteArray(200, 'x') : "B2");
        }
        QCOMPARE(r.ok, !secondFails);
        PairedReplace::recover(dir.path(), first, second);
        const QByteArray pair = test::readBytes(first) + "+" + test::readBytes(second);
        QCOMPARE(pair, secondFails ? QByteArray("A1+A2") : QByteArray("B1+B2"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"basis.kiv", "produkt.kiv"}));
    }

    void repairKeepsTheOnlyOldCopy_data()
    {
        QTest::addColumn<bool>("firstMovable");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("files"); // name=content left in the folder
        QTest::newRow("neither completed nor put back")
            << false << int(PairedReplace::Recovery::Outcome::Kept)
            << QStringList{"basis.kiv=neu", "basis.kiv.vcm-alt=alt", "produkt.kiv=alt", "produkt.kiv.vcm-neu=neu"};
        QTest::newRow("put back") << true << int(PairedReplace::Recovery::Outcome::PutBack)
                                  << QStringList{"basis.kiv=alt", "produkt.kiv=alt"};
    }
    void repairKeepsTheOnlyOldCopy()
    {
        QFETCH(bool, firstMovable);
        QFETCH(int, outcome);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        const QString daten = dir.filePath("daten");
        QVERIFY(QDir().mkpath(daten));
        writeRaw(daten + "/basis.kiv", "neu");
        writeRaw(daten + "/basis.kiv.vcm-alt", "alt");
        writeRaw(daten + "/produkt.kiv", "alt");
        writeRaw(daten + "/produkt.kiv.vcm-neu", "neu");
        // Files of another user in a folder with the sticky bit: nothing may be renamed over
        // them, while the repair's own files can still be removed.
        const uid_t other = 4242;
        QVERIFY(::chmod(QFile::encodeName(daten).constData(), 01777) == 0);
        if (::chown(QFile::encodeName(daten).constData(), other, other) != 0)
            QSKIP("giving a file to another user needs root");
        QVERIFY(::chown(QFile::encodeName(daten + "/produkt.kiv").constData(), other, other) == 0);
        if (!firstMovable)
            QVERIFY(::chown(QFile::encodeName(daten + "/basis.kiv").constData(), other, other) == 0);
        PairedReplace::Recovery r;
        {
            test::PlainFileAccess plain(true);
            QVERIFY(plain.ok());
            r = PairedReplace::recover(dir.path(), daten + "/basis.kiv", daten + "/produkt.kiv");
        }
        QCOMPARE(int(r.outcome), outcome);
        QStringList found;
        for (const QString &name : QDir(daten).entryList(QDir::Files))
            found << name + "=" + QString::fromLatin1(test::readBytes(daten + "/" + name));
        QCOMPARE(found, files);
        const QString message = r.message("daten\\basis.kiv", "daten\\produkt.kiv");
        if (r.outcome == PairedReplace::Recovery::Outcome::Kept) {
            QCOMPARE(r.kept, daten + "/basis.kiv.vcm-alt");
            QVERIFY(message.startsWith("Eine unterbrochene Speicherung von daten\\basis.kiv und daten\\produkt.kiv "
                                       "konnte weder abgeschlossen noch rückgängig gemacht werden!"));
            QVERIFY(message.endsWith("Die vorige Fassung von daten\\basis.kiv bleibt als daten\\basis.kiv.vcm-alt "
                                     "erhalten."));
        } else {
            QVERIFY(message.isEmpty());
        }
    }

    // Another process holding the lock keeps this one out until it lets go or is killed; a
    // holder may take it again, another thread may not.
    void projectLockAcrossProcesses()
    {
        QTemporaryDir dir;
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ProjectLock held(dir.path());
            const char c = held.lock(1000) ? 'y' : 'n';
            (void)!::write(ready[1], &c, 1);
            ::pause();
            ::_exit(0);
        }
        char c = 0;
        QCOMPARE(::read(ready[0], &c, 1), 1);
        QCOMPARE(c, 'y');

        ProjectLock mine(dir.path());
        QVERIFY(!mine.tryLock());
        QVERIFY(!mine.lock(50));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        QVERIFY(mine.tryLock());

        ProjectLock nested(dir.path());
        QVERIFY(nested.tryLock());
        nested.unlock();
        bool otherThreadGotIt = true;
        std::thread([&] { otherThreadGotIt = ProjectLock(dir.path()).tryLock(); }).join();
        QVERIFY(!otherThreadGotIt);
        mine.unlock();
        std::thread([&] { otherThreadGotIt = ProjectLock(dir.path()).tryLock(); }).join();
        QVERIFY(otherThreadGotIt);
        ::close(ready[0]);
        ::close(ready[1]);
    }
};

QTEST_GUILESS_MAIN(FilesTest)
#include "tst_files.moc"
