// The merge of subscription entries into the address book, the unsubscription list and the
// reset of the server lists, without windows.
#include "newsletter/core/Abgleich.h"

#include "common/Cp1252.h"
#include "common/Fields.h"

#include <QTest>

using namespace vcm;
using Abgleich::Regel;

namespace {
// The time handed to every merge; lines built by neu() carry it, so an expected line with T was
// rewritten or added by the merge, and one with the older time from adr() was left alone.
const QString T = QStringLiteral("05.03.2024 07:08:09");

// An entry: Anrede..E-Mail, the names and groups given, the rest fixed.
QString ein(const QString &vorname, const QString &gruppe, const QString &email)
{
    // Eleven tab-separated fields: the first name is the second field, the group list the tenth
    // and the e-mail address the last; the other fields are the same in every entry.
    return QStringList{"Frau", vorname, "N", "F", "S", "D", "1", "O", "T", gruppe, email}.join('\t');
}
QString adr(const QString &id, const QString &vorname, const QString &gruppe, const QString &email)
{
    // An address-book line is an ID and a time in front of the entry fields.
    return id + "\t01.01.2020 00:00:00\t" + ein(vorname, gruppe, email);
}
QString neu(const QString &id, const QString &vorname, const QString &gruppe, const QString &email)
{
    // The form a line is expected to take once the merge writes it: the given ID, time T, then the
    // entry.
    return id + "\t" + T + "\t" + ein(vorname, gruppe, email);
}
Zufallsquelle fest()
{
    // A random source that always yields 1000, so new IDs can be predicted; with the counter at
    // 12, the first new address is expected to get "1000-13", the value, a dash and the raised
    // counter.
    return [] { return 1000; };
}
Adressenbestand buch(const QStringList &zeilen, qint64 zaehler = 12)
{
    // Counter 12 unless given; zeile2 is set only to check afterwards that the merge leaves it as
    // it was.
    Adressenbestand b;
    b.Adresszaehler = zaehler;
    b.zeile2 = "K";
    b.zeilen = zeilen;
    return b;
}
} // namespace

// Needed so the enum can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Regel)

class AbgleichTest : public QObject
{
    Q_OBJECT

private slots:
    // The three rules on one fixture: two addresses share an e-mail address differing in case,
    // two entries bring the same new address, one entry is unusable.
    void threeRules_data()
    {
        QTest::addColumn<Regel>("regel");
        QTest::addColumn<QStringList>("erwartet");
        QTest::addColumn<QStringList>("ersetzt");
        QTest::addColumn<qint64>("zaehler");
        QTest::addColumn<int>("uebersprungen");

        const QString a1 = adr("11-1", "Eva", "A", "eva@y.de");
        const QString a2 = adr("12-2", "Max", "K", "max@x.de");
        const QString a3 = adr("13-3", "Eva", "A,B", "Eva@Y.de");
        // Replace: both matches are rewritten with the entry's data and united groups. For 13-3
        // the entry already carries "B,C,A" from 11-1, so uniting with "A,B" adds nothing. Neu1
        // creates 1000-13 and Neu2 then replaces that new line, so the counter moves only once, to
        // 13. The blank and the short entry make the 2 skipped.
        QTest::newRow("replace") << Regel::Ersetzen
                                 << QStringList{neu("11-1", "Eva2", "B,C,A", "EVA@y.de"), a2,
                                                neu("13-3", "Eva2", "B,C,A", "EVA@y.de"),
                                                neu("1000-13", "Neu2", "X", "neu@x.de")}
                                 << QStringList{"11-1", "13-3", "1000-13"} << qint64(13) << 2;
        // Keep: matched lines stay as they were but are still reported as replaced; only the first
        // new address is added.
        QTest::newRow("keep") << Regel::Behalten
                              << QStringList{a1, a2, a3, neu("1000-13", "Neu1", "", "neu@x.de")}
                              << QStringList{"11-1", "13-3", "1000-13"} << qint64(13) << 2;
        // Duplicates: each usable entry is appended under a fresh ID, 13 to 15, without uniting
        // groups, and nothing is reported as replaced.
        QTest::newRow("duplicates") << Regel::Duplikate
                                    << QStringList{a1, a2, a3, neu("1000-13", "Eva2", "B,C", "EVA@y.de"),
                                                   neu("1000-14", "Neu1", "", "neu@x.de"),
                                                   neu("1000-15", "Neu2", "X", "neu@x.de")}
                                    << QStringList{} << qint64(15) << 2;
    }
    void threeRules()
    {
        QFETCH(Regel, regel);
        QFETCH(QStringList, erwartet);
        QFETCH(QStringList, ersetzt);
        QFETCH(qint64, zaehler);
        QFETCH(int, uebersprungen);
        Adressenbestand b = buch({adr("11-1", "Eva", "A", "eva@y.de"), adr("12-2", "Max", "K", "max@x.de"),
                                  adr("13-3", "Eva", "A,B", "Eva@Y.de")});
        const QStringList eintraege{ein("Eva2", "B,C", "EVA@y.de"),
                                    ein("Leer", "A", "  "),          // blank e-mail: would match every address without one
                                    "Frau\tKurz\tzu\twenig",          // too few fields
                                    ein("Neu1", "", "neu@x.de"), ein("Neu2", "X", "neu@x.de")};
        // Runs one merge over the three addresses, taking the rule from the current data row.
        const auto r = Abgleich::zusammenfuehren(b, eintraege, regel, T, fest());
        QCOMPARE(b.zeilen, erwartet);
        QCOMPARE(r.ersetzteIds, ersetzt);
        QCOMPARE(b.Adresszaehler, zaehler);
        QCOMPARE(r.uebersprungen, uebersprungen);
        QCOMPARE(b.zeile2, QStringLiteral("K"));
    }

