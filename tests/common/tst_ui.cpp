// The window registry and the message service seam.
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"

#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

using namespace vcm;

class UiTest : public QObject
{
    Q_OBJECT
private slots:
    void childWindowsOnceAndUnloadOnClose()
    {
        QMainWindow main;
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        main.show();
        auto &reg = WindowRegistry::instance();
        reg.setMainWindow(&main, area);
        int made = 0;
        reg.registerWindow("Form_Kind", "Kind", WindowRegistry::Kind::Child, [&](QWidget *) {
            ++made;
            return new QWidget;
        });
        reg.open("Form_Kind");
        reg.open("Form_Kind");
        QCOMPARE(made, 1);
        QVERIFY(reg.isLoaded("Form_Kind"));
        QCOMPARE(reg.loaded("Form_Kind")->windowTitle(), QStringLiteral("Kind"));
        QCOMPARE(area->subWindowList().size(), 1);
        QVERIFY(area->subWindowList().first()->isMaximized());
        area->subWindowList().first()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!reg.isLoaded("Form_Kind"));
        reg.open("Form_Kind");
        QCOMPARE(made, 2);
        reg.unloadAll();
        QVERIFY(reg.loadedNames().isEmpty());
    }

    void modalUnloadsUnlessItStaysLoaded()
    {
        QMainWindow main;
        auto &reg = WindowRegistry::instance();
        reg.setMainWindow(&main, nullptr);
        QWidget *seenParent = nullptr;
        reg.registerWindow("Form_Modal", "Modal", WindowRegistry::Kind::Modal, [&](QWidget *p) {
            seenParent = p;
            return new QDialog(p);
        });
        reg.registerWindow("Form_Bleibt", "Bleibt", WindowRegistry::Kind::Modal,
                           [](QWidget *p) { return new QDialog(p); }, {.staysLoaded = true});
        QTimer::singleShot(0, [&] { qobject_cast<QDialog *>(reg.loaded("Form_Modal"))->reject(); });
        reg.open("Form_Modal");
        QCOMPARE(seenParent, &main);
        QVERIFY(!reg.isLoaded("Form_Modal"));
        QTimer::singleShot(0, [&] { qobject_cast<QDialog *>(reg.loaded("Form_Bleibt"))->reject(); });
        reg.open("Form_Bleibt");
        QVERIFY(reg.isLoaded("Form_Bleibt"));
        QVERIFY(!reg.loaded("Form_Bleibt")->isVisible());
        reg.unloadAll();
    }

    void messageHandlerAnswers()
    {
        MessageService::Message seen;
        MessageService::setHandler([&](const MessageService::Message &m) {
            seen = m;
            return MessageService::Answer::No;
        });
        QCOMPARE(MessageService::askYesNo(nullptr, "T", "Frage?", MessageService::Answer::No),
                 MessageService::Answer::No);
        QCOMPARE(seen.title, QStringLiteral("T"));
        QCOMPARE(seen.buttons, MessageService::Buttons::YesNo);
        QCOMPARE(seen.defaultAnswer, MessageService::Answer::No);
        QCOMPARE(seen.icon, MessageService::Icon::Exclamation);
        MessageService::setHandler({});
        QVERIFY(!MessageService::hasHandler());
    }
};

QTEST_MAIN(UiTest)
#include "tst_ui.moc"
