// The newsletter's files and rules without windows: address book, settings, newsletter
// texts, the sending list and the uploads against a loopback FTP server.
#include "transfer/FtpTestServer.h"

#include "common/Cp1252.h"
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "newsletter/core/Adressbuch.h"
#include "newsletter/core/NewsletterEinstellungen.h"
#include "newsletter/core/Newsletterdatei.h"
#include "newsletter/core/Versand.h"
#include "support/ForkedSaver.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace vcm;

namespace {
// Creates any missing parent folders first, so a test can write straight into a fresh subfolder of
// the temporary directory. QVERIFY inside this void helper only returns from the helper, so a
// failed open lets the calling test carry on.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// Builds one 13-field, TAB-separated address line with the ID first and the group and e-mail as
// the last two fields. The fields in between hold fixed values; the sorting and text() checks in
// sendList rely on them.
QString rec(const QString &id, const QString &vorname, const QString &nachname, const QString &gruppe,
            const QString &email)
{
    return QStringList{id, "01.02.2024 10:00:00", "Herr", vorname, nachname, "Firma", "Weg 1", "D",
                       "12345", "Ort", "0123", gruppe, email}
        .join('\t');
}
} // namespace

// Each slot works in its own subfolder of m_dir, a temporary directory that all slots share for
// the life of the test object.
class CoreTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Counter, line 2 and the address lines come back as the rules say; line 2 byte for byte.
    void addressBookRoundTrip()
    {
        const ProjectFolder folder(m_dir.filePath("rund"));
        const QString path = folder.path(Adressbuch::kAdressen);
        const QByteArray kopf = "Kopf \xE4\xF6\xFC\x80  ";
        writeRaw(path, "0012\r\n" + kopf + "\r\n");
        auto b = Adressenbestand::lesen(folder).bestand;
        QVERIFY(b);
        QCOMPARE(b->Adresszaehler, 12);
        QVERIFY(b->zeilen.isEmpty());
        // NeueAdressId raises the counter it is handed in place and joins the callable's number
        // and the new counter value: 12 becomes 13, giving "1000-13".
        const QString id = NeueAdressId(b->Adresszaehler, [] { return 1000; }).value();
        QCOMPARE(id, QStringLiteral("1000-13"));
        // Two fields carry a TAB and a line break. Saving turns each into a blank, so the line
        // keeps its field count and the file its line count.
        QStringList f{id, Zeitstempel(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), "Frau", "Anna\tB", "Ma\nier"};
        b->zeilen << Adressenbestand::zeileAus(f);
        QVERIFY(b->schreiben(folder));
        // Only five fields were given, yet the line is padded with eight more TABs to 13 fields.
        // The counter is written as "13" without the leading zeros read from "0012".
        QCOMPARE(test::readBytes(path),
                 "13\r\n" + kopf + "\r\n1000-13\t05.03.2024 07:08:09\tFrau\tAnna B\tMa ier\t\t\t\t\t\t\t\t\r\n");
        // A deleted address does not give its counter value back.
        b->zeilen.clear();
        // Clearing the lines leaves Adresszaehler at 13, so the next ID takes 14 even though 13 is
        // no longer in use.
        QCOMPARE(NeueAdressId(b->Adresszaehler, [] { return 4711; }).value(), QStringLiteral("4711-14"));
    }

    // Line 1 gives the counter. Where it holds no number (or a negative one, as a counter
    // that ran over once wrote it), the counter goes on after the IDs in use instead of
    // starting again at 0; a number beyond the counter's range leaves no value to take.
    void counterLine_data()
    {
        // Rows whose counter ends at this value can take no further ID; counterLine checks that
        // separately.
        const qint64 max = std::numeric_limits<qint64>::max();
        QTest::addColumn<QByteArray>("line1");
        QTest::addColumn<QStringList>("ids");   // IDs of the addresses
        QTest::addColumn<QStringList>("idout"); // lines of idout.kiv
        QTest::addColumn<qint64>("counter");
        QTest::newRow("leading zeros") << QByteArray("0012") << QStringList{"1000-30"} << QStringList{} << qint64(12);
        QTest::newRow("no number, empty book") << QByteArray("abc") << QStringList{} << QStringList{} << qint64(0);
        QTest::newRow("no number") << QByteArray("abc") << QStringList{"1000-5", "2000-17", "x", "3-a"}
                                   << QStringList{"3000-23", "4000-2"} << qint64(23);
        QTest::newRow("number then text") << QByteArray("7x") << QStringList{} << QStringList{} << qint64(7);
        QTest::newRow("blank before") << QByteArray(" 42") << QStringList{} << QStringList{} << qint64(42);
        // 4294967296 is one past the 32-bit unsigned range, so the counter must be read as a
        // 64-bit value.
        QTest::newRow("beyond 32 bits") << QByteArray("4294967296") << QStringList{} << QStringList{}
                                        << qint64(4294967296LL);
        QTest::newRow("empty") << QByteArray("") << QStringList{"1000-8"} << QStringList{} << qint64(8);
        QTest::newRow("negative") << QByteArray("-5") << QStringList{"1000-3", "1000-4"} << QStringList{} << qint64(4);
        // The smallest qint64 is taken as a counter that ran over. The ID with the largest suffix,
        // qint64 max, sets the counter, and the negative suffix is not taken.
        QTest::newRow("run over") << QByteArray("-9223372036854775808")
                                  << QStringList{"1234-9223372036854775807", "1234--9223372036854775808"}
                                  << QStringList{} << max;
        QTest::newRow("largest") << QByteArray("9223372036854775807") << QStringList{} << QStringList{} << max;
        // A value past qint64 max reads as max rather than failing, so the book keeps its
        // addresses but yields no new ID.
        QTest::newRow("one beyond the largest") << QByteArray("9223372036854775808") << QStringList{}
                                                << QStringList{} << max;
        QTest::newRow("far beyond") << QByteArray("99999999999999999999") << QStringList{} << QStringList{} << max;
    }
    void counterLine()
    {
        QFETCH(QByteArray, line1);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, idout);
        QFETCH(qint64, counter);
        const ProjectFolder folder(m_dir.filePath("zaehler"));
        QByteArray book = line1 + "\r\nK\r\n";
        for (const QString &id : ids)
            book += rec(id, "V", "N", "", "a@b.de").toLatin1() + "\r\n";
        writeRaw(folder.path(Adressbuch::kAdressen), book);
        // The idout lines are joined without a trailing line break, so the last line has none.
        writeRaw(folder.path(Adressbuch::kIdOut), idout.join("\r\n").toLatin1());
        auto b = Adressenbestand::lesen(folder).bestand;
        QVERIFY(b);
        QCOMPARE(b->Adresszaehler, counter);
        // The next ID never repeats one in use, and the counter never runs over.
        const auto next = NeueAdressId(b->Adresszaehler, [] { return 1000; });
        // At max, NeueAdressId gives no ID and must leave the counter untouched instead of
        // wrapping it to a negative value.
        if (counter == std::numeric_limits<qint64>::max()) {
            QVERIFY(!next);
            QCOMPARE(b->Adresszaehler, counter);
        } else {
            // value_or turns a missing ID into an empty string, so the failure shows up as a
            // mismatch in the comparison.
            QCOMPARE(next.value_or(QString()), QStringLiteral("1000-%1").arg(counter + 1));
        }
    }

    // Short and missing files never make a reader index past the end.
    void shortFiles()
    {
        // A project folder with no book at all gives no bestand rather than an empty one.
        QVERIFY(!Adressenbestand::lesen(ProjectFolder(m_dir.filePath("fehlt"))).bestand);
        const Adressenbestand b = Adressenbestand::aus({"3", "K", "1-1\tx"});
        // felder pads a short line to 13 fields, so indexing it by Adressbuch::EMail yields an
        // empty string instead of reading past the end.
        QCOMPARE(b.felder(0).size(), 13);
        QCOMPARE(b.felder(0)[Adressbuch::EMail], QString());
        QCOMPARE(Adressenbestand::aus({}).lines(), QStringList({"0", ""}));
    }

    // Two instances of the program on one project: one saves the book with idout.kiv over and
    // over (as "Übernehmen" does), the other keeps opening it. Every save succeeds, every pair
    // read comes from one save (both files carry its number), and so does the pair left on
    // the disk.
    void twoInstancesOnOneBook()
    {
        const ProjectFolder folder(m_dir.filePath("zwei"));
        // The target folder is created before any save, so every save, the first included, writes
        // into an existing directory.
        QVERIFY(QDir().mkpath(m_dir.filePath("zwei/newsletter/adressen")));
        Adressenbestand b;
        QStringList aus;
        // 2000 addresses make each save large. Every tenth ID is also unsubscribed, giving 200
        // idout lines.
        for (int i = 1; i <= 2000; ++i) {
            b.zeilen << rec(QStringLiteral("1000-%1").arg(i), "V", "N", "", QStringLiteral("p%1@x.de").arg(i));
            if (i % 10 == 0)
                aus << QStringLiteral("1000-%1").arg(i);
        }
        // One extra last line of idout.kiv is reserved for the save number.
        aus << QString();
        const auto save = [&](int n) {
            b.zeile2 = QStringLiteral("Satz %1").arg(n);
            aus.last() = QString::number(n);
            return b.schreibenMit(folder, aus).ok;
        };
        // Save 0 is made first, so even the first read finds a complete pair on the disk.
        QVERIFY(save(0));

        test::ForkedSaver writer(save);
        QVERIFY(writer.started());
        int reads = 0, mixed = 0, unreadable = 0;
        while (writer.saving()) {
            const auto g = Adressenbestand::lesen(folder);
            ++reads;
            if (!g.bestand || !g.austragungen || g.austragungen->isEmpty())
                ++unreadable;
            else if (g.bestand->zeile2 != QStringLiteral("Satz ") + g.austragungen->last())
                ++mixed;
        }
        const auto [saves, failed] = writer.counts();
        qInfo("%d saves, %d failed; %d readings, %d mixed, %d unreadable", saves, failed, reads, mixed,
              unreadable);
        QVERIFY(saves > 0);
        QVERIFY(reads > 0);
        QCOMPARE(failed, 0);
        QCOMPARE(mixed, 0);
        QCOMPARE(unreadable, 0);
        const auto last = Adressenbestand::lesen(folder);
        QVERIFY(last.bestand && last.austragungen);
        QCOMPARE(last.bestand->zeile2, QStringLiteral("Satz %1").arg(saves));
        QCOMPARE(last.austragungen->last(), QString::number(saves));
        // Only the two files may remain, hidden ones included, so a save leaves no temporary file
        // behind.
        QCOMPARE(QDir(m_dir.filePath("zwei/newsletter/adressen")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"adressen.kiv", "idout.kiv"}));
    }

    // Without a prefix callable, the prefix is four digits with no leading zero. Starting from
    // counter 0, the part after the dash runs 1, 2, … 200.
    void randomIds()
    {
        qint64 c = 0;
        const QRegularExpression re("^[1-9]\\d{3}-(\\d+)$");
        for (int i = 1; i <= 200; ++i) {
            const auto m = re.match(NeueAdressId(c).value());
            QVERIFY(m.hasMatch());
            QCOMPARE(m.captured(1).toInt(), i);
        }
    }

    void timeStampIgnoresLocale()
    {
        // Even with a US English default locale, Zeitstempel must give day.month.year and a
        // 24-hour time. The default is set back to C at the end of the slot.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$").match(Zeitstempel()).hasMatch());
        QCOMPARE(Zeitstempel(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 0))), QStringLiteral("31.12.2024 23:05:00"));
        QLocale::setDefault(QLocale::c());
    }

    // enthaelt matches a whole line once trailing blanks and CRs are dropped. "4711-10" and
    // "4711-1X" don't match "4711-1", so there is no prefix match. An empty line matches nothing.
    void unsubscribed_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("out");
        QTest::newRow("exact") << QByteArray("1-1\r\n4711-1\r\n") << true;
        QTest::newRow("LF only") << QByteArray("4711-1\n") << true;
        QTest::newRow("trailing blank") << QByteArray("4711-1 \r\n") << true;
        QTest::newRow("CR left by another reader") << QByteArray("4711-1\r\r\n") << true;
        QTest::newRow("other ID") << QByteArray("4711-10\r\n") << false;
        QTest::newRow("other case") << QByteArray("4711-1X\r\n") << false;
        QTest::newRow("empty line") << QByteArray("\r\n") << false;
    }
    void unsubscribed()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, out);
        const QString path = m_dir.filePath("idout.kiv");
        writeRaw(path, file);
        const auto lines = DataFile::readLines(path);
        QVERIFY(lines);
        QCOMPARE(Austragungen(*lines).enthaelt("4711-1"), out);
    }

    // zuzoruz.kiv: seven lines in their order, whatever order and extras the file had.
    void settingsFile()
    {
        const QString path = m_dir.filePath("zuzoruz.kiv");
        // The file holds Absender twice, a line without '=', a value containing '=' and ';', and
        // no Proxyserver line.
        writeRaw(path, "Absender=a@b.de\r\nNL-Adresse=http://x/\r\nProxybypass=<local>;a=b\r\njunk\r\n"
                       "HTTP-Port=80\r\nAbsender=c@d.de\r\n");
        NewsletterEinstellungen e = NewsletterEinstellungen::lesen(path);
        // The later Absender line wins, and Proxybypass keeps everything after the first '='.
        QCOMPARE(e.absender, QStringLiteral("c@d.de"));
        QCOMPARE(e.proxybypass, QStringLiteral("<local>;a=b"));
        QVERIFY(!e.proxyserver);
        QVERIFY(!e.proxyOn());
        e.ckAdresse = "ck";
        e.absender = "info@s\tite.de";
        // Writing gives the seven keys in a fixed order. The junk line is dropped, the unset
        // Proxyserver becomes "off", and the TAB in the sender is removed rather than turned into
        // a blank.
        QVERIFY(e.schreiben(path));
        QCOMPARE(test::readBytes(path),
                 QByteArray("HTTP-Port=80\r\nCK-Adresse=ck\r\nNL-Adresse=http://x/\r\nProxyserver=off\r\nProxyname=\r\n"
                            "Proxybypass=<local>;a=b\r\nAbsender=info@site.de\r\n"));
        // A missing settings file reads as defaults, with Proxyserver unset.
        QVERIFY(!NewsletterEinstellungen::lesen(m_dir.filePath("fehlt.kiv")).proxyserver);
    }

    void scriptAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // mitSchraegstrich trims blanks and appends '/' unless the address already ends with one.
        // An empty address stays empty instead of becoming "/".
        QTest::newRow("without slash") << "http://site/news" << "http://site/news/";
        QTest::newRow("with slash") << "http://site/" << "http://site/";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks") << " http://site " << "http://site/";
    }
    void scriptAddress()
    {
        QFETCH(QString, typed);
        QTEST(NewsletterEinstellungen::mitSchraegstrich(typed), "saved");
    }

    void accessType_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("sending");
        QTest::addColumn<int>("zugriffsart");
        // Only the exact value "on" selects the proxy, and "ON" counts as direct. A missing entry
        // means preconfigured when sending and direct for a test.
        QTest::newRow("on") << QByteArray("Proxyserver=on\r\n") << true << Zugriffsart::Proxy;
        QTest::newRow("off") << QByteArray("Proxyserver=off\r\n") << true << Zugriffsart::Direkt;
        QTest::newRow("other value") << QByteArray("Proxyserver=ON\r\n") << true << Zugriffsart::Direkt;
        QTest::newRow("missing, sending") << QByteArray("") << true << Zugriffsart::Vorkonfiguriert;
        QTest::newRow("missing, test") << QByteArray("") << false << Zugriffsart::Direkt;
    }
    void accessType()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, sending);
        // aus takes the settings lines directly, so no file is needed.
        const auto e = NewsletterEinstellungen::aus(QString::fromLatin1(file).split("\r\n", Qt::SkipEmptyParts));
        const InternetOptions o = e.httpOptionen(sending);
        QTEST(o.zugriffsart, "zugriffsart");
        // The agent string is the same whatever the settings say.
        QCOMPARE(o.agent, QStringLiteral("ZUZORUZ Control"));
    }

    void standardText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << "" << QByteArray("\r\n");
        // Each '\n' is written as CRLF and each character as one Windows-1252 byte. One more CRLF
        // always closes the file, so an empty text gives a lone CRLF.
        QTest::newRow("two lines") << "Hallo <<Vorname>>\nGruß" << QByteArray("Hallo <<Vorname>>\r\nGru\xDF\r\n");
        QTest::newRow("ends with a break") << "Hallo\n" << QByteArray("Hallo\r\n\r\n");
    }
    void standardText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, file);
        const QString path = m_dir.filePath("newsletterobt.kiv");
        QVERIFY(Standardtext::schreiben(path, text));
        QCOMPARE(test::readBytes(path), file);
        // Reading turns the lines back into text joined by CRLF, without the closing break that
        // schreiben added.
        QCOMPARE(*Standardtext::lesen(path), QString(text).replace("\n", "\r\n"));
        // A missing file yields no text, which differs from an empty one.
        QVERIFY(!Standardtext::lesen(m_dir.filePath("fehlt.kiv")));
    }

    // Loading keeps only attachments that exist (letter case counts) and the page of a
    // well-formed line; saving writes the normalised file.
    void newsletterFile_data()
    {
        QTest::addColumn<QByteArray>("line3");
        QTest::addColumn<QStringList>("anhaenge");
        QTest::addColumn<QString>("seite");
        QTest::addColumn<QByteArray>("saved");
        // "A.pdf" is not in the list because case counts, so it is dropped and the count becomes
        // 1.
        QTest::newRow("missing and other-case attachment dropped")
            << QByteArray("2|b.pdf|A.pdf|Seite1") << QStringList{"b.pdf"} << "Seite1" << QByteArray("1|b.pdf|Seite1");
        QTest::newRow("no page part") << QByteArray("2|b.pdf|a.pdf") << QStringList{"a.pdf", "b.pdf"} << ""
                                      << QByteArray("2|a.pdf|b.pdf|");
        QTest::newRow("page only") << QByteArray("0|Seite") << QStringList{} << "Seite" << QByteArray("0|Seite");
        QTest::newRow("new file") << QByteArray("0") << QStringList{} << "" << QByteArray("0|");
        // A count that is no number counts as 0: the line then reads as "0|page".
        QTest::newRow("count not a number") << QByteArray("x|a.pdf") << QStringList{} << "a.pdf" << QByteArray("0|a.pdf");
        // A count of 5 over one part keeps "a.pdf" as an attachment and leaves the page empty.
        QTest::newRow("count beyond the parts") << QByteArray("5|a.pdf") << QStringList{"a.pdf"} << ""
                                                << QByteArray("1|a.pdf|");
        // A negative count keeps nothing of the line, not even the page "S".
        QTest::newRow("negative count") << QByteArray("-1|a.pdf|S") << QStringList{} << "" << QByteArray("0|");
    }
    void newsletterFile()
    {
        QFETCH(QByteArray, line3);
        QFETCH(QStringList, anhaenge);
        QFETCH(QString, seite);
        QFETCH(QByteArray, saved);
        const QString path = m_dir.filePath("Info.txt");
        writeRaw(path, "alt@sender.de\r\nBetreff X\r\n" + line3 + "\r\nZeile1\r\nZeile2\r\n");
        const auto d = Newsletterdatei::lesen(path, {"a.pdf", "b.pdf"});
        QVERIFY(d);
        QCOMPARE(d->anhaenge, anhaenge);
        QCOMPARE(d->seite, seite);
        QCOMPARE(d->body, QStringLiteral("Zeile1\r\nZeile2"));
        QVERIFY(d->schreiben(path, "info@site.de"));
        QCOMPARE(test::readBytes(path), "info@site.de\r\nBetreff X\r\n" + saved + "\r\nZeile1\r\nZeile2\r\n");
    }

    void newsletterBody_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("empty") << "";
        QTest::newRow("ends with a break") << "Hallo\r\n";
        QTest::newRow("blank lines inside") << "a\r\n\r\n\r\nb";
        // The body must read back unchanged, including a trailing break, runs of blank lines and
        // Windows-1252 characters.
        QTest::newRow("cp1252") << "Grüße €";
    }
    void newsletterBody()
    {
        QFETCH(QString, body);
        const QString path = m_dir.filePath("Body.txt");
        Newsletterdatei d;
        d.body = body;
        d.seite = "S";
        QVERIFY(d.schreiben(path, ""));
        QCOMPARE(Newsletterdatei::lesen(path, {})->body, body);
        QVERIFY(Newsletterdatei::neuSchreiben(path, body));
        QCOMPARE(test::readBytes(path).left(7), QByteArray("\r\n\r\n0\r\n"));
        QCOMPARE(Newsletterdatei::lesen(path, {})->body, body);
    }

    // A subject or sender that came with a TAB or a line break keeps the file's lines in place.
    void newsletterFieldsCleaned()
    {
        const QString path = m_dir.filePath("Clean.txt");
        Newsletterdatei d;
        // The TAB and line break in the subject become blanks, while the TAB in the page and the
        // CRLF in the sender are removed outright. The body's '\n' is written as CRLF.
        d.betreff = "Sommer\tfest\n2024";
        d.seite = "Sei\tte";
        d.body = "a\nb";
        QVERIFY(d.schreiben(path, "info@\r\nsite.de"));
        QCOMPARE(test::readBytes(path), QByteArray("info@site.de\r\nSommer fest 2024\r\n0|Seite\r\na\r\nb\r\n"));
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        // gueltig rejects path and reserved characters, "..", a trailing dot or blank, a device
        // name, control characters and anything outside Windows-1252. A ".txt" ending is allowed.
        QTest::newRow("plain") << "Sommer 2024" << true;
        QTest::newRow("umlaut") << "Grüße" << true;
        QTest::newRow("ends .txt") << "Sommer.txt" << true;
        QTest::newRow("colon") << "a:b" << false;
        QTest::newRow("slash") << "../x" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("pipe") << "a|b" << false;
        QTest::newRow("quote") << "a\"b" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("trailing dot") << "abc." << false;
        QTest::newRow("trailing blank") << "abc " << false;
        QTest::newRow("device") << "con" << false;
        QTest::newRow("control") << "a\tb" << false;
        QTest::newRow("outside Windows-1252") << "a\u0142" << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QTEST(NewsletterNamen::gueltig(name), "ok");
    }

    void folderLists()
    {
        const QString nl = m_dir.filePath("nl");
        for (const char *n : {"b.txt", "A.TXT", "c.doc", ".hidden.txt"})
            writeRaw(nl + "/" + n, "x");
        QDir().mkpath(nl + "/ordner.txt");
        // dateien lists only .txt files of any case, sorted ignoring case. It skips hidden files
        // and a folder even when that folder's name ends in .txt.
        QCOMPARE(NewsletterNamen::dateien(nl), QStringList({"A.TXT", "b.txt"}));
        // finde matches a name ignoring case and returns the spelling on disk.
        QCOMPARE(NewsletterNamen::finde({"A.TXT", "b.txt"}, "a.txt"), QStringLiteral("A.TXT"));
        const QString an = m_dir.filePath("anhang");
        for (const char *n : {"z.pdf", "B.gif", "a|b.pdf", ".versteckt"})
            writeRaw(an + "/" + n, "x");
        QDir().mkpath(an + "/sub");
        QCOMPARE(NewsletterNamen::anhaenge(an), QStringList({"B.gif", "z.pdf"}));
    }

    void placeholders()
    {
        const QStringList nl = Platzhalter::eintraegeNewsletter();
        const QStringList st = Platzhalter::eintraegeStandardtext();
        // Entry 0 is a prompt that maps to no token, so the 13 tokens start at index 1.
        QCOMPARE(nl.size(), 14);
        QCOMPARE(nl[0], QStringLiteral("Wählen Sie einen variablen Text"));
        QCOMPARE(Platzhalter::token(nl, 0), QString());
        QCOMPARE(Platzhalter::token(nl, 1), QStringLiteral("<<*geehrter/geehrte*>>"));
        QCOMPARE(Platzhalter::token(nl, 3), QStringLiteral("<<Vorname>>"));
        QCOMPARE(Platzhalter::token(nl, 8), QStringLiteral("<<PLZ>>"));
        // The standard-text list differs from the newsletter list at index 8 and after.
        QCOMPARE(Platzhalter::token(st, 8), QStringLiteral("<<PLZ/Ort>>"));
        QCOMPARE(Platzhalter::token(st, 9), QStringLiteral("<<Postfach>>"));
        QCOMPARE(Platzhalter::token(nl, 13), QStringLiteral("<<ID>>"));
    }

    // Groups: trimmed, once each, in order of first appearance; unsubscribed addresses and
    // their groups never appear; the list is sorted by its text ignoring case.
    void sendList()
    {
        // The book holds five records plus a line "6-6" with only an ID. The groups are "", "News,
        // VIP", "Aus", " News ," and a lone blank.
        const Adressenbestand b = Adressenbestand::aus(
            {"5", "K", rec("1-1", "Dora", "D", "", "D@x.de"), rec("2-2", "Vera", "V", "News, VIP", "v@x.de"),
             rec("3-3", "Olaf", "O", "Aus", "o@x.de"), rec("4-4", "Nina", "N", " News ,", "n@x.de"),
             rec("5-5", "Anna", "A", " ", "a@x.de"), "6-6"});
        // The idout line "3-3 " still excludes 3-3 despite its trailing blank, so "Aus", used only
        // by 3-3, is not listed.
        const Sendeliste l(b, Austragungen({"3-3 "}));
        // Groups are split at commas and trimmed; empty parts are dropped and repeats kept once.
        QCOMPARE(l.gruppen(), QStringList({"News", "VIP"}));
        const auto ids = [](const QList<Sendeadresse> &list) {
            QStringList out;
            for (const auto &a : list)
                out << a.id;
            return out;
        };
        QCOMPARE(ids(l.auswahl({})), QStringList({"6-6", "5-5", "1-1"}));
        QCOMPARE(ids(l.auswahl({"VIP"})), QStringList({"2-2"}));
        QCOMPARE(ids(l.auswahl({"News", "VIP"})), QStringList({"4-4", "2-2"}));
        QCOMPARE(ids(l.auswahl({"Aus"})), QStringList());
        // text() joins e-mail, surname, first name and company with " , ".
        QCOMPARE(l.auswahl({"VIP"})[0].text(), QStringLiteral("v@x.de , V , Vera , Firma"));
        QCOMPARE(l.nummer(2)->id, QStringLiteral("2-2"));
    }

    void urls_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        // The value is percent-encoded from its Windows-1252 bytes. '&', '=', '#' and the blank
        // are encoded, so an ID can't add a URL parameter, while digits and '-' stay as they are.
        QTest::newRow("plain ID") << "1000-13" << "1000-13";
        QTest::newRow("ID smuggling a parameter") << "1&id=2" << "1%26id%3D2";
        QTest::newRow("page with blank and ampersand") << "News & Infos" << "News%20%26%20Infos";
        QTest::newRow("hash") << "a#b" << "a%23b";
        QTest::newRow("umlaut as Windows-1252") << "Über" << "%DCber";
    }
    void urls()
    {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        QCOMPARE(Versand::sendUrl("http://s/", value), "http://s/kiv_inc/newsletter/send.php?id=" + encoded);
        QCOMPARE(Versand::renderUrl("http://s/", value), "http://s/index.php?page=" + encoded + "&tplext=_mail");
    }

    // Address book and newsletter go to server paths 3 and 4; a refused upload and a
    // missing server are told apart; the handles are closed afterwards.
    void upload_data()
    {
        // "--fail-stor N" makes the server refuse its Nth STOR. The address book is stored first
        // and the newsletter second, so refusing 1 stops after one STOR and refusing 2 after two.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("stors");
        QTest::newRow("both uploaded") << QStringList{} << true << int(Versand::Upload::Ok) << 2;
        QTest::newRow("address book refused") << QStringList{"--fail-stor", "1"} << true << int(Versand::Upload::Fehler) << 1;
        QTest::newRow("newsletter refused") << QStringList{"--fail-stor", "2"} << true << int(Versand::Upload::Fehler) << 2;
        QTest::newRow("no server") << QStringList{} << false << int(Versand::Upload::KeineVerbindung) << 0;
    }
    void upload()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, serverUp);
        FtpTestServer srv(options);
        QVERIFY(srv.isRunning());
        // The placeholder file makes the target folder exist on the server.
        srv.put("web/kiv_data/daten/.keep");
        ConnectionSettings s;
        s.found = true;
        s.server = "127.0.0.1";
        // Port 1 on loopback has no server behind it, so the connection fails before any login.
        s.port = serverUp ? srv.port() : 1;
        s.user = "user";
        s.password = "secret";
        s.passive = true;
        s.zugriffsart = Zugriffsart::Direkt;
        writeRaw(m_dir.filePath("a.kiv"), "1\r\nK\r\n");
        writeRaw(m_dir.filePath("n.txt"), "text");
        // hochladen takes the session and connection by reference and, in every row, must leave
        // both reset.
        std::unique_ptr<InternetSession> session;
        std::unique_ptr<FtpConnection> connection;
        InternetTimeouts t;
        t.connectSeconds = 5;
        t.lowSpeedSeconds = 5;
        QList<int> steps;
        // Of the four server paths, indices 2 and 3 are the upload targets.
        const auto r = Versand::hochladen(session, connection, s, t,
                                          {"web/kiv_write/log/newslettin.kiv", "web/kiv_write/log/newslettout.kiv",
                                           "web/kiv_data/daten/adressen.kiv", "web/kiv_data/daten/newsletter.kiv"},
                                          m_dir.filePath("a.kiv"), m_dir.filePath("n.txt"),
                                          [&](int s) { steps << s; });
        QTEST(int(r), "result");
        QVERIFY(!session && !connection);
        int stors = 0;
        for (const QByteArray &c : srv.commands())
            stors += c.startsWith("STOR");
        QTEST(stors, "stors");
        if (r == Versand::Upload::Ok) {
            QCOMPARE(srv.read("web/kiv_data/daten/adressen.kiv"), QByteArray("1\r\nK\r\n"));
            QCOMPARE(srv.read("web/kiv_data/daten/newsletter.kiv"), QByteArray("text"));
            QCOMPARE(steps, QList<int>({0, 1, 2}));
        }
        // No logged command, with the true argument passed to commands(), may contain the
        // password.
        for (const QByteArray &c : srv.commands(true))
            QVERIFY(!c.contains("secret"));
    }
};

QTEST_GUILESS_MAIN(CoreTest)
#include "tst_core.moc"
