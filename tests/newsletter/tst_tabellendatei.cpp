// The tab-separated address file: encodings, column mapping, rows and the export lines.
#include "newsletter/core/Tabellendatei.h"

#include "common/DataFile.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vcm;

class TabellendateiTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds the same expected text in a different encoding, and dekodieren must tell
    // which one it is from the bytes alone, with or without a byte order mark.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The literal is split before "e" because a hex escape takes every hex digit that follows
        // it, so "\xDFe" would be read as one escape.
        QTest::newRow("Windows-1252") << QByteArray("M\xFCller Stra\xDF" "e");
        QTest::newRow("UTF-8") << QByteArray("M\xC3\xBCller Stra\xC3\x9F" "e");
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBFM\xC3\xBCller Stra\xC3\x9F" "e");
        // The size of 28 is needed because the data holds zero bytes, and the constructor without
        // a size stops at the first one.
        QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFEM\0\xFC\0l\0l\0e\0r\0 \0S\0t\0r\0a\0\xDF\0e\0", 28);
        QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF\0M\0\xFC\0l\0l\0e\0r\0 \0S\0t\0r\0a\0\xDF\0e", 28);
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(Tabellendatei::dekodieren(bytes), QStringLiteral("Müller Straße"));
    }

    // zuordnung gives one entry per standard title, in the order of the export header (Anrede
    // first, E-Mail-Adresse last): the 1-based column carrying that title, or 0 where no column
    // does.
    void mapping_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QStringList>("titel");
        QTest::addColumn<QList<int>>("spalten");
        const QStringList std = Tabellendatei::standardTitel();
        // "Vorname" stands in columns 1 and 3, so its entry is 3; E-Mail-Adresse in column 2 gives
        // the last entry 2.
        QTest::newRow("later column wins") << "Vorname\tE-Mail-Adresse\tVorname" << std
                                           << QList<int>{0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 2};
        QStringList ohneAnrede = std;
        ohneAnrede[0] = QString();
        // With Anrede emptied, the empty title is expected in column 2, the empty field right
        // after "E-Mail-Adresse", not in the third field the trailing TAB makes.
        QTest::newRow("empty title, trailing TAB") << "E-Mail-Adresse\t\t" << ohneAnrede
                                                   << QList<int>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        QStringList zweimal = std;
        zweimal[4] = "Firma";
        // Titles 3 and 4 are both "Firma"; column 1 goes to entry 3 only, and entry 4 stays 0.
        QTest::newRow("same text twice: first box") << "Firma\tE-Mail-Adresse" << zweimal
                                                    << QList<int>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2};
        // A different letter case and a trailing space each prevent a match, so even the e-mail
        // entry stays 0.
        QTest::newRow("exact comparison") << "e-mail-adresse\tVorname " << std
                                          << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("empty line") << "" << ohneAnrede << QList<int>(11, 0);
    }
    void mapping()
    {
        QFETCH(QString, zeile);
        QFETCH(QStringList, titel);
        QFETCH(QList<int>, spalten);
        QCOMPARE(Tabellendatei::zuordnung(zeile, titel), spalten);
    }

    // Rows become entries; empty lines are skipped, short rows padded, quotes kept.
    void rows()
    {
        // The header puts E-Mail-Adresse in column 1, Nachname in 2 and Vorname in 4; "Egal"
        // matches no title and is dropped. The line endings mix CR LF and LF.
        const auto r = Tabellendatei::lesen("E-Mail-Adresse\tNachname\tEgal\tVorname\r\n"
                                            "a@x\tAlt\tz\tAnna\n\r\n\"b@x\"\tBeck\n\n",
                                            Tabellendatei::standardTitel());
        QCOMPARE(r.ergebnis, Tabellendatei::Import::Ok);
        // The fields follow standard-title order; the second data row has only two columns, so its
        // Vorname stays empty.
        QCOMPARE(r.zeilen, (QStringList{"\tAnna\tAlt\t\t\t\t\t\t\t\ta@x", "\t\tBeck\t\t\t\t\t\t\t\t\"b@x\""}));
        // A header without the e-mail title refuses the whole file, even with data rows present.
        QCOMPARE(Tabellendatei::lesen("Name\tMail\r\nx\ty\r\n", Tabellendatei::standardTitel()).ergebnis,
                 Tabellendatei::Import::KeineEmailSpalte);
    }

    // The export file byte for byte: cp1252, CR LF, no ID and date; a short record stops it.
    void exportLines()
    {
        Adressenbestand b;
        // Records carry an ID and a date in front of the 11 fields; the second one is empty apart
        // from its e-mail.
        b.zeilen << "1-1\tD\tHerr\tMax\tMüller\tF\tStraße 1\tD\t1\tO\tT\tA,B\tm@x"
                 << "2-2\tD\t\t\t\t\t\t\t\t\t\t\te@x";
        QStringList titel = Tabellendatei::standardTitel();
        const auto zeilen = Tabellendatei::exportZeilen(b, titel);
        QVERIFY(zeilen);
        QTemporaryDir dir;
        QVERIFY(DataFile::writeLines(dir.filePath("x.txt"), *zeilen).ok);
        // The header built from the titles comes first; ü and ß appear as single Windows-1252
        // bytes.
        QCOMPARE(test::readBytes(dir.filePath("x.txt")),
                 QByteArray("Anrede\tVorname\tNachname\tFirma\tStra\xDF" "e\tLand\tPLZ\tOrt\tTelefon\tGruppe\tE-Mail-Adresse\r\n"
                            "Herr\tMax\tM\xFCller\tF\tStra\xDF" "e 1\tD\t1\tO\tT\tA,B\tm@x\r\n"
                            "\t\t\t\t\t\t\t\t\t\te@x\r\n"));
        // Emptying title 3 (Firma) leaves an empty header field, not a missing one.
        titel[3] = QString();
        QVERIFY(Tabellendatei::exportZeilen(Adressenbestand(), titel)->first().startsWith("Anrede\tVorname\tNachname\t\tStraße\t"));
        // With no records only the header line is produced.
        QCOMPARE(Tabellendatei::exportZeilen(Adressenbestand(), titel)->size(), 1);
        // This record has 12 fields, one short of 13, so the whole export yields nothing instead
        // of a partial file.
        b.zeilen << "3-3\tD\tHerr\tMax\tM\tF\tS\tD\t1\tO\tT\tA";
        QVERIFY(!Tabellendatei::exportZeilen(b, titel));
    }
};

// A core application is enough here, since no widget is created.
QTEST_GUILESS_MAIN(TabellendateiTest)
#include "tst_tabellendatei.moc"
