/*
 * Edits the dates in termine.kiv as a six-column grid. The grid itself cannot be edited: a single
 * line edit, Text1, is placed over the current cell by PositioniereEingabefeld, and its text is
 * copied into that cell as the user types. Tabellensperre, set for a scope through Lock, turns off
 * that copying, the following of the current cell and the box's placement while code changes the
 * grid. Enter moves to the next cell and appends a row past the last one. Saving rebuilds the file
 * from every cell, writes it behind a progress window, and SaveGuard restores the screen
 * afterwards.
 */
#include "modules/ui/Form_Termine.h"

#include "common/DataFile.h"
#include "common/Fields.h"
#include "common/Numbers.h"
#include "common/ProjectFolder.h"
#include "common/ui/LineEditFilter.h"
#include "common/ui/WindowRegistry.h"
#include "modules/ui/TextWindowSupport.h"
#include "shell/Form_Progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace vcm {

namespace {
const QString kTitle = QStringLiteral("Termine");
// Column widths as parts of 19, the sum of the entries and the divisor in layoutColumns.
constexpr int kShares[6] = {2, 2, 3, 4, 4, 4};

// The window's geometry constants are given in twips and become pixels here.
int px(int twips)
{
    return Numbers::twipsToPixels(twips);
}

// Sets a flag for as long as it lives.
using Lock = QScopedValueRollback<bool>;

// Everything the save changes on the screen comes back on every way out, a failed write
// included: grid shown, main window enabled, progress window closed, lock cleared.
class SaveGuard
{
public:
    // The lock is set on construction, so every grid handler stays quiet until the destructor
    // clears it. m_main is a QPointer, so the destructor never re-enables a main window that has
    // since been destroyed.
    SaveGuard(QWidget *grid, bool &lock) : m_grid(grid), m_lock(lock) { m_lock = true; }
    ~SaveGuard()
    {
        m_grid->show();
        if (m_main)
            m_main->setEnabled(true);
        Form_Progress::unload();
        m_lock = false;
    }
    void disableMain()
    {
        m_main = WindowRegistry::instance().mainWindow();
        if (m_main)
            m_main->setEnabled(false);
    }

private:
    QWidget *m_grid;
    bool &m_lock;
    QPointer<QWidget> m_main;
};

// Runs a local event loop for ms milliseconds: paints and timers go on while clicks and keys wait.
// A value of zero or less returns at once.
void waitProcessingEvents(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

Form_Termine::Form_Termine(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_Termine"));
    setWindowTitle(kTitle);

    MSFlexGrid1 = new QTableWidget(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setAccessibleName(kTitle);
    MSFlexGrid1->setColumnCount(6);
    MSFlexGrid1->setHorizontalHeaderLabels({QStringLiteral("Kategorie"), QStringLiteral("Aktiv"),
                                            QStringLiteral("Datum"), QStringLiteral("Ereignis"),
                                            QStringLiteral("Beschreibung"), QStringLiteral("Internet")});
    MSFlexGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    MSFlexGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    MSFlexGrid1->setWordWrap(false);
    // Tab leaves the grid for the next control, as Enter is what moves from cell to cell.
    MSFlexGrid1->setTabKeyNavigation(false);
    // The viewport is filtered for wheel and resize events, the grid itself for gaining the focus.
    MSFlexGrid1->viewport()->installEventFilter(this);
    MSFlexGrid1->installEventFilter(this);

    // As a child of the viewport, the box uses the same coordinates as visualRect and is clipped
    // with the cells.
    Text1 = new QLineEdit(MSFlexGrid1->viewport());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Zelle"));
    Text1->setFrame(false);
    QPalette pal = Text1->palette();
    pal.setColor(QPalette::Base, QColor(224, 224, 224));
    Text1->setPalette(pal);
    Text1->hide();
    Text1->installEventFilter(this);
    // A TAB or a line break would split the date's line in the file: they become a blank.
    LineEditFilter::install(Text1, {}, [](const QString &t) { return Fields::oneLine(t, QStringLiteral(" ")); });

    // The box's own text, not the signal's: a paste has been cleaned by the time the signal
    // for the raw text arrives.
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        // PositioniereEingabefeld fills the box under the lock, so loading a cell's text into the
        // box never writes it back.
        if (Tabellensperre)
            return;
        const int r = MSFlexGrid1->currentRow(), c = MSFlexGrid1->currentColumn();
        if (r >= 0 && c >= 0)
            setCell(r, c, Text1->text());
    });
    connect(MSFlexGrid1, &QTableWidget::currentCellChanged, this, [this] { followCell(); });
    // Columns and rows that change size (the window's layout, the user dragging a column
    // border) take the box along.
    for (QHeaderView *header : {MSFlexGrid1->horizontalHeader(), MSFlexGrid1->verticalHeader()})
        connect(header, &QHeaderView::sectionResized, this, [this] {
            if (Text1->isVisible())
                PositioniereEingabefeld();
        });
    // A click on the cell that is already current still shows the box again; followCell skips that
    // case because the cell equals Eingabezelle.
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this] { gridClicked(); });
    for (QScrollBar *bar : {MSFlexGrid1->verticalScrollBar(), MSFlexGrid1->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (Tabellensperre)
                return;
            // The focus goes back to the grid, not on to the next cell or control.
            if (Text1->hasFocus())
                MSFlexGrid1->setFocus();
            Text1->hide();
        });

    auto makeBar = [this](const char *name, int width, int height) {
        auto *bar = new QWidget(this);
        bar->setObjectName(QString::fromUtf8(name));
        bar->resize(px(width), px(height));
        return bar;
    };
    auto makeButton = [](QWidget *bar, const char *name, const QString &caption, int left, int width, int height) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromUtf8(name));
        b->setGeometry(px(left), 0, px(width), px(height));
        b->setAutoDefault(false);
        return b;
    };
    Frame_Option_Tabelle = makeBar("Frame_Option_Tabelle", 4215, 390);
    connect(makeButton(Frame_Option_Tabelle, "Cbt_oben", QStringLiteral("nach oben"), 0, 990, 315),
            &QPushButton::clicked, this, &Form_Termine::Cbt_oben_Click);
    connect(makeButton(Frame_Option_Tabelle, "Cbt_unten", QStringLiteral("nach unten"), 1050, 990, 315),
            &QPushButton::clicked, this, &Form_Termine::Cbt_unten_Click);
    connect(makeButton(Frame_Option_Tabelle, "Cbt_Table_Hinzufügen", QStringLiteral("Hinzufügen"), 2100, 1065, 315),
            &QPushButton::clicked, this, &Form_Termine::Cbt_Table_Hinzufügen_Click);
    connect(makeButton(Frame_Option_Tabelle, "Cbt_Table_Löschen", QStringLiteral("Löschen"), 3225, 990, 315),
            &QPushButton::clicked, this, &Form_Termine::Cbt_Table_Löschen_Click);
    Frame_Option = makeBar("Frame_Option", 4215, 390);
    connect(makeButton(Frame_Option, "Cbt_OK", QStringLiteral("OK"), 0, 1365, 390), &QPushButton::clicked, this,
            &Form_Termine::Cbt_OK_Click);
    connect(makeButton(Frame_Option, "Cbt_Abbrechen", QStringLiteral("Abbrechen"), 1425, 1365, 390),
            &QPushButton::clicked, this, &Form_Termine::Cbt_Abbrechen_Click);
    connect(makeButton(Frame_Option, "Cbt_Übernehmen", QStringLiteral("Übernehmen"), 2850, 1365, 390),
            &QPushButton::clicked, this, [this] { Cbt_Übernehmen_Click(); });

    // 10200 × 4000 twips is also registered as the window's normal size.
    resize(px(10200), px(4000));
    WindowRegistry::setNormalSize(this, px(10200), px(4000));
    LineEditFilter::showValuesWhole(this);
    load();
}

