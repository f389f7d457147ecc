// What the start puts right before the first window opens: an import and a save of the page
// files that were cut short, in that order.
#include "common/ProjectFolder.h"
#include "common/ProjectLock.h"
#include "common/ui/MessageService.h"
#include "shell/startup/StartRepair.h"

#include "support/PlainFileAccess.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vcm;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QVERIFY(test::writeBytes(path, content));
}

// An import cut short once it had moved the old daten\ aside and the archive's in.
void importCutShort(const QString &root)
{
    writeFile(root + "/.import-Ab3dE9/journal",
              "vcm-import 1\nM\tdaten\t.import-Ab3dE9%2Falt%2Fdaten\n"
              "M\t.import-Ab3dE9%2Fneu%2Fdaten\tdaten\n");
    QVERIFY(QDir().mkpath(root + "/.import-Ab3dE9/neu"));
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
    QList<MessageService::Message> m_messages;

private slots:
    void initTestCase()
    {
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return MessageService::Answer::Ok;
        });
    }
    void init() { m_messages.clear(); }

    // The old page files had a save of their own cut short (the new basis.kiv in place, the
    // new produkt.kiv beside it); the archive's daten\ holds such leftovers too. The import is
    // undone first, so the repair of the page files completes the old project's save, and
    // the archive's leftovers go with its work folder.
    void importUndoneBeforeThePageFilesAreRepaired()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        importCutShort(root);
        const QString old = root + "/.import-Ab3dE9/alt/daten/";
        writeFile(old + "basis.kiv", "A\t2\r\nnew pages\r\n");
        writeFile(old + "basis.kiv.vcm-alt", "A\t1\r\nold pages\r\n");
        writeFile(old + "produkt.kiv", "A\r\nold blocks\r\n");
        writeFile(old + "produkt.kiv.vcm-neu", "A\r\nnew blocks\r\n");
        writeFile(root + "/daten/basis.kiv", "A\t7\r\narchive pages\r\n");
        writeFile(root + "/daten/basis.kiv.vcm-alt", "A\t6\r\narchive's kept pages\r\n");
        writeFile(root + "/daten/produkt.kiv", "A\r\narchive blocks\r\n");
        writeFile(root + "/daten/produkt.kiv.vcm-neu", "A\r\narchive's leftover\r\n");

        QVERIFY(repairAtStart(ProjectFolder(root)));
        QCOMPARE(m_messages.size(), 0);
        QCOMPARE(test::readBytes(root + "/daten/basis.kiv"), QByteArray("A\t2\r\nnew pages\r\n"));
        QCOMPARE(test::readBytes(root + "/daten/produkt.kiv"), QByteArray("A\r\nnew blocks\r\n"));
        QCOMPARE(QDir(root + "/daten").entryList(QDir::Files | QDir::Hidden), (QStringList{"basis.kiv", "produkt.kiv"}));
        QCOMPARE(QDir(root).entryList({".import*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // An import that cannot be undone (its old daten\ cannot go back: something is in its
    // place) is not passed over in silence: the user learns what happened and where the old
    // files are, and nothing of them is removed.
    void failedUndoIsReported()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        writeFile(root + "/.import-Ab3dE9/journal", "vcm-import 1\nM\tdaten\t.import-Ab3dE9%2Falt%2Fdaten\n");
        writeFile(root + "/.import-Ab3dE9/alt/daten/basis.kiv", "old pages");
        // The daten\ in place is not the project's: its leftovers of a save are not repaired.
        writeFile(root + "/daten/basis.kiv", "written since");
        writeFile(root + "/daten/basis.kiv.vcm-alt", "A\t6\r\nkept pages\r\n");
        writeFile(root + "/daten/produkt.kiv", "A\r\nblocks\r\n");
        writeFile(root + "/daten/produkt.kiv.vcm-neu", "A\r\nnew blocks\r\n");

        QVERIFY(!repairAtStart(ProjectFolder(root)));
        QCOMPARE(m_messages.size(), 1);
        const MessageService::Message &m = m_messages.first();
        QCOMPARE(m.title, QString("Projektdaten importieren"));
        QCOMPARE(m.icon, MessageService::Icon::Critical);
        QVERIFY2(m.text.contains("Ein abgebrochenes Importieren der Projektdaten konnte nicht rückgängig gemacht werden."),
                 qPrintable(m.text));
        QVERIFY2(m.text.contains(root + "/.import-Ab3dE9/alt"), qPrintable(m.text));
        QCOMPARE(test::readBytes(root + "/.import-Ab3dE9/alt/daten/basis.kiv"), QByteArray("old pages"));
        QCOMPARE(test::readBytes(root + "/daten/basis.kiv"), QByteArray("written since"));
        QCOMPARE(test::readBytes(root + "/daten/basis.kiv.vcm-alt"), QByteArray("A\t6\r\nkept pages\r\n"));
        QCOMPARE(test::readBytes(root + "/daten/produkt.kiv"), QByteArray("A\r\nblocks\r\n"));
        QCOMPARE(test::readBytes(root + "/daten/produkt.kiv.vcm-neu"), QByteArray("A\r\nnew blocks\r\n"));
    }

    // Another instance holds the project while an import cut short waits to be undone (the
    // undo waits its 15 s for it): the start says so, not that the undo failed, and leaves
    // the page files of the daten\ in place alone.
    void importUndoWhileAnotherInstanceHoldsTheProject()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        importCutShort(root);
        writeFile(root + "/.import-Ab3dE9/alt/daten/basis.kiv", "A\t2\r\nold pages\r\n");
        writeFile(root + "/daten/basis.kiv", "A\t7\r\narchive pages\r\n");
        writeFile(root + "/daten/basis.kiv.vcm-alt", "A\t6\r\narchive's kept pages\r\n");
        writeFile(root + "/daten/produkt.kiv", "A\r\narchive blocks\r\n");
        writeFile(root + "/daten/produkt.kiv.vcm-neu", "A\r\narchive's leftover\r\n");
        QTemporaryDir side;
        const QString held = side.filePath("held");
        int release[2];
        QCOMPARE(::pipe(release), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(release[1]);
            ProjectLock lock(root);
            if (!lock.lock())
                ::_exit(2);
            QFile(held).open(QIODevice::WriteOnly);
            char c;
            (void)::read(release[0], &c, 1); // until the test lets go
            ::_exit(0);
        }
        ::close(release[0]);
        QTRY_VERIFY(QFileInfo::exists(held));
        const bool repaired = repairAtStart(ProjectFolder(root));
        ::close(release[1]);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        QVERIFY(!repaired);
        QCOMPARE(m_messages.size(), 1);
        const MessageService::Message &m = m_messages.first();
        QCOMPARE(m.title, QString("Projektdaten importieren"));
        QVERIFY2(m.text.contains("Eine andere Instanz des Programms arbeitet gerade an diesem Projekt."), qPrintable(m.text));
        QVERIFY2(!m.text.contains("konnte nicht rückgängig gemacht werden"), qPrintable(m.text));
        QCOMPARE(test::readBytes(root + "/.import-Ab3dE9/alt/daten/basis.kiv"), QByteArray("A\t2\r\nold pages\r\n"));
        QCOMPARE(test::readBytes(root + "/daten/basis.kiv.vcm-alt"), QByteArray("A\t6\r\narchive's kept pages\r\n"));
        QCOMPARE(test::readBytes(root + "/daten/produkt.kiv.vcm-neu"), QByteArray("A\r\narchive's leftover\r\n"));
    }

    // A save of the page files that can be neither completed nor undone (the files belong to
    // another user in a folder with the sticky bit, and root's privileges over them are
    // dropped) is told at start, with the name of the kept old file.
    void unrepairablePageFilesAreReported()
    {
        QTemporaryDir dir;
        const QString daten = dir.filePath("daten");
        writeFile(daten + "/basis.kiv", "A\t3\r\nneu\r\n");
        writeFile(daten + "/basis.kiv.vcm-alt", "A\t2\r\nalt\r\n");
        writeFile(daten + "/produkt.kiv", "A\r\nalt\r\n");
        writeFile(daten + "/produkt.kiv.vcm-neu", "A\r\nneu\r\n");
        const uid_t other = 4242;
        QVERIFY(::chmod(QFile::encodeName(daten).constData(), 01777) == 0);
        if (::chown(QFile::encodeName(daten).constData(), other, other) != 0)
            QSKIP("giving a file to another user needs root");
        for (const char *name : {"/basis.kiv", "/produkt.kiv"})
            QVERIFY(::chown(QFile::encodeName(daten + name).constData(), other, other) == 0);
        bool repaired = true;
        {
            test::PlainFileAccess plain(true);
            QVERIFY(plain.ok());
            repaired = repairAtStart(ProjectFolder(dir.path()));
        }
        QVERIFY(!repaired);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QString("Seitenmanager"));
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Critical);
        QVERIFY2(m_messages[0].text.endsWith(
                     "Die vorige Fassung von daten\\basis.kiv bleibt als daten\\basis.kiv.vcm-alt erhalten."),
                 qPrintable(m_messages[0].text));
        QCOMPARE(test::readBytes(daten + "/basis.kiv.vcm-alt"), QByteArray("A\t2\r\nalt\r\n"));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
