#pragma once

// Finding a window's control by its name in tests; a missing control ends the test program
// with its name, instead of a crash on a null pointer later. Choosing an entry of a drop-down
// list as a user does: a click opens the list, a click on the row in the open list chooses it.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QObject>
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

// Opens the list with a mouse click and clicks row `row` of the open list (the row is looked up
// by `text` when `row` is negative: the last entry with that text, as the list shows it once open,
// so a list that re-reads its entries on opening is chosen from as the user sees it).
inline void chooseFromOpenList(QComboBox *combo, int row, const QString &text = QString())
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
    QTRY_VERIFY2(view->isVisible(), qPrintable(combo->objectName()));
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    QCoreApplication::processEvents();
    if (row < 0) {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i) == text)
                row = i;
        QVERIFY2(row >= 0, qPrintable(combo->objectName() + QStringLiteral(": no entry ") + text));
    }
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    QVERIFY2(index.isValid(), qPrintable(combo->objectName()));
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY2(!view->isVisible(), qPrintable(combo->objectName()));
}

// Opens the list with a mouse click and closes it again with Escape: nothing is chosen.
inline void openAndClose(QComboBox *combo)
{
    QVERIFY2(combo->isVisible() && combo->isEnabled(), qPrintable(combo->objectName()));
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY2(view->isVisible(), qPrintable(combo->objectName()));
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
