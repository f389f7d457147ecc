// The address book windows offscreen, used the way a user uses them: synchronisation against
// a loopback FTP server, the editor, the import and the export.
#include "support/TestFiles.h"
#include "transfer/FtpTestServer.h"

#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "newsletter/NewsletterWindows.h"
#include "newsletter/ui/Form_Newsletter_Aktu.h"
#include "newsletter/ui/Form_Newsletter_Bearb.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vcm;
using Answer = MessageService::Answer;

namespace {
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
template<typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromUtf8(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}
void click(QWidget *w, const char *name)
{
    QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
}
void clickEntry(QListWidget *list, const QString &text, Qt::KeyboardModifiers mods = {})
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(items.first()).center());
}
QStringList texts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
QByteArray rec(const QByteArray &id, const QByteArray &vorname, const QByteArray &email)
{
    return id + "\t01.02.2024 10:00:00\tHerr\t" + vorname + "\tNach\tFirma\tWeg 1\tD\t12345\tOrt\t0123\tA\t" + email;
}
} // namespace

class AdressbuchWindowsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_keys;
    QList<MessageService::Message> m_messages;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString file(const QString &rel) const { return m_dir->filePath(rel); }
    QByteArray buch() const { return test::readBytes(file("newsletter/adressen/adressen.kiv")); }
    QByteArray idout() const { return test::readBytes(file("newsletter/adressen/idout.kiv")); }

    // eva, max and udo, written in the order max, udo, eva; udo is unsubscribed.
    void smallBook()
    {
        writeRaw(file("newsletter/adressen/adressen.kiv"),
                 "0012\r\nZeile 2\r\n" + rec("1-1", "Max", "max@x.de") + "\r\n" + rec("2-2", "Udo", "udo@z.de") + "\r\n"
                     + rec("3-3", "Eva", "eva@y.de") + "\r\n");
        writeRaw(file("newsletter/adressen/idout.kiv"), "2-2\r\n");
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        PasswordProtection::setKeyFolder(m_keys.path());
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return Answer::Ok;
        });
        registerNewsletterWindows();
        Form_Newsletter_Aktu::timeouts().connectSeconds = 5;
        Form_Newsletter_Aktu::timeouts().lowSpeedSeconds = 5;
        Form_Newsletter_Aktu::zufall() = [] { return 1000; };
        Form_Newsletter_Bearb::zufall() = [] { return 1000; };
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        ProjectFolder::setCurrent(ProjectFolder(m_dir->path()));
        m_messages.clear();
    }
    void cleanup() { WindowRegistry::instance().unloadAll(); }

    void registration()
    {
        auto &r = WindowRegistry::instance();
        for (const char *name : {"Form_Newsletter_Aktu", "Form_Newsletter_Bearb"}) {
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
        QTest::newRow("success") << "secret" << "Der Vorgang wurde erfolgreich abgeschlossen." << true;
        QTest::newRow("no login") << "falsch"
                                  << "Host nicht gefunden!\r\nBitte prüfen Sie, ob eine\r\nVerbindung zum Internet "
                                     "besteht und\r\ndie Verbindungsdaten richtig sind!"
                                  << false;
    }
    void synchronise()
    {
        QFETCH(QString, passwort);
        QFETCH(QString, meldung);
        QFETCH(bool, geschlossen);
        FtpTestServer srv;
        QVERIFY(srv.isRunning());
        TransferSettings s;
        s.port = QString::number(srv.port());
        s.servername = "127.0.0.1";
        s.benutzername = "user";
        s.passwort = passwort;
        s.passiv = true;
        QVERIFY(TransferSettingsFile::save(m_dir->path(), s).ok);
        smallBook();
        writeRaw(file("newsletter/adressen/headerin.kiv"), "KOPF\r\n");
        writeRaw(file("newsletter/adressen/headerout.kiv"), "");
        srv.put("kiv_write/log/newslettin.kiv", "KOPF\r\nFrau\tNeu\tN\tF\tS\tD\t1\tO\tT\tG\tneu@x.de\r\n");
        srv.put("kiv_write/log/newslettout.kiv", "3-3\r\n");

        Form_Newsletter_Aktu w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(child<QRadioButton>(&w, "Option_Duplikate_Import")->isChecked());
        QTest::mouseClick(child<QRadioButton>(&w, "Option_Keine_Duplikate"), Qt::LeftButton);
        click(&w, "Cbt_Aktualisieren");
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Newsletter - Aktualisieren"));
        QCOMPARE(m_messages[0].text, meldung);
        QCOMPARE(w.isVisible(), !geschlossen);
        if (geschlossen) {
            QVERIFY(buch().contains("\r\n1000-13\t"));
            QCOMPARE(idout(), QByteArray("2-2\r\n3-3\r\n"));
        } else {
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
        QCOMPARE(texts(list), (QStringList{"eva@y.de", "max@x.de", "udo@z.de"}));
        QCOMPARE(child<QLineEdit>(&w, "TB_EMail")->text(), QStringLiteral("eva@y.de"));
        clickEntry(list, "udo@z.de");
        QCOMPARE(child<QLineEdit>(&w, "TB_Status")->text(), QStringLiteral("ausgetragen"));
        QCOMPARE(child<QLineEdit>(&w, "TB_ID")->text(), QStringLiteral("2-2"));
        QCOMPARE(child<QLineEdit>(&w, "TB_Vorname")->text(), QStringLiteral("Udo"));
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
            click(&w, "Cbt_Hinzufügen");
            auto *list = child<QListWidget>(&w, "LB_Adressen");
            QCOMPARE(texts(list).first(), QStringLiteral("@Neu"));
            QCOMPARE(list->currentItem()->text(), QStringLiteral("@Neu"));
            QCOMPARE(child<QLineEdit>(&w, "TB_ID")->text(), QStringLiteral("1000-13"));
            QVERIFY(child<QLineEdit>(&w, "TB_Anrede")->hasFocus());
            click(&w, "Cbt_Übernehmen");
            QVERIFY(w.isVisible());
            const QList<QByteArray> lines = buch().split('\n');
            QCOMPARE(lines[0], QByteArray("13\r"));
            QCOMPARE(lines[1], QByteArray("Zeile 2\r"));
            QVERIFY(lines[5].startsWith("1000-13\t"));
            QCOMPARE(lines[5].mid(lines[5].indexOf('\t', 8)), QByteArray("\t\tNeu\tNeu\tNeu\t\t\t\t\t\t\t@Neu\r"));
            click(&w, "Cbt_Hinzufügen");
            click(&w, "Cbt_Abbrechen");
            QVERIFY(!w.isVisible());
        }
        QVERIFY(buch() != vorher);
        const QByteArray geschrieben = buch();
        Form_Newsletter_Bearb w2;
        w2.show();
        click(&w2, "Cbt_Hinzufügen");
        QCOMPARE(child<QLineEdit>(&w2, "TB_ID")->text(), QStringLiteral("1000-14"));
        QCOMPARE(buch(), geschrieben);
    }

    // Typing changes the field and the list text at once, the order only after a sort; a
    // pasted TAB becomes a blank; moving through the boxes changes no date.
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
        QTest::keyClick(email, Qt::Key_Left);
        QTest::keyClick(email, Qt::Key_Tab);
        QCOMPARE(datum->text(), QStringLiteral("01.02.2024 10:00:00"));
        email->setFocus();
        email->selectAll();
        QTest::keyClicks(email, "aaa@x.de");
        QCOMPARE(texts(list), (QStringList{"eva@y.de", "max@x.de", "aaa@x.de"}));
        QVERIFY(datum->text() != QStringLiteral("01.02.2024 10:00:00"));
        auto *firma = child<QLineEdit>(&w, "TB_Firma");
        firma->setFocus();
        firma->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("A\tB"));
        QTest::keyClick(firma, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(firma->text(), QStringLiteral("A B"));
        click(&w, "Cbt_Email");
        QCOMPARE(texts(list), (QStringList{"aaa@x.de", "eva@y.de", "max@x.de"}));
        click(&w, "Cbt_OK");
        QVERIFY(!w.isVisible());
        QVERIFY(buch().contains("\tA B\tWeg 1\tD\t12345\tOrt\t0123\tA\taaa@x.de\r\n"));
        QCOMPARE(buch().count('\t'), 3 * 12);
    }

    // Deleting keeps the position (or the new last entry); "Status ändern" toggles the ID.
    void editorDeleteAndStatus()
    {
        smallBook();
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
        click(&w, "Cbt_Status");
        click(&w, "Cbt_Übernehmen");
        QCOMPARE(idout(), QByteArray("9-9\r\n2-2\r\n"));

        clickEntry(list, "udo@z.de");
        click(&w, "Cbt_Löschen");
        QCOMPARE(texts(list), (QStringList{"eva@y.de", "max@x.de"}));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("max@x.de"));
        QCOMPARE(child<QLineEdit>(&w, "TB_EMail")->text(), QStringLiteral("max@x.de"));
        clickEntry(list, "eva@y.de");
        clickEntry(list, "max@x.de", Qt::ShiftModifier);
        click(&w, "Cbt_Löschen");
        QCOMPARE(list->count(), 0);
        QCOMPARE(child<QLineEdit>(&w, "TB_EMail")->text(), QString());
        QCOMPARE(status->text(), QString());
        click(&w, "Cbt_Status");
        click(&w, "Cbt_OK");
        QCOMPARE(buch(), QByteArray("12\r\nZeile 2\r\n"));
        QCOMPARE(idout(), QByteArray("9-9\r\n2-2\r\n"));
    }
};

QTEST_MAIN(AdressbuchWindowsTest)
#include "tst_adressbuch_windows.moc"
