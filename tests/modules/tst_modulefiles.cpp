// The data files of the ticker, form-mail, order-form, users and dates windows, and the
// rate and level rules of their boxes.
#include "modules/datafiles/DatesFile.h"
#include "modules/datafiles/OrderFormFile.h"
#include "modules/datafiles/RecipientFile.h"
#include "modules/datafiles/TickerFile.h"
#include "modules/datafiles/UsersFile.h"

#include <QSet>
#include <QTest>

using namespace vcm;

// Tests parse and write functions on in-memory lines only; no file is touched.
class ModuleFilesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each ticker line loads on its own: a bad flag or a short file never keeps the later
    // lines from loading, and what is written always has seven lines.
    void ticker_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("written");
        // The leading space before the flag is accepted: " 1" is written as "1". Missing lines get
        // defaults up to seven.
        QTest::newRow("three lines") << QStringList{" 1", "Hallo Welt", "25"}
                                     << QStringList{"1", "Hallo Welt", "25", "", "0", "0", "0"};
        QTest::newRow("letters as flag") << QStringList{"abc", "T", "5"}
                                         << QStringList{"0", "T", "5", "", "0", "0", "0"};
        // Flag 5 is out of range and becomes 0; "1.6" is written as the whole number "2".
        QTest::newRow("flag out of range") << QStringList{"5", "Text", "10", "http://x.de", "1", "1.6", "1"}
                                           << QStringList{"0", "Text", "10", "http://x.de", "1", "2", "1"};
        // -1 becomes 0; "0.5" and "1.5" are written as "0" and "2".
        QTest::newRow("negative and greyed") << QStringList{"-1", "", "", "", "2", "0.5", "1.5"}
                                             << QStringList{"0", "", "", "", "2", "0", "2"};
        QTest::newRow("missing file") << QStringList{} << QStringList{"0", "", "", "", "0", "0", "0"};
    }
    void ticker()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, written);
        QCOMPARE(TickerFile::lines(TickerFile::parse(file)), written);
    }

    void recipient_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QString>("address");
        // The last line is the address; earlier lines are ignored.
        QTest::newRow("last line wins") << QStringList{"alt@x.de", "neu@x.de"} << "neu@x.de";
        QTest::newRow("empty") << QStringList{} << "";
        // A trailing empty line is the last line, so the address is empty.
        QTest::newRow("trailing empty line") << QStringList{"a@x.de", ""} << "";
    }
    void recipient()
    {
        QFETCH(QStringList, file);
        QFETCH(QString, address);
        QCOMPARE(RecipientFile::parse(file), address);
        // An address is written as exactly one line.
        QCOMPARE(RecipientFile::lines(address), QStringList{address});
    }

    void numberFormat_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("formatted");
        // Boxes use a decimal comma and are shown with exactly two decimals; a missing whole part
        // becomes 0.
        QTest::newRow("whole") << "19" << "19,00";
        QTest::newRow("comma last") << "19," << "19,00";
        QTest::newRow("one decimal") << "19,5" << "19,50";
        QTest::newRow("leading comma") << ",5" << "0,50";
        QTest::newRow("comma only") << "," << "0,00";
        QTest::newRow("two decimals") << "7,25" << "7,25";
        QTest::newRow("zero") << "0" << "0,00";
    }
    void numberFormat()
    {
        QFETCH(QString, box);
        QFETCH(QString, formatted);
        QCOMPARE(TaxRate::Number_Format(box), formatted);
        QCOMPARE(TaxRate::leaveBox(box), formatted);
    }

    void rateRules()
    {
        QCOMPARE(TaxRate::leaveBox(""), QStringLiteral("0,00"));
        // Decimals past two are cut, not rounded: "19,999" gives "19,99". Without a comma nothing
        // is cut.
        QCOMPARE(TaxRate::cutDecimals("19,999"), QStringLiteral("19,99"));
        QCOMPARE(TaxRate::cutDecimals("19,12"), QStringLiteral("19,12"));
        QCOMPARE(TaxRate::cutDecimals("1999"), QStringLiteral("1999"));
    }

    // Blocks of six lines, the last one winning; a block cut short still fills what it has.
    void orderForm_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("written");
        // Order: address, four rates, flag. "19.123" is cut to "19.12"; the other rates are kept
        // as written.
        QTest::newRow("untouched") << QStringList{"shop@example.de", "19.123", "7", "", "16.5", "1"}
                                   << QStringList{"shop@example.de", "19.12", "7", "", "16.5", "1"};
        QTest::newRow("last block wins")
            << QStringList{"a@x.de", "19", "7", "0", "0", "1", "b@x.de", "20.00", "8.00", "1.00", "2.00", "0"}
            << QStringList{"b@x.de", "20.00", "8.00", "1.00", "2.00", "0"};
        // The short second block replaces only the address and the first rate; the rest stays from
        // the first block.
        QTest::newRow("block cut short") << QStringList{"a@x.de", "19", "7", "0", "0", "1", "b@x.de", "5"}
                                         << QStringList{"b@x.de", "5", "7", "0", "0", "1"};
        // A flag other than 0 or 1 is written as 0, as 7 shows.
        QTest::newRow("bad flag") << QStringList{"a@x.de", "19", "7", "0", "0", "7"}
                                  << QStringList{"a@x.de", "19", "7", "0", "0", "0"};
        QTest::newRow("missing") << QStringList{} << QStringList{"", "", "", "", "", "0"};
    }
    void orderForm()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, written);
        QCOMPARE(OrderFormFile::lines(OrderFormFile::parse(file)), written);
    }

    void orderFormShowsComma()
    {
        // Rates shown in the boxes use a comma and are cut to two decimals; "16" stays without
        // decimals.
        const OrderFormSettings s = OrderFormFile::parse({"x", "19.123", "7.5", "", "16", "1"});
        QCOMPARE(s.rates[0], QStringLiteral("19,12"));
        QCOMPARE(s.rates[1], QStringLiteral("7,5"));
        QCOMPARE(s.rates[3], QStringLiteral("16"));
        QCOMPARE(s.netto, 1);
    }

    void users()
    {
        // The header is dropped, the empty line too; the users come out sorted by name.
        const QStringList file{"Name\tPasswort\tLevel", "Zoe\tgeheim\t1", "", "Anna\tpw\t2\tx"};
        const QStringList users = UsersFile::parse(file);
        QCOMPARE(users, (QStringList{"Anna\tpw\t2\tx", "Zoe\tgeheim\t1"}));
        const Benutzereintrag anna = Benutzereintrag::fromLine(users[0]);
        QCOMPARE(anna.name, QStringLiteral("Anna"));
        QCOMPARE(anna.passwort, QStringLiteral("pw"));
        // Fields past the third stay in level, TAB included, so the line is written back
        // unchanged.
        QCOMPARE(anna.level, QStringLiteral("2\tx"));
        QCOMPARE(anna.line(), users[0]);
        QCOMPARE(UsersFile::lines(users), (QStringList{"Name\tPasswort\tLevel", "Anna\tpw\t2\tx", "Zoe\tgeheim\t1"}));
        QCOMPARE(UsersFile::lines({}), QStringList{"Name\tPasswort\tLevel"});
        // The header is dropped whatever it holds.
        QCOMPARE(UsersFile::parse({"Bob\tx\t1"}), QStringList{});
        const Benutzereintrag shortLine = Benutzereintrag::fromLine("Bob");
        QCOMPARE(shortLine.name, QStringLiteral("Bob"));
        QVERIFY(shortLine.passwort.isEmpty() && shortLine.level.isEmpty());
    }

    void levelFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Per key, digits, "-" and "," are kept; letters, the TAB and "." are dropped. The text
        // filter gives the same result as the keys one by one.
        QTest::newRow("letter") << "a" << "";
        QTest::newRow("negative") << "-1" << "-1";
        QTest::newRow("list") << "1,2" << "1,2";
        QTest::newRow("mixed") << "x1\t2.3" << "123";
    }
    void levelFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QString box;
        for (QChar c : typed)
            if (auto k = UsersFile::filterLevelKey(c))
                box += *k;
        QCOMPARE(box, kept);
        QCOMPARE(UsersFile::filterLevelText(typed), kept);
        // Backspace (character 8) passes the filter, so it still works as an editing key.
        QCOMPARE(*UsersFile::filterLevelKey(QChar(8)), QChar(8));
    }

    // No built-in password: every new user gets another one.
    void initialPassword()
    {
        QSet<QString> seen;
        // Twenty calls must give twenty different passwords of at least eight ASCII letters or
        // digits.
        for (int i = 0; i < 20; ++i) {
            const QString pw = UsersFile::initialPassword();
            QVERIFY(pw.size() >= 8);
            for (QChar c : pw)
                QVERIFY(c.isLetterOrNumber() && c.unicode() < 128);
            seen.insert(pw);
        }
        QCOMPARE(seen.size(), 20);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("row");
        // With six fields, the sixth becomes the first column, ahead of the other five.
        QTest::newRow("six fields") << "1\t01.05.\tFest\tMarkt\thttp://x\tSommer"
                                    << QStringList{"Sommer", "1", "01.05.", "Fest", "Markt", "http://x"};
        QTest::newRow("five fields") << "1\t01.05.\tFest\tMarkt\thttp://x"
                                     << QStringList{"", "1", "01.05.", "Fest", "Markt", "http://x"};
        // With seven fields, the first column stays empty and the last two fields are dropped.
        QTest::newRow("seven fields") << "1\t2\t3\t4\t5\t6\t7" << QStringList{"", "1", "2", "3", "4", "5"};
        // Missing fields are filled with empty strings up to six columns.
        QTest::newRow("two fields") << "0\t02.06." << QStringList{"", "0", "02.06.", "", "", ""};
        QTest::newRow("empty fields") << "\t\t\t\t\t" << QStringList{"", "", "", "", "", ""};
    }
    void dates()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, row);
        // The header and the empty lines are dropped, leaving one row.
        const QList<DateRow> rows = DatesFile::parse({"whatever\tthe header holds", "", line, ""});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(QStringList(rows[0].begin(), rows[0].end()), row);
        // Only six-field lines are written back unchanged.
        if (fieldCount(line) == 6)
            QCOMPARE(DatesFile::line(rows[0]), line);
    }

private:
    // Fields are the TABs plus one; an empty line counts as one field.
    static int fieldCount(const QString &line) { return int(line.count(QLatin1Char('\t'))) + 1; }
};

// No widgets are used here, so a core application is enough.
QTEST_GUILESS_MAIN(ModuleFilesTest)
#include "tst_modulefiles.moc"
