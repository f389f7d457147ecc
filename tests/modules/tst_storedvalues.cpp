// What a window loads it saves unchanged: records of the gallery and the downloads editor
// that were only looked at, in whatever order, and values longer than a text box's usual
// limit in every window that keeps one.
#include "common/DataFile.h"
#include "common/ui/WindowRegistry.h"
#include "modules/ui/Form_Download.h"
#include "modules/ui/Form_Galerie.h"
#include "modules/richtext/RichTextFiles.h"
#include "modules/richtext/RtfReader.h"
#include "modules/ui/RichTextEditor.h"
#include "support/TestFiles.h"
#include "ModuleWindowTest.h"

#include <QListWidget>
#include <QTest>
#include <QTextEdit>

using namespace vcm;
using namespace vcm::test;

namespace {

// \xdc is "Ü", \xe4 "ä", \xfc "ü" in Windows-1252.
const QByteArray kFontKiv = "Art\tName\tSchrift\tGroesse\tFarbe\tKlasse\r\n"
                            "font\tStandard\tArial\t10\t000000\tstd\r\n"
                            "font\tZwischentitel\tArial\t12\t800000\tzwischen\r\n"
                            "font_download\tZ_Download Standard\tArial\t9\t000000\tdownload_std\r\n"
                            "font_download\tZ_Download \xdc" "berschrift\tArial\t11\t000080\tdownload_head\r\n";

const QByteArray kBlack = "\\red0\\green0\\blue0;";
const QByteArray kDarkRed = "\\red128\\green0\\blue0;";
const QByteArray kNavy = "\\red0\\green0\\blue128;";

// A description as the Windows program stored it: the rich-text box's own header, the
// format standing on the paragraph mark (also of an empty text), the line ends of the RTF
// source as "<br>". `paragraph` holds paragraph formats the editor does not show.
QByteArray windowsRtf(const QByteArray &colour, int halfPoints, const QByteArray &text,
                      const QByteArray &paragraph = {})
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}<br>"
           "{\\colortbl ;" + colour + "}<br>\\viewkind4\\uc1\\pard" + paragraph + "\\cf1\\f0\\fs"
           + QByteArray::number(halfPoints) + (text.isEmpty() ? QByteArray() : " " + text) + "\\par<br>}<br>";
}

// Six categories: a centred heading, an empty text in "Standard", a text in "Standard",
// an empty text in "Zwischentitel", a description whose HTML and RTF fields are both empty,
// and one whose HTML is not what the conversion would give.
const QByteArray kGalerie =
    "A\r\n"
    "Unsere Gew\xe4" "chsh\xe4" "user\tGlas<br>und Licht\t<span class='zwischen'>Unsere H\xe4user</span>\t"
    + windowsRtf(kDarkRed, 24, "Unsere H\\'e4user", "\\qc") + "\temptydatei.gif\t1\tBild 1=emptydatei.gif\r\n"
    "Rosenbl\xfcte\t\t<span class='std'></span>\t" + windowsRtf(kBlack, 20, "")
    + "\temptydatei.gif\t2\tKnospe=emptydatei.gif\tBl\xfcte=emptydatei.gif\r\n"
    "Kakteen\t\t<span class='std'>Stachlig</span>\t" + windowsRtf(kBlack, 20, "Stachlig")
    + "\temptydatei.gif\t1\tBild 1=emptydatei.gif\r\n"
    "Neuheiten\t\t<span class='zwischen'></span>\t" + windowsRtf(kDarkRed, 24, "")
    + "\temptydatei.gif\t1\tBild 1=emptydatei.gif\r\n"
    "Das Team\t\t\t\temptydatei.gif\t1\tBild 1=emptydatei.gif\r\n"
    "Sommerfest\t\t<p class='fest'>Sonne</p>\t" + windowsRtf(kBlack, 20, "Sonne")
    + "\temptydatei.gif\t1\tBild 1=emptydatei.gif\r\n";

