// The dates window: the grid edited through its floating box, the row commands, the wheel
// and the save with the progress window.
#include "common/DataFile.h"
#include "common/ProjectFolder.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "modules/ModuleWindows.h"
#include "modules/ui/Form_Termine.h"
#include "ModuleTestFolder.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vcm;

namespace {

const QByteArray kHeader = "Highlight\tDatum\tEvent\tArt\tInternet\tKategorie\r\n";

// Clicks the centre of the cell's visual rectangle, which is in viewport coordinates, so the click
// goes to the viewport. With Qt::ShiftModifier it extends the selection from the current cell to
// this one, as deleteSelection does to span a block.
void clickCell(QTableWidget *grid, int row, int column, Qt::KeyboardModifiers mods = {})
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, r.center());
}

// Gives the texts of column c from top to bottom. A row without an item gives an empty string, so
// a cell that was never filled compares equal to "".
QStringList column(QTableWidget *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return out;
}

// Finds the progress window among the top-level widgets by its object name. A hidden one is still
// returned, so !progressWindow() means no such widget exists any more.
QWidget *progressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Form_Progress"))
            return w;
    return nullptr;
}

} // namespace

// The private base ModuleTestFolder supplies m_dir, m_messages and the folder calls setUpFolder,
// emptyDataFolder and tearDownFolder used below.
class TermineTest : public QObject, private test::ModuleTestFolder
{
    Q_OBJECT

    QMainWindow *m_main = nullptr;

    QString dataPath() const { return m_dir.filePath("daten/termine.kiv"); }
    // QVERIFY inside a helper only returns from the helper: a failed write is recorded, but the
    // calling test goes on.
    void writeFile(const QByteArray &bytes) { QVERIFY(DataFile::writeBytes(dataPath(), bytes).ok); }
    QByteArray readFile() const { return test::readBytes(dataPath()); }

    // Rows "r0" .. "r<n-1>": column c of row r holds "r<r>c<c>".
    void writeRows(int n)
    {
        QByteArray file = kHeader;
        for (int r = 0; r < n; ++r) {
            QByteArray line;
            // The file's field order is 1, 2, 3, 4, 5, then 0, so row 0 is written as r0c1 TAB
            // r0c2 TAB r0c3 TAB r0c4 TAB r0c5 TAB r0c0 CR LF. The sixth stored field is shown in
            // grid column 0, so cell (r, c) reads "r<r>c<c>".
            for (int c : {1, 2, 3, 4, 5, 0})
                line += QStringLiteral("r%1c%2").arg(r).arg(c).toLatin1() + (c == 0 ? "\r\n" : "\t");
            file += line;
        }
        writeFile(file);
    }