QString Form_Termine::dataPath()
{
    return ProjectFolder::current().path(QStringLiteral("daten\\termine.kiv"));
}

QString Form_Termine::cell(int row, int column) const
{
    const QTableWidgetItem *item = MSFlexGrid1->item(row, column);
    return item ? item->text() : QString();
}

// Text is written only when it differs, so an unchanged value causes no item change. A missing
// item is created on the spot.
void Form_Termine::setCell(int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = MSFlexGrid1->item(row, column)) {
        if (item->text() != text)
            item->setText(text);
    } else {
        MSFlexGrid1->setItem(row, column, new QTableWidgetItem(text));
    }
}

// Reads every row, with missing items as empty strings.
QList<DateRow> Form_Termine::rows() const
{
    QList<DateRow> out;
    out.reserve(MSFlexGrid1->rowCount());
    for (int r = 0; r < MSFlexGrid1->rowCount(); ++r) {
        DateRow row;
        for (int c = 0; c < 6; ++c)
            row[c] = cell(r, c);
        out << row;
    }
    return out;
}

void Form_Termine::load()
{
    // The lock keeps filling the grid and setting the current cell from moving or showing the box.
    const Lock lock(Tabellensperre, true);
    const QString path = dataPath();
    const std::optional<QStringList> lines = DataFile::readLines(path);
    // An unreadable file is reported and then loads as no lines, which gives an empty grid.
    TextWindowSupport::reportUnreadable(this, kTitle, path, lines.has_value());
    const QList<DateRow> data = DatesFile::parse(lines.value_or(QStringList()));
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->clearContents();
    MSFlexGrid1->setRowCount(int(data.size()));
    for (int r = 0; r < data.size(); ++r)
        for (int c = 0; c < 6; ++c)
            MSFlexGrid1->setItem(r, c, new QTableWidgetItem(data[r][c]));
    MSFlexGrid1->setUpdatesEnabled(true);
    // The box starts over the first row, which the grid shows.
    if (!data.isEmpty())
        MSFlexGrid1->setCurrentCell(0, 0);
}