// The same kinds of descriptions as download entries: a headline, an empty file entry
// (after the headline), a file entry with text, an empty headline, a file entry whose HTML
// is not what the conversion would give, one whose HTML and RTF fields are both empty.
const QByteArray kDownload =
    "A\r\n"
    "K\tUnsere Gew\xe4" "chsh\xe4" "user\t<span class='download_head'>Unsere Gew\xe4" "chsh\xe4" "user</span>\t"
    + windowsRtf(kNavy, 22, "Unsere Gew\\'e4chsh\\'e4user", "\\qc") + "\temptydatei.gif\tPflanzen\r\n"
    "F\t\t<span class='download_std'></span>\t" + windowsRtf(kBlack, 18, "") + "\temptydatei.gif\tPflanzen\r\n"
    "F\tPreisliste\t<span class='download_std'>Preisliste</span>\t" + windowsRtf(kBlack, 18, "Preisliste")
    + "\temptydatei.gif\tPflanzen\r\n"
    "K\t\t<span class='download_head'></span>\t" + windowsRtf(kNavy, 22, "") + "\temptydatei.gif\tPflanzen\r\n"
    "F\tAnleitung\t<span class='download'></span><span class='dl_std'>Anleitung</span>\t"
    + windowsRtf(kBlack, 18, "Anleitung") + "\temptydatei.gif\tPflanzen\r\n"
    "F\t\t\t\temptydatei.gif\tPflanzen\r\n";

// A value far longer than a text box keeps by default, with its last character outside
// ASCII so that any cut shows.
QByteArray longValue(char letter)
{
    QByteArray v;
    while (v.size() < 40000)
        v += QByteArray(1, letter) + "-wert@beispiel.de ";
    return v + "Ende \xe4";
}

} // namespace

