// The transfer settings window as a user meets it: every caption whole, the notice when a
// save empties kivfiles.log, and an unreadable stored password.
#include "FtpTestServer.h"

#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "transfer/engine/PasswordProtection.h"
#include "transfer/engine/TransferSettings.h"
#include "transfer/ui/Form_Verbindung.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"

using namespace vcm;

// m_messages collects every message the window would show. The handler answers each with Ok, so no
// dialog waits for input.
class VerbindungTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_keys;
    QList<MessageService::Message> m_messages;

    // Replaces a box's text by simulated keys rather than setText, so the window sees the same
    // edit signals as when a user types.
    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The key file goes straight into m_keys. Slots that try another account's key set this
        // folder back afterwards.
        PasswordProtection::setKeyFolder(m_keys.path());
        MessageService::setHandler([this](const MessageService::Message &m) {
            m_messages << m;
            return MessageService::Answer::Ok;
        });
    }

    // The title and every caption show whole, at the usual size and with large fonts.
    void captionsWhole_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("design size") << 9;
        QTest::newRow("larger font") << 14;
        QTest::newRow("large font") << 20;
    }
    // The application font is changed before the window is built, so its layout is computed at
    // that size. The window lives in an inner block, so it is destroyed before the font is
    // restored.
    void captionsWhole()
    {
        QFETCH(int, pointSize);
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        const QFont before = QApplication::font();
        QFont f = before;
        f.setPointSize(pointSize);
        QApplication::setFont(f);
        {
            Form_Verbindung w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // A title bar shows the caption in a bold font beside an icon and three buttons.
            QFont title = w.font();
            title.setBold(true);
            const QFontMetrics tfm(title);
            // A bold title font plus four line heights leaves room for the icon and three buttons.
            // For a font 15 px high, for example, the window must be 60 px wider than the title
            // text.
            QVERIFY2(w.width() >= tfm.horizontalAdvance(w.windowTitle()) + 4 * tfm.height(),
                     qPrintable(QString("%1 px").arg(w.width())));
            // For each visible label, button or group box with a caption: the width must hold the
            // text, must not fall below the minimum size hint, and the control must lie wholly
            // inside the window.
            for (QWidget *c : w.findChildren<QWidget *>()) {
                if (!c->isVisible())
                    continue;
                QString text;
                if (auto *l = qobject_cast<QLabel *>(c))
                    text = l->text();
                else if (auto *b = qobject_cast<QAbstractButton *>(c))
                    text = b->text();
                else if (auto *g = qobject_cast<QGroupBox *>(c))
                    text = g->title();
                if (text.isEmpty())
                    continue;
                const int needed = c->fontMetrics().horizontalAdvance(text);
                QVERIFY2(c->width() >= needed, qPrintable(c->objectName() + ": " + text));
                QVERIFY2(c->width() >= c->minimumSizeHint().width(), qPrintable(c->objectName()));
                // Inside the window, not cut at its edge.
                const QRect inWindow(c->mapTo(&w, QPoint(0, 0)), c->size());
                QVERIFY2(w.rect().contains(inWindow), qPrintable(c->objectName()));
            }
        }
        // Restores the font so later rows and slots start from the default size.
        QApplication::setFont(before);
    }

    // The proxy boxes are usable, and on their normal background, only while "Proxyserver
    // verwenden" is set; what is typed there is saved with the check.
    void proxyBoxesFollowTheCheckBox()
    {
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        Form_Verbindung w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *use = w.findChild<QAbstractButton *>("CB_Proxyserver");
        auto *name = w.findChild<QLineEdit *>("TB_Proxyname");
        auto *bypass = w.findChild<QLineEdit *>("TB_Proxybypass");
        // Reads the Base colour a box paints its text area with. While disabled, the boxes must
        // use the Button face colour instead.
        const auto base = [](QWidget *b) { return b->palette().color(QPalette::Active, QPalette::Base); };
        const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
        const QColor normal = QApplication::palette().color(QPalette::Active, QPalette::Base);
        QVERIFY(!name->isEnabled() && !bypass->isEnabled());
        QCOMPARE(base(name), face);

        // The click lands 8 px from the left edge at mid-height of the check box.
        QTest::mouseClick(use, Qt::LeftButton, {}, QPoint(8, use->height() / 2));
        QVERIFY(use->isChecked());
        QVERIFY(name->isEnabled() && bypass->isEnabled());
        QCOMPARE(base(bypass), normal);
        type(name, "proxy.example.test:8080");
        type(bypass, "<local>");
        // Übernehmen saves without closing the window, so the file can be read back at once.
        QTest::mouseClick(w.findChild<QPushButton *>("Cbt_Übernehmen"), Qt::LeftButton);
        const auto saved = TransferSettingsFile::readKiv(dir.filePath(TransferSettingsFile::kKivName));
        QVERIFY(saved);
        QVERIFY(saved->values.proxyserver);
        QCOMPARE(saved->values.proxyname, QStringLiteral("proxy.example.test:8080"));
        QCOMPARE(saved->values.proxybypass, QStringLiteral("<local>"));

        // Clearing the check disables the boxes again and gives them the face colour.
        QTest::mouseClick(use, Qt::LeftButton, {}, QPoint(8, use->height() / 2));
        QVERIFY(!name->isEnabled());
        QCOMPARE(base(bypass), face);
    }

    // Values longer than a line box holds by itself survive opening and "OK" byte for byte.
    void longValuesSavedWhole()
    {
        // All three values are longer than 32767, the default maxLength of a QLineEdit. The folder
        // is 40001 characters, the address 40021 and the bypass 35000. Any box that kept that
        // limit would cut its value on "OK", so the byte-for-byte comparison would fail.
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        TransferSettings s;
        s.servername = QStringLiteral("ftp.example.test");
        s.port = QStringLiteral("21");
        s.benutzername = QStringLiteral("u");
        s.passwort = QStringLiteral("p");
        s.verzeichnis = QString(40000, QLatin1Char('v')) + QLatin1Char('/');
        s.internetadresse = QStringLiteral("https://example.test/") + QString(40000, QLatin1Char('a'));
        s.proxybypass = QString(35000, QLatin1Char('b'));
        QVERIFY(TransferSettingsFile::save(dir.path(), s).ok);
        const QString kiv = dir.filePath(TransferSettingsFile::kKivName);
        m_messages.clear();
        Form_Verbindung w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // OK saves what the boxes hold; readKiv then reads what was written.
        QTest::mouseClick(w.findChild<QPushButton *>("Cbt_OK"), Qt::LeftButton);
        const auto saved = TransferSettingsFile::readKiv(kiv);
        QVERIFY(saved);
        QCOMPARE(saved->values.verzeichnis, s.verzeichnis);
        QCOMPARE(saved->values.internetadresse, s.internetadresse);
        QCOMPARE(saved->values.proxybypass, s.proxybypass);
        QCOMPARE(saved->values.passwort, s.passwort);
    }

    // Saving another server, port, user or folder empties kivfiles.log; the user is told so,
    // once, and not when nothing was forgotten.
    void noticeWhenTheLogIsEmptied()
    {
        // A log with one entry is written beside saved settings before the window opens, so the
        // first save has something it could empty.
        QTemporaryDir dir;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        TransferSettings s;
        s.port = "21";
        s.servername = "ftp.example.test";
        s.benutzername = "user";
        s.passwort = "secret";
        QVERIFY(TransferSettingsFile::save(dir.path(), s).ok);
        QFile log(dir.filePath("kivfiles.log"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("basis\\a.gif\t01.01.26 10:00:00\r\n");
        log.close();

        Form_Verbindung w;
        w.show();
        auto *save = w.findChild<QPushButton *>("Cbt_Übernehmen");
        m_messages.clear();
        // A new password keeps the same target, so saving shows no message and keeps the log.
        type(w.findChild<QLineEdit *>("TB_Passwort"), "anders"); // the same place
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!test::readBytes(dir.filePath("kivfiles.log")).isEmpty());

        // A new server name empties the log and gives exactly one information message naming
        // kivfiles.log.
        type(w.findChild<QLineEdit *>("TB_Servername"), "ftp.neu.test");
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Transfermanager - Einstellungen"));
        QVERIFY(m_messages[0].icon == MessageService::Icon::Information);
        QVERIFY(m_messages[0].text.contains("kivfiles.log"));
        QVERIFY(m_messages[0].text.contains("alle Dateien neu übertragen"));
        QVERIFY(test::readBytes(dir.filePath("kivfiles.log")).isEmpty());

        // Saved again, and changed again while the log is still empty: nothing to tell.
        QTest::mouseClick(save, Qt::LeftButton);
        type(w.findChild<QLineEdit *>("TB_Benutzername"), "jemand");
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
    }

    // A password stored under another user account: the test says to enter it again
    // instead of trying an empty one; once typed, the test uses it.
    void unreadablePasswordInTheTest()
    {
        // The password is protected with another key folder, and the folder is set back before the
        // window opens, so the window reads it as unreadable.
        FtpTestServer srv;
        QVERIFY(srv.isRunning());
        QTemporaryDir dir, otherKeys;
        ProjectFolder::setCurrent(ProjectFolder(dir.path()));
        const QString mine = PasswordProtection::keyFolder();
        PasswordProtection::setKeyFolder(otherKeys.path());
        TransferSettings s;
        s.port = QString::number(srv.port());
        s.servername = "127.0.0.1";
        s.benutzername = "user";
        s.passwort = "secret";
        s.passiv = true;
        QVERIFY(TransferSettingsFile::save(dir.path(), s).ok);
        PasswordProtection::setKeyFolder(mine);

        Form_Verbindung w;
        w.show();
        auto *status = w.findChild<QLineEdit *>("TB_Status");
        auto *test = w.findChild<QPushButton *>("Cbt_Testen");
        QTest::mouseClick(test, Qt::LeftButton);
        QCOMPARE(status->text(), QStringLiteral("Fehler! Bitte geben Sie das Passwort neu ein."));
        // The server must have received no commands: the test stops before connecting.
        QVERIFY(srv.commands(true).isEmpty());

        type(w.findChild<QLineEdit *>("TB_Passwort"), "secret");
        QTest::mouseClick(test, Qt::LeftButton);
        QCOMPARE(status->text(), QStringLiteral("OK!"));
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets need.
QTEST_MAIN(VerbindungTest)
#include "tst_verbindung.moc"
