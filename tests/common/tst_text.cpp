// Encoding, fields, numbers and the sorted string arrays.
#include "common/Cp1252.h"
#include "common/Fields.h"
#include "common/Numbers.h"
#include "common/StringArray.h"

#include <QStringDecoder>
#include <QTest>

using namespace vcm;

class TextTest : public QObject
{
    Q_OBJECT
private slots:
    // Every byte 0 to 255 decodes to exactly one character and encodes back to the same byte, so
    // the mapping loses nothing over the whole byte range, the undefined bytes included.
    void cp1252_allBytesRoundTrip()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        const QString text = Cp1252::decode(all);
        QCOMPARE(text.size(), 256);
        // lossy starts true so the check proves that encode clears it, not merely that it leaves
        // it alone.
        bool lossy = true;
        QCOMPARE(Cp1252::encode(text, &lossy), all);
        QVERIFY(!lossy);
        // The defined bytes agree with the system's Windows-1252 tables.
        QStringDecoder icu("windows-1252");
        // The comparison with the system's tables runs only where that decoder exists; elsewhere
        // only the round trip is checked.
        if (icu.isValid()) {
            for (int i = 0; i < 256; ++i) {
                // Windows-1252 leaves these five bytes undefined, so system decoders may differ on
                // them; Cp1252 must still round-trip them above.
                if (i == 0x81 || i == 0x8D || i == 0x8F || i == 0x90 || i == 0x9D)
                    continue;
                QCOMPARE(text.at(i), QString(icu(QByteArray(1, char(i)))).at(0));
            }
        }
    }

    // Characters outside Latin-1 that Windows-1252 places in 0x80 to 0x9F, next to umlauts whose
    // byte equals their code point.
    void cp1252_specials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("euro") << QString(QChar(0x20AC)) << QByteArray("\x80");
        QTest::newRow("umlauts") << QStringLiteral("äöüß") << QByteArray("\xE4\xF6\xFC\xDF");
        QTest::newRow("quotes") << QString::fromUtf8("„x“") << QByteArray("\x84x\x93");
        QTest::newRow("dash") << QString(QChar(0x2013)) << QByteArray("\x96");
    }
    void cp1252_specials()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Called without the lossy pointer: the flag is optional.
        QCOMPARE(Cp1252::encode(text), bytes);
        QCOMPARE(Cp1252::decode(bytes), text);
    }

    // Each character that cannot be encoded becomes exactly one '?'. The emoji takes two UTF-16
    // units yet yields one '?', so "a€ł😀b" gives "a", 0x80, "?", "?", "b". The SUB byte 0x1A is
    // never used.
    void cp1252_unencodableIsNeverSub()
    {
        bool lossy = false;
        const QByteArray out = Cp1252::encode(QString::fromUtf8("a€ł😀b"), &lossy);
        QVERIFY(lossy);
        QCOMPARE(out, QByteArray("a\x80??b"));
        QVERIFY(!out.contains('\x1A'));
        QVERIFY(!Cp1252::canEncode(QString::fromUtf8("ł")));
        QVERIFY(Cp1252::canEncode(QString::fromUtf8("Grüße €")));
    }

    // Only a CR LF pair becomes "<br>"; a lone CR or a lone LF is dropped.
    void fields_brRules_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored");
        QTest::newRow("crlf") << "a\r\nb" << "a<br>b";
        QTest::newRow("lone cr and lf removed") << "a\r\nb\rc\nd" << "a<br>bcd";
        QTest::newRow("leading break") << "\r\nx" << "<br>x";
        QTest::newRow("none") << "plain" << "plain";
    }
    void fields_brRules()
    {
        QFETCH(QString, input);
        QFETCH(QString, stored);
        QCOMPARE(Fields::encodeBr(input), stored);
    }

    void fields_decodeAndWidgets()
    {
        // Only lowercase "<br>" is turned back into CR LF; "<BR>" stays as text.
        QCOMPARE(Fields::decodeBr("a<br>b<BR>c"), QStringLiteral("a\r\nb<BR>c"));
        // Breaks the widgets deliver count as CR LF.
        QCOMPARE(Fields::widgetBreaksToCrLf(QString("a\nb") + QChar(0x2029) + "c\rd\r\ne"),
                 QStringLiteral("a\r\nb\r\nc\r\nd\r\ne"));
        QCOMPARE(Fields::encodeBr(Fields::widgetBreaksToCrLf("one\ntwo")), QStringLiteral("one<br>two"));
    }

    // Adjacent tabs keep an empty field between them. at() past the end gives an empty string.
    // oneLine drops tabs and breaks, or puts the given separator in their place. recordField drops
    // tabs but turns each break into one space, so CR LF, CR, LF and U+2028 each count once.
    void fields_splitJoinClean()
    {
        QCOMPARE(Fields::split("a\t\tc"), (QStringList{"a", "", "c"}));
        QCOMPARE(Fields::join({"a", "", "c"}), QStringLiteral("a\t\tc"));
        QCOMPARE(Fields::at({"a"}, 3), QString());
        QCOMPARE(Fields::oneLine("a\tb\r\nc\nd"), QStringLiteral("abcd"));
        QCOMPARE(Fields::oneLine("a\tb", " "), QStringLiteral("a b"));
        QCOMPARE(Fields::recordField(QString("a\tb\r\nc\rd\ne") + QChar(0x2028) + "f"), QStringLiteral("ab c d e f"));
    }

    // val skips leading blanks and tabs and reads a sign, digits, a point and an exponent. It
    // stops at the first other character, so a comma ends the number. With no digits, as in "" or
    // "-", it gives 0.
    void numbers_val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("blanks and sign") << "  -12abc" << -12.0;
        QTest::newRow("fraction") << "3.75 EUR" << 3.75;
        QTest::newRow("comma stops") << "3,75" << 3.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("exponent") << "1E3" << 1000.0;
        QTest::newRow("lonely sign") << "-" << 0.0;
        QTest::newRow("tab first") << "\t42" << 42.0;
    }
    void numbers_val()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(Numbers::val(text), value);
    }

    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and 0.5 gives 0. A
    // value beyond int, such as 1e12, is clamped to 2147483647.
    void numbers_round_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("3.5") << 3.5 << 4;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.6") << 2.6 << 3;
        QTest::newRow("huge") << 1e12 << 2147483647;
    }
    void numbers_round()
    {
        QFETCH(double, in);
        QFETCH(int, out);
        QCOMPARE(Numbers::roundHalfEven(in), out);
    }

    // SortString puts "A" before "a" and sorts "ä" after the ASCII letters. Both input orders give
    // the same result, so ties between cases are settled the same way each time.
    void stringArray()
    {
        QStringList l{"b", "A", "a", "C", "ä"};
        SortString(l);
        QCOMPARE(l, (QStringList{"A", "a", "b", "C", "ä"}));
        QStringList again{"a", "C", "ä", "A", "b"};
        SortString(again);
        QCOMPARE(again, l); // same order whatever the input order
        InsertString(l, 1, "x");
        QCOMPARE(l.at(1), QStringLiteral("x"));
        // An index past the end appends.
        InsertString(l, 99, "z");
        QCOMPARE(l.last(), QStringLiteral("z"));
        DeleteString(l, 0);
        QCOMPARE(l.first(), QStringLiteral("x"));
        // Deleting past the end changes nothing: 5 strings plus 2 inserted minus 1 deleted leaves
        // 6.
        DeleteString(l, 99);
        QCOMPARE(l.size(), 6);
    }
};

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