    // A counter 9 below its largest value takes 9 new addresses, the last with the largest
    // value; a 10th would repeat an ID: the merge stops and says so instead of running over.
    void counterAtTheTop_data()
    {
        QTest::addColumn<Regel>("regel");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("fits");
        // The counter starts 9 below the largest qint64, so 9 IDs are left. The one matching entry
        // needs no ID under replace or keep, but under duplicates it is appended too and uses one,
        // so 10 new entries there need 11.
        QTest::newRow("9 new, replace") << Regel::Ersetzen << 9 << true;
        QTest::newRow("10 new, replace") << Regel::Ersetzen << 10 << false;
        QTest::newRow("9 new, keep") << Regel::Behalten << 9 << true;
        QTest::newRow("10 new, duplicates") << Regel::Duplikate << 10 << false;
    }
    void counterAtTheTop()
    {
        QFETCH(Regel, regel);
        QFETCH(int, entries);
        QFETCH(bool, fits);
        const qint64 max = std::numeric_limits<qint64>::max();
        // Starts the counter 9 below the largest value, leaving exactly 9 IDs to hand out.
        Adressenbestand b = buch({adr("11-1", "Eva", "A", "eva@y.de")}, max - 9);
        QStringList eintraege{ein("Eva2", "A", "eva@y.de")}; // matches: needs no ID
        for (int i = 0; i < entries; ++i)
            eintraege << ein("Neu", "", QStringLiteral("n%1@x.de").arg(i));
        const auto r = Abgleich::zusammenfuehren(b, eintraege, regel, T, fest());
        QCOMPARE(r.keineIdMehr, !fits);
        // The counter must reach the largest value and stop there, whether or not every entry fit.
        QCOMPARE(b.Adresszaehler, max);
        if (fits) {
            QCOMPARE(b.zeilen.size(), 1 + entries + (regel == Regel::Duplikate ? 1 : 0));
            // The last line is expected to carry the largest counter value after the fixed random
            // value.
            QCOMPARE(b.felder(b.zeilen.size() - 1)[Adressbuch::ID], QStringLiteral("1000-9223372036854775807"));
            // The first line that lines() gives is expected to be the counter as text.
            QCOMPARE(b.lines().first(), QStringLiteral("9223372036854775807"));
        }
        // A counter that ran past the top would turn negative and write an ID like "1000--…", so a
        // double dash anywhere means it wrapped.
        for (qsizetype i = 0; i < b.zeilen.size(); ++i)
            QVERIFY(!b.felder(i)[Adressbuch::ID].contains("--"));
    }

