// The window registry and the message service seam.
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "support/RestoreButton.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

using namespace vcm;

class UiTest : public QObject
{
    Q_OBJECT
private slots:
    // The registry is one shared instance. Opening a registered child twice builds it once and
    // reuses the window. The registered title is set on the widget. The window sits maximised in
    // one MDI sub-window. Closing that sub-window unloads it, so the next open calls the factory
    // again.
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
        // No event loop runs here, so pending deferred deletions are flushed by hand before
        // checking that the closed window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!reg.isLoaded("Form_Kind"));
        reg.open("Form_Kind");
        QCOMPARE(made, 2);
        // The shared registry is emptied so the windows loaded here do not carry over into later
        // tests.
        reg.unloadAll();
        QVERIFY(reg.loadedNames().isEmpty());
    }

    // A child window opens maximised; the restore button gives it the outer size it asked
    // for, or its own size with the frame around it.
    void restoredChildWindowTakesItsNormalSize_data()
    {
        QTest::addColumn<QSize>("ownSize");
        QTest::addColumn<QSize>("asked"); // outer size asked for; 0 keeps that side
        QTest::addColumn<QSize>("outer"); // expected; 0 = own size plus the frame
        QTest::newRow("own size") << QSize(500, 300) << QSize() << QSize();
        QTest::newRow("outer size asked") << QSize(500, 300) << QSize(680, 267) << QSize(680, 267);
        QTest::newRow("outer height only") << QSize(560, 300) << QSize(0, 460) << QSize(0, 460);
    }
    void restoredChildWindowTakesItsNormalSize()
    {
        QFETCH(QSize, ownSize);
        QFETCH(QSize, asked);
        QFETCH(QSize, outer);
        QMainWindow main;
        // The menu bar is handed to clickRestoreButton as the place to look for the maximised
        // child's restore control.
        main.menuBar()->addMenu(QStringLiteral("&Datei"));
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1100, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto &reg = WindowRegistry::instance();
        reg.setMainWindow(&main, area);
        reg.registerWindow("Form_Kind", "Kind", WindowRegistry::Kind::Child, [&](QWidget *) {
            auto *w = new QWidget;
            w->resize(ownSize);
            // An invalid QSize means setNormalSize is never called. QSize(0, 460) is valid, so it
            // passes a width of 0, which keeps that side.
            if (asked.isValid())
                WindowRegistry::setNormalSize(w, asked.width(), asked.height());
            return w;
        });
        reg.open("Form_Kind");
        QMdiSubWindow *sub = area->subWindowList().value(0);
        QVERIFY(sub && sub->isMaximized());
        QVERIFY(test::clickRestoreButton(main.menuBar(), sub));
        QTRY_VERIFY(!sub->isMaximized());
        // The sub-window's contents margins are its frame. Each expected side is the asked size if
        // it is above 0, or else the own size plus the frame. For example, "outer height only"
        // expects a width of 560 + left + right and a height of 460.
        const QMargins frame = sub->contentsMargins();
        QVERIFY(frame.top() > 0);
        const QSize own = ownSize.grownBy(frame);
        QCOMPARE(sub->size(), QSize(outer.width() > 0 ? outer.width() : own.width(),
                                    outer.height() > 0 ? outer.height() : own.height()));
        // The hosted widget always gets the outer size minus the frame.
        QCOMPARE(reg.loaded("Form_Kind")->size(), sub->size().shrunkBy(frame));
        reg.unloadAll();
    }

    // A box with a short text under a long title is made wide enough for the title in the
    // frame: the title in the bold title-bar font and room for the frame's buttons.
    void messageBoxIsWideEnoughForItsTitle()
    {
        const QString title = QStringLiteral("Vellumora Unzip - Die Datei ist bereits vorhanden und wird ersetzt!");
        int width = 0;
        // The timer fires inside the box's own modal loop, since information() blocks. Any other
        // modal widget is closed so the test cannot hang. The width is taken once the box is
        // shown, and Ok is clicked so that information() returns Ok.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box) {
                if (modal)
                    modal->close();
                return;
            }
            if (QTest::qWaitForWindowExposed(box))
                width = box->width();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        QCOMPARE(MessageService::information(nullptr, title, QStringLiteral("Fertig.")), MessageService::Answer::Ok);
        QVERIFY(width > 0);
        // The least width allowed is the title in the bold title-bar font plus two title-bar
        // heights for the frame's buttons.
        QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        font.setBold(true);
        const int buttons = 2 * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        QVERIFY2(width >= QFontMetrics(font).horizontalAdvance(title) + buttons, qPrintable(QString::number(width)));
    }

    // A Modal window is built with the main window as its parent and unloads once it is closed.
    // With staysLoaded it stays loaded but hidden.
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
        // Queued before open() because open runs the dialog modally and returns only after it
        // closes; the timer then fires inside that loop.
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
        // With a handler set, no box is shown. The handler gets the message, and its answer is
        // what askYesNo returns.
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
        // An empty handler removes the seam, so boxes are shown again.
        MessageService::setHandler({});
        QVERIFY(!MessageService::hasHandler());
    }
};

QTEST_MAIN(UiTest)
#include "tst_ui.moc"
