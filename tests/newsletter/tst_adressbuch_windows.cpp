// The address book windows offscreen, used the way a user uses them: synchronisation against
// a loopback FTP server, the editor, the import and the export.
#include "Fenstertest.h"
#include "support/FileSizeLimit.h"
#include "support/PlainFileAccess.h"
#include "support/TestFiles.h"
#include "transfer/FtpTestServer.h"

#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "newsletter/NewsletterWindows.h"
#include "newsletter/ui/Form_Newsletter_Aktu.h"
#include "newsletter/ui/Form_Newsletter_Bearb.h"
#include "newsletter/ui/Form_Newsletter_Export.h"
#include "newsletter/ui/Form_Newsletter_Import.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using namespace vcm;
using Answer = MessageService::Answer;
using namespace vcm::test;

namespace {
// Clicks an option button on its circle (the button's middle may lie beyond its text).
void choose(QRadioButton *b)
{
    // Clicks 6 pixels in from the left edge, at half the button's height, so the press lands on
    // the indicator; the check afterwards confirms that the click took effect.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    QVERIFY(b->isChecked());
}
// Builds one record of 13 tab-separated fields. They are the ID, a fixed date, the salutation, the
// given first name, the surname "Nach", "Firma", the street, the country, the postcode, the town,
// the phone, the group "A" and the e-mail address. A record therefore holds 12 tabs, which
// editorEdit counts on.
QByteArray rec(const QByteArray &id, const QByteArray &vorname, const QByteArray &email)
{
    return id + "\t01.02.2024 10:00:00\tHerr\t" + vorname + "\tNach\tFirma\tWeg 1\tD\t12345\tOrt\t0123\tA\t" + email;
}
} // namespace

// QtTest runs each private slot as a test. initTestCase runs once, and init and cleanup run around
// every test function.
class AdressbuchWindowsTest : public QObject, test::Fenstertest
{
    Q_OBJECT
    QByteArray buch() const { return test::readBytes(file("newsletter/adressen/adressen.kiv")); }
    // IDs listed in idout.kiv are the addresses the editor shows as "ausgetragen". For example,
    // 2-2 makes udo show as unsubscribed.
    QByteArray idout() const { return test::readBytes(file("newsletter/adressen/idout.kiv")); }

    // eva, max and udo, written in the order max, udo, eva; udo is unsubscribed.
    void smallBook()
    {
        // The first line "0012" is the ID counter. Adding an address reads it as 12, writes "13"
        // back and forms the ID 1000-13 from the stubbed random prefix. "Zeile 2" is carried
        // through unchanged, and the records start on the third line.
        writeRaw(file("newsletter/adressen/adressen.kiv"),
                 "0012\r\nZeile 2\r\n" + rec("1-1", "Max", "max@x.de") + "\r\n" + rec("2-2", "Udo", "udo@z.de") + "\r\n"
                     + rec("3-3", "Eva", "eva@y.de") + "\r\n");
        // Only udo's ID is listed, so max and eva count as subscribed.
        writeRaw(file("newsletter/adressen/idout.kiv"), "2-2\r\n");
    }

private slots:
    void initTestCase()
    {
        einrichten();
        // Registers the four windows so that registration() can look them up by name.
        registerNewsletterWindows();
        // Caps the connect and low-speed waits at 5 seconds, which keeps the failing
        // synchronisation rows short.
        Form_Newsletter_Aktu::timeouts().connectSeconds = 5;
        Form_Newsletter_Aktu::timeouts().lowSpeedSeconds = 5;
        // Fixing every random prefix to 1000 makes new IDs predictable: with counter 12, the next
        // address is 1000-13.
        Form_Newsletter_Aktu::zufall() = [] { return 1000; };
        Form_Newsletter_Bearb::zufall() = [] { return 1000; };
        Form_Newsletter_Import::zufall() = [] { return 1000; };
    }
    void init()
    {
        neuerOrdner();
    }
    // Unloads every window the registry holds, so windows opened through registration() do not
    // reach into the next test.
    void cleanup() { WindowRegistry::instance().unloadAll(); }

    void registration()
    {
        auto &r = WindowRegistry::instance();
        for (const char *name : {"Form_Newsletter_Aktu", "Form_Newsletter_Bearb", "Form_Newsletter_Import",
                                 "Form_Newsletter_Export"}) {
            // Each window is fetched by name and must carry that same name as its objectName.
            QWidget *w = r.window(QString::fromLatin1(name));
            QVERIFY(w);
            QCOMPARE(w->objectName(), QString::fromLatin1(name));
        }
    }

    // ---- synchronisation ---------------------------------------------------------------

