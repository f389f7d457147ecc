// The subscription synchronisation against a loopback FTP server: the merged address book,
// the unsubscription list, the reset of the server lists and every way it can stop.
#include "transfer/FtpTestServer.h"

#include "common/ProjectFolder.h"
#include "newsletter/core/Synchronisation.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"
#include "transfer/engine/TransferSettings.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;
using Abgleich::Regel;
using Synchronisation::Ende;

namespace {
// Server paths of the subscription list (kIn) and the unsubscription list (kOut).
const QString kIn = QStringLiteral("kiv_write/log/newslettin.kiv");
const QString kOut = QStringLiteral("kiv_write/log/newslettout.kiv");
// The header the site writes above the subscriptions: eleven fields, with no ID or date. A reset
// puts the list back to this line alone.
const QByteArray kKopfIn = "Anrede\tVorname\tNachname\tFirma\tStrasse\tLand\tPLZ\tOrt\tTelefon\tGruppe\tE-Mail\r\n";
// The unsubscription list has an empty header, so a reset leaves that file empty.
const QByteArray kKopfOut = "";

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// ein builds a subscription line as it stands on the server, and adr puts an ID and date in front
// of it to make an address book line.
QByteArray ein(const QByteArray &vorname, const QByteArray &gruppe, const QByteArray &email)
{
    return "Frau\t" + vorname + "\tN\tF\tS\tD\t1\tO\tT\t" + gruppe + "\t" + email;
}
QByteArray adr(const QByteArray &id, const QByteArray &datum, const QByteArray &vorname, const QByteArray &gruppe,
               const QByteArray &email)
{
    return id + "\t" + datum + "\t" + ein(vorname, gruppe, email);
}
// The time stamps a run gave, as "T".
QByteArray ohneZeit(QByteArray bytes)
{
    // Only a stamp between two TABs is replaced with "T", so the expected books don't depend on
    // the time of the run.
    static const QRegularExpression stamp(QStringLiteral("\t\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\t"));
    return QString::fromLatin1(bytes).replace(stamp, QStringLiteral("\tT\t")).toLatin1();
}
} // namespace

// QTest columns need Regel to be registered as a metatype.
Q_DECLARE_METATYPE(Regel)

class SynchronisationTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FtpTestServer> m_srv;

    // Both helpers resolve paths inside the current project, which prepare replaces on each call.
    QString file(const QString &rel) const { return m_dir->filePath(rel); }
    QByteArray lokal(const char *name) const
    {
        return test::readBytes(file(QStringLiteral("newsletter/adressen/") + QLatin1String(name)));
    }

    // A project whose transfer settings point at the server, with a small address book.
    void prepare(const QStringList &serverOptions = {}, const QString &password = "secret")
    {
        // Each call makes a fresh project and server. The book has counter 12, Eva (11-1) and Max
        // (12-2), and idout.kiv lists 12-2 and 6000-3.
        m_dir = std::make_unique<QTemporaryDir>();
        m_srv = std::make_unique<FtpTestServer>(serverOptions);
        QVERIFY(m_srv->isRunning());
        TransferSettings s;
        s.port = QString::number(m_srv->port());
        s.servername = "127.0.0.1";
        s.benutzername = "user";
        s.passwort = password;
        s.passiv = true;
        QVERIFY(TransferSettingsFile::save(m_dir->path(), s).ok);
        writeRaw(file("newsletter/adressen/adressen.kiv"),
                 "0012\r\nZeile 2 \xE4\r\n" + adr("11-1", "alt", "Eva", "A", "eva@y.de") + "\r\n"
                     + adr("12-2", "alt", "Max", "K", "max@x.de") + "\r\n");
        writeRaw(file("newsletter/adressen/idout.kiv"), "12-2\r\n6000-3\r\n");
        writeRaw(file("newsletter/adressen/headerin.kiv"), kKopfIn);
        writeRaw(file("newsletter/adressen/headerout.kiv"), kKopfOut);
        // The server list holds Eva2, whose e-mail is Eva's in other case, plus Neu and Neu2 under
        // one e-mail. The unsubscriptions are 5000-2 and 11-1.
        m_srv->put(kIn, kKopfIn + ein("Eva2", "B", "EVA@y.de") + "\r\n" + ein("Neu", "", "neu@x.de") + "\r\n"
                            + ein("Neu2", "X", "neu@x.de") + "\r\n");
        m_srv->put(kOut, "5000-2\r\n11-1\r\n");
    }

    Synchronisation::Ergebnis run(Regel regel, const std::function<void(const QString &)> &status = {})
    {
        InternetTimeouts t;
        t.connectSeconds = 5;
        t.responseSeconds = 5;
        // The fixed prefix 1000 makes new IDs predictable: 1000-13 and on.
        return Synchronisation::ausfuehren(ProjectFolder(m_dir->path()), regel, t, status, [] { return 1000; });
    }

