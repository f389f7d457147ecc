// The project archive: export and import on real folders, archives read and written by
// libzip, Python's zipfile and Debian's Info-ZIP zip/unzip.
#include "FtpTestServer.h"

#include "common/DataFile.h"
#include "common/PairedReplace.h"
#include "common/ProjectLock.h"
#include "transfer/archive/ProjectArchive.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferEngine.h"
#include "transfer/engine/TransferSettings.h"

#include "support/FileSizeLimit.h"
#include "support/PlainFileAccess.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

using namespace vcm;

namespace {

using Verdict = ProjectArchive::Verdict;

struct Project
{
    QTemporaryDir dir;
    QString root() const { return dir.path(); }
    QString path(const QString &rel) const { return dir.filePath(rel); }
    void file(const QString &rel, const QByteArray &content = "data", qint64 mtime = 0) const
    {
        const QString p = path(rel);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (mtime)
            setMtime(p, mtime);
    }
    void folder(const QString &rel) const { QVERIFY(QDir().mkpath(path(rel))); }
    QByteArray read(const QString &rel) const { return test::readBytes(path(rel)); }
    static void setMtime(const QString &p, qint64 t)
    {
        const struct timespec ts[2] = {{time_t(t), 0}, {time_t(t), 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), ts, AT_SYMLINK_NOFOLLOW);
    }
};

qint64 mtimeOf(const QString &p)
{
    struct stat st;
    return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? qint64(st.st_mtime) : -1;
}

// Every file and folder below root (relative, folders end with "/") with content and time;
// the project lock's file, which the import's swap makes, is not the project's content.
QMap<QString, QPair<QByteArray, qint64>> snapshot(const QString &root)
{
    QMap<QString, QPair<QByteArray, qint64>> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo fi(p);
        if (fi.fileName() == ProjectLock::fileName())
            continue;
        const QString rel = QDir(root).relativeFilePath(p);
        if (fi.isDir() && !fi.isSymLink())
            out.insert(rel + '/', {QByteArray(), 0});
        else
            out.insert(rel, {test::readBytes(p), mtimeOf(p)});
    }
    return out;
}

QStringList entryNames(const QString &zipPath)
{
    QStringList out;
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, nullptr);
    if (!za)
        return {"<not a zip>"};
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        out << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    zip_discard(za);
    return out;
}

struct Proc
{
    int code = -1;
    QString out;
};

Proc runProgram(const QString &program, const QStringList &args, const QString &workdir = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workdir.isEmpty())
        p.setWorkingDirectory(workdir);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Builds an archive with Python's zipfile from (name, content, unix mode) triples; mode 0
// leaves the external attributes at zipfile's default.
void pythonZip(const QString &zipPath, const QList<std::tuple<QString, QByteArray, int>> &entries)
{
    QString script = QStringLiteral("import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'w')\n");
    for (const auto &[name, content, mode] : entries) {
        script += QStringLiteral("i = zipfile.ZipInfo(%1)\n").arg(QString::fromLatin1(QByteArray("bytes.fromhex('") + name.toUtf8().toHex() + "').decode()"));
        if (mode)
            script += QStringLiteral("i.external_attr = 0o%1 << 16\n").arg(mode, 0, 8);
        script += QStringLiteral("z.writestr(i, bytes.fromhex('%1'))\n").arg(QString::fromLatin1(content.toHex()));
    }
    script += QStringLiteral("z.close()\n");
    const Proc p = runProgram("/usr/bin/python3", {"-c", script, zipPath});
    QVERIFY2(p.code == 0, qPrintable(p.out));
}

int stores(const QByteArrayList &commands)
{
    int n = 0;
    for (const QByteArray &c : commands)
        n += c.startsWith("STOR") ? 1 : 0;
    return n;
}

struct Exported
{
    int code = -1;
    QStringList messages;
};

Exported exportProject(const QString &root, const QString &target)
{
    Exported e;
    ProjektExport x;
    x.onMessage = [&e](const QString &m) { e.messages << m; };
    e.code = x.run(root, target);
    return e;
}

ProjektImport::Result importProject(const QString &root, const QString &archive,
                                    QList<ProjektImport::Overwrite> answers = {}, QStringList *asked = nullptr)
{
    ProjektImport x;
    x.askOverwrite = [&](const QString &name) {
        if (asked)
            *asked << name;
        return answers.isEmpty() ? ProjektImport::Overwrite::Yes : answers.takeFirst();
    };
    return x.run(root, archive);
}

// A project with a bit of everything the archive must carry or leave out.
void fillProject(const Project &p)
{
    const qint64 t = 1600000001; // an odd second, which the DOS time cannot hold
    p.file("daten/basis.kiv", "A\t3\r\n", t);
    p.file("daten/produkt.kiv", "A\r\n", t + 2);
    p.file("basis/logo.gif", QByteArray(3000, 'g'), t + 4);
    p.file("basis/Sub/deep/c.gif", "deep", t + 6);
    p.file("basis/.hidden.gif", "hidden");
    p.folder("galerie");
    p.file("download/preisliste.pdf", "pdf", t + 8);
    p.file("newsletter/juli.txt", "Juli", t);
    p.file("newsletter/anhang/plan.pdf", "plan", t);
    p.file("newsletter/adressen/adressen.kiv", "A-addresses");
    p.file("newsletter/adressen/idout.kiv", "A-idout");
    p.file("newsletter/adressen/other.kiv", "A-other", t);
    for (const QString &f : ProjectArchive::fileRoots())
        if (f != "zevedo.kiv")
            p.file(f, f.toUtf8() + " von A", t + 10);
    p.file("zevedo.log", "session");
    p.file("setup.kiv", "");
    p.file("path.kiv", "x");
    p.file("temp1.bmp", "bmp");
    p.file("vellumora", "program");
}

} // namespace

class ArchiveTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_keys;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        PasswordProtection::setKeyFolder(m_keys.path());
        QVERIFY2(QFile::exists("/usr/bin/zip") && QFile::exists("/usr/bin/unzip"), "Info-ZIP zip and unzip needed");
    }

    void entryNameRules_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("name");
        const int X = int(Verdict::Extract), E = int(Verdict::Excluded), U = int(Verdict::Unsafe),
                  O = int(Verdict::Outside), A = int(Verdict::AddressBook);
        QTest::newRow("file in a folder root") << "basis/a.gif" << X << "basis/a.gif";
        QTest::newRow("folder entry") << "galerie/" << X << "galerie";
        QTest::newRow("root written on Windows") << "Daten\\Basis.kiv" << X << "daten/Basis.kiv";
        QTest::newRow("file root, other case") << "Zevedo.INI" << X << "zevedo.ini";
        QTest::newRow("other address file") << "newsletter/adressen/other.kiv" << X << "newsletter/adressen/other.kiv";
        QTest::newRow("address book") << "newsletter/adressen/adressen.kiv" << E << "";
        QTest::newRow("address book, other case") << "Newsletter/Adressen/HeaderIn.KIV" << E << "";
        QTest::newRow("address file by backslash") << "newsletter\\adressen\\idout.kiv" << E << "";
        QTest::newRow("below the address book") << "newsletter/adressen/adressen.kiv/x.kiv" << A << "";
        QTest::newRow("folder of the address book's name") << "Newsletter/Adressen/Adressen.KIV/" << A << "";
        QTest::newRow("file of the address folder's name") << "newsletter/adressen" << A << "";
        QTest::newRow("file of the address folder's name, other case") << "Newsletter\\ADRESSEN" << A << "";
        QTest::newRow("address folder") << "newsletter/adressen/" << X << "newsletter/adressen";
        QTest::newRow("address book name as a prefix") << "newsletter/adressen/adressen.kiv.alt" << X
                                                       << "newsletter/adressen/adressen.kiv.alt";
        QTest::newRow("parent") << "../evil.txt" << U << "";
        QTest::newRow("absolute") << "/abs-evil.txt" << U << "";
        QTest::newRow("parent inside") << "basis/../../evil2.txt" << U << "";
        QTest::newRow("backslash parent") << "basis\\..\\..\\evil3.txt" << U << "";
        QTest::newRow("drive letter") << "C:/daten/x.kiv" << U << "";
        QTest::newRow("drive letter inside") << "daten/C:x.kiv" << U << "";
        QTest::newRow("backslash absolute") << "\\daten\\x.kiv" << U << "";
        QTest::newRow("dot component") << "daten/./x.kiv" << U << "";
        QTest::newRow("empty component") << "daten//x.kiv" << U << "";
        QTest::newRow("control character") << "daten/x\n.kiv" << U << "";
        QTest::newRow("tab") << "daten/x\t.kiv" << U << "";
        QTest::newRow("setup marker") << "setup.kiv" << O << "";
        QTest::newRow("session log") << "zevedo.log" << O << "";
        QTest::newRow("foreign folder") << "bin/vellumora" << O << "";
        QTest::newRow("file named like a folder root") << "daten" << O << "";
        QTest::newRow("folder named like a file root") << "zevedo.kiv/x" << O << "";
        const int W = int(Verdict::OwnFile);
        QTest::newRow("new page file of a save") << "daten/basis.kiv.vcm-neu" << W << "";
        QTest::newRow("kept page file, other case") << "Daten\\Basis.KIV.VCM-ALT" << W << "";
        QTest::newRow("marker of no old file") << "daten/basis.kiv.vcm-ohne" << W << "";
        QTest::newRow("new unsubscription list") << "newsletter/adressen/idout.kiv.vcm-neu" << W << "";
        QTest::newRow("data file's temporary copy") << "daten/termine.kiv.vcm-tmp-a1B2c3" << W << "";
        QTest::newRow("below a leftover's name") << "galerie/x.vcm-neu/bild.jpg" << W << "";
        QTest::newRow("work folder below a root") << "basis/.import-Ab3dE9/neu/x.gif" << W << "";
        QTest::newRow("lock file") << "daten/.vcm-sperre" << W << "";
        QTest::newRow("lock file at the top") << ".vcm-sperre" << O << "";
        QTest::newRow("like a leftover, but longer") << "daten/basis.kiv.vcm-neuer" << X << "daten/basis.kiv.vcm-neuer";
        QTest::newRow("like a leftover, but no suffix") << "daten/vcm-neu" << X << "daten/vcm-neu";
    }
    void entryNameRules()
    {
        QFETCH(QString, raw);
        QFETCH(int, verdict);
        QFETCH(QString, name);
        const auto c = ProjectArchive::checkEntryName(raw);
        QCOMPARE(int(c.verdict), verdict);
        if (verdict == int(Verdict::Extract))
            QCOMPARE(c.name, name);
    }

    // The fourteen roots with everything below them, nothing else; Info-ZIP reads the archive
    // and unpacks identical files with their times to the second.
    void exportEntriesAndInterop()
    {
        Project p;
        fillProject(p);
        QTemporaryDir out;
        const QString zipPath = out.filePath("projekt.zip");
        const Exported e = exportProject(p.root(), zipPath);
        QCOMPARE(e.code, 0);

        const QStringList expected{
            "basis/", "basis/Sub/", "basis/Sub/deep/", "basis/Sub/deep/c.gif", "basis/logo.gif",
            "daten/", "daten/basis.kiv", "daten/produkt.kiv",
            "download/", "download/preisliste.pdf",
            "galerie/",
            "newsletter/", "newsletter/adressen/", "newsletter/adressen/adressen.kiv",
            "newsletter/adressen/idout.kiv", "newsletter/adressen/other.kiv",
            "newsletter/anhang/", "newsletter/anhang/plan.pdf", "newsletter/juli.txt",
            "font.kiv", "newsletterobt.kiv", "kivfiles.log", "styles.css", "variablen.kiv", "zevedo.ini", "zuzoruz.kiv"};
        QCOMPARE(entryNames(zipPath), expected);

        // Messages: the missing roots, then one line per entry.
        QCOMPARE(e.messages.filter("warning"),
                 (QStringList{"zip warning: name not matched: extern", "zip warning: name not matched: zevedo.kiv"}));
        QStringList adding;
        for (const QString &n : expected)
            adding << "  adding: " + n;
        QCOMPARE(e.messages.filter("adding"), adding);

        zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, nullptr);
        QVERIFY(za);
        zip_stat_t st;
        QVERIFY(zip_stat(za, "basis/logo.gif", 0, &st) == 0);
        QCOMPARE(int(st.comp_method), ZIP_CM_DEFLATE);
        zip_discard(za);

        const Proc test = runProgram("/usr/bin/unzip", {"-t", zipPath});
        QVERIFY2(test.code == 0, qPrintable(test.out));
        QTemporaryDir unpacked;
        const Proc x = runProgram("/usr/bin/unzip", {"-q", zipPath, "-d", unpacked.path()});
        QVERIFY2(x.code == 0, qPrintable(x.out));
        for (const QString &n : expected) {
            if (n.endsWith('/'))
                continue;
            QCOMPARE(test::readBytes(unpacked.filePath(n)), p.read(n));
            QCOMPARE(mtimeOf(unpacked.filePath(n)), mtimeOf(p.path(n)));
        }
    }

    // What a save or an import cut short leaves beside the files is the program's, not the
    // project's: it never travels.
    void exportLeavesOwnFilesOut()
    {
        Project p;
        p.file("daten/basis.kiv", "pages");
        p.file("daten/basis.kiv.vcm-alt", "kept pages");
        p.file("daten/produkt.kiv.vcm-neu", "new blocks");
        p.file("daten/Termine.kiv.VCM-TMP-a1B2c3", "half a file");
        p.file("newsletter/adressen/adressen.kiv", "book");
        p.file("newsletter/adressen/adressen.kiv.vcm-ohne", "");
        p.file("newsletter/adressen/idout.kiv.vcm-neu", "ids");
        p.file("galerie/bilder.vcm-neu/x.jpg", "in a leftover's name");
        p.file("download/.import-Ab3dE9/neu/x.pdf", "in a work folder's name");
        p.file("basis/.vcm-sperre", "");
        QTemporaryDir out;
        const Exported e = exportProject(p.root(), out.filePath("a.zip"));
        QCOMPARE(e.code, 0);
        QCOMPARE(entryNames(out.filePath("a.zip")),
                 (QStringList{"basis/", "daten/", "daten/basis.kiv", "download/", "galerie/", "newsletter/",
                              "newsletter/adressen/", "newsletter/adressen/adressen.kiv"}));
    }

    // An archive made elsewhere may hold leftovers all the same: none is extracted, each is
    // named, and the next reading of the page files or the address book finds nothing to
    // complete: the archive's page files and the local address book stay as they are.
    void importSkipsOwnFiles()
    {
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        const QStringList leftovers{"daten/produkt.kiv.vcm-neu", "daten/basis.kiv.vcm-alt",
                                    "newsletter/adressen/idout.kiv.vcm-neu", "newsletter/adressen/adressen.kiv.vcm-alt",
                                    "galerie/bilder.vcm-neu/x.jpg", "basis/.import-Ab3dE9/alt/x.gif",
                                    "daten/termine.kiv.vcm-tmp-a1B2c3"};
        QList<std::tuple<QString, QByteArray, int>> entries{{"daten/basis.kiv", "A pages", 0},
                                                            {"daten/produkt.kiv", "A blocks", 0}};
        for (const QString &l : leftovers)
            entries.append({l, "A " + l.toUtf8(), 0});
        pythonZip(zipPath, entries);

        Project b;
        b.file("daten/basis.kiv", "B pages");
        b.file("newsletter/adressen/adressen.kiv", "local book");
        b.file("newsletter/adressen/idout.kiv", "local ids");
        const auto r = importProject(b.root(), zipPath);
        QVERIFY2(r.ok, qPrintable(r.messages.join('\n')));
        QCOMPARE(r.code, int(ProjektImport::Warnings));
        QStringList expected;
        for (const QString &l : leftovers)
            expected << "Übersprungen (Arbeitsdatei des Programms): " + l;
        QCOMPARE(r.messages, expected);
        for (const QString &l : leftovers)
            QVERIFY2(!QFileInfo::exists(b.path(l)), qPrintable(l));

        // The next reading of each pair.
        PairedReplace::recover(b.root(), b.path("daten/basis.kiv"), b.path("daten/produkt.kiv"));
        PairedReplace::recover(b.root(), b.path("newsletter/adressen/adressen.kiv"), b.path("newsletter/adressen/idout.kiv"));
        QCOMPARE(b.read("daten/basis.kiv"), QByteArray("A pages"));
        QCOMPARE(b.read("daten/produkt.kiv"), QByteArray("A blocks"));
        QCOMPARE(b.read("newsletter/adressen/adressen.kiv"), QByteArray("local book"));
        QCOMPARE(b.read("newsletter/adressen/idout.kiv"), QByteArray("local ids"));
    }

    // The program finds project files without regard to case: of two entries whose names
    // differ in case only the first arrives, and a folder keeps the spelling it came with
    // first, so that the entries below it in another spelling join it.
    void namesDifferingInCase()
    {
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        pythonZip(zipPath, {{"daten/Ticker.kiv", "first", 0},
                            {"daten/ticker.kiv", "second", 0},
                            {"DATEN/TICKER.KIV", "third", 0},
                            {"galerie/Fotos/", "", 0},
                            {"galerie/Fotos/a.jpg", "a", 0},
                            {"galerie/fotos/b.jpg", "b", 0},
                            {"galerie/FOTOS/", "", 0},
                            {"basis/Logo/", "", 0},
                            {"basis/logo", "file of the folder's name", 0}});
        Project b;
        b.file("daten/basis.kiv", "B");
        const auto r = importProject(b.root(), zipPath);
        QVERIFY2(r.ok, qPrintable(r.messages.join('\n')));
        QCOMPARE(r.messages, (QStringList{"Übersprungen (doppelter Name): daten/ticker.kiv",
                                          "Übersprungen (doppelter Name): DATEN/TICKER.KIV",
                                          "Übersprungen (doppelter Name): basis/logo"}));
        QCOMPARE(QDir(b.path("daten")).entryList(QDir::Files), QStringList{"Ticker.kiv"});
        QCOMPARE(b.read("daten/Ticker.kiv"), QByteArray("first"));
        QCOMPARE(QDir(b.path("galerie")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Fotos"});
        QCOMPARE(QDir(b.path("galerie/Fotos")).entryList(QDir::Files), (QStringList{"a.jpg", "b.jpg"}));
        QCOMPARE(QDir(b.path("basis")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Logo"});
        QVERIFY(QFileInfo(b.path("basis/Logo")).isDir());
    }

    void exportNothingToDo()
    {
        Project p;
        p.file("zevedo.log", "only this");
        QTemporaryDir out;
        const Exported e = exportProject(p.root(), out.filePath("leer.zip"));
        QCOMPARE(e.code, int(ProjektExport::NothingToDo));
        QVERIFY(e.messages.last().startsWith("zip error: Nothing to do!"));
        QVERIFY(!QFile::exists(out.filePath("leer.zip")));
    }

    // An archive of the same name is replaced as a whole, and only once the new one is complete.
    void exportReplacesExistingOnlyOnSuccess()
    {
        Project p;
        p.file("daten/basis.kiv", "pages");
        QTemporaryDir out;
        const QString zipPath = out.filePath("alt.zip");
        pythonZip(zipPath, {{"old-only.txt", "old", 0}});
        const QByteArray old = test::readBytes(zipPath);

        p.file("basis/big.bin", QByteArray(200000, 'x'));
        {
            test::FileSizeLimit limit(1000);
            QVERIFY(limit.ok());
            // Incompressible content, so that the new archive must grow past the limit.
            QByteArray noise(200000, 0);
            quint32 s = 1;
            for (char &c : noise)
                c = char((s = s * 1103515245u + 12345u) >> 24);
            p.file("basis/big.bin", noise);
            const Exported e = exportProject(p.root(), zipPath);
            QVERIFY(e.code != 0);
        }
        QCOMPARE(test::readBytes(zipPath), old);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"alt.zip"});

        QCOMPARE(exportProject(p.root(), zipPath).code, 0);
        QCOMPARE(entryNames(zipPath), (QStringList{"basis/", "basis/big.bin", "daten/", "daten/basis.kiv"}));
    }

    // The archive inside an archived folder, its temporary file, symlinks and other odd
    // entries never go into the archive.
    void exportSkipsTargetAndLinks()
    {
        Project p;
        p.file("daten/basis.kiv", "pages");
        p.file("download/sicherung.zip.Ab3dE9", "a temporary file of an earlier run");
        p.file("download/sicherung.zip", "an older archive");
        p.file("outside/secret.txt", "secret");
        p.folder("basis");
        QVERIFY(QFile::link(p.path("outside/secret.txt"), p.path("basis/link.txt")));
        QVERIFY(QFile::link(p.path("outside"), p.path("basis/linkdir")));
        QVERIFY(QFile::link(p.path("outside"), p.path("extern")));
        QVERIFY(::mkfifo(QFile::encodeName(p.path("basis/fifo")).constData(), 0600) == 0);
        const Exported e = exportProject(p.root(), p.path("download/sicherung.zip"));
        QCOMPARE(e.code, 0);
        QCOMPARE(entryNames(p.path("download/sicherung.zip")),
                 (QStringList{"basis/", "daten/", "daten/basis.kiv", "download/"}));
        QVERIFY(e.messages.contains("zip warning: symbolic link skipped: basis/link.txt"));
        QVERIFY(e.messages.contains("zip warning: symbolic link skipped: basis/linkdir"));
        QVERIFY(e.messages.contains("zip warning: symbolic link skipped: extern"));
        QVERIFY(e.messages.contains("zip warning: not a regular file, skipped: basis/fifo"));
    }

    // Files and folders the user may not read: as root too (the tests run so on CI), the
    // export meets them as an ordinary user would.
    void exportUnreadableFile()
    {
        Project p;
        p.file("daten/basis.kiv", "pages");
        p.file("daten/gesperrt.kiv", "locked");
        QFile::setPermissions(p.path("daten/gesperrt.kiv"), QFile::Permissions());
        QTemporaryDir out;
        Exported e;
        {
            test::PlainFileAccess plain;
            QVERIFY(plain.ok());
            e = exportProject(p.root(), out.filePath("p.zip"));
        }
        QCOMPARE(e.code, int(ProjektExport::FileUnreadable));
        QVERIFY(e.messages.contains("zip warning: could not open for reading: daten/gesperrt.kiv"));
        QCOMPARE(entryNames(out.filePath("p.zip")), (QStringList{"daten/", "daten/basis.kiv"}));
    }

    // A folder that cannot be listed is a failure like an unreadable file, not an empty folder.
    void exportUnreadableFolder()
    {
        Project p;
        p.file("daten/basis.kiv", "pages");
        p.file("daten/gesperrt/preise.kiv", "locked");
        QFile::setPermissions(p.path("daten/gesperrt"), QFile::Permissions());
        QTemporaryDir out;
        Exported e;
        {
            test::PlainFileAccess plain;
            QVERIFY(plain.ok());
            e = exportProject(p.root(), out.filePath("p.zip"));
        }
        QFile::setPermissions(p.path("daten/gesperrt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(e.code, int(ProjektExport::FileUnreadable));
        QVERIFY(e.messages.contains("zip warning: could not open for reading: daten/gesperrt"));
        QCOMPARE(entryNames(out.filePath("p.zip")), (QStringList{"daten/", "daten/basis.kiv"}));
    }

    // Export A, import into B: B holds A's content with A's times, keeps its own address
    // book and session log, and loses what A does not have.
    void roundTrip()
    {
        Project a;
        fillProject(a);
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);

        Project b;
        b.file("daten/extra.kiv", "only in B");
        b.file("daten/basis.kiv", "B pages");
        b.file("basis/b-only.gif", "b");
        b.file("extern/b.html", "b");
        b.file("newsletter/b.txt", "B text");
        b.file("newsletter/anhang/b.pdf", "b");
        for (const QString &f : ProjectArchive::keptAddressFiles())
            b.file(f, "B " + f.toUtf8());
        b.file("newsletter/adressen/other.kiv", "B-other");
        b.file("zevedo.log", "B session");
        b.file("zevedo.kiv", "Servername=b");
        const auto before = snapshot(b.root());

        QStringList asked;
        const auto r = importProject(b.root(), zipPath, {ProjektImport::Overwrite::Yes}, &asked);
        QVERIFY2(r.ok, qPrintable(r.messages.join('\n')));
        QCOMPARE(r.code, 0);
        QCOMPARE(asked, QStringList{"newsletter/adressen/other.kiv"});

        // Everything A exported, byte for byte and to the second, except the address book.
        const auto after = snapshot(b.root());
        const auto source = snapshot(a.root());
        for (auto it = source.begin(); it != source.end(); ++it) {
            const QString &n = it.key();
            const auto c = ProjectArchive::checkEntryName(n);
            if (c.verdict != Verdict::Extract || n.contains("/."))
                continue;
            QVERIFY2(after.contains(n), qPrintable(n));
            if (!n.endsWith('/')) {
                QCOMPARE(after[n].first, it->first);
                QCOMPARE(after[n].second, it->second);
            }
        }
        for (const QString &f : ProjectArchive::keptAddressFiles())
            QCOMPARE(after[f], before[f]);
        QCOMPARE(after["zevedo.log"], before["zevedo.log"]);
        QCOMPARE(after["newsletter/adressen/other.kiv"].first, QByteArray("A-other"));
        for (const QString &gone : {"daten/extra.kiv", "basis/b-only.gif", "extern/b.html", "extern/",
                                    "newsletter/b.txt", "newsletter/anhang/b.pdf", "zevedo.kiv", "setup.kiv"})
            QVERIFY2(!after.contains(gone), qPrintable(gone));
        QVERIFY(after.contains("galerie/"));
        // No staging or backup folder is left behind.
        QCOMPARE(QDir(b.root()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\.")),
                 QStringList());
        QVERIFY(r.listing.contains("  inflating: daten/basis.kiv"));
        QVERIFY(r.listing.contains("   creating: galerie/"));
        QVERIFY(!r.listing.join('\n').contains("adressen.kiv"));
    }

    // Project folders made on Windows may write the roots in other letter case: the archive
    // names them as the table does, and the import replaces them.
    void rootsInOtherCase()
    {
        Project a;
        a.file("Daten/Basis.kiv", "A");
        a.file("Font.KIV", "fonts");
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);
        QCOMPARE(entryNames(zipPath), (QStringList{"daten/", "daten/Basis.kiv", "font.kiv"}));

        Project b;
        b.file("Daten/alt.kiv", "old");
        b.file("FONT.kiv", "old fonts");
        QVERIFY(importProject(b.root(), zipPath).ok);
        QCOMPARE(QDir(b.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{ProjectLock::fileName(), "daten", "font.kiv"}));
        QCOMPARE(b.read("daten/Basis.kiv"), QByteArray("A"));
        QCOMPARE(b.read("font.kiv"), QByteArray("fonts"));
    }

    // Items of the project that are symlinks are replaced as links: what they point to stays.
    void importReplacesLinksNotTheirTargets()
    {
        Project a;
        a.file("daten/basis.kiv", "A");
        a.file("extern/a.html", "A");
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);

        QTemporaryDir elsewhere;
        QVERIFY(QDir().mkpath(elsewhere.filePath("ordner")));
        QFile f(elsewhere.filePath("ordner/wichtig.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
        f.close();
        Project b;
        QVERIFY(QFile::link(elsewhere.filePath("ordner"), b.path("extern")));
        QVERIFY(QFile::link(elsewhere.filePath("ordner/wichtig.txt"), b.path("zuzoruz.kiv")));
        const auto r = importProject(b.root(), zipPath);
        QVERIFY(r.ok);
        QVERIFY(!QFileInfo(b.path("extern")).isSymLink());
        QCOMPARE(b.read("extern/a.html"), QByteArray("A"));
        QVERIFY(!QFileInfo::exists(b.path("zuzoruz.kiv")) && !QFileInfo(b.path("zuzoruz.kiv")).isSymLink());
        QCOMPARE(test::readBytes(elsewhere.filePath("ordner/wichtig.txt")), QByteArray("keep"));
    }

    // Answers to the overwrite question: No keeps one file, Cancel keeps every further one.
    void overwriteQuestion()
    {
        Project a;
        a.file("daten/basis.kiv", "A");
        for (const QString &n : {"eins.kiv", "zwei.kiv", "drei.kiv", "vier.kiv"})
            a.file("newsletter/adressen/" + QString(n), "A");
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);

        Project b;
        for (const QString &n : {"eins.kiv", "zwei.kiv", "drei.kiv", "vier.kiv"})
            b.file("newsletter/adressen/" + QString(n), "B");
        QStringList asked;
        using O = ProjektImport::Overwrite;
        const auto r = importProject(b.root(), zipPath, {O::No, O::Yes, O::NoToAll}, &asked);
        QVERIFY(r.ok);
        // Entries in name order: drei, eins, vier, zwei.
        QCOMPARE(asked, (QStringList{"newsletter/adressen/drei.kiv", "newsletter/adressen/eins.kiv",
                                     "newsletter/adressen/vier.kiv"}));
        QCOMPARE(b.read("newsletter/adressen/drei.kiv"), QByteArray("B"));
        QCOMPARE(b.read("newsletter/adressen/eins.kiv"), QByteArray("A"));
        QCOMPARE(b.read("newsletter/adressen/vier.kiv"), QByteArray("B"));
        QCOMPARE(b.read("newsletter/adressen/zwei.kiv"), QByteArray("B"));
        // The listing names only what was extracted.
        QVERIFY(r.listing.contains("  inflating: newsletter/adressen/eins.kiv") ||
                r.listing.contains(" extracting: newsletter/adressen/eins.kiv"));
        QCOMPARE(r.listing.filter(QRegularExpression("(drei|vier|zwei)\\.kiv$")), QStringList());
    }

    // An entry at or below the local address book's names never makes a local file a
    // candidate for overwriting: the address book stays, nobody is asked, a line says so.
    void addressBookNeverReplaced_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("file of the address folder's name") << "newsletter/adressen";
        QTest::newRow("the same, other case") << "Newsletter/ADRESSEN";
        QTest::newRow("below an address file") << "newsletter/adressen/adressen.kiv/x.kiv";
        QTest::newRow("folder of an address file's name") << "newsletter/adressen/idout.kiv/";
    }
    void addressBookNeverReplaced()
    {
        QFETCH(QString, entry);
        QTemporaryDir out;
        const QString zipPath = out.filePath("odd.zip");
        pythonZip(zipPath, {{"daten/basis.kiv", "A", 0}, {entry, entry.endsWith('/') ? "" : "odd", 0}});
        Project b;
        for (const QString &f : ProjectArchive::keptAddressFiles())
            b.file(f, "local " + f.toUtf8());
        b.file("newsletter/adressen/liste.kiv", "local list");
        const auto before = snapshot(b.path("newsletter/adressen"));
        QStringList asked;
        const auto r = importProject(b.root(), zipPath, {}, &asked);
        QVERIFY(r.ok);
        QCOMPARE(asked, QStringList());
        QCOMPARE(r.messages, QStringList{"Übersprungen (lokales Adressbuch): " + entry});
        QCOMPARE(snapshot(b.path("newsletter/adressen")), before);
        QCOMPARE(b.read("daten/basis.kiv"), QByteArray("A"));
    }

    // An entry the import skips leaves the project's own item of that name as it was, also
    // where the import replaces the folder around it.
    void skippedEntryKeepsProjectFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("encrypted") << "encrypted";
        QTest::newRow("symbolic link") << "link";
    }
    void skippedEntryKeepsProjectFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        Project b;
        b.file("daten/basis.kiv", "B pages", 1500000001);
        b.file("daten/produkt.kiv", "B blocks");
        b.file("basis/logo.gif", "B logo", 1500000003);
        b.file("basis/alt.gif", "B old");
        QString skipped;
        if (kind == "encrypted") {
            Project a;
            a.file("daten/basis.kiv", "A pages");
            a.file("daten/produkt.kiv", "A blocks");
            a.file("basis/neu.gif", "A new");
            Proc z = runProgram("/usr/bin/zip", {"-q", "-P", "geheim", zipPath, "daten/basis.kiv"}, a.root());
            QVERIFY2(z.code == 0, qPrintable(z.out));
            z = runProgram("/usr/bin/zip", {"-q", zipPath, "daten/produkt.kiv", "basis/neu.gif"}, a.root());
            QVERIFY2(z.code == 0, qPrintable(z.out));
            skipped = "daten/basis.kiv";
        } else {
            pythonZip(zipPath, {{"daten/basis.kiv", "A pages", 0}, {"daten/produkt.kiv", "A blocks", 0},
                                {"basis/logo.gif", "/etc/passwd", 0120777}, {"basis/neu.gif", "A new", 0}});
            skipped = "basis/logo.gif";
        }
        const QByteArray kept = b.read(skipped);
        const qint64 keptTime = mtimeOf(b.path(skipped));
        const auto r = importProject(b.root(), zipPath);
        QVERIFY2(r.ok, qPrintable(r.messages.join('\n')));
        QCOMPARE(r.messages.size(), 1);
        QVERIFY2(r.messages[0].endsWith("): " + skipped), qPrintable(r.messages[0]));
        QCOMPARE(b.read(skipped), kept);
        QCOMPARE(mtimeOf(b.path(skipped)), keptTime);
        // The rest of the archive arrived, and what it does not have is gone.
        QCOMPARE(b.read("daten/produkt.kiv"), QByteArray("A blocks"));
        QCOMPARE(b.read("basis/neu.gif"), QByteArray("A new"));
        QVERIFY(!QFile::exists(b.path("basis/alt.gif")));
        if (kind == "encrypted")
            QVERIFY(!QFile::exists(b.path("basis/logo.gif")));
    }

    // The archive may lie in a folder the import replaces: the user's own backup survives its
    // import, and an entry of its name in the archive is left out.
    void archiveInsideReplacedFolderSurvives_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("entryOfItsName");
        QTest::newRow("download") << "download/sicherung.zip" << true;
        QTest::newRow("newsletter") << "newsletter/sicherung.zip" << false;
        QTest::newRow("below the attachments") << "newsletter/anhang/alt/sicherung.zip" << false;
    }
    void archiveInsideReplacedFolderSurvives()
    {
        QFETCH(QString, location);
        QFETCH(bool, entryOfItsName);
        Project a;
        a.file("daten/basis.kiv", "A");
        a.file("download/preisliste.pdf", "A pdf");
        a.file("newsletter/juli.txt", "A text");
        if (entryOfItsName)
            a.file(location, "an older archive of A");
        QTemporaryDir out;
        QCOMPARE(exportProject(a.root(), out.filePath("a.zip")).code, 0);

        Project b;
        fillProject(b);
        b.file(location, test::readBytes(out.filePath("a.zip")));
        const QByteArray archive = b.read(location);
        const auto r = importProject(b.root(), b.path(location));
        QVERIFY2(r.ok, qPrintable(r.messages.join('\n')));
        QCOMPARE(b.read(location), archive);
        QCOMPARE(r.messages, entryOfItsName ? QStringList{"Übersprungen (das importierte Archiv): " + location}
                                            : QStringList());
        QCOMPARE(b.read("download/preisliste.pdf"), QByteArray("A pdf"));
        QCOMPARE(b.read("newsletter/juli.txt"), QByteArray("A text"));
        QVERIFY(!QFile::exists(b.path("basis/logo.gif")));
        QVERIFY(!QFile::exists(b.path("newsletter/anhang/plan.pdf")));
        QCOMPARE(QDir(b.root()).entryList({".import*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // Hostile names never write outside the project; each is reported; the sound entries
    // of the same archive arrive.
    void hostileArchive_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("line");
        QTest::newRow("parent") << "../evil.txt" << 0 << "Übersprungen (unzulässiger Name): ../evil.txt";
        QTest::newRow("absolute") << "/abs-evil.txt" << 0 << "Übersprungen (unzulässiger Name): /abs-evil.txt";
        QTest::newRow("parent inside") << "basis/../../evil2.txt" << 0
                                       << "Übersprungen (unzulässiger Name): basis/../../evil2.txt";
        QTest::newRow("backslash parent") << "basis\\..\\..\\evil3.txt" << 0
                                          << "Übersprungen (unzulässiger Name): basis\\..\\..\\evil3.txt";
        QTest::newRow("symlink entry") << "basis/link" << 0120777 << "Übersprungen (symbolische Verknüpfung): basis/link";
        QTest::newRow("program") << "vellumora" << 0100755 << "Übersprungen (keine Projektdaten): vellumora";
    }
    void hostileArchive()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(QString, line);
        QTemporaryDir box; // the project sits one level down, so "../" would land in box
        const QString root = box.filePath("projekt/inner");
        QVERIFY(QDir().mkpath(root));
        const QString zipPath = box.filePath("hostile.zip");
        // The sound entry asks for setuid and world-writable bits: they are not given.
        pythonZip(zipPath, {{"daten/basis.kiv", "A", 0106777},
                            {name, mode == 0120777 ? QByteArray("..") : QByteArray("evil"), mode},
                            {"basis/link/x", "through the link", 0}});
        const auto r = importProject(root, zipPath);
        QVERIFY(r.ok);
        QCOMPARE(r.code, int(ProjektImport::Warnings));
        QCOMPARE(r.messages, QStringList{line});
        QCOMPARE(test::readBytes(root + "/daten/basis.kiv"), QByteArray("A"));
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(root + "/daten/basis.kiv").constData(), &st) == 0);
        QCOMPARE(st.st_mode & (S_ISUID | S_ISGID | S_IXUSR | S_IWOTH), mode_t(0));
        QVERIFY(!QFileInfo(root + "/basis/link").isSymLink());
        QCOMPARE(test::readBytes(root + "/basis/link/x"), QByteArray("through the link"));
        // Nothing but the project's own items anywhere in the box.
        QDirIterator it(box.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << QDir(box.path()).relativeFilePath(it.next());
        files.sort();
        QCOMPARE(files, (QStringList{"hostile.zip", "projekt/inner/" + ProjectLock::fileName(),
                                     "projekt/inner/basis/link/x", "projekt/inner/daten/basis.kiv"}));
    }

    // A broken archive, or one without project data, leaves the project exactly as it was.
    void brokenArchiveLeavesProject_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("not a zip") << "text" << int(ProjektImport::NotAnArchive);
        QTest::newRow("truncated") << "truncated" << int(ProjektImport::NotAnArchive);
        QTest::newRow("bad checksum") << "crc" << int(ProjektImport::Damaged);
        QTest::newRow("no project data") << "foreign" << int(ProjektImport::NoProjectData);
        QTest::newRow("missing file") << "missing" << int(ProjektImport::NotAnArchive);
        QTest::newRow("disk too small") << "space" << int(ProjektImport::NoSpace);
    }
    void brokenArchiveLeavesProject()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        Project a;
        a.file("daten/basis.kiv", QByteArray(5000, 'A'));
        a.file("basis/logo.gif", QByteArray(5000, 'L'));
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);
        QByteArray bytes = test::readBytes(zipPath);
        if (kind == "text") {
            bytes = "Dies ist kein Archiv.\r\n";
        } else if (kind == "truncated") {
            bytes.truncate(bytes.size() / 2);
        } else if (kind == "crc") {
            // Store the entries so that a flipped byte reaches the checksum, not the inflater.
            pythonZip(zipPath, {{"basis/logo.gif", QByteArray(5000, 'L'), 0}, {"daten/basis.kiv", QByteArray(5000, 'A'), 0}});
            bytes = test::readBytes(zipPath);
            bytes[bytes.indexOf(QByteArray(100, 'A')) + 50] = 'B';
        } else if (kind == "foreign") {
            pythonZip(zipPath, {{"README.txt", "hello", 0}, {"basis/x.gif", "x", 0}});
            bytes = test::readBytes(zipPath);
        }
        if (kind != "missing")
            QVERIFY(DataFile::writeBytes(zipPath, bytes));
        else
            QFile::remove(zipPath);

        Project b;
        fillProject(b);
        const auto before = snapshot(b.root());
        ProjektImport x;
        if (kind == "space")
            x.freeSpace = [](const QString &) { return qint64(4096); };
        const auto r = x.run(b.root(), zipPath);
        QVERIFY(!r.ok);
        QCOMPARE(r.code, code);
        QVERIFY(!r.messages.isEmpty());
        QCOMPARE(snapshot(b.root()), before);
    }

    // An entry that inflates beyond the size its headers declare is stopped there, so a
    // crafted archive cannot fill the disk; the project stays as it was.
    void entryLargerThanDeclared()
    {
        QTemporaryDir out;
        const QString zipPath = out.filePath("bomb.zip");
        // 8 MB of zeros deflate to a few KB; both headers then claim 1000 bytes.
        const Proc py = runProgram("/usr/bin/python3", {"-c",
            "import zipfile, sys, struct\n"
            "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
            "z.writestr('daten/basis.kiv', b'A')\n"
            "z.writestr('daten/gross.kiv', bytes(8 << 20))\n"
            "z.close()\n"
            "b = bytearray(open(sys.argv[1], 'rb').read())\n"
            "for sig, name_at, size_at in ((b'PK\\x03\\x04', 30, 22), (b'PK\\x01\\x02', 46, 24)):\n"
            "    p = b.find(sig)\n"
            "    while p >= 0:\n"
            "        if b[p + name_at:p + name_at + 15] == b'daten/gross.kiv':\n"
            "            struct.pack_into('<I', b, p + size_at, 1000)\n"
            "        p = b.find(sig, p + 4)\n"
            "open(sys.argv[1], 'wb').write(b)\n",
            zipPath});
        QVERIFY2(py.code == 0, qPrintable(py.out));

        Project b;
        fillProject(b);
        const auto before = snapshot(b.root());
        ProjektImport::Result r;
        {
            // Unguarded, the write would run into this limit and fail otherwise.
            test::FileSizeLimit limit(2 << 20);
            QVERIFY(limit.ok());
            r = importProject(b.root(), zipPath);
        }
        QVERIFY(!r.ok);
        QCOMPARE(r.code, int(ProjektImport::Damaged));
        QCOMPARE(r.messages.size(), 1);
        QVERIFY2(r.messages[0].startsWith("daten/gross.kiv: "), qPrintable(r.messages[0]));
        QCOMPARE(snapshot(b.root()), before);
    }

    // A failure while the new items are moved in puts every old item back.
    void failureWhileSwappingRestores()
    {
        Project a;
        fillProject(a);
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);

        Project b;
        fillProject(b);
        b.file("daten/extra.kiv", "only in B");
        b.file("newsletter/b.txt", "B");
        const auto before = snapshot(b.root());
        ProjektImport x;
        x.askOverwrite = [](const QString &) { return ProjektImport::Overwrite::Yes; };
        // The move of the staged zuzoruz.kiv into the project fails, after most items are in.
        x.movePath = [](const QString &from, const QString &to) {
            if (from.contains("/.import-") && !from.contains("/.import-alt-") && to.endsWith("/zuzoruz.kiv"))
                return false;
            return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        const auto r = x.run(b.root(), zipPath);
        QVERIFY(!r.ok);
        QCOMPARE(r.code, int(ProjektImport::Failed));
        QVERIFY(r.messages.contains("Die bisherigen Projektdaten wurden wiederhergestellt."));
        QCOMPARE(snapshot(b.root()), before);
    }

    // An import killed at any of its steps: the repair at the next start leaves the project
    // all old or all new, the next import brings it all new, and no work folder is left.
    void interruptedImportAtEveryStep()
    {
        Project a;
        fillProject(a);
        a.file("zevedo.kiv", "Servername=a");
        a.file("galerie/a/bild.jpg", QByteArray(600000, 'j')); // more than one piece to extract
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);

        // In memory where there is such a file system: the journal's syncs cost nothing there,
        // and the hundred and more runs stay quick.
        const bool shm = QFileInfo("/dev/shm").isDir() && QFileInfo("/dev/shm").isWritable();
        QTemporaryDir box(shm ? QStringLiteral("/dev/shm/vcm-archive-XXXXXX") : QDir::tempPath() + "/vcm-archive-XXXXXX");
        QVERIFY(box.isValid());
        const QString original = box.filePath("original");
        {
            Project b;
            b.file("daten/basis.kiv", "B pages", 1500000001);
            b.file("daten/extra.kiv", "only in B", 1500000003);
            b.file("basis/b.gif", "b", 1500000005);
            b.file("extern/b.html", "b", 1500000007);
            b.file("newsletter/b.txt", "B text", 1500000009);
            b.file("newsletter/anhang/b.pdf", "b", 1500000011);
            b.file("newsletter/adressen/adressen.kiv", "B addresses", 1500000013);
            b.file("newsletter/adressen/other.kiv", "B other", 1500000015);
            b.file("zevedo.ini", "B ini", 1500000017);
            b.file("zevedo.log", "B session", 1500000019);
            QCOMPARE(runProgram("/bin/cp", {"-a", b.root(), original}).code, 0);
        }
        const auto copyOriginal = [&](const QString &to) {
            QDir(to).removeRecursively();
            QCOMPARE(runProgram("/bin/cp", {"-a", original, to}).code, 0);
        };
        const auto before = snapshot(original);

        // Where the import can be stopped: before its swap starts, and at each event pump
        // and each rename once its journal exists. An uninterrupted run counts them and gives
        // the new state.
        const QString root = box.filePath("projekt");
        const auto swapping = [&root] {
            const QStringList work = QDir(root).entryList({".import-*"}, QDir::Dirs | QDir::Hidden);
            return !work.isEmpty() && QFileInfo::exists(root + '/' + work.first() + "/journal");
        };
        copyOriginal(root);
        QList<bool> isRename;
        {
            ProjektImport x;
            x.askOverwrite = [](const QString &) { return ProjektImport::Overwrite::Yes; };
            x.pumpEvents = [&] {
                if (swapping())
                    isRename << false;
            };
            x.movePath = [&](const QString &from, const QString &to) {
                isRename << true;
                return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
            };
            QVERIFY(x.run(root, zipPath).ok);
        }
        const auto after = snapshot(root);
        QVERIFY(after != before);
        QVERIFY(isRename.count(true) > 20);

        int old = 0, complete = 0;
        for (int step = -1; step < isRename.size(); ++step) {
            // A rename is stopped before it is made, and once more just after.
            for (const bool renamed : {false, true}) {
                if (renamed && (step < 0 || !isRename[step]))
                    continue;
                copyOriginal(root);
                const pid_t child = ::fork();
                if (child == 0) {
                    int seen = 0;
                    ProjektImport x;
                    x.askOverwrite = [](const QString &) { return ProjektImport::Overwrite::Yes; };
                    x.pumpEvents = [&] {
                        if (step < 0 || (swapping() && seen++ == step))
                            ::_exit(0);
                    };
                    x.movePath = [&](const QString &from, const QString &to) {
                        const bool stop = seen++ == step;
                        if (stop && !renamed)
                            ::_exit(0);
                        const bool ok = ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
                        if (stop)
                            ::_exit(0);
                        return ok;
                    };
                    // A run with fewer waits for the disk than the counted one may end first.
                    x.run(root, zipPath);
                    ::_exit(0);
                }
                int status = 0;
                QCOMPARE(::waitpid(child, &status, 0), child);
                QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString::number(step)));
                const QString where = QStringLiteral("step %1%2").arg(step).arg(renamed ? " after the rename" : "");
                if ((step + 2) % 2 == 0) {
                    QVERIFY2(ProjektImport::recoverInterrupted(root), qPrintable(where));
                    const auto now = snapshot(root);
                    QVERIFY2(now == before || now == after, qPrintable(where));
                    (now == before ? old : complete) += 1;
                } else {
                    QVERIFY2(importProject(root, zipPath).ok, qPrintable(where));
                    QVERIFY2(snapshot(root) == after, qPrintable(where));
                }
            }
        }
        QVERIFY(old > 0 && complete > 0);
    }

    // Old items that cannot go back to their place (something else is there now) are never
    // removed with the work folder: it stays with its journal, and imports are refused until
    // the project is put right.
    void recoveryKeepsWhatItCannotPutBack()
    {
        Project b;
        b.file(".import-Ab3dE9/journal", "vcm-import 1\nM\tdaten\t.import-Ab3dE9%2Falt%2Fdaten\n");
        b.file(".import-Ab3dE9/alt/daten/basis.kiv", "old pages");
        b.file("daten/basis.kiv", "written since");
        QString problem;
        QVERIFY(!ProjektImport::recoverInterrupted(b.root(), &problem));
        QVERIFY2(problem.contains(".import-Ab3dE9/alt"), qPrintable(problem));
        QCOMPARE(b.read(".import-Ab3dE9/alt/daten/basis.kiv"), QByteArray("old pages"));
        QCOMPARE(b.read("daten/basis.kiv"), QByteArray("written since"));

        Project a;
        a.file("daten/basis.kiv", "A");
        QTemporaryDir out;
        QCOMPARE(exportProject(a.root(), out.filePath("a.zip")).code, 0);
        const auto r = importProject(b.root(), out.filePath("a.zip"));
        QVERIFY(!r.ok);
        QVERIFY(!r.unchanged);
        QCOMPARE(r.code, int(ProjektImport::Failed));
        QCOMPARE(b.read(".import-Ab3dE9/alt/daten/basis.kiv"), QByteArray("old pages"));
        QCOMPARE(b.read("daten/basis.kiv"), QByteArray("written since"));
    }

    // A work folder without a journal was cut short while extracting and goes whole. One
    // that holds "alt" (made only after the journal) has lost its journal and holds the old
    // items: it stays, and the user learns where they are.
    void workFolderWithoutJournal()
    {
        Project b;
        b.file("daten/basis.kiv", "archive pages");
        b.file(".import-Ab3dE9/neu/daten/basis.kiv", "half extracted");
        QVERIFY(ProjektImport::recoverInterrupted(b.root()));
        QCOMPARE(QDir(b.root()).entryList({".import*"}, QDir::AllEntries | QDir::Hidden), QStringList());

        b.file(".import-Xy7kP2/alt/daten/basis.kiv", "old pages");
        b.file(".import-Xy7kP2/neu/daten/extra.kiv", "archive");
        QString problem;
        QVERIFY(!ProjektImport::recoverInterrupted(b.root(), &problem));
        QVERIFY2(problem.contains(b.path(".import-Xy7kP2/alt")), qPrintable(problem));
        QCOMPARE(b.read(".import-Xy7kP2/alt/daten/basis.kiv"), QByteArray("old pages"));
        QCOMPARE(b.read(".import-Xy7kP2/neu/daten/extra.kiv"), QByteArray("archive"));
        QCOMPARE(b.read("daten/basis.kiv"), QByteArray("archive pages"));
    }

    // The new journal is synced before the first rename: when that fails, the import stops
    // with the project untouched, nothing renamed and no work folder left.
    void journalNotSyncedStopsBeforeTheSwap()
    {
        Project a;
        fillProject(a);
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);
        Project b;
        fillProject(b);
        b.file("daten/extra.kiv", "only in B");
        const auto before = snapshot(b.root());

        ProjektImport x;
        x.askOverwrite = [](const QString &) { return ProjektImport::Overwrite::Yes; };
        int renames = 0;
        x.movePath = [&](const QString &from, const QString &to) {
            ++renames;
            return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        x.syncFolder = [](const QString &dir) {
            if (!QFileInfo(dir).fileName().startsWith(".import-"))
                return true;
            errno = EIO;
            return false;
        };
        const auto r = x.run(b.root(), zipPath);
        QVERIFY(!r.ok);
        QVERIFY(r.unchanged);
        QCOMPARE(r.code, int(ProjektImport::Failed));
        QCOMPARE(renames, 0);
        QCOMPARE(snapshot(b.root()), before);
        QCOMPARE(QDir(b.root()).entryList({".import*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // The journal says "fertig" or "zurueck" only once every folder whose entries the
    // renames changed is synced: a power cut must not leave a mark that claims renames the
    // disk does not hold, or the repair would remove the only copy. A sync that fails is a
    // failed step: no mark, the old project is put back.
    void journalMarksFollowSyncedFolders_data()
    {
        QTest::addColumn<bool>("failFirstRootSync");
        QTest::newRow("every sync succeeds") << false;
        QTest::newRow("a sync at the mark fails") << true;
    }
    void journalMarksFollowSyncedFolders()
    {
        QFETCH(bool, failFirstRootSync);
        Project a;
        fillProject(a);
        a.file("newsletter/adressen/neu.kiv", "merged into the kept folder");
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);
        Project b;
        fillProject(b);
        b.file("daten/extra.kiv", "only in B");
        const auto before = snapshot(b.root());

        QSet<QString> unsynced; // folders whose entries a rename changed since they were synced
        QByteArrayList checkedMarks;
        bool rootSyncFailed = false;
        const auto parentOf = [](const QString &p) { return QFileInfo(p).absolutePath(); };
        const auto journalText = [&b] {
            const QStringList work = QDir(b.root()).entryList({".import-*"}, QDir::Dirs | QDir::Hidden);
            return work.isEmpty() ? QByteArray() : test::readBytes(b.path(work.first() + "/journal"));
        };
        ProjektImport x;
        x.askOverwrite = [](const QString &) { return ProjektImport::Overwrite::Yes; };
        x.movePath = [&](const QString &from, const QString &to) {
            unsynced << parentOf(from) << parentOf(to);
            return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        x.syncFolder = [&](const QString &dir) {
            if (failFirstRootSync && !rootSyncFailed && QDir(dir) == QDir(b.root())) {
                rootSyncFailed = true;
                return false;
            }
            unsynced.remove(QDir::cleanPath(dir));
            return true;
        };
        // The removal of the work folder lets events through right after each mark.
        x.pumpEvents = [&] {
            const QByteArray journal = journalText();
            for (const QByteArray mark : {"\nfertig\n", "\nzurueck\n"}) {
                if (journal.contains(mark) && !checkedMarks.contains(mark)) {
                    checkedMarks << mark;
                    // An undo removes the emptied folders of "alt" before its mark.
                    unsynced.removeIf([](const QString &dir) { return !QFileInfo::exists(dir); });
                    QVERIFY2(unsynced.isEmpty(), qPrintable(QStringList(unsynced.values()).join(", ")));
                }
            }
        };
        const auto r = x.run(b.root(), zipPath);
        if (!failFirstRootSync) {
            QVERIFY2(r.ok, qPrintable(r.messages.join('\n')));
            QCOMPARE(checkedMarks, QByteArrayList{"\nfertig\n"});
            QCOMPARE(b.read("newsletter/adressen/neu.kiv"), QByteArray("merged into the kept folder"));
        } else {
            QVERIFY(rootSyncFailed);
            QVERIFY(!r.ok);
            QCOMPARE(r.code, int(ProjektImport::Failed));
            QVERIFY2(r.messages.contains("Die bisherigen Projektdaten wurden wiederhergestellt."),
                     qPrintable(r.messages.join('\n')));
            QCOMPARE(snapshot(b.root()), before);
        }
        QCOMPARE(QDir(b.root()).entryList({".import*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // The swap and its undo hold the project lock: a save of the page files or the address
    // book in another instance (here a process that holds the lock for a while) is never
    // interleaved with them; both wait until it ends.
    void swapAndUndoWaitForTheProjectLock_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::newRow("import") << false;
        QTest::newRow("undo at the next start") << true;
    }
    void swapAndUndoWaitForTheProjectLock()
    {
        QFETCH(bool, undo);
        Project a;
        a.file("daten/basis.kiv", "A");
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);
        Project b;
        if (undo) {
            // An import cut short after it moved the old page files aside.
            b.file(".import-Ab3dE9/journal", "vcm-import 1\nM\tdaten\t.import-Ab3dE9%2Falt%2Fdaten\n");
            b.file(".import-Ab3dE9/alt/daten/basis.kiv", "B");
        } else {
            b.file("daten/basis.kiv", "B");
        }
        const QString held = out.filePath("held");
        const pid_t child = ::fork();
        if (child == 0) {
            // The other instance: the project as it sees it must not change while it saves.
            ProjectLock lock(b.root());
            if (!lock.lock())
                ::_exit(2);
            const bool pagesThere = QFileInfo::exists(b.path("daten/basis.kiv"));
            QFile(held).open(QIODevice::WriteOnly);
            ::usleep(600000);
            ::_exit(QFileInfo::exists(b.path("daten/basis.kiv")) == pagesThere ? 0 : 1);
        }
        QTRY_VERIFY(QFileInfo::exists(held));
        if (undo) {
            QVERIFY(ProjektImport::recoverInterrupted(b.root()));
        } else {
            ProjektImport x;
            bool holderEnded = false;
            x.movePath = [&](const QString &from, const QString &to) {
                int status = 0;
                holderEnded = holderEnded || ::waitpid(child, &status, WNOHANG) == child;
                return holderEnded && ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
            };
            const auto r = x.run(b.root(), zipPath);
            QVERIFY2(r.ok, qPrintable(r.messages.join('\n')));
            QVERIFY(holderEnded);
        }
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, 0);
        if (ended == child)
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the swap ran while another instance saved");
        QCOMPARE(b.read("daten/basis.kiv"), QByteArray(undo ? "B" : "A"));
        QCOMPARE(QDir(b.root()).entryList({".import*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // A second instance of the program started while an import runs repairs at its start:
    // the running import's work folder is not one cut short, and is left alone. Here the
    // repair runs at every moment the import lets events through.
    void repairLeavesRunningImportAlone()
    {
        Project a;
        fillProject(a);
        a.file("galerie/a/bild.jpg", QByteArray(600000, 'j'));
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);
        Project b;
        fillProject(b);
        b.file("daten/extra.kiv", "only in B");
        // The same import into a copy, undisturbed.
        const QString expected = out.filePath("expected");
        QCOMPARE(runProgram("/bin/cp", {"-a", b.root(), expected}).code, 0);
        QVERIFY(importProject(expected, zipPath).ok);

        ProjektImport x;
        int repairs = 0;
        bool workFolderSeen = false;
        x.pumpEvents = [&] {
            workFolderSeen = workFolderSeen || !QDir(b.root()).entryList({".import-*"}, QDir::Dirs | QDir::Hidden).isEmpty();
            QVERIFY(ProjektImport::recoverInterrupted(b.root()));
            ++repairs;
        };
        const auto r = x.run(b.root(), zipPath);
        QVERIFY2(r.ok, qPrintable(r.messages.join('\n')));
        QVERIFY(workFolderSeen && repairs > 0);
        QCOMPARE(snapshot(b.root()), snapshot(expected));
    }

    // Archives of Info-ZIP's zip command import with their times to the second and their
    // non-ASCII names.
    void infoZipArchive()
    {
        Project a;
        const qint64 t = 1700000003;
        a.file("daten/basis.kiv", "pages", t);
        a.file("basis/Bäume/größe.gif", "gif", t + 2);
        a.file("zevedo.ini", "[SEITENMANAGER]", t + 4);
        QTemporaryDir out;
        const QString zipPath = out.filePath("info.zip");
        const Proc z = runProgram("/usr/bin/zip", {"-r", "-9", "-q", zipPath, "daten", "basis", "zevedo.ini"}, a.root());
        QVERIFY2(z.code == 0, qPrintable(z.out));

        Project b;
        const auto r = importProject(b.root(), zipPath);
        QVERIFY2(r.ok, qPrintable(r.messages.join('\n')));
        for (const QString &n : {"daten/basis.kiv", "basis/Bäume/größe.gif", "zevedo.ini"}) {
            QCOMPARE(b.read(n), a.read(n));
            QCOMPARE(mtimeOf(b.path(n)), mtimeOf(a.path(n)));
        }
    }

    // An archive of a Windows tool: CP437 names without the UTF-8 flag, DOS times only.
    void cp437Names()
    {
        QTemporaryDir out;
        const QString zipPath = out.filePath("win.zip");
        const QString script = QStringLiteral(
            "import zipfile, sys\n"
            "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
            "i = zipfile.ZipInfo('daten/basis.kiv', (2020, 5, 6, 7, 8, 10))\n"
            "z.writestr(i, b'x')\n"
            "i = zipfile.ZipInfo('basis/mXll.gif', (2020, 5, 6, 7, 8, 12))\n"
            "z.writestr(i, b'y')\n"
            "z.close()\n");
        const Proc p = runProgram("/usr/bin/python3", {"-c", script, zipPath});
        QVERIFY2(p.code == 0, qPrintable(p.out));
        // 0x81 is "ü" in CP437; the name is not flagged UTF-8.
        QByteArray bytes = test::readBytes(zipPath);
        bytes.replace("mXll.gif", "m\x81ll.gif");
        QVERIFY(DataFile::writeBytes(zipPath, bytes));
        Project b;
        const auto r = importProject(b.root(), zipPath);
        QVERIFY2(r.ok, qPrintable(r.messages.join('\n')));
        QCOMPARE(b.read("basis/müll.gif"), QByteArray("y"));
        QCOMPARE(QDateTime::fromSecsSinceEpoch(mtimeOf(b.path("basis/müll.gif"))),
                 QDateTime(QDate(2020, 5, 6), QTime(7, 8, 12)));
    }

    // After an import the FTP password of another account's key is reported once.
    void passwordFromAnotherAccount()
    {
        Project a;
        a.file("daten/basis.kiv", "A");
        TransferSettings s;
        s.servername = "ftp.example.com";
        s.passwort = "geheim";
        const auto lines = TransferSettingsFile::kivLines(s);
        QVERIFY(lines && DataFile::writeLines(a.path("zevedo.kiv"), *lines));
        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);

        Project same;
        QVERIFY(!importProject(same.root(), zipPath).passwordUnreadable);
        // The file with the password stays the owner's alone.
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(same.path("zevedo.kiv")).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));

        QTemporaryDir otherKeys;
        PasswordProtection::setKeyFolder(otherKeys.path());
        Project other;
        const auto r = importProject(other.root(), zipPath);
        PasswordProtection::setKeyFolder(m_keys.path());
        QVERIFY(r.ok);
        QVERIFY(r.passwordUnreadable);
    }

    // Times survive the round trip well enough that a publish right after the import sends
    // nothing that had been published before.
    void publishAfterImportUploadsNothing()
    {
        FtpTestServer srv;
        QVERIFY(srv.isRunning());
        srv.put("kiv_data/daten/.keep");
        srv.put("kiv_data/basis/.htaccess");
        Project a;
        TransferSettings s;
        s.port = QString::number(srv.port());
        s.servername = "127.0.0.1";
        s.benutzername = "user";
        s.passwort = "secret";
        s.passiv = true;
        const auto lines = TransferSettingsFile::kivLines(s);
        QVERIFY(lines && DataFile::writeLines(a.path("zevedo.kiv"), *lines));
        QVERIFY(DataFile::writeLines(a.path("zevedo.ini"), TransferSettingsFile::iniLines(QString())));
        a.file("daten/basis.kiv", "pages", 1600000001);
        a.file("daten/produkt.kiv", "blocks", 1600000003);
        a.file("basis/logo.gif", "gif", 1600000005);
        a.file("basis/sub/b.gif", "gif", 1600000007);

        auto publish = [&](const QString &root) {
            TransferEngine engine;
            engine.setProjectFolder(root);
            engine.internetOptions.zugriffsart = Zugriffsart::Direkt;
            engine.internetOptions.timeouts.connectSeconds = 5;
            engine.internetOptions.timeouts.responseSeconds = 5;
            engine.internetOptions.timeouts.lowSpeedSeconds = 5;
            QStringList lines;
            engine.onStatusText = [&lines](const QString &t) { lines << t; };
            engine.publish({"[SEITENMANAGER]"}, false);
            if (engine.Aktualisierungsstatus != TransferEngine::Beendet)
                qWarning().noquote() << lines.join("");
            return engine.Aktualisierungsstatus;
        };
        QCOMPARE(publish(a.root()), int(TransferEngine::Beendet));
        QVERIFY(stores(srv.commands()) >= 4);

        QTemporaryDir out;
        const QString zipPath = out.filePath("a.zip");
        QCOMPARE(exportProject(a.root(), zipPath).code, 0);
        Project b;
        QVERIFY(importProject(b.root(), zipPath).ok);

        const qsizetype seen = srv.commands().size();
        QCOMPARE(publish(b.root()), int(TransferEngine::Beendet));
        QCOMPARE(stores(srv.commands().mid(seen)), 0);
    }
};

QTEST_GUILESS_MAIN(ArchiveTest)
#include "tst_archive.moc"