    // Success ends with the information box and closes the window; a refused login shows the
    // four-line box and leaves the window open with its status.
    void synchronise_data()
    {
        QTest::addColumn<QString>("passwort");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<bool>("geschlossen");
        QTest::addColumn<QStringList>("serverOptionen");
        // The success row expects the information box and a closed window, with no server options.
        QTest::newRow("success") << "secret" << "Der Vorgang wurde erfolgreich abgeschlossen." << true << QStringList();
        QTest::newRow("no login") << "falsch"
                                  << "Host nicht gefunden!\r\nBitte prüfen Sie, ob eine\r\nVerbindung zum Internet "
                                     "besteht und\r\ndie Verbindungsdaten richtig sind!"
                                  << false << QStringList();
        // "--fail-stor" makes the test server refuse an upload (STOR). This row expects no box at
        // all, with the window left open.
        QTest::newRow("reset refused: no box") << "secret" << "" << false << QStringList{"--fail-stor", "1"};
    }
    void synchronise()
    {
        QFETCH(QString, passwort);
        QFETCH(QString, meldung);
        QFETCH(bool, geschlossen);
        QFETCH(QStringList, serverOptionen);
        // Starts the loopback server with the options of the current row.
        FtpTestServer srv(serverOptionen);
        QVERIFY(srv.isRunning());
        TransferSettings s;
        s.port = QString::number(srv.port());
        s.servername = "127.0.0.1";
        s.benutzername = "user";
        s.passwort = passwort;
        s.passiv = true;
        // Saves the connection settings into the test folder, where the window reads them. The
        // row's password decides whether the login succeeds.
        QVERIFY(TransferSettingsFile::save(m_dir->path(), s).ok);
        smallBook();
        writeRaw(file("newsletter/adressen/headerin.kiv"), "KOPF\r\n");
        writeRaw(file("newsletter/adressen/headerout.kiv"), "");
        // The server's incoming file starts with the same header line "KOPF" and holds one new
        // record without an ID or date. After success, that record appears in the book as 1000-13.
        srv.put("kiv_write/log/newslettin.kiv", "KOPF\r\nFrau\tNeu\tN\tF\tS\tD\t1\tO\tT\tG\tneu@x.de\r\n");
        // The server's outgoing list names 3-3, so a successful run appends 3-3 to idout.kiv after
        // the existing 2-2.
        srv.put("kiv_write/log/newslettout.kiv", "3-3\r\n");

        Form_Newsletter_Aktu w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The window starts with "Duplikate_Import" checked; this test switches to the keep rule.
        QVERIFY(child<QRadioButton>(&w, "Option_Duplikate_Import")->isChecked());
        choose(child<QRadioButton>(&w, "Option_Keine_Duplikate"));
        // While it runs, neither button nor the close box ends the window.
        bool gesperrt = false;
        // The zero timer can only fire once events are processed, which happens during the run
        // that the click starts. It records whether both buttons are disabled at that moment, then
        // tries to close the window, which must stay visible.
        QTimer::singleShot(0, &w, [&] {
            gesperrt = w.isRunning() && !child<QPushButton>(&w, "Cbt_Abbrechen")->isEnabled()
                       && !child<QPushButton>(&w, "Cbt_Aktualisieren")->isEnabled();
            w.close();
            QVERIFY(w.isVisible());
        });
        click(&w, "Cbt_Aktualisieren");
        QVERIFY(gesperrt);
        // Exactly one box is expected when the row gives a text, and none otherwise.
        QCOMPARE(m_messages.size(), meldung.isEmpty() ? 0 : 1);
        if (!meldung.isEmpty()) {
            QCOMPARE(m_messages[0].title, QStringLiteral("Newsletter - Aktualisieren"));
            QCOMPARE(m_messages[0].text, meldung);
        }
        QCOMPARE(w.isVisible(), !geschlossen);
        if (geschlossen) {
            // The new record got the next counter value 13 with prefix 1000.
            QVERIFY(buch().contains("\r\n1000-13\t"));
            QCOMPARE(idout(), QByteArray("2-2\r\n3-3\r\n"));
        } else {
            // On failure the status line reports the abort and the start button is usable again.
            QCOMPARE(child<QLineEdit>(&w, "TB_Status")->text(), QStringLiteral("Aktualisierung abgebrochen!"));
            QVERIFY(child<QPushButton>(&w, "Cbt_Aktualisieren")->isEnabled());
        }
    }

    // ---- editor ------------------------------------------------------------------------

    void editorOpens()
    {
        smallBook();
        Form_Newsletter_Bearb w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *list = child<QListWidget>(&w, "LB_Adressen");
        // The list is sorted by e-mail address by default, and the first entry, eva, is selected
        // on opening.
        QCOMPARE(texts(list), (QStringList{"eva@y.de", "max@x.de", "udo@z.de"}));
        QCOMPARE(child<QLineEdit>(&w, "TB_EMail")->text(), QStringLiteral("eva@y.de"));
        clickEntry(list, "udo@z.de");
        QCOMPARE(child<QLineEdit>(&w, "TB_Status")->text(), QStringLiteral("ausgetragen"));
        QCOMPARE(child<QLineEdit>(&w, "TB_ID")->text(), QStringLiteral("2-2"));
        QCOMPARE(child<QLineEdit>(&w, "TB_Vorname")->text(), QStringLiteral("Udo"));
        // Switching the list to first names also renames the frame around it.
        click(&w, "Cbt_Vorname");
        QCOMPARE(texts(list), (QStringList{"Eva", "Max", "Udo"}));
        QCOMPARE(child<QGroupBox>(&w, "Frame_Adressen")->title(), QStringLiteral("Vorname"));
    }

