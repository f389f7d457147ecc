#pragma once

// Finding a window's control by its name in tests; a missing control ends the test program
// with its name, instead of a crash on a null pointer later. Choosing an entry of a drop-down
// list as a user does: a click opens the list, a click on the row in the open list chooses it.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStyleHints>
#include <QTest>
#include <QtGlobal>

namespace vcm::test {

template<typename T> T *control(const QObject *root, const QString &name)
{
    T *w = root->findChild<T *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

// How long a list may take to appear on a real display. On a machine with every core busy the
// display server has been seen to need more than Qt's default of 5 s to show a popup; a list
// that is on view is taken at once, so only a failing wait takes this long.
constexpr int kListShownWithin = 30000;

// Opens the list with a mouse click and waits until it is the open popup that takes the input.
inline void openList(QComboBox *combo)
{
    QVERIFY2(combo->isVisible() && combo->isEnabled(), qPrintable(combo->objectName()));
    // Qt ignores a release in the list for the double-click interval after the click that
    // opened it (so that a slow opening click does not choose at once); a user's second click
    // comes later. Shortening the interval while the list opens stands for that pause.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(0);
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    hints->setMouseDoubleClickInterval(interval);
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY2_WITH_TIMEOUT(view->isVisible() && QApplication::activePopupWidget() == view->window(),
                              qPrintable(combo->objectName()), kListShownWithin);
    QVERIFY2(QTest::qWaitForWindowExposed(view->window(), kListShownWithin),
             qPrintable(combo->objectName() + QStringLiteral(": the open list is not on view")));
}

// Opens the list with a mouse click and clicks row `row` of the open list (the row is looked up
// by `text` when `row` is negative: the last entry with that text, as the list shows it once open,
// so a list that re-reads its entries on opening is chosen from as the user sees it).
inline void chooseFromOpenList(QComboBox *combo, int row, const QString &text = QString())
{
    QSignalSpy chosen(combo, &QComboBox::activated);
    openList(combo);
    if (QTest::currentTestFailed())
        return;
    if (row < 0) {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i) == text)
                row = i;
        QVERIFY2(row >= 0, qPrintable(combo->objectName() + QStringLiteral(": no entry ") + text));
    }
    QAbstractItemView *view = combo->view();
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    QVERIFY2(index.isValid(), qPrintable(combo->objectName()));
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // The pointer comes onto the row: the list highlights it. Sent as an event to the list (as
    // the clicks are), not by moving the display's pointer, whose motion would arrive at some
    // later moment.
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTRY_COMPARE(view->currentIndex().row(), row);
    // The open list takes a click only once the pause after the opening click has passed (a
    // timer of the list's own): a click that comes too soon leaves the list open, and the user
    // clicks again. The click that is taken chooses the row (what the window then does with
    // it is its own affair) and closes the list.
    const auto clickRow = [&] {
        if (view->isVisible() && chosen.isEmpty())
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        return !chosen.isEmpty();
    };
    QTRY_VERIFY2(clickRow(), qPrintable(combo->objectName() + QStringLiteral(": the open list took no click")));
    QTRY_VERIFY2(!view->isVisible(), qPrintable(combo->objectName()));
}

// Opens the list with a mouse click and closes it again with Escape: nothing is chosen.
inline void openAndClose(QComboBox *combo)
{
    openList(combo);
    if (QTest::currentTestFailed())
        return;
    QAbstractItemView *view = combo->view();
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY2(!view->isVisible(), qPrintable(combo->objectName()));
}

// Chooses the last entry with this text from the open list.
inline void chooseEntry(QComboBox *combo, const QString &text)
{
    chooseFromOpenList(combo, -1, text);
}

// Chooses the entry at this row from the open list.
inline void chooseRow(QComboBox *combo, int row)
{
    QVERIFY(row >= 0);
    chooseFromOpenList(combo, row);
}

} // namespace vcm::test