    // Addresses without e-mail are never overwritten by an entry without one; a short address
    // line is matched by its padded fields and, when untouched, stays byte for byte.
    void blankAndShortLines()
    {
        // An address with only three fields; it must be matched as if padded with empty fields,
        // and the merge must leave its text unchanged.
        const QString kurz = "9-9\tD\tHerr";
        Adressenbestand b = buch({adr("1-1", "Ohne", "", ""), kurz, adr("2-2", "Mit", "", "m@x")});
        // "X" has no e-mail and must not replace "Ohne", which has none either; it is only
        // skipped. "M@X" matches "m@x" despite case.
        const auto r = Abgleich::zusammenfuehren(b, {ein("X", "", ""), ein("M", "", "M@X")}, Regel::Ersetzen, T, fest());
        QCOMPARE(b.zeilen, (QStringList{adr("1-1", "Ohne", "", ""), kurz, neu("2-2", "M", "", "M@X")}));
        QCOMPARE(r.uebersprungen, 1);
        QCOMPARE(r.neu, 0);
    }

    void groupUnion_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("ergebnis");
        // The entry's group names come first, then the address's names it lacks. The comparison
        // ignores case but keeps blanks, so " B" is a name apart from "B", and a blank list counts
        // as empty.
        QTest::newRow("names added") << "A,B" << "B,C" << "B,C,A";
        QTest::newRow("entry empty") << "A" << "" << "A";
        QTest::newRow("entry blank") << "A" << "  " << "A";
        QTest::newRow("address empty") << "" << "B" << "B";
        QTest::newRow("address blank") << " " << "B" << "B";
        QTest::newRow("case only") << "Kunden" << "kunden" << "kunden";
        QTest::newRow("blanks count") << "A, B" << "B" << "B,A, B";
        QTest::newRow("same") << "A,B" << "A,B" << "A,B";
    }
    void groupUnion()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, eintrag);
        QFETCH(QString, ergebnis);
        QCOMPARE(Abgleich::gruppenVereinigung(adresse, eintrag), ergebnis);
    }

    // A united entry goes on to the next matching address with its united groups.
    void unitedEntryCarriesOn()
    {
        Adressenbestand b = buch({adr("1-1", "a", "A", "x@y"), adr("2-2", "b", "B", "X@Y")});
        // The entry is united with 1-1 first, and the result, "C,A", is united with 2-2.
        Abgleich::zusammenfuehren(b, {ein("c", "C", "x@y")}, Regel::Ersetzen, T, fest());
        QCOMPARE(Fields::split(b.zeilen[0]).value(Adressbuch::Gruppe), QStringLiteral("C,A"));
        QCOMPARE(Fields::split(b.zeilen[1]).value(Adressbuch::Gruppe), QStringLiteral("C,A,B"));
    }

    void header_data()
    {
        QTest::addColumn<QStringList>("liste");
        QTest::addColumn<QString>("kopf");
        QTest::addColumn<int>("eintraege");
        const QString e = ein("A", "", "a@x");
        // The first line is dropped if it equals the header, if it is short, or if its e-mail
        // field has no "@"; any other first line counts as an entry.
        QTest::newRow("header skipped") << QStringList{"KOPF", e} << "KOPF" << 1;
        QTest::newRow("no header: first entry kept") << QStringList{e, e} << "KOPF" << 2;
        QTest::newRow("other short first line skipped") << QStringList{"ALT", e} << "KOPF" << 1;
        QTest::newRow("empty header file") << QStringList{e} << "" << 1;
        QTest::newRow("header only") << QStringList{"KOPF"} << "KOPF" << 0;
        // The site's script wrote the header in UTF-8; the list is read as Windows-1252.
        const QString titel = ein("Vorname", "Gruppe", "E-Mail-Adresse").replace("\tS\t", "\tStraße\t");
        // Turns a line into its UTF-8 bytes, with an optional prefix, and reads them back as
        // Windows-1252, as the list is read.
        const auto alsUtf8 = [](const QString &zeile, const char *vorweg = "") {
            return Cp1252::decode(QByteArray(vorweg) + zeile.toUtf8());
        };
        QTest::newRow("header in UTF-8") << QStringList{alsUtf8(titel), e} << titel << 1;
        const QString mitAt = QString(titel).replace("E-Mail-Adresse", "name@domain");
        // The header is still recognized with the UTF-8 mark in front, even though its e-mail
        // title holds an "@".
        QTest::newRow("header in UTF-8 with mark, @ in its title")
            << QStringList{alsUtf8(mitAt, "\xEF\xBB\xBF"), e} << mitAt << 1;
        QTest::newRow("first line without address skipped") << QStringList{ein("A", "", "keine"), e} << "KOPF" << 1;
        // A UTF-8 line that is an entry, not the header, is kept even though it was read the same
        // wrong way.
        QTest::newRow("first entry in UTF-8 kept") << QStringList{alsUtf8(ein("Jörg", "Straße", "j@x")), e} << titel
                                                    << 2;
        QTest::newRow("empty list") << QStringList{} << "KOPF" << 0;
    }
    void header()
    {
        QFETCH(QStringList, liste);
        QFETCH(QString, kopf);
        QFETCH(int, eintraege);
        QCOMPARE(Abgleich::eingangsliste(liste, kopf).size(), eintraege);
    }

    void unsubscriptions_data()
    {
        QTest::addColumn<QStringList>("idout");
        QTest::addColumn<QStringList>("server");
        QTest::addColumn<QStringList>("ersetzt");
        QTest::addColumn<QStringList>("ergebnis");
        // Replaced IDs leave the list, server IDs not yet in it are appended, and duplicates are
        // dropped.
        QTest::newRow("replaced leave, new appended")
            << QStringList{"6000-3", "4711-1"} << QStringList{"5000-2", "4711-1"} << QStringList{"4711-1"}
            << QStringList{"6000-3", "5000-2"};
        QTest::newRow("known ID not added twice")
            << QStringList{"6000-3"} << QStringList{"6000-3", "7-7", "7-7"} << QStringList{}
            << QStringList{"6000-3", "7-7"};
        // Compared after trimming: "6000-3\r" is already known as "6000-3 ", which stays as
        // written. " 8-8 " is added trimmed, and the empty line is ignored.
        QTest::newRow("CR and blanks do not count")
            << QStringList{"6000-3 "} << QStringList{"6000-3\r", " 8-8 ", ""} << QStringList{"9-9"}
            << QStringList{"6000-3 ", "8-8"};
        // A replaced ID with a leading blank still removes "4711-1" from both lists.
        QTest::newRow("replaced ID with CR") << QStringList{"4711-1"} << QStringList{"4711-1\r"}
                                             << QStringList{" 4711-1"} << QStringList{};
    }
    void unsubscriptions()
    {
        QFETCH(QStringList, idout);
        QFETCH(QStringList, server);
        QFETCH(QStringList, ersetzt);
        QFETCH(QStringList, ergebnis);
        QCOMPARE(Abgleich::austragungen(idout, server, ersetzt), ergebnis);
    }

    void reset_data()
    {
        QTest::addColumn<QByteArray>("verarbeitet");
        QTest::addColumn<QByteArray>("aktuell");
        QTest::addColumn<QByteArray>("ergebnis");
        QTest::addColumn<bool>("moeglich");
        // If the current list begins with what was processed, the result is the header plus the
        // lines added since. A processed list without its last line end still counts as a start.
        // Anything else makes the result false.
        QTest::newRow("nothing new") << QByteArray("H\r\na\r\n") << QByteArray("H\r\na\r\n") << QByteArray("H\r\n") << true;
        QTest::newRow("line added meanwhile")
            << QByteArray("H\r\na\r\n") << QByteArray("H\r\na\r\nb\r\n") << QByteArray("H\r\nb\r\n") << true;
        QTest::newRow("processed without last line end")
            << QByteArray("H\r\na") << QByteArray("H\r\na\r\nb\r\n") << QByteArray("H\r\nb\r\n") << true;
        QTest::newRow("list changed otherwise") << QByteArray("H\r\na\r\n") << QByteArray("H\r\nb\r\n")
                                                << QByteArray() << false;
    }
    void reset()
    {
        QFETCH(QByteArray, verarbeitet);
        QFETCH(QByteArray, aktuell);
        QFETCH(QByteArray, ergebnis);
        QFETCH(bool, moeglich);
        const auto r = Abgleich::zuruecksetzen("H\r\n", verarbeitet, aktuell);
        QCOMPARE(bool(r), moeglich);
        if (r)
            QCOMPARE(*r, ergebnis);
    }
};

// Runs the tests with no GUI application; the moc include is needed because the Q_OBJECT class
// lives in this file.
QTEST_GUILESS_MAIN(AbgleichTest)
#include "tst_abgleich.moc"