    // "Hinzufügen" takes the next counter value; unwritten additions are forgotten.
    void editorAdd()
    {
        smallBook();
        const QByteArray vorher = buch();
        {
            Form_Newsletter_Bearb w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The new address gets the placeholder e-mail "@Neu". It sorts first, because '@'
            // (0x40) comes before every lowercase letter.
            click(&w, "Cbt_Hinzufügen");
            auto *list = child<QListWidget>(&w, "LB_Adressen");
            QCOMPARE(texts(list).first(), QStringLiteral("@Neu"));
            QCOMPARE(list->currentItem()->text(), QStringLiteral("@Neu"));
            QCOMPARE(child<QLineEdit>(&w, "TB_ID")->text(), QStringLiteral("1000-13"));
            // After adding, focus moves to the salutation so the user can type right away.
            QVERIFY(child<QLineEdit>(&w, "TB_Anrede")->hasFocus());
            // "Übernehmen" writes the files but keeps the window open.
            click(&w, "Cbt_Übernehmen");
            QVERIFY(w.isVisible());
            const QList<QByteArray> lines = buch().split('\n');
            // The counter is written as "13", without the leading zeros "0012" had.
            QCOMPARE(lines[0], QByteArray("13\r"));
            QCOMPARE(lines[1], QByteArray("Zeile 2\r"));
            // The new record is appended as the sixth line, after the counter, "Zeile 2" and the
            // three old records.
            QVERIFY(lines[5].startsWith("1000-13\t"));
            // "1000-13" is 7 characters, so searching from index 8 finds the tab after the current
            // date, which the check then skips. The remainder shows an empty salutation, "Neu" as
            // first name, surname and company, six empty fields and the e-mail "@Neu".
            QCOMPARE(lines[5].mid(lines[5].indexOf('\t', 8)), QByteArray("\t\tNeu\tNeu\tNeu\t\t\t\t\t\t\t@Neu\r"));
            click(&w, "Cbt_Hinzufügen");
            // The second, unwritten addition is dropped when the window is cancelled.
            click(&w, "Cbt_Abbrechen");
            QVERIFY(!w.isVisible());
        }
        QVERIFY(buch() != vorher);
        const QByteArray geschrieben = buch();
        Form_Newsletter_Bearb w2;
        w2.show();
        click(&w2, "Cbt_Hinzufügen");
        // A fresh editor reads counter 13 from the file and offers 1000-14. Opening the editor and
        // adding alone write nothing, as the next check shows.
        QCOMPARE(child<QLineEdit>(&w2, "TB_ID")->text(), QStringLiteral("1000-14"));
        QCOMPARE(buch(), geschrieben);
    }