void Form_Termine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    // The grid leaves 475 twips at the bottom for the two button bars, which sit 430 twips above
    // the bottom edge. A 4215-twip bar at w − 4245 ends 30 twips from the right edge.
    MSFlexGrid1->setGeometry(0, 0, w, qMax(0, h - px(475)));
    Frame_Option_Tabelle->move(0, h - px(430));
    Frame_Option->move(w - px(4245), h - px(430));
    layoutColumns();
    PositioniereEingabefeld();
}

void Form_Termine::layoutColumns()
{
    // Example: a grid 9820 twips wide gives (9820 − 320) / 19 = 500 per share, so the columns are
    // 1000, 1000, 1500, 2000, 2000 and 2000 twips, each rounded down to whole pixels.
    const double unit = (Numbers::pixelsToTwips(MSFlexGrid1->width()) - 320) / 19.0;
    for (int c = 0; c < 6; ++c) {
        const double twips = std::nearbyint(unit * kShares[c]);
        MSFlexGrid1->setColumnWidth(c, qMax(0, int(twips) / Numbers::kTwipsPerPixel));
    }
}

void Form_Termine::PositioniereEingabefeld()
{
    if (Tabellensperre)
        return;
    const QModelIndex index = MSFlexGrid1->currentIndex();
    if (!index.isValid())
        return;
    {
        // The lock keeps the text handler from treating this setText as an edit.
        const Lock lock(Tabellensperre, true); // the box's own text is no edit of the cell
        Text1->setText(cell(index.row(), index.column()));
    }
    Text1->setFont(MSFlexGrid1->font());
    QRect r = MSFlexGrid1->visualRect(index);
    // A cell reaching past the grid's right edge gets a box clipped at that edge.
    const int right = MSFlexGrid1->viewport()->width();
    // Example: with a viewport 600 pixels wide, a cell at left 500 with width 200 gets a box 100
    // pixels wide.
    if (r.left() + r.width() > right)
        r.setWidth(qMax(0, right - r.left()));
    Text1->setGeometry(r);
}

// m_following stops re-entry, because moving the focus below can raise focus events that call
// followCell again. The point holds the column in x and the row in y; a row below zero means there
// is no current cell.
void Form_Termine::followCell()
{
    if (Tabellensperre || m_following)
        return;
    const Lock running(m_following, true);
    const QPoint current(MSFlexGrid1->currentColumn(), MSFlexGrid1->currentRow());
    if (current.y() < 0 || current == Eingabezelle)
        return;
    Eingabezelle = current;
    PositioniereEingabefeld();
    Text1->show();
    Text1->setFocus();
}

void Form_Termine::gridClicked()
{
    if (Tabellensperre || MSFlexGrid1->currentRow() < 0)
        return;
    Eingabezelle = QPoint(MSFlexGrid1->currentColumn(), MSFlexGrid1->currentRow());
    PositioniereEingabefeld();
    Text1->show();
    Text1->setFocus();
}