private slots:
    // Dropping the previous slot's server and project ensures that none of its state reaches the
    // next slot.
    void init() { m_dir.reset(); m_srv.reset(); }

    // Each rule: the exact address book, unsubscription list and both server lists reset.
    void rules_data()
    {
        QTest::addColumn<Regel>("regel");
        QTest::addColumn<QByteArray>("adressen");
        QTest::addColumn<QByteArray>("idout");
        const QByteArray kopf = "13\r\nZeile 2 \xE4\r\n";
        // The e-mail match ignores case, so Eva's line takes Eva2's values and a new date, keeps
        // ID 11-1, and merges the groups to "B,A". Neu and Neu2 make one address, 1000-13, holding
        // the later entry's values. 5000-2 is appended to idout.
        QTest::newRow("replace") << Regel::Ersetzen
                                 << kopf + adr("11-1", "T", "Eva2", "B,A", "EVA@y.de") + "\r\n"
                                        + adr("12-2", "alt", "Max", "K", "max@x.de") + "\r\n"
                                        + adr("1000-13", "T", "Neu2", "X", "neu@x.de") + "\r\n"
                                 << QByteArray("12-2\r\n6000-3\r\n5000-2\r\n");
        // Existing lines stay as they were. Of the two entries for one new e-mail, the first (Neu)
        // is kept.
        QTest::newRow("keep") << Regel::Behalten
                              << kopf + adr("11-1", "alt", "Eva", "A", "eva@y.de") + "\r\n"
                                     + adr("12-2", "alt", "Max", "K", "max@x.de") + "\r\n"
                                     + adr("1000-13", "T", "Neu", "", "neu@x.de") + "\r\n"
                              << QByteArray("12-2\r\n6000-3\r\n5000-2\r\n");
        // Every entry gets its own ID, 13 to 15, so the counter ends at 15. Only under this rule
        // is 11-1 appended to idout.
        QTest::newRow("duplicates") << Regel::Duplikate
                                    << "15\r\nZeile 2 \xE4\r\n" + adr("11-1", "alt", "Eva", "A", "eva@y.de") + "\r\n"
                                           + adr("12-2", "alt", "Max", "K", "max@x.de") + "\r\n"
                                           + adr("1000-13", "T", "Eva2", "B", "EVA@y.de") + "\r\n"
                                           + adr("1000-14", "T", "Neu", "", "neu@x.de") + "\r\n"
                                           + adr("1000-15", "T", "Neu2", "X", "neu@x.de") + "\r\n"
                                    << QByteArray("12-2\r\n6000-3\r\n5000-2\r\n11-1\r\n");
    }
    void rules()
    {
        QFETCH(Regel, regel);
        QFETCH(QByteArray, adressen);
        QFETCH(QByteArray, idout);
        prepare();
        QStringList statuses;
        const auto r = run(regel, [&](const QString &s) { statuses << s; });
        QCOMPARE(r.ende, Ende::Erfolg);
        QCOMPARE(ohneZeit(lokal("adressen.kiv")), adressen);
        QCOMPARE(lokal("idout.kiv"), idout);
        QCOMPARE(m_srv->read(kIn), kKopfIn);
        QCOMPARE(m_srv->read(kOut), kKopfOut);
        // Six "Datenabgleich" steps, each longer, come between connecting and success.
        QCOMPARE(statuses, (QStringList{"Verbindungsaufbau...", "Verbindung hergestellt!", "Datenabgleich......",
                                        "Datenabgleich............", "Datenabgleich..................",
                                        "Datenabgleich........................",
                                        "Datenabgleich..............................",
                                        "Datenabgleich....................................",
                                        "Aktualisierung erfolgreich!"}));
    }

    // A list without its header loses no subscription; blank e-mail lines are counted, not merged.
    void listWithoutHeader()
    {
        prepare();
        // The list lacks its header, so its first line must still be read as an address. One line
        // has an empty e-mail and one is blank, making uebersprungen 2.
        m_srv->put(kIn, ein("Erste", "", "erste@x.de") + "\r\n" + ein("Leer", "", "") + "\r\n\r\n");
        const auto r = run(Regel::Ersetzen);
        QCOMPARE(r.ende, Ende::Erfolg);
        QCOMPARE(r.uebersprungen, 2);
        // .mid(9) skips "1000-13", the empty date and their TABs, so the check covers the fields
        // from the salutation on, while the date field is left unchecked.
        QVERIFY(lokal("adressen.kiv").endsWith(adr("1000-13", "", "Erste", "", "erste@x.de").mid(9) + "\r\n"));
        QCOMPARE(lokal("adressen.kiv").count("\r\n"), 5);
    }

    // A failed local write leaves the server lists alone and neither local file changed (the
    // book and idout.kiv are replaced together); the next run then merges the lists once.
    void failingLocalWrite_data()
    {
        QTest::addColumn<bool>("idoutGross");
        QTest::newRow("adressen.kiv") << false;
        QTest::newRow("idout.kiv") << true;
    }
    void failingLocalWrite()
    {
        QFETCH(bool, idoutGross);
        prepare();
        // The file that is to fail is made larger than the lists, so that only it hits the
        // size limit.
        QByteArray gross = lokal(idoutGross ? "idout.kiv" : "adressen.kiv");
        // 2000 idout lines or 40 address lines make the chosen file the largest one that the run
        // writes.
        for (int i = 0; i < (idoutGross ? 2000 : 40); ++i)
            gross += idoutGross ? "7000-" + QByteArray::number(100 + i) + "\r\n"
                                : adr("9-" + QByteArray::number(100 + i), "alt", "Fuell", "", "f" + QByteArray::number(i) + "@x.de") + "\r\n";
        writeRaw(file(idoutGross ? "newsletter/adressen/idout.kiv" : "newsletter/adressen/adressen.kiv"), gross);
        const QByteArray buch = lokal("adressen.kiv");
        const QByteArray aus = lokal("idout.kiv");
        const QByteArray in = m_srv->read(kIn);
        const QByteArray out = m_srv->read(kOut);
        {
            // The size limit holds only inside this block. Book size plus 20 bytes can't hold the
            // book plus a new line; book size plus 1000 holds the book but not the padded
            // idout.kiv.
            test::FileSizeLimit limit(buch.size() + (idoutGross ? 1000 : 20));
            QVERIFY(limit.ok());
            const auto r = run(Regel::Ersetzen);
            QCOMPARE(r.ende, Ende::NichtGespeichert);
            // fehlt names the file whose write failed.
            QCOMPARE(r.fehlt, idoutGross ? Adressbuch::kIdOut : Adressbuch::kAdressen);
        }
        QCOMPARE(lokal("adressen.kiv"), buch);
        QCOMPARE(lokal("idout.kiv"), aus);
        QCOMPARE(m_srv->read(kIn), in);
        QCOMPARE(m_srv->read(kOut), out);
        QCOMPARE(run(Regel::Ersetzen).ende, Ende::Erfolg);
        QCOMPARE(lokal("adressen.kiv").count("neu@x.de"), 1);
    }

    // A counter one below its top takes one new address; a second one would repeat an ID:
    // the run stops before anything is written, the server lists stay as they are.
    void counterAtTheTop()
    {
        prepare();
        // "0012" is four bytes, and it is replaced by one below qint64 max.
        const QByteArray buch = "9223372036854775806" + lokal("adressen.kiv").mid(4);
        writeRaw(file("newsletter/adressen/adressen.kiv"), buch);
        const QByteArray aus = lokal("idout.kiv");
        const QByteArray in = m_srv->read(kIn);
        const QByteArray out = m_srv->read(kOut);
        // Three new entries need three IDs but only one is left, so nothing is written.
        QCOMPARE(run(Regel::Duplikate).ende, Ende::KeineIdMehr);
        QCOMPARE(lokal("adressen.kiv"), buch);
        QCOMPARE(lokal("idout.kiv"), aus);
        QCOMPARE(m_srv->read(kIn), in);
        QCOMPARE(m_srv->read(kOut), out);
        // Under the replace rule the two entries for one new address need one ID.
        QCOMPARE(run(Regel::Ersetzen).ende, Ende::Erfolg);
        QVERIFY(lokal("adressen.kiv").startsWith("9223372036854775807\r\n"));
        // The one new address takes the last ID, and the counter stands at max.
        QVERIFY(lokal("adressen.kiv").contains("\n1000-9223372036854775807\t"));
    }

    // A refused reset upload stops without touching the server list; rerunning makes no duplicates.
    void refusedReset()
    {
        // The first STOR of the run, the reset of the subscription list, is refused.
        prepare({"--fail-stor", "1"});
        const QByteArray in = m_srv->read(kIn);
        QCOMPARE(run(Regel::Ersetzen).ende, Ende::Abgebrochen);
        QCOMPARE(m_srv->read(kIn), in);
        // The local book is already merged even though the run stopped. The second run merges the
        // same entries again, and the replace rule matches them by e-mail, so the book is
        // unchanged.
        const QByteArray nachErstemLauf = ohneZeit(lokal("adressen.kiv"));
        QVERIFY(nachErstemLauf.contains("neu@x.de"));
        QCOMPARE(run(Regel::Ersetzen).ende, Ende::Erfolg);
        QCOMPARE(ohneZeit(lokal("adressen.kiv")), nachErstemLauf);
        QCOMPARE(m_srv->read(kIn), kKopfIn);
    }

    // Lines the site appends during the run stay on the server behind the header; a list
    // changed otherwise is not reset.
    void siteWritesDuringRun_data()
    {
        QTest::addColumn<bool>("angehaengt");
        QTest::newRow("appended") << true;
        QTest::newRow("replaced") << false;
    }
    void siteWritesDuringRun()
    {
        QFETCH(bool, angehaengt);
        prepare();
        const QByteArray in = m_srv->read(kIn);
        const QByteArray spaet = ein("Spaet", "", "spaet@x.de") + "\r\n";
        const QByteArray neu = angehaengt ? in + spaet : kKopfIn + spaet;
        const auto r = run(Regel::Ersetzen, [&](const QString &s) {
            // At step 3 the site rewrites the list. "appended" keeps the old content as a prefix;
            // "replaced" does not.
            if (s == Synchronisation::datenabgleich(3))
                m_srv->put(kIn, neu);
        });
        QCOMPARE(r.ende, angehaengt ? Ende::Erfolg : Ende::ListeVeraendert);
        // Appended lines survive behind the header, while a replaced list is left as the site
        // wrote it.
        QCOMPARE(m_srv->read(kIn), angehaengt ? kKopfIn + spaet : neu);
        // A line that arrived during the run is not merged until a later run.
        QVERIFY(!lokal("adressen.kiv").contains("spaet@x.de"));
        QVERIFY(lokal("adressen.kiv").contains("neu@x.de"));
    }

    // Missing inputs stop the run before anything is touched, here or on the server.
    void missingInput_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QByteArray>("inhalt"); // empty: the file is removed
        QTest::addColumn<QString>("fehlt");
        QTest::newRow("headerin") << "newsletter/adressen/headerin.kiv" << QByteArray() << Adressbuch::kHeaderIn;
        QTest::newRow("headerout") << "newsletter/adressen/headerout.kiv" << QByteArray() << Adressbuch::kHeaderOut;
        QTest::newRow("address book") << "newsletter/adressen/adressen.kiv" << QByteArray() << Adressbuch::kAdressen;
        // Rows for the ini file cover: no file, a section shorter than four lines, an empty path
        // line, and a path ending in '/'.
        QTest::newRow("no ini") << "zevedo.ini" << QByteArray() << "zevedo.ini";
        QTest::newRow("section short") << "zevedo.ini" << QByteArray("[NEWSLETTER]\r\na\r\nb\r\nc\r\n") << "zevedo.ini";
        QTest::newRow("path empty") << "zevedo.ini" << QByteArray("[NEWSLETTER]\r\na\r\n\r\nc\r\nd\r\n") << "zevedo.ini";
        QTest::newRow("path is a folder") << "zevedo.ini" << QByteArray("[NEWSLETTER]\r\nkiv_write/log/\r\nb\r\nc\r\nd\r\n")
                                          << "zevedo.ini";
    }
    void missingInput()
    {
        QFETCH(QString, datei);
        QFETCH(QByteArray, inhalt);
        QFETCH(QString, fehlt);
        prepare();
        if (inhalt.isEmpty())
            QVERIFY(QFile::remove(file(datei)));
        else
            writeRaw(file(datei), inhalt);
        const QByteArray buch = lokal("adressen.kiv");
        // Clearing the log first means any command in it came from this run.
        m_srv->clearCommands();
        const auto r = run(Regel::Duplikate);
        QCOMPARE(r.ende, Ende::Unvollstaendig);
        QCOMPARE(r.fehlt, fehlt);
        QCOMPARE(lokal("adressen.kiv"), buch);
        // No local copy of the subscription list was fetched.
        QVERIFY(!QFileInfo::exists(file("newsletter/adressen/newslettin.kiv")));
        QVERIFY(m_srv->commands().isEmpty());
    }

    // A refused login touches no local file.
    void wrongPassword()
    {
        prepare({}, "falsch");
        const QFileInfo before(file("newsletter/adressen/adressen.kiv"));
        const QByteArray buch = lokal("adressen.kiv");
        const QByteArray idout = lokal("idout.kiv");
        QCOMPARE(run(Regel::Ersetzen).ende, Ende::KeineVerbindung);
        QCOMPARE(lokal("adressen.kiv"), buch);
        QCOMPARE(lokal("idout.kiv"), idout);
        // The same modification time shows the book was not rewritten, even with identical
        // content.
        QCOMPARE(QFileInfo(file("newsletter/adressen/adressen.kiv")).lastModified(), before.lastModified());
        QVERIFY(!QFileInfo::exists(file("newsletter/adressen/newslettin.kiv")));
    }
};

QTEST_GUILESS_MAIN(SynchronisationTest)
#include "tst_synchronisation.moc"