    // At the top of the counter the editor takes the last value, then refuses a new address
    // with a message; the import refuses its new addresses as a whole and writes nothing.
    void counterAtTheTop()
    {
        // The counter is one below the largest signed 64-bit value, 9223372036854775807.
        writeRaw(file("newsletter/adressen/adressen.kiv"),
                 "9223372036854775806\r\nZeile 2\r\n" + rec("1-1", "Max", "max@x.de") + "\r\n");
        writeRaw(file("newsletter/adressen/idout.kiv"), "");
        {
            Form_Newsletter_Bearb w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            auto *list = child<QListWidget>(&w, "LB_Adressen");
            click(&w, "Cbt_Hinzufügen");
            // The first addition still fits and takes the largest value itself.
            QCOMPARE(child<QLineEdit>(&w, "TB_ID")->text(), QStringLiteral("1000-9223372036854775807"));
            QVERIFY(m_messages.isEmpty());
            // A second addition would pass the largest value. It is refused with a box, adds no
            // entry to the list and leaves the ID field unchanged.
            click(&w, "Cbt_Hinzufügen");
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_messages[0].text, QStringLiteral("Es sind keine freien Adress-IDs mehr vorhanden.\r\n"
                                                        "Die Adresse wurde nicht angelegt."));
            QCOMPARE(list->count(), 2);
            QCOMPARE(child<QLineEdit>(&w, "TB_ID")->text(), QStringLiteral("1000-9223372036854775807"));
            click(&w, "Cbt_OK");
            QVERIFY(!w.isVisible());
        }
        const QByteArray voll = buch();
        // The counter was written at its largest value.
        QVERIFY(voll.startsWith("9223372036854775807\r\nZeile 2\r\n"));
        m_messages.clear();
        const QString datei = file("import.txt");
        // The import holds one known address and one new one. Because the new one cannot get an
        // ID, even the change to max's first name is not applied.
        writeRaw(datei, "E-Mail-Adresse\tVorname\r\nmax@x.de\tMaxi\r\nneu@n.de\tNina\r\n");
        QVERIFY(!importiere(datei));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text,
                 QStringLiteral("Es sind keine freien Adress-IDs mehr vorhanden.\r\nEs wurde nichts importiert."));
        QCOMPARE(buch(), voll);
    }

    // A write of both files cut between its renames that can be neither completed nor undone
    // (here: files of another user in a shared folder) is reported when the editor opens; the
    // kept old book stays, and the editor does not write over the mixed pair.
    void editorReportsAPairItCannotRepair()
    {
        const QString ordner = file("newsletter/adressen");
        // The old and new states of an interrupted write are set up as they are between the two
        // renames. The new book is in place, the old one is kept as .vcm-alt, and idout.kiv still
        // waits as .vcm-neu.
        const QByteArray alt = "12\r\nZeile 2\r\n" + rec("1-1", "Max", "max@x.de") + "\r\n";
        const QByteArray neu = "13\r\nZeile 2\r\n" + rec("1-1", "Max", "max@x.de") + "\r\n" + rec("1000-13", "Neu", "@Neu")
            + "\r\n";
        writeRaw(ordner + "/adressen.kiv", neu);
        writeRaw(ordner + "/adressen.kiv.vcm-alt", alt);
        writeRaw(ordner + "/idout.kiv", "");
        writeRaw(ordner + "/idout.kiv.vcm-neu", "1-1\r\n");
        const uid_t other = 4242;
        // 01777 sets the sticky bit. In such a folder only a file's owner, the folder's owner or
        // root may rename or delete a file. Giving the folder and the files to another user
        // therefore blocks both completing and undoing the write.
        QVERIFY(::chmod(QFile::encodeName(ordner).constData(), 01777) == 0);
        // Only root can change a file's owner, so without root the test is skipped.
        if (::chown(QFile::encodeName(ordner).constData(), other, other) != 0)
            QSKIP("giving a file to another user needs root");
        for (const char *name : {"/adressen.kiv", "/idout.kiv"})
            QVERIFY(::chown(QFile::encodeName(ordner + name).constData(), other, other) == 0);
        // Must report ok before the editor opens.
        test::PlainFileAccess plain(true);
        QVERIFY(plain.ok());
        Form_Newsletter_Bearb w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(m_messages.size(), 1);
        // Paths in the messages are written with backslashes.
        QVERIFY(m_messages[0].text.startsWith(
            "Eine unterbrochene Speicherung von newsletter\\adressen\\adressen.kiv und "
            "newsletter\\adressen\\idout.kiv konnte weder abgeschlossen noch rückgängig gemacht werden!"));
        QVERIFY(m_messages[0].text.endsWith("Die vorige Fassung von newsletter\\adressen\\adressen.kiv bleibt als "
                                            "newsletter\\adressen\\adressen.kiv.vcm-alt erhalten."));
        // The editor shows no addresses when it cannot settle the pair.
        QCOMPARE(child<QListWidget>(&w, "LB_Adressen")->count(), 0);
        // "Übernehmen" is refused with a second box, and the book, the kept old book and the
        // waiting idout.kiv are all left as they were.
        click(&w, "Cbt_Übernehmen");
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages[1].text, QStringLiteral("Der Adressenbestand konnte nicht gelesen werden\r\n"
                                                    "und wird daher nicht überschrieben!"));
        QCOMPARE(buch(), neu);
        QCOMPARE(test::readBytes(ordner + "/adressen.kiv.vcm-alt"), alt);
        QCOMPARE(test::readBytes(ordner + "/idout.kiv.vcm-neu"), QByteArray("1-1\r\n"));
    }

    // "Übernehmen" replaces the book and idout.kiv together: when idout.kiv cannot be written,
    // the book stays as it was too, and nothing is left beside them.
    void editorWritesBothOrNeither()
    {
        smallBook();
        QByteArray viele;
        // These lines make idout.kiv about 21 KB. 900 lines of 10 bytes plus 1100 lines of 11
        // bytes come to 21100 bytes, plus "2-2". That is far more than the 1000 bytes of room the
        // limit leaves.
        for (int i = 0; i < 2000; ++i)
            viele += "1000-" + QByteArray::number(100 + i) + "\r\n";
        writeRaw(file("newsletter/adressen/idout.kiv"), "2-2\r\n" + viele);
        const QByteArray buchVorher = buch();
        const QByteArray idoutVorher = idout();
        Form_Newsletter_Bearb w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickEntry(child<QListWidget>(&w, "LB_Adressen"), "max@x.de");
        // Unsubscribing max forces idout.kiv to change, so the write has to include it.
        click(&w, "Cbt_Status");
        click(&w, "Cbt_Hinzufügen");
        {
            // While the limit is in scope, the new book, one record longer, fits under its size
            // plus 1000 bytes, but the new idout.kiv does not.
            test::FileSizeLimit limit(buchVorher.size() + 1000);
            QVERIFY(limit.ok());
            click(&w, "Cbt_Übernehmen");
        }
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text,
                 QStringLiteral("Die Datei newsletter\\adressen\\idout.kiv kann nicht gespeichert werden!"));
        QCOMPARE(buch(), buchVorher);
        QCOMPARE(idout(), idoutVorher);
        // No .vcm-neu or .vcm-alt file is left behind after the failed write.
        QCOMPARE(QDir(file("newsletter/adressen")).entryList(QDir::Files),
                 (QStringList{"adressen.kiv", "idout.kiv"}));
        // Once the limit is gone, "OK" writes both files. max's ID 1-1 is appended to the end of
        // idout.kiv.
        click(&w, "Cbt_OK");
        QVERIFY(!w.isVisible());
        QVERIFY(buch().contains("\t@Neu\r\n"));
        QCOMPARE(idout(), idoutVorher + "1-1\r\n");
    }

    // A write of both files (or of the book alone, by the import) cut short is put right when
    // the editor opens: completed once the new book was in place, else undone; what it left
    // beside the files is removed.
    void editorRecoversCutWrite_data()
    {
        // A "teil" entry stands for a half-written file holding only "1-".
        QTest::addColumn<QStringList>("dateien"); // name=content; "alt" and "neu" stand for the two states
        QTest::addColumn<bool>("neu");
        QTest::newRow("cut before the renames")
            << QStringList{"adressen.kiv=alt", "idout.kiv=alt", "adressen.kiv.vcm-neu=neu", "idout.kiv.vcm-neu=neu",
                           "adressen.kiv.vcm-alt=alt"}
            << false;
        QTest::newRow("cut while writing the new idout.kiv")
            << QStringList{"adressen.kiv=alt", "idout.kiv=alt", "adressen.kiv.vcm-neu=neu", "idout.kiv.vcm-neu=teil"}
            << false;
        // The new book is already in place, so the write is completed and idout.kiv takes the new
        // content.
        QTest::newRow("cut between the renames")
            << QStringList{"adressen.kiv=neu", "idout.kiv=alt", "idout.kiv.vcm-neu=neu", "adressen.kiv.vcm-alt=alt"}
            << true;
        QTest::newRow("cut between the renames, no idout.kiv before")
            << QStringList{"adressen.kiv=neu", "idout.kiv.vcm-neu=neu", "adressen.kiv.vcm-alt=alt"} << true;
        QTest::newRow("import cut before its rename")
            << QStringList{"adressen.kiv=alt", "idout.kiv=alt", "adressen.kiv.vcm-neu=neu"} << false;
        // Both new files are in place and only the kept old book remains, so the recovery just
        // removes it.
        QTest::newRow("cut before removing the kept book")
            << QStringList{"adressen.kiv=neu", "idout.kiv=neu", "adressen.kiv.vcm-alt=alt"} << true;
    }
    void editorRecoversCutWrite()
    {
        QFETCH(QStringList, dateien);
        QFETCH(bool, neu);
        // The old pair: udo unsubscribed; the new one: max unsubscribed and a fourth address.
        const QByteArray buchAlt = "12\r\nZeile 2\r\n" + rec("1-1", "Max", "max@x.de") + "\r\n"
            + rec("2-2", "Udo", "udo@z.de") + "\r\n";
        const QByteArray buchNeu = "13\r\nZeile 2\r\n" + rec("1-1", "Max", "max@x.de") + "\r\n"
            + rec("2-2", "Udo", "udo@z.de") + "\r\n" + rec("1000-13", "Neu", "@Neu") + "\r\n";
        // Each entry "name=state" is turned into a file. A book gets buchAlt or buchNeu, and
        // idout.kiv gets "2-2" for the old state or "1-1" for the new one.
        for (const QString &d : dateien) {
            const QString name = d.section('=', 0, 0);
            const QString art = d.section('=', 1);
            const bool istBuch = name.startsWith("adressen");
            const QByteArray inhalt = art == "teil" ? QByteArray("1-")
                : istBuch ? (art == "neu" ? buchNeu : buchAlt)
                          : QByteArray(art == "neu" ? "1-1\r\n" : "2-2\r\n");
            writeRaw(file("newsletter/adressen/" + name), inhalt);
        }
        Form_Newsletter_Bearb w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *list = child<QListWidget>(&w, "LB_Adressen");
        // The new book holds three records and the old one two.
        QCOMPARE(list->count(), neu ? 3 : 2);
        clickEntry(list, "max@x.de");
        // max is unsubscribed only in the new pair, where idout.kiv lists 1-1.
        QCOMPARE(child<QLineEdit>(&w, "TB_Status")->text(), neu ? QStringLiteral("ausgetragen") : QStringLiteral("normal"));
        QCOMPARE(buch(), neu ? buchNeu : buchAlt);
        QCOMPARE(idout(), QByteArray(neu ? "1-1\r\n" : "2-2\r\n"));
        // Whatever the recovery did, only the two real files may remain.
        QCOMPARE(QDir(file("newsletter/adressen")).entryList(QDir::Files),
                 (QStringList{"adressen.kiv", "idout.kiv"}));
    }

    // Any key released in a box, an arrow key too, renews the date; typing changes the field
    // and the list text at once, the order only after a sort; a pasted TAB becomes a blank.
    void editorEdit()
    {
        smallBook();
        Form_Newsletter_Bearb w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *list = child<QListWidget>(&w, "LB_Adressen");
        clickEntry(list, "udo@z.de");
        auto *email = child<QLineEdit>(&w, "TB_EMail");
        auto *datum = child<QLineEdit>(&w, "TB_Datum");
        email->setFocus();
        // A left-arrow press changes no text, yet releasing it still stamps the current date and
        // time as dd.MM.yyyy hh:mm:ss.
        QTest::keyClick(email, Qt::Key_Left);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(datum->text())
                    .hasMatch());
        QVERIFY(datum->text() != QStringLiteral("01.02.2024 10:00:00"));
        email->setFocus();
        email->selectAll();
        QTest::keyClicks(email, "aaa@x.de");
        QCOMPARE(texts(list), (QStringList{"eva@y.de", "max@x.de", "aaa@x.de"}));
        QVERIFY(datum->text() != QStringLiteral("01.02.2024 10:00:00"));
        auto *firma = child<QLineEdit>(&w, "TB_Firma");
        firma->setFocus();
        firma->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("A\tB"));
        // Pasting "A\tB" stores "A B", because a TAB would split the field in the tab-separated
        // file.
        QTest::keyClick(firma, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(firma->text(), QStringLiteral("A B"));
        click(&w, "Cbt_Email");
        QCOMPARE(texts(list), (QStringList{"aaa@x.de", "eva@y.de", "max@x.de"}));
        click(&w, "Cbt_OK");
        QVERIFY(!w.isVisible());
        QVERIFY(buch().contains("\tA B\tWeg 1\tD\t12345\tOrt\t0123\tA\taaa@x.de\r\n"));
        // Three records with 12 tabs each and no tabs in the first two lines prove that no field
        // gained a tab.
        QCOMPARE(buch().count('\t'), 3 * 12);
    }

    // A short address line opens padded and is written back with its 13 fields.
    void editorShortLine()
    {
        smallBook();
        // The appended record has three fields: the ID, the date field "D" and the salutation
        // "Frau".
        writeRaw(file("newsletter/adressen/adressen.kiv"), buch() + "4-4\tD\tFrau\r\n");
        Form_Newsletter_Bearb w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *list = child<QListWidget>(&w, "LB_Adressen");
        // Its empty e-mail address sorts before all others, and it is selected on opening.
        QCOMPARE(texts(list), (QStringList{"", "eva@y.de", "max@x.de", "udo@z.de"}));
        QCOMPARE(child<QLineEdit>(&w, "TB_Anrede")->text(), QStringLiteral("Frau"));
        QCOMPARE(child<QLineEdit>(&w, "TB_EMail")->text(), QString());
        click(&w, "Cbt_Übernehmen");
        // Written back padded with ten empty fields, giving 12 tabs and 13 fields.
        QVERIFY(buch().endsWith("\r\n4-4\tD\tFrau\t\t\t\t\t\t\t\t\t\t\r\n"));
    }

    // Deleting keeps the position (or the new last entry); "Status ändern" toggles the ID.
    void editorDeleteAndStatus()
    {
        smallBook();
        // 9-9 belongs to no record, but it must survive the editor's writes.
        writeRaw(file("newsletter/adressen/idout.kiv"), "2-2\r\n9-9\r\n");
        Form_Newsletter_Bearb w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *list = child<QListWidget>(&w, "LB_Adressen");
        auto *status = child<QLineEdit>(&w, "TB_Status");
        clickEntry(list, "max@x.de");
        click(&w, "Cbt_Status");
        QCOMPARE(status->text(), QStringLiteral("ausgetragen"));
        click(&w, "Cbt_Status");
        QCOMPARE(status->text(), QStringLiteral("normal"));
        clickEntry(list, "udo@z.de");
        click(&w, "Cbt_Status");
        // udo is set to normal and back to unsubscribed. Its ID ends up after 9-9, so re-adding
        // appends to the end of idout.kiv.
        click(&w, "Cbt_Status");
        click(&w, "Cbt_Übernehmen");
        QCOMPARE(idout(), QByteArray("9-9\r\n2-2\r\n"));

        clickEntry(list, "udo@z.de");
        // Deleting the last entry selects the new last entry, max, and shows its fields.
        click(&w, "Cbt_Löschen");
        QCOMPARE(texts(list), (QStringList{"eva@y.de", "max@x.de"}));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("max@x.de"));
        QCOMPARE(child<QLineEdit>(&w, "TB_EMail")->text(), QStringLiteral("max@x.de"));
        clickEntry(list, "eva@y.de");
        // A shift-click extends the selection from eva to max, so both are deleted together.
        clickEntry(list, "max@x.de", Qt::ShiftModifier);
        click(&w, "Cbt_Löschen");
        QCOMPARE(list->count(), 0);
        QCOMPARE(child<QLineEdit>(&w, "TB_EMail")->text(), QString());
        QCOMPARE(status->text(), QString());
        // With nothing selected, "Status ändern" changes nothing, as idout.kiv shows afterwards.
        click(&w, "Cbt_Status");
        click(&w, "Cbt_OK");
        // The counter stays at 12 after deleting, even though no records remain.
        QCOMPARE(buch(), QByteArray("12\r\nZeile 2\r\n"));
        QCOMPARE(idout(), QByteArray("9-9\r\n2-2\r\n"));
    }
    // ---- import ------------------------------------------------------------------------