// Example: in a grid of 3 rows, Enter in row 1, column 2 moves to column 3. In row 1, column 5 it
// moves to row 2, column 0. In row 2, column 5 it appends row 3.
void Form_Termine::textEntered()
{
    const int r = MSFlexGrid1->currentRow(), c = MSFlexGrid1->currentColumn();
    if (r < 0)
        return;
    if (c < 5)
        MSFlexGrid1->setCurrentCell(r, c + 1, QItemSelectionModel::ClearAndSelect);
    else if (r == MSFlexGrid1->rowCount() - 1)
        Cbt_Table_Hinzufügen_Click();
    else
        MSFlexGrid1->setCurrentCell(r + 1, 0, QItemSelectionModel::ClearAndSelect);
}

bool Form_Termine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Enter is consumed so the line edit never handles it itself.
            if (!Tabellensperre && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                textEntered();
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (!Tabellensperre)
                QTimer::singleShot(0, Text1, [this] {
                    Text1->deselect();
                    Text1->end(false);
                });
            break;
        case QEvent::FocusOut:
            // Losing the focus checks the current cell again; followCell acts only when that cell
            // differs from Eingabezelle.
            followCell();
            break;
        default:
            break;
        }
    } else if (watched == MSFlexGrid1 && event->type() == QEvent::FocusIn) {
        followCell();
    } else if (watched == MSFlexGrid1->viewport() && event->type() == QEvent::Wheel) {
        // The event is consumed, so the grid does not scroll by its own wheel handling as well.
        MouseWheelScroll(static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    } else if (watched == MSFlexGrid1->viewport() && event->type() == QEvent::Resize) {
        // The grid lays out its inner area after the window did: the box's clipping follows.
        PositioniereEingabefeld();
    }
    return QWidget::eventFilter(watched, event);
}

void Form_Termine::wheelEvent(QWheelEvent *event)
{
    MouseWheelScroll(event->angleDelta().y());
    event->accept();
}

void Form_Termine::MouseWheelScroll(int angleDelta)
{
    // Deltas add up until one standard notch of 120 is reached. Example: touchpad steps of 40, 40
    // and 40 scroll one row on the third step. Any remainder beyond the notch is dropped.
    m_wheelDelta += angleDelta;
    if (m_wheelDelta > -120 && m_wheelDelta < 120)
        return;
    const int notch = m_wheelDelta > 0 ? 1 : -1;
    m_wheelDelta = 0;
    // One message scrolls at most one row, whatever its count.
    QScrollBar *bar = MSFlexGrid1->verticalScrollBar();
    // The grid scrolls per item, so one scroll-bar step is one row; a positive delta moves up.
    bar->setValue(bar->value() - notch);
}

// The new row goes in above the current row unless the current row is the last or none is current;
// then it is appended. Example: with 5 rows and row 2 current, the empty row becomes row 2; with
// row 4 current, it becomes row 5. Empty items are created so every cell of the row exists.
void Form_Termine::Cbt_Table_Hinzufügen_Click()
{
    {
        const Lock lock(Tabellensperre, true);
        const int last = MSFlexGrid1->rowCount() - 1;
        int r = MSFlexGrid1->currentRow();
        if (r < 0 || r >= last) {
            r = last + 1;
            MSFlexGrid1->insertRow(r);
        } else {
            MSFlexGrid1->insertRow(r);
        }
        for (int c = 0; c < 6; ++c)
            MSFlexGrid1->setItem(r, c, new QTableWidgetItem);
        MSFlexGrid1->setCurrentCell(r, 0, QItemSelectionModel::ClearAndSelect);
    }
    // The lock has kept followCell out, so the box is placed explicitly on column 0 of the new
    // row.
    Eingabezelle = QPoint(0, MSFlexGrid1->currentRow());
    PositioniereEingabefeld();
    Text1->show();
    Text1->setFocus();
}

