// Progress window, about window and the two shell controls.
#include "shell/Form_Info.h"
#include "shell/Form_Progress.h"
#include "shell/ZOVFrame.h"
#include "shell/ZOVIconbar.h"

#include <QAbstractButton>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

using namespace vcm;

// Checks the single progress window, the about window, and the two shell controls ZOVFrame and
// ZOVIconbar. The progress window is one shared instance: it is fetched through instance() and
// released with unload(). The progress checks pin down how SetValue and Step clamp into the range
// that InitProgress sets, including a count of zero. The placement checks call static position
// helpers with fixed sizes. The control checks click child buttons found by their key as object
// name and read that key back from the ButtonClick signal.
class WindowsTest : public QObject
{
    Q_OBJECT
private slots:
    void progressClamps()
    {
        Form_Progress *p = Form_Progress::instance();
        // A second call returns the same object.
        QCOMPARE(Form_Progress::instance(), p);
        p->InitProgress(250);
        p->SetValue(125);
        // With a maximum of 250, the value 125 is half way, so twice the bar's value equals its
        // maximum.
        QCOMPARE(p->progressBar()->value() * 2, p->progressBar()->maximum());
        p->SetValue(3);
        p->Step();
        // 3 plus one Step gives 4.
        QCOMPARE(p->value(), 4);
        // An empty table: no busy bar, no failure.
        p->InitProgress(0);
        // A count of 0 becomes a maximum of 1, so the bar keeps a range. Out-of-range values
        // clamp: -5 gives 0 and 7 gives 1, and Step at the top stays at 1.
        QCOMPARE(p->maximum(), 1);
        QCOMPARE(p->value(), 0);
        p->SetValue(-5);
        QCOMPARE(p->value(), 0);
        p->SetValue(7);
        QCOMPARE(p->value(), 1);
        p->Step();
        QCOMPARE(p->value(), 1);
        p->show();
        // close is ignored, so the window stays visible.
        p->close(); // the user cannot close it
        QVERIFY(p->isVisible());
        QCOMPARE(p->windowTitle(), QStringLiteral("Speichern"));
        Form_Progress::unload();
        // A second unload, with no instance left, must not fail.
        Form_Progress::unload();
    }

    void progressCentresOnMainWindow()
    {
        // The window is centred in the main window's rectangle. The x is 100 + (800 - 377) / 2 =
        // 311 and the y is 50 + (600 - 78) / 2 = 311, using integer division.
        QCOMPARE(Form_Progress::centredPosition(QPoint(100, 50), QSize(800, 600), QSize(377, 78)),
                 QPoint(100 + (800 - 377) / 2, 50 + (600 - 78) / 2));
    }

    void aboutPlacementAndCloseArea()
    {
        // The x of 261 is the horizontal centre of a 502-pixel-wide window on a 1024-pixel-wide
        // screen: (1024 - 502) / 2.
        QCOMPARE(Form_Info::positionFor(QSize(1024, 768)), QPoint(261, 94));
        Form_Info info;
        QCOMPARE(info.size(), QSize(502, 500));
        QCOMPARE(info.imageOk()->geometry(), QRect(269, 465, 105, 20));
        info.show();
        QSignalSpy accepted(&info, &QDialog::accepted);
        // A click elsewhere on the window does not accept the dialog; only the OK image does.
        QTest::mouseClick(&info, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(accepted.count(), 0);
        QTest::mouseClick(info.imageOk(), Qt::LeftButton, {}, QPoint(50, 10));
        QCOMPARE(accepted.count(), 1);
    }

    void frameTitleButtonsAndInnerArea()
    {
        ZOVFrame frame;
        frame.setCaption("Vorschau");
        // The key "Back" becomes the button's object name, which lets findChild find it.
        frame.AddTitleButton("Back", QPixmap(), QPixmap(), QPixmap(), "Zurück");
        frame.resize(300, 200);
        frame.show();
        QSignalSpy spy(&frame, &ZOVFrame::ButtonClick);
        QTest::mouseClick(frame.findChild<QAbstractButton *>("Back"), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Back"));
        QCOMPARE(frame.Caption(), QStringLiteral("Vorschau"));
        // The inner area starts at or below the title bar and ends one pixel above the frame's
        // bottom edge.
        QCOMPARE(frame.InnerHeight(), frame.height() - frame.InnerTop() - 1);
        QVERIFY(frame.InnerTop() >= ZOVFrame::kTitleHeight);
        QVERIFY(frame.contentWidget()->geometry().top() >= frame.InnerTop() - 1);
    }

    void iconbarOrderAndKeys()
    {
        ZOVIconbar bar;
        const QStringList keys{"A", "B", "C", "D", "E", "F"};
        // Each button has a different width, which shows that every button keeps the width it was
        // added with.
        const int widths[] = {128, 130, 149, 128, 129, 113};
        for (int i = 0; i < 6; ++i) {
            QPixmap pm(widths[i], 42);
            pm.fill(Qt::white);
            bar.AddButton(keys[i], pm, pm, pm, widths[i]);
        }
        bar.resize(1000, 42);
        bar.show();
        QSignalSpy spy(&bar, &ZOVIconbar::ButtonClick);
        int lastRight = -1;
        for (int i = 0; i < 6; ++i) {
            auto *b = bar.findChild<QAbstractButton *>(keys[i]);
            QCOMPARE(b->width(), widths[i]);
            // Buttons are laid out in the order they were added, without overlap: each one starts
            // at or after the previous button's right edge.
            QVERIFY(b->x() > lastRight - 1);
            lastRight = b->x() + b->width();
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(spy.last().at(0).toString(), keys[i]);
        }
    }
};

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