private:
    // Types the file name and clicks "Importieren" with the chosen rule; true when it closed.
    bool importiere(const QString &datei, const char *option = "Option_Duplikate_Import",
                    const std::function<void(QWidget *)> &vorher = {})
    {
        // Returns false right away if the window never appears, so callers treat that like a
        // refused import.
        Form_Newsletter_Import w;
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        QTest::keyClicks(child<QLineEdit>(&w, "TB_Datei"), datei);
        choose(child<QRadioButton>(&w, option));
        // The optional callback can change the window after the rule is chosen and before the
        // click.
        if (vorher)
            vorher(&w);
        click(&w, "Cbt_Importieren");
        return !w.isVisible();
    }
    // Replaces every date stamp except the fixture's own with "T". Records written during the test
    // then compare without the clock, and untouched records keep their date.
    static QByteArray ohneZeit(const QByteArray &bytes)
    {
        static const QRegularExpression stamp(QStringLiteral("\t(?!01\\.02\\.2024 10:00:00)\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\t"));
        // Latin-1 maps each byte to one character and back, so Windows-1252 bytes such as 0xFC
        // pass through unchanged.
        return QString::fromLatin1(bytes).replace(stamp, QStringLiteral("\tT\t")).toLatin1();
    }

private slots:
    // Columns found by title (unknown ones ignored) and merged by the replace rule; the
    // file is UTF-8 and ends with an empty line; a row without e-mail address is left out.
    void importReplace()
    {
        smallBook();
        const QString datei = file("import.txt");
        // "Egal" has no matching title and is ignored. The row whose address is a single blank is
        // skipped, and the final empty line is neither imported nor counted.
        writeRaw(datei, "E-Mail-Adresse\tNachname\tEgal\tVorname\tGruppe\r\n"
                        "MAX@x.de\tM\xC3\xBCller\tx\tMaxi\tB\r\n"
                        "neu@n.de\tNeu\tx\tNina\t\r\n"
                        " \tOhne\tx\tOtto\tA\r\n\r\n");
        QVERIFY(importiere(datei));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Newsletter - Importieren"));
        QCOMPARE(m_messages[0].text, QStringLiteral("Der Vorgang wurde erfolgreich abgeschlossen.\r\n"
                                                    "1 Zeile(n) ohne E-Mail-Adresse wurde(n) übersprungen."));
        QCOMPARE(ohneZeit(buch()),
                 "13\r\nZeile 2\r\n1-1\tT\t\tMaxi\tM\xFCller\t\t\t\t\t\t\tB,A\tMAX@x.de\r\n" + rec("2-2", "Udo", "udo@z.de")
                     + "\r\n" + rec("3-3", "Eva", "eva@y.de") + "\r\n1000-13\tT\t\tNina\tNeu\t\t\t\t\t\t\t\tneu@n.de\r\n");
        QCOMPARE(idout(), QByteArray("2-2\r\n"));
    }

    // Characters Windows-1252 lacks are stored as "?" and the rows that lost some are named;
    // the rest of the import goes on as usual.
    void importLossyRows()
    {
        smallBook();
        const QString datei = file("import.txt");
        // Ł, ł and ę are missing from Windows-1252, while ë and Ø exist there as 0xEB and 0xD8.
        writeRaw(datei, QStringLiteral("E-Mail-Adresse\tVorname\tNachname\r\n"
                                       "max@x.de\tMax\tMüller\r\n"
                                       "lw@p.pl\tŁukasz\tWałęsa\r\n"
                                       "zoe@z.de\tZoë\tØrjan\r\n")
                            .toUtf8());
        QVERIFY(importiere(datei));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Newsletter - Importieren"));
        QCOMPARE(m_messages[0].icon, MessageService::Icon::Exclamation);
        QCOMPARE(m_messages[0].text,
                 QStringLiteral("Der Vorgang wurde abgeschlossen.\r\n"
                                "Die Adressdatei kann nur Zeichen des Zeichensatzes Windows-1252 aufnehmen.\r\n"
                                "In diesen Zeilen der Import-Datei wurden Zeichen durch \"?\" ersetzt: 3"));
        const QByteArray b = buch();
        QVERIFY(b.contains("\tMax\tM\xFCller\t"));
        QVERIFY(b.contains("\t?ukasz\tWa??sa\t"));
        QVERIFY(b.contains("\tZo\xEB\t\xD8rjan\t"));
    }

    // Without an e-mail column, or with an unreadable file, nothing is changed and the
    // window stays open.
    void importRefused_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QString>("meldung");
        // The e-mail title is matched with its exact case, so the lowercase title is refused.
        QTest::newRow("title in other case") << QByteArray("e-mail-adresse\r\na@x\r\n")
                                             << "Fehlerhafte E-Mail-Bezeichnung in der Import-Datei!";
        QTest::newRow("empty file") << QByteArray() << "Fehlerhafte E-Mail-Bezeichnung in der Import-Datei!";
        // "-" means no import file is written at all.
        QTest::newRow("missing file") << QByteArray("-") << "Import-Datei kann nicht gelesen werden!";
    }
    void importRefused()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(QString, meldung);
        smallBook();
        const QByteArray vorher = buch();
        const QString datei = file("import.txt");
        if (inhalt != "-")
            writeRaw(datei, inhalt);
        // The window stays open, and the book is compared byte for byte afterwards.
        QVERIFY(!importiere(datei));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, meldung);
        QCOMPARE(buch(), vorher);
    }

    // Keep adds nothing the second time, duplicates adds the rows again; an empty name asks.
    void importTwice()
    {
        smallBook();
        const QString datei = file("import.txt");
        writeRaw(datei, "E-Mail-Adresse\r\nneu@n.de\r\n");
        QVERIFY(importiere(datei, "Option_Keine_Duplikate"));
        const QByteArray einmal = buch();
        QVERIFY(importiere(datei, "Option_Keine_Duplikate"));
        QCOMPARE(buch(), einmal);
        QVERIFY(importiere(datei, "Option_Duplikate_zulassen"));
        QCOMPARE(buch().count("neu@n.de"), 2);
        m_messages.clear();
        QVERIFY(!importiere(QString()));
        // value(0) yields an empty message when no box was shown, so the comparison fails instead
        // of reading past the end.
        QCOMPARE(m_messages.value(0).text, QStringLiteral("Bitte wählen Sie eine Datei,\r\ndie importiert werden soll!"));
    }

    // ---- export ------------------------------------------------------------------------