// Only the first selection range counts. A single remaining row is emptied instead of removed. A
// selection spanning all six columns, or a single cell, removes rows top to bottom, always keeping
// one. Any other block only empties its cells. Example: cells (2,1) to (3,2) are emptied and the
// current cell becomes (3,2).
void Form_Termine::Cbt_Table_Löschen_Click()
{
    const int rowCount = MSFlexGrid1->rowCount();
    if (rowCount == 0)
        return;
    {
        const Lock lock(Tabellensperre, true);
        int top = MSFlexGrid1->currentRow(), bottom = top;
        int left = MSFlexGrid1->currentColumn(), right = left;
        const QList<QTableWidgetSelectionRange> ranges = MSFlexGrid1->selectedRanges();
        if (!ranges.isEmpty()) {
            top = ranges.first().topRow();
            bottom = ranges.first().bottomRow();
            left = ranges.first().leftColumn();
            right = ranges.first().rightColumn();
        }
        if (rowCount == 1) {
            for (int c = 0; c < 6; ++c)
                setCell(0, c, QString());
            MSFlexGrid1->setCurrentCell(0, 0, QItemSelectionModel::ClearAndSelect);
        } else if (top < 0) {
            // Nothing selected: nothing to delete.
        } else if (right - left == 5 || (top == bottom && left == right)) {
            for (int n = bottom - top + 1; n > 0 && MSFlexGrid1->rowCount() > 1; --n)
                MSFlexGrid1->removeRow(top);
            // When the last rows were removed, the current cell moves up to the new last row.
            MSFlexGrid1->setCurrentCell(qMin(top, MSFlexGrid1->rowCount() - 1), left,
                                        QItemSelectionModel::ClearAndSelect);
        } else {
            MSFlexGrid1->setUpdatesEnabled(false);
            for (int r = top; r <= bottom; ++r)
                for (int c = left; c <= right; ++c)
                    setCell(r, c, QString());
            MSFlexGrid1->setUpdatesEnabled(true);
            MSFlexGrid1->setCurrentCell(bottom, right, QItemSelectionModel::ClearAndSelect);
        }
    }
    Eingabezelle = QPoint(MSFlexGrid1->currentColumn(), MSFlexGrid1->currentRow());
    PositioniereEingabefeld();
    Text1->show();
}

// The rows swap the contents of all six cells, and the current cell follows the moved row to its
// column 5. The box is shown but does not take the focus.
void Form_Termine::moveRow(int delta)
{
    const int r = MSFlexGrid1->currentRow();
    const int other = r + delta;
    if (r < 0 || other < 0 || other >= MSFlexGrid1->rowCount())
        return;
    {
        const Lock lock(Tabellensperre, true);
        for (int c = 0; c < 6; ++c) {
            const QString a = cell(r, c), b = cell(other, c);
            setCell(r, c, b);
            setCell(other, c, a);
        }
        MSFlexGrid1->setCurrentCell(other, 5, QItemSelectionModel::ClearAndSelect);
    }
    Eingabezelle = QPoint(5, other);
    PositioniereEingabefeld();
    Text1->show();
}

void Form_Termine::Cbt_oben_Click()
{
    moveRow(-1);
}

void Form_Termine::Cbt_unten_Click()
{
    moveRow(1);
}

bool Form_Termine::Cbt_Übernehmen_Click()
{
    const QString path = dataPath();
    bool ok = false;
    {
        // The box is hidden before the grid, so a pending edit stays in the cell and nothing is
        // left floating.
        Text1->hide();
        SaveGuard guard(MSFlexGrid1, Tabellensperre);
        const int count = MSFlexGrid1->rowCount();
        Form_Progress *progress = Form_Progress::instance();
        progress->InitProgress(count);
        MSFlexGrid1->hide();
        guard.disableMain();
        progress->show();

        QStringList lines;
        lines.reserve(count + 1);
        lines << DatesFile::kHeader;
        for (int r = 0; r < count; ++r) {
            DateRow row;
            for (int c = 0; c < 6; ++c)
                row[c] = cell(r, c);
            lines << DatesFile::line(row);
            progress->SetValue(r + 1);
            // Lets the progress window paint after each row while user input waits.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // The file is written only if its folder exists or could be made.
        ok = TextWindowSupport::ensureFolder(path) && DataFile::writeLines(path, lines).ok;
        // The guard's destructor runs when this block ends, before the result is reported, so any
        // message appears with the grid back and the main window enabled.
        waitProcessingEvents(Timings::current().afterSave);
    }
    return TextWindowSupport::reportWrite(this, kTitle, path, ok);
}

void Form_Termine::Cbt_OK_Click()
{
    // The window closes only after a successful save; on failure it stays open with the edits.
    if (Cbt_Übernehmen_Click())
        TextWindowSupport::closeWindow(this);
}

void Form_Termine::Cbt_Abbrechen_Click()
{
    TextWindowSupport::closeWindow(this);
}

} // namespace vcm