class StoredValuesTest : public QObject, public test::ModuleWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUp(kFontKiv, QSize(1100, 800)); }

    void init() { resetData(); }

    void cleanup() { closeWindows(); }

    void cleanupTestCase() { tearDown(); }

    // Records clicked through in any order and saved without typing keep their bytes: an
    // empty description keeps its own style, whichever record was shown before, a
    // description keeps what the editor does not show (the centring of a heading), empty
    // HTML and RTF fields stay empty, and stored HTML stays as it was stored.
    void lookedAtRecordsSaveUnchanged_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("clicks");

        const QList<std::pair<const char *, QList<int>>> orders{
            {"as opened", {}},
            {"empty after heading", {1}},
            {"empty after text in another style", {2, 3}},
            {"empty after empty", {1, 3, 1}},
            {"text after empty", {1, 0, 3, 2}},
            {"all backwards", {5, 4, 3, 2, 1, 0}},
            {"empty fields after a heading", {4}},
            {"empty fields after text and back", {2, 4, 2, 4}},
            {"stored HTML after empty fields", {4, 5, 3, 5}},
        };
        for (const auto &[name, clicks] : orders) {
            QTest::addRow("gallery, %s", name) << "Form_Galerie" << "daten/galerie.kiv" << kGalerie << clicks;
            QTest::addRow("downloads, %s", name) << "Form_Download" << "daten/download.kiv" << kDownload << clicks;
        }
    }

    void lookedAtRecordsSaveUnchanged()
    {
        QFETCH(QString, window);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, clicks);
        QVERIFY(DataFile::writeBytes(path(file), bytes).ok);
        WindowRegistry::instance().open(window);
        auto *w = WindowRegistry::instance().loaded<ListEditorWindow>(window);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->list()->count(), 6);
        for (int row : clicks) {
            clickItem(w->list(), row);
            QCOMPARE(w->list()->currentRow(), row);
        }
        click(w, "Cbt_Übernehmen");
        const QByteArray saved = readBytes(path(file));
        QCOMPARE(saved.split('\n'), bytes.split('\n')); // names the record that differs
        QCOMPARE(saved, bytes);
    }

    // A description typed into is stored as the editor has it: the HTML from the
    // conversion, the RTF the editor writes, whatever the record held before.
    void typedRecordsStoreTheConversion_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");

        QTest::newRow("gallery, empty fields after a text in Standard")
            << "Form_Galerie" << "daten/galerie.kiv" << kGalerie << QList<int>{2, 4} << "Duft"
            << "<span class='std'>Duft</span>" << "Duft";
        QTest::newRow("gallery, stored HTML")
            << "Form_Galerie" << "daten/galerie.kiv" << kGalerie << QList<int>{5} << "!"
            << "<span class='std'>Sonne!</span>" << "Sonne!";
        QTest::newRow("downloads, stored HTML")
            << "Form_Download" << "daten/download.kiv" << kDownload << QList<int>{4} << " neu"
            << "<span class='download_std'>Anleitung neu</span>" << "Anleitung neu";
    }

    void typedRecordsStoreTheConversion()
    {
        QFETCH(QString, window);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, clicks);
        QFETCH(QString, typed);
        QFETCH(QString, html);
        QFETCH(QString, text);
        QVERIFY(DataFile::writeBytes(path(file), bytes).ok);
        WindowRegistry::instance().open(window);
        auto *w = WindowRegistry::instance().loaded<ListEditorWindow>(window);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (int row : clicks)
            clickItem(w->list(), row);
        QTextEdit *box = w->findChild<RichTextEditor *>()->box();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(box->viewport()->width() - 5, 5));
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        click(w, "Cbt_Übernehmen");
        const QStringList f = fileLines(path(file)).value(clicks.last() + 1).split('\t');
        QCOMPARE(f.value(2), html);
        const QString rtf = RichTextFiles::rtfFromLine(f.value(3));
        QVERIFY2(RtfReader::isRtf(rtf), qPrintable(rtf));
        QCOMPARE(RichText::plainText(RtfReader::read(rtf, RtfReader::Scope::Document)), text);
        // Nothing else changed.
        QList<QByteArray> others = bytes.split('\n');
        QList<QByteArray> saved = readBytes(path(file)).split('\n');
        QCOMPARE(saved.size(), others.size());
        others.removeAt(clicks.last() + 1);
        saved.removeAt(clicks.last() + 1);
        QCOMPARE(saved, others);
    }

    // An empty description shown after one in another style is still empty in its own
    // style: what is typed into it gets that style, and so does what is stored.
    void typingIntoAnEmptyDescriptionAfterAnotherStyle()
    {
        QVERIFY(DataFile::writeBytes(path("daten/galerie.kiv"), kGalerie).ok);
        WindowRegistry::instance().open("Form_Galerie");
        auto *w = WindowRegistry::instance().loaded<Form_Galerie>("Form_Galerie");
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickItem(w->list(), 3); // empty, "Zwischentitel"
        clickItem(w->list(), 1); // empty, "Standard"
        QTextEdit *box = w->editor()->box();
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        QTest::keyClicks(box, "Duft");
        click(w, "Cbt_Übernehmen");
        const QStringList f = fileLines(path("daten/galerie.kiv")).value(2).split('\t');
        QCOMPARE(f.value(0), QString::fromUtf8("Rosenblüte"));
        QCOMPARE(f.value(2), QStringLiteral("<span class='std'>Duft</span>"));
    }

    // Opened and saved with "OK", a value longer than a text box's default limit is saved
    // whole, also in the ticker, whose boxes limit only what is typed.
    void longValuesSavedWhole_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");

        const QByteArray a = longValue('a'), b = longValue('b');
        QTest::newRow("form-mail recipient") << "Form_Login_Einst" << "daten/emailobt.kiv" << a + "\r\n";
        QTest::newRow("order form")
            << "Form_Bestellen" << "daten/bestellen.kiv" << a + "\r\n19.00\r\n7.00\r\n0.00\r\n16.50\r\n1\r\n";
        QTest::newRow("ticker") << "Form_Ticker" << "daten/ticker.kiv" << "1\r\n" + a + "\r\n25\r\n" + b + "\r\n1\r\n0\r\n1\r\n";
        QTest::newRow("users") << "Form_Login" << "daten/login.kiv" << "Name\tPasswort\tLevel\r\n" + a + "\t" + b + "\t2\r\n";
        QTest::newRow("contact") << "Form_Anschrift" << "daten/kontakt.kiv"
                                 << a + "\r\n<span class='std'></span>\r\n" + windowsRtf(kBlack, 20, "") + "\r\n";
        QTest::newRow("download category")
            << "Form_Download" << "daten/download.kiv"
            << "A\r\nF\t\t<span class='download_std'></span>\t" + windowsRtf(kBlack, 18, "") + "\temptydatei.gif\t" + a
                   + "\r\n";
        QTest::newRow("gallery name and picture description")
            << "Form_Galerie" << "daten/galerie.kiv"
            << "A\r\n" + a + "\t\t<span class='std'></span>\t" + windowsRtf(kBlack, 20, "") + "\temptydatei.gif\t1\t" + b
                   + "=emptydatei.gif\r\n";
    }

    void longValuesSavedWhole()
    {
        QFETCH(QString, window);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QVERIFY(DataFile::writeBytes(path(file), bytes).ok);
        auto &reg = WindowRegistry::instance();
        QWidget *w = nullptr;
        if (reg.kind(window) == WindowRegistry::Kind::Modal) {
            // Shown without waiting, so that the test can click its button.
            w = reg.window(window);
            QVERIFY(w);
            w->show();
        } else {
            reg.open(window);
            w = reg.loaded(window);
            QVERIFY(w);
        }
        QVERIFY(QTest::qWaitForWindowExposed(w));
        click(w, "Cbt_OK");
        QCOMPARE(readBytes(path(file)), bytes);
    }
};

QTEST_MAIN(StoredValuesTest)
#include "tst_storedvalues.moc"
