// The project export and import windows, driven offscreen as a user drives them: the file
// dialog and the message boxes are answered by the test.
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "transfer/TransferWindows.h"
#include "transfer/archive/ProjectArchive.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferSettings.h"
#include "transfer/ui/ArchiveDialogs.h"
#include "transfer/ui/Form_Datei_Export.h"
#include "transfer/ui/Form_Datei_Import.h"

#include "support/TestFiles.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vcm;
using Answer = MessageService::Answer;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QString statusOf(QWidget &w)
{
    return w.findChild<QPlainTextEdit *>("TB_Status")->toPlainText();
}

void click(QWidget &w, const char *button)
{
    auto *b = w.findChild<QPushButton *>(button);
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Writes an archive with Python's zipfile: `script` works on `z`, opened for writing
// sys.argv[1].
void writeZip(const QString &zipPath, const char *script)
{
    QProcess py;
    py.start("/usr/bin/python3",
             {"-c", QStringLiteral("import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'w')\n") + script, zipPath});
    QVERIFY(py.waitForFinished(30000) && py.exitCode() == 0);
}

QString exportOf(const QString &root, const QString &target)
{
    ProjektExport x;
    return x.run(root, target) == 0 ? target : QString();
}

} // namespace

class ArchiveWindowsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_keys;
    QTemporaryDir m_project;
    QList<MessageService::Message> m_messages;
    QList<Answer> m_answers;
    QString m_chosen;

    QString path(const QString &rel) const { return m_project.filePath(rel); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        PasswordProtection::setKeyFolder(m_keys.path());
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return m_answers.isEmpty() ? Answer::Ok : m_answers.takeFirst();
        });
        ArchiveDialogs::setChooser([this](ArchiveDialogs::Mode) { return m_chosen; });
        ProjectFolder::setCurrent(ProjectFolder(m_project.path()));
    }

    void init()
    {
        m_messages.clear();
        m_answers.clear();
        QDir(m_project.path()).removeRecursively();
        QDir().mkpath(m_project.path());
        writeFile(path("daten/basis.kiv"), "A\t1\r\n");
        writeFile(path("basis/logo.gif"), "gif");
        writeFile(path("newsletter/adressen/adressen.kiv"), "local addresses");
        writeFile(path("zevedo.log"), "session");
    }

    void registeredUnderTheMenuNames()
    {
        registerTransferWindows();
        auto &r = WindowRegistry::instance();
        QCOMPARE(r.caption("Form_Datei_Export"), QString("Datei - Projektdaten exportieren"));
        QCOMPARE(r.caption("Form_Datei_Import"), QString("Datei - Projektdaten importieren"));
        QCOMPARE(r.kind("Form_Datei_Import"), WindowRegistry::Kind::Modal);
        QVERIFY(r.window<Form_Datei_Export>("Form_Datei_Export"));
        QVERIFY(r.window<Form_Datei_Import>("Form_Datei_Import"));
        r.unloadAll();
    }

    void exportWindow()
    {
        Form_Datei_Export w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("Datei - Projektdaten exportieren"));
        QCOMPARE(w.findChild<QGroupBox *>("Frame_Datei")->title(), QString("Projektdaten exportieren in ZIP-Archiv"));
        QCOMPARE(w.findChild<QPushButton *>("Cbt_Abbrechen")->text(), QString("Schließen"));
        auto *datei = w.findChild<QLineEdit *>("TB_Datei");
        QVERIFY(datei->isReadOnly());

        // No target yet.
        click(w, "Cbt_Exportieren");
        QCOMPARE(statusOf(w), QString("Name der Zieldatei fehlt!\nExportieren abgebrochen!"));
        QVERIFY(w.findChild<QPushButton *>("Cbt_Exportieren")->isEnabled());

        QTemporaryDir out;
        m_chosen = out.filePath("sicherung.zip");
        click(w, "Cbt_Durchsuchen");
        QCOMPARE(datei->text(), m_chosen);

        // A close while the archive is written is refused.
        bool refused = false;
        QTimer::singleShot(0, &w, [&] {
            w.close();
            refused = w.isBusy() && w.isVisible() && !w.findChild<QPushButton *>("Cbt_Abbrechen")->isEnabled();
        });
        click(w, "Cbt_Exportieren");
        QVERIFY(refused);
        const QString status = statusOf(w);
        QVERIFY2(status.contains("  adding: daten/basis.kiv\n"), qPrintable(status));
        QVERIFY(status.contains("zip warning: name not matched: extern\n"));
        QVERIFY2(status.endsWith("\nReturn code: 0\n\nExportieren erfolgreich!"), qPrintable(status));
        QVERIFY(QFile::exists(m_chosen));
        for (const char *b : {"Cbt_Exportieren", "Cbt_Abbrechen", "Cbt_Durchsuchen"})
            QVERIFY(w.findChild<QPushButton *>(b)->isEnabled());
        QVERIFY(m_messages.isEmpty());

        // Nothing to pack: the archiver's code and the failure line.
        QDir(m_project.path()).removeRecursively();
        QDir().mkpath(m_project.path());
        click(w, "Cbt_Exportieren");
        QVERIFY2(statusOf(w).endsWith("\nReturn code: 12\n\nExportieren abgebrochen!"), qPrintable(statusOf(w)));

        click(w, "Cbt_Abbrechen");
        QVERIFY(!w.isVisible());
    }

    // An archiver message first cuts a box that has grown past 30000 characters.
    void statusBoxKeepsItsTail()
    {
        QPlainTextEdit box;
        QString long1;
        for (int i = 0; long1.size() < 30010; ++i)
            long1 += QString::number(i % 10);
        box.setPlainText(long1);
        ArchiveDialogs::appendMessage(&box, "  adding: x");
        QCOMPARE(box.toPlainText(), long1.right(30000) + "  adding: x\n");

        box.setPlainText(long1.left(30000));
        ArchiveDialogs::appendMessage(&box, "m");
        QCOMPARE(box.toPlainText(), long1.left(30000) + "m\n");
    }

    void importWindow()
    {
        // The archive: another project with its own address book and another list file.
        QTemporaryDir other;
        writeFile(other.filePath("daten/basis.kiv"), "B\t1\r\n");
        writeFile(other.filePath("galerie/bild.jpg"), "jpg");
        writeFile(other.filePath("newsletter/adressen/adressen.kiv"), "addresses of B");
        writeFile(other.filePath("newsletter/adressen/liste.kiv"), "list of B");
        QTemporaryDir out;
        const QString zipPath = exportOf(other.path(), out.filePath("b.zip"));
        QVERIFY(!zipPath.isEmpty());
        writeFile(path("newsletter/adressen/liste.kiv"), "local list");

        Form_Datei_Import w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("Datei - Projektdaten importieren"));
        QCOMPARE(w.findChild<QGroupBox *>("Frame_Datei")->title(), QString("Projektdaten importieren aus ZIP-Archiv"));

        // No source: nothing is touched.
        click(w, "Cbt_Importieren");
        QCOMPARE(statusOf(w), QString("Name der Quelldatei fehlt!\nImportieren abgebrochen!"));
        QCOMPARE(test::readBytes(path("daten/basis.kiv")), QByteArray("A\t1\r\n"));

        m_chosen = zipPath;
        click(w, "Cbt_Durchsuchen");
        QCOMPARE(w.findChild<QLineEdit *>("TB_Datei")->text(), zipPath);
        m_answers = {Answer::No};
        // The window answers while it extracts, and still refuses to close.
        bool refused = false;
        QTimer::singleShot(0, &w, [&] {
            w.close();
            refused = w.isBusy() && w.isVisible() && !w.findChild<QPushButton *>("Cbt_Abbrechen")->isEnabled();
        });
        click(w, "Cbt_Importieren");
        QVERIFY(refused);
        QVERIFY(w.isVisible());

        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QString("Vellumora UnZip - File Already Exists!"));
        QCOMPARE(m_messages[0].text, QString("Overwrite newsletter/adressen/liste.kiv?"));
        QCOMPARE(m_messages[0].buttons, MessageService::Buttons::YesNoCancel);
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Exclamation);

        const QString status = statusOf(w);
        QVERIFY2(status.startsWith("   creating: daten/\n"), qPrintable(status));
        QVERIFY(status.contains("  inflating: daten/basis.kiv\n"));
        QVERIFY(!status.contains("uZipInfo is:"));
        QVERIFY2(status.endsWith("\nNumber Of Files:  7\nImportieren abgeschlossen!"), qPrintable(status));
        QCOMPARE(test::readBytes(path("daten/basis.kiv")), QByteArray("B\t1\r\n"));
        QCOMPARE(test::readBytes(path("galerie/bild.jpg")), QByteArray("jpg"));
        QVERIFY(!QFile::exists(path("basis/logo.gif")));
        QCOMPARE(test::readBytes(path("newsletter/adressen/adressen.kiv")), QByteArray("local addresses"));
        QCOMPARE(test::readBytes(path("newsletter/adressen/liste.kiv")), QByteArray("local list"));
        QCOMPARE(test::readBytes(path("zevedo.log")), QByteArray("session"));
        for (const char *b : {"Cbt_Importieren", "Cbt_Abbrechen", "Cbt_Durchsuchen"})
            QVERIFY(w.findChild<QPushButton *>(b)->isEnabled());
    }

    void importWindowReportsFailuresAndSkips()
    {
        QTemporaryDir out;
        Form_Datei_Import w;
        w.show();

        // Not an archive: the project stays, the run says so, the code comes in a box.
        const QString text = out.filePath("kein.zip");
        writeFile(text, "Dies ist kein Archiv.");
        m_chosen = text;
        click(w, "Cbt_Durchsuchen");
        click(w, "Cbt_Importieren");
        QVERIFY2(statusOf(w).startsWith("\nuZipInfo is:\nDas Archiv \""), qPrintable(statusOf(w)));
        QVERIFY(statusOf(w).endsWith("\nImportieren abgebrochen!\nDie Projektdaten sind unverändert."));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QString("9"));
        QCOMPARE(m_messages[0].buttons, MessageService::Buttons::Ok);
        QCOMPARE(test::readBytes(path("daten/basis.kiv")), QByteArray("A\t1\r\n"));

        // A damaged entry after a sound one: what had been extracted is listed, and the last
        // line says that none of it reached the project.
        m_messages.clear();
        const QString damaged = out.filePath("damaged.zip");
        writeZip(damaged, "z.writestr('basis/logo.gif', b'new logo')\n"
                          "z.writestr('daten/basis.kiv', b'D' * 5000)\n"
                          "z.close()\n"
                          "b = bytearray(open(sys.argv[1], 'rb').read())\n"
                          "b[b.find(b'D' * 100) + 50] = ord('E')\n"
                          "open(sys.argv[1], 'wb').write(b)\n");
        m_chosen = damaged;
        click(w, "Cbt_Durchsuchen");
        click(w, "Cbt_Importieren");
        QVERIFY2(statusOf(w).startsWith(" extracting: basis/logo.gif\nuZipInfo is:\ndaten/basis.kiv: "), qPrintable(statusOf(w)));
        QVERIFY2(statusOf(w).endsWith("\nImportieren abgebrochen!\nDie Projektdaten sind unverändert."), qPrintable(statusOf(w)));
        QCOMPARE(test::readBytes(path("basis/logo.gif")), QByteArray("gif"));
        QCOMPARE(m_messages.size(), 1);

        // Skipped entries are listed; the import completes with a warning code.
        m_messages.clear();
        const QString hostile = out.filePath("hostile.zip");
        writeZip(hostile, "z.writestr('daten/basis.kiv', b'C')\n"
                          "z.writestr('../evil.txt', b'evil')\n"
                          "z.close()\n");
        m_chosen = hostile;
        click(w, "Cbt_Durchsuchen");
        click(w, "Cbt_Importieren");
        QCOMPARE(statusOf(w), QString(" extracting: daten/basis.kiv\n"
                                      "uZipInfo is:\n"
                                      "Übersprungen (unzulässiger Name): ../evil.txt\n"
                                      "Number Of Files:  1\n"
                                      "Importieren abgeschlossen!"));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QString("1"));
        QCOMPARE(test::readBytes(path("daten/basis.kiv")), QByteArray("C"));
    }

    // A password protected with another account's key: the import says once that it must be
    // entered again.
    void importWindowPasswordNotice()
    {
        QTemporaryDir other;
        writeFile(other.filePath("daten/basis.kiv"), "B");
        TransferSettings s;
        s.servername = "ftp.example.com";
        s.passwort = "geheim";
        QTemporaryDir otherKeys;
        PasswordProtection::setKeyFolder(otherKeys.path());
        const auto lines = TransferSettingsFile::kivLines(s);
        PasswordProtection::setKeyFolder(m_keys.path());
        QVERIFY(lines && DataFile::writeLines(other.filePath("zevedo.kiv"), *lines));
        QTemporaryDir out;
        m_chosen = exportOf(other.path(), out.filePath("b.zip"));
        QVERIFY(!m_chosen.isEmpty());

        Form_Datei_Import w;
        w.show();
        click(w, "Cbt_Durchsuchen");
        click(w, "Cbt_Importieren");
        QVERIFY(statusOf(w).endsWith("Importieren abgeschlossen!"));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QString("Projektdaten importieren"));
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Information);
        QVERIFY(m_messages[0].text.contains("erneut ein"));
    }
};

QTEST_MAIN(ArchiveWindowsTest)
#include "tst_archive_windows.moc"