    // Each window lives in a unique_ptr and is destroyed when its test ends. If the window does
    // not become active, this only warns and does not fail the test.
    std::unique_ptr<Form_Termine> open()
    {
        auto w = std::make_unique<Form_Termine>();
        w->resize(900, 400);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpFolder());
        m_main = new QMainWindow;
        auto *area = new QMdiArea(m_main);
        m_main->setCentralWidget(area);
        // Registering the main window lets a save disable m_main. It also lets openedAsChildWindow
        // open the form by name inside the MDI area.
        WindowRegistry::instance().setMainWindow(m_main, area);
        // A zero delay after each save keeps the tests quick. saveShowsProgress raises it to 30 so
        // that its probe can catch the progress window.
        Form_Termine::Timings::current().afterSave = 0;
    }
    void init() { QVERIFY(emptyDataFolder()); }
    void cleanupTestCase()
    {
        // Unregisters the main window before deleting it, so the registry never holds a pointer to
        // a deleted window.
        WindowRegistry::instance().setMainWindow(nullptr, nullptr);
        delete m_main;
        tearDownFolder();
    }

    void loadsColumnsAndTitles()
    {
        // The first line is skipped as the header whatever its text, and the empty line gives no
        // row, which leaves three rows. The three-field line leaves column 0 empty. The
        // seven-field line puts "c" in column 3, and its column 0 stays empty too.
        writeFile("was auch immer\r\n1\t01.05.\tFest\tMarkt\thttp://x.de\tSommer\r\n\r\n0\t02.06.\tLauf\r\n"
                  "a\tb\tc\td\te\tf\tg\r\n");
        auto w = open();
        QTableWidget *grid = w->grid();
        QCOMPARE(w->windowTitle(), QStringLiteral("Termine"));
        QStringList titles;
        for (int c = 0; c < 6; ++c)
            titles << grid->horizontalHeaderItem(c)->text();
        QCOMPARE(titles, (QStringList{"Kategorie", "Aktiv", "Datum", "Ereignis", "Beschreibung", "Internet"}));
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(column(grid, 0), (QStringList{"Sommer", "", ""}));
        QCOMPARE(column(grid, 3), (QStringList{"Fest", "Lauf", "c"}));
        // The grid has the focus: the box stands over its current cell, the first.
        QVERIFY(w->eingabefeld()->isVisible());
        QCOMPARE(w->eingabefeld()->text(), QStringLiteral("Sommer"));
        // The box takes exactly the rectangle of cell (0, 0), so it covers the current cell.
        QCOMPARE(w->eingabefeld()->geometry(), grid->visualRect(grid->model()->index(0, 0)));
        // Column widths share the grid 2, 2, 3, 4, 4, 4.
        QVERIFY(grid->columnWidth(5) > grid->columnWidth(2));
        QVERIFY(grid->columnWidth(2) > grid->columnWidth(0));
        QCOMPARE(grid->columnWidth(0), grid->columnWidth(1));
    }

    // A five-field line and an empty line, a row moved up, saved: the exact file.
    // A save killed half way leaves its temporary file beside termine.kiv; the next opening
    // removes it and shows the file as it was.
    void leftoverOfCutSaveGoesAtOpening()
    {
        writeRows(2);
        // The leftover is named like the data file plus a .vcm-tmp- suffix and holds half a file;
        // opening the window must remove it.
        const QString leftover = dataPath() + ".vcm-tmp-ab12CD";
        QFile cut(leftover);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(kHeader + "halb");
        cut.close();
        auto w = open();
        QCOMPARE(column(w->grid(), 1), (QStringList{"r0c1", "r1c1"}));
        QVERIFY(!QFileInfo::exists(leftover));
        // Listing with QDir::Hidden as well shows that termine.kiv is the only file of that name
        // left, hidden or not.
        QCOMPARE(QDir(m_dir.filePath("daten")).entryList({"termine.kiv*"}, QDir::Files | QDir::Hidden),
                 QStringList{"termine.kiv"});
    }

    void moveUpAndSave()
    {
        // Two data rows with an empty line between them. The second has only five fields, so its
        // grid column 0 is empty.
        writeFile(kHeader + "1\t01.05.\tFest\tMarkt\thttp://x.de\tSommer\r\n\r\n0\t02.06.\tLauf\tPark\t\r\n");
        auto w = open();
        QTableWidget *grid = w->grid();
        // File field 2 is grid column 2, so cell (1, 2) holds the date "02.06.".
        clickCell(grid, 1, 2);
        QVERIFY(w->eingabefeld()->isVisible());
        QCOMPARE(w->eingabefeld()->text(), QStringLiteral("02.06."));
        test::clickButton(w.get(), "Cbt_oben");
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(grid->currentColumn(), 5);
        QVERIFY(w->eingabefeld()->isVisible());
        test::clickButton(w.get(), "Cbt_oben"); // first row: nothing happens
        QCOMPARE(grid->currentRow(), 0);
        test::clickButton(w.get(), "Cbt_Übernehmen");
        // The moved row is written with its empty sixth field and the empty line is gone: a save
        // rewrites every row from the grid, six fields each.
        QCOMPARE(readFile(), kHeader + "0\t02.06.\tLauf\tPark\t\t\r\n1\t01.05.\tFest\tMarkt\thttp://x.de\tSommer\r\n");
        QVERIFY(!w->eingabefeld()->isVisible());

        // Moving row 0 down swaps it with row 1 again, which puts "Sommer" back on top.
        test::clickButton(w.get(), "Cbt_unten");
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(column(grid, 0), (QStringList{"Sommer", ""}));
        test::clickButton(w.get(), "Cbt_unten"); // last row: nothing happens
        QCOMPARE(grid->currentRow(), 1);
    }

    // "Löschen" works on the selection.
    void deleteSelection_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QPoint>("from"); // column, row
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QStringList>("kategorie"); // column 0 afterwards
        QTest::addColumn<QStringList>("aktiv");     // column 1 afterwards
        QTest::addColumn<QPoint>("current");
        // The points are (column, row), as QPoint takes x then y. A single selected cell removes
        // its whole row: row 1 goes, and the current cell stays at column 2, row 1, which now
        // shows r2.
        QTest::newRow("single cell removes its row")
            << 3 << QPoint(2, 1) << QPoint(2, 1) << QStringList{"r0c0", "r2c0"} << QStringList{"r0c1", "r2c1"}
            << QPoint(2, 1);
        // A 2x2 block that does not span all columns only empties its four cells, and the row
        // count stays at 3.
        QTest::newRow("two by two block empties its cells")
            << 3 << QPoint(0, 0) << QPoint(1, 1) << QStringList{"", "", "r2c0"} << QStringList{"", "", "r2c1"}
            << QPoint(1, 1);
        // Columns 0 to 5 of rows 1 and 2 span the full width, so both rows are removed and the
        // current cell becomes (0, 1).
        QTest::newRow("whole rows go") << 4 << QPoint(0, 1) << QPoint(5, 2) << QStringList{"r0c0", "r3c0"}
                                       << QStringList{"r0c1", "r3c1"} << QPoint(0, 1);
        // With all three rows selected, only rows 0 and 1 are removed; the bottom row r2 stays and
        // becomes row 0.
        QTest::newRow("every row leaves the bottom one")
            << 3 << QPoint(0, 0) << QPoint(5, 2) << QStringList{"r2c0"} << QStringList{"r2c1"} << QPoint(0, 0);
        // In a one-row table the selected cell does not remove its row, unlike the first case: all
        // of the row's cells are emptied instead.
        QTest::newRow("one row is emptied")
            << 1 << QPoint(3, 0) << QPoint(3, 0) << QStringList{""} << QStringList{""} << QPoint(0, 0);
    }
    void deleteSelection()
    {
        QFETCH(int, rows);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QStringList, kategorie);
        QFETCH(QStringList, aktiv);
        QFETCH(QPoint, current);
        writeRows(rows);
        auto w = open();
        QTableWidget *grid = w->grid();
        clickCell(grid, from.y(), from.x());
        // The shift-click extends the selection from the first click to the opposite corner.
        if (to != from)
            clickCell(grid, to.y(), to.x(), Qt::ShiftModifier);
        test::clickButton(w.get(), "Cbt_Table_Löschen");
        QCOMPARE(column(grid, 0), kategorie);
        QCOMPARE(column(grid, 1), aktiv);
        QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), current);
        QVERIFY(w->eingabefeld()->isVisible());
        // In every case the box follows the new current cell and shows that cell's text.
        QCOMPARE(w->eingabefeld()->text(), grid->item(current.y(), current.x())->text());
    }

    // Kept as the site expects it: a table of one row emptied is saved as an empty line.
    void emptiedSingleRowIsSaved()
    {
        writeRows(1);
        auto w = open();
        clickCell(w->grid(), 0, 0);
        test::clickButton(w.get(), "Cbt_Table_Löschen");
        test::clickButton(w.get(), "Cbt_Übernehmen");
        // Six empty fields are written as five TABs and then CR LF.
        QCOMPARE(readFile(), kHeader + "\t\t\t\t\t\r\n");
    }

    void addRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("newRow");
        // On row 1 of 3 the new row is inserted above and takes index 1. On the last row, index 2,
        // it is appended at index 3.
        QTest::newRow("middle row: inserted above") << 1 << 1;
        QTest::newRow("last row: appended") << 2 << 3;
    }
    void addRow()
    {
        QFETCH(int, row);
        QFETCH(int, newRow);
        writeRows(3);
        auto w = open();
        QTableWidget *grid = w->grid();
        clickCell(grid, row, 3);
        test::clickButton(w.get(), "Cbt_Table_Hinzufügen");
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->currentRow(), newRow);
        QCOMPARE(grid->currentColumn(), 0);
        // value() gives an empty string past the end of the list, so this compares the new row's
        // column 1 to "".
        QCOMPARE(column(grid, 1).value(newRow), QString());
        // The box gets the focus at once, so the keystrokes go straight into column 0 of the new
        // row.
        QVERIFY(w->eingabefeld()->hasFocus());
        QTest::keyClicks(w->eingabefeld(), "Neu");
        QCOMPARE(grid->item(newRow, 0)->text(), QStringLiteral("Neu"));
        // Exactly one cell of column 1 is empty, the new row's, so the other rows were not
        // touched.
        QCOMPARE(column(grid, 1).count(QString()), 1);
    }

    // Enter moves to the next column; at the end of a row to the next row, at the end of the
    // table to a new row. The box follows and every keystroke lands in the cell at once.
    void enterMovesOn()
    {
        writeRows(2);
        auto w = open();
        QTableWidget *grid = w->grid();
        QLineEdit *box = w->eingabefeld();
        clickCell(grid, 0, 4);
        QVERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), QPoint(5, 0));
        QVERIFY(box->hasFocus());
        QCOMPARE(box->text(), QStringLiteral("r0c5"));
        QTest::keyClicks(box, "!");
        QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("r0c5!"));
        // Key_Enter acts like Key_Return: from the last column, 5, of row 0 the current cell moves
        // to (0, 1).
        QTest::keyClick(box, Qt::Key_Enter);
        QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), QPoint(0, 1));
        QCOMPARE(box->text(), QStringLiteral("r1c0"));
        QCOMPARE(box->geometry(), grid->visualRect(grid->currentIndex()));
        clickCell(grid, 1, 5);
        // Return in column 5 of the last row appends row 2 and moves to its first, empty cell.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), QPoint(0, 2));
        QVERIFY(box->hasFocus());
        QVERIFY(box->text().isEmpty());
    }

    // A TAB or line break pasted into a cell would split the date's line: it becomes a blank.
    void pastedTabBecomesBlank()
    {
        writeRows(1);
        auto w = open();
        clickCell(w->grid(), 0, 3);
        QLineEdit *box = w->eingabefeld();
        box->selectAll();
        QGuiApplication::clipboard()->setText("a\tb\nc");
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        test::clickButton(w.get(), "Cbt_Übernehmen");
        // Grid column 3 is stored as the third field, where "a\tb\nc" arrives as "a b c". The TAB
        // and the line feed both became blanks, and the line still has six fields.
        QCOMPARE(readFile(), kHeader + "r0c1\tr0c2\ta b c\tr0c4\tr0c5\tr0c0\r\n");
    }

    // A notch scrolls one row; a fine wheel's small steps add up to a notch; one message
    // never scrolls more than one row; the top stays at the first row.
    void wheel()
    {
        writeRows(60);
        auto w = open();
        QScrollBar *bar = w->grid()->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        // Sends the wheel event straight to the viewport at (10, 10) with an angle delta of (0,
        // delta); a negative delta scrolls down.
        auto wheelAt = [&](int delta) {
            QWidget *vp = w->grid()->viewport();
            QWheelEvent e(QPointF(10, 10), vp->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp, &e);
        };
        // -120 is one notch and scrolls the bar from 0 to 1.
        wheelAt(-120);
        QCOMPARE(bar->value(), 1);
        // -360 is three notches in one event, but the bar only goes from 1 to 2.
        wheelAt(-360);
        QCOMPARE(bar->value(), 2);
        // Three steps of -40 add up to -120, one notch, so the bar goes from 2 to 3.
        for (int i = 0; i < 3; ++i)
            wheelAt(-40);
        QCOMPARE(bar->value(), 3);
        // A single -40 stays below a notch, so the bar stays at 3.
        wheelAt(-40);
        QCOMPARE(bar->value(), 3);
        // Ten notches up from row 3 stop at 0, the top row.
        for (int i = 0; i < 10; ++i)
            wheelAt(120);
        QCOMPARE(bar->value(), 0);
        // Scrolling hides the box.
        clickCell(w->grid(), 0, 0);
        QVERIFY(w->eingabefeld()->isVisible());
        wheelAt(-120);
        QVERIFY(!w->eingabefeld()->isVisible());
    }

    // During the save the main window is disabled, the grid hidden and the progress window
    // counts the rows; afterwards everything is back.
    void saveShowsProgress()
    {
        writeRows(5);
        auto w = open();
        // With a delay after the save, the progress window stays open long enough for the probe,
        // which fires every 5, to see it.
        Form_Termine::Timings::current().afterSave = 30;
        bool mainDisabled = false, gridHidden = false;
        int value = -1, maximum = -1;
        QTimer probe;
        probe.setInterval(5);
        // The probe can only fire while the click is being handled if the save processes events.
        // It records the last state it saw while the progress window was visible.
        connect(&probe, &QTimer::timeout, this, [&] {
            if (QWidget *p = progressWindow(); p && p->isVisible()) {
                mainDisabled = !m_main->isEnabled();
                gridHidden = !w->grid()->isVisible();
                auto *bar = p->findChild<QProgressBar *>();
                value = bar->value();
                maximum = bar->maximum();
            }
        });
        probe.start();
        test::clickButton(w.get(), "Cbt_Übernehmen");
        probe.stop();
        // Reset at once, so the other tests keep the zero delay.
        Form_Termine::Timings::current().afterSave = 0;
        QVERIFY(mainDisabled);
        QVERIFY(gridHidden);
        // With five rows, both the bar's maximum and its last value are 5.
        QCOMPARE(maximum, 5);
        QCOMPARE(value, 5);
        QVERIFY(m_main->isEnabled());
        QVERIFY(w->grid()->isVisible());
        QVERIFY(!progressWindow());
        // The header plus five rows make six CR LF.
        QCOMPARE(readFile().count("\r\n"), 6);
    }

    // A failed save is reported and leaves the window usable.
    void failedSaveLeavesWindowUsable()
    {
        writeRows(2);
        auto w = open();
        // A plain file named daten in place of the folder makes the write of termine.kiv beneath
        // it fail.
        QDir(m_dir.filePath("daten")).removeRecursively();
        QVERIFY(DataFile::writeBytes(m_dir.filePath("daten"), "a file in the way").ok);
        test::clickButton(w.get(), "Cbt_OK");
        // Exactly one message is shown, titled like the window.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Termine"));
        QVERIFY(w->isVisible());
        QVERIFY(w->grid()->isVisible());
        QVERIFY(m_main->isEnabled());
        QVERIFY(!progressWindow());
        clickCell(w->grid(), 1, 1);
        QVERIFY(w->eingabefeld()->isVisible());
        QTest::keyClicks(w->eingabefeld(), "x");
        QCOMPARE(w->grid()->item(1, 1)->text(), QStringLiteral("r1c1x"));
        // Removes the blocking file so that it does not stay in place for later tests.
        QFile::remove(m_dir.filePath("daten"));
    }

    // The box stays over its cell when the window changes size; a cell reaching past the
    // grid's right edge gets a box clipped at that edge.
    void boxFollowsResize()
    {
        writeRows(3);
        auto w = open();
        QTableWidget *grid = w->grid();
        clickCell(grid, 1, 2);
        for (QSize size : {QSize(1200, 500), QSize(700, 300)}) {
            w->resize(size);
            QCOMPARE(w->eingabefeld()->geometry(), grid->visualRect(grid->currentIndex()));
        }
        // Widening column 5 to 2000 makes it reach past the viewport's right edge.
        grid->horizontalHeader()->resizeSection(5, 2000);
        clickCell(grid, 1, 5);
        const QRect box = w->eingabefeld()->geometry();
        QCOMPARE(box.left(), grid->visualRect(grid->currentIndex()).left());
        // right() is width - 1 for a rectangle that ends on the last pixel, so the box ends
        // exactly on the viewport's last column.
        QCOMPARE(box.right(), grid->viewport()->width() - 1);
    }

    // Opened from the menu as a maximised child window: the box covers its whole cell.
    void openedAsChildWindow()
    {
        writeRows(3);
        // Registering the module windows lets WindowRegistry open Form_Termine by name inside
        // m_main's MDI area.
        registerModuleWindows();
        m_main->resize(1000, 700);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        WindowRegistry::instance().open("Form_Termine");
        auto *w = WindowRegistry::instance().loaded<Form_Termine>("Form_Termine");
        QVERIFY(w);
        // QTRY_VERIFY keeps processing events until the box becomes visible.
        QTRY_VERIFY(w->eingabefeld()->isVisible());
        QTableWidget *grid = w->grid();
        QCOMPARE(w->eingabefeld()->geometry(), grid->visualRect(grid->currentIndex()));
        // Unloading the form and hiding m_main give the following tests the state they start from.
        WindowRegistry::instance().unload("Form_Termine");
        m_main->hide();
    }

    // A file without data rows (or no file): nothing to delete or move; a row can be added.
    void withoutRows()
    {
        auto w = open(); // no file
        QTableWidget *grid = w->grid();
        QCOMPARE(grid->rowCount(), 0);
        test::clickButton(w.get(), "Cbt_Table_Löschen");
        test::clickButton(w.get(), "Cbt_oben");
        test::clickButton(w.get(), "Cbt_unten");
        QCOMPARE(grid->rowCount(), 0);
        test::clickButton(w.get(), "Cbt_Übernehmen");
        // With no rows, a save writes only the header.
        QCOMPARE(readFile(), kHeader);
        test::clickButton(w.get(), "Cbt_Table_Hinzufügen");
        QCOMPARE(grid->rowCount(), 1);
        QTest::keyClicks(w->eingabefeld(), "Sommer");
        // Cbt_OK saves and hides the window.
        test::clickButton(w.get(), "Cbt_OK");
        QVERIFY(!w->isVisible());
        // "Sommer" was typed into column 0, which is stored as the sixth field after five empty
        // ones.
        QCOMPARE(readFile(), kHeader + "\t\t\t\t\tSommer\r\n");
    }

    void cancelWritesNothing()
    {
        writeRows(1);
        const QByteArray before = readFile();
        auto w = open();
        clickCell(w->grid(), 0, 1);
        QTest::keyClicks(w->eingabefeld(), "x");
        test::clickButton(w.get(), "Cbt_Abbrechen");
        QVERIFY(!w->isVisible());
        // The typed "x" reached the grid, but Cbt_Abbrechen closes the window and the file keeps
        // its bytes.
        QCOMPARE(readFile(), before);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot of TermineTest.
QTEST_MAIN(TermineTest)
#include "tst_termine.moc"