private:
    // Works like importiere: types the target, runs the optional callback and reports whether the
    // window closed.
    bool exportiere(const QString &datei, const std::function<void(QWidget *)> &vorher = {})
    {
        Form_Newsletter_Export w;
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        QTest::keyClicks(child<QLineEdit>(&w, "TB_Datei"), datei);
        if (vorher)
            vorher(&w);
        click(&w, "Cbt_Exportieren");
        return !w.isVisible();
    }

private slots:
    void exportBytes()
    {
        smallBook();
        const QString datei = file("export.txt");
        QVERIFY(exportiere(datei, [](QWidget *w) {
            // Clearing the company title leaves that column's heading empty in the export.
            auto *firma = child<QLineEdit>(w, "TB_Firma");
            firma->setFocus();
            firma->selectAll();
            QTest::keyClick(firma, Qt::Key_Delete);
        }));
        QCOMPARE(m_messages.value(0).text, QStringLiteral("Der Vorgang wurde erfolgreich abgeschlossen."));
        // The records are exported in file order without their ID and date, unsubscribed udo
        // included. "\xDF" and "e" are separate literals so the hex escape does not take in the
        // 'e'.
        QCOMPARE(test::readBytes(datei),
                 QByteArray("Anrede\tVorname\tNachname\t\tStra\xDF" "e\tLand\tPLZ\tOrt\tTelefon\tGruppe\tE-Mail-Adresse\r\n"
                            "Herr\tMax\tNach\tFirma\tWeg 1\tD\t12345\tOrt\t0123\tA\tmax@x.de\r\n"
                            "Herr\tUdo\tNach\tFirma\tWeg 1\tD\t12345\tOrt\t0123\tA\tudo@z.de\r\n"
                            "Herr\tEva\tNach\tFirma\tWeg 1\tD\t12345\tOrt\t0123\tA\teva@y.de\r\n"));
    }

    // A short record, the book's own folder, or a typed existing file not confirmed: the
    // target stays as it was.
    void exportRefused_data()
    {
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<bool>("kurz");
        QTest::addColumn<QString>("meldung");
        // A record with only three fields makes the whole export fail.
        QTest::newRow("short record") << "alt.txt" << true << "Export-Datei kann nicht erstellt werden!";
        QTest::newRow("address book") << "newsletter/adressen/adressen.kiv" << false
                                      << "Export-Datei kann nicht erstellt werden!\r\nDie Dateien des "
                                         "Adressenbestands können nicht ersetzt werden.";
        QTest::newRow("not confirmed") << "alt.txt" << false << "";
    }
    void exportRefused()
    {
        QFETCH(QString, ziel);
        QFETCH(bool, kurz);
        QFETCH(QString, meldung);
        smallBook();
        // Appends a short record.
        if (kurz)
            writeRaw(file("newsletter/adressen/adressen.kiv"), buch() + "4-4\tD\tHerr\r\n");
        // The target gets the content "alt" unless it already exists, as the address book does.
        if (!QFileInfo::exists(file(ziel)))
            writeRaw(file(ziel), "alt");
        const QByteArray vorher = test::readBytes(file(ziel));
        // Queues "No" as the answer to the question about overwriting an existing file.
        m_answers << Answer::No;
        QVERIFY(!exportiere(file(ziel)));
        // In the unconfirmed row, the only box is that question, which starts with "Die Datei ".
        if (meldung.isEmpty())
            QVERIFY(m_messages.value(0).text.startsWith(QStringLiteral("Die Datei ")));
        else
            QCOMPARE(m_messages.value(0).text, meldung);
        QCOMPARE(test::readBytes(file(ziel)), vorher);
    }

    // An export read back with the keep rule leaves the book as it was.
    void exportThenImport()
    {
        smallBook();
        const QString datei = file("rund.txt");
        QVERIFY(exportiere(datei));
        QVERIFY(importiere(datei, "Option_Keine_Duplikate"));
        // The export's column titles are read back by the import and every address matches under
        // the keep rule. Only the counter changes form, from "0012" to "12", which shows the book
        // was written again.
        QCOMPARE(buch(), "12\r\nZeile 2\r\n" + rec("1-1", "Max", "max@x.de") + "\r\n" + rec("2-2", "Udo", "udo@z.de")
                             + "\r\n" + rec("3-3", "Eva", "eva@y.de") + "\r\n");
    }
};

// QTEST_MAIN creates the application and runs the slots. The .moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(AdressbuchWindowsTest)
#include "tst_adressbuch_windows.moc"
