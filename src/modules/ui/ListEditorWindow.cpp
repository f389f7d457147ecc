/*
 * Implements what list editors share when their records are the lines of a data file. The derived
 * window supplies the line list, the shown index, storing and the file path through pure virtuals.
 * This base class builds the list column and the window buttons, moves and deletes entries, and
 * writes the file. All geometry is given in twips and converted through px(). The move and delete
 * handlers hold Ladesperre while they change the list. Entries are re-selected through
 * selectEntry, which blocks the list's own signal and then calls LB_Beschreibung_Click once
 * itself.
 */
#include "modules/ui/ListEditorWindow.h"

#include "common/FontTable.h"
#include "common/Numbers.h"
#include "common/ProjectFolder.h"
#include "common/ui/ChildActivation.h"
#include "modules/listfiles/ListFile.h"
#include "modules/ui/RichTextEditor.h"
#include "modules/ui/TextWindowSupport.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace vcm {

namespace {

// Converts twips to pixels; every geometry in this file is given in twips.
int px(int twips)
{
    return Numbers::twipsToPixels(twips);
}

// Every button is 1290 twips wide and sits at the top of its bar. The callers' left offsets step
// by 1320 or 1380, which leaves gaps of 30 or 90 twips.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int left, int height)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(px(left), 0, px(1290), px(height));
    b->setAutoDefault(false);
    return b;
}

} // namespace

ListEditorWindow::ListEditorWindow(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
{
    setWindowTitle(title);
    ChildActivation::watch(this, [this] { Form_Activate(); });
}

void ListEditorWindow::buildListColumn(const QString &caption, int frameHeight, int listHeight, int buttonsTop)
{
    m_frameListe = new QGroupBox(caption, this);
    m_frameListe->setObjectName(QStringLiteral("Frame_Dateibeschreibung"));
    m_frameListe->setGeometry(px(60), px(60), px(5400), px(frameHeight));
    m_list = new QListWidget(m_frameListe);
    m_list->setObjectName(QStringLiteral("LB_Beschreibung"));
    m_list->setAccessibleName(m_frameListe->title());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setGeometry(px(60), px(225), px(5250), px(listHeight));
    // Any change of the current row, whether by the user or by code, runs LB_Beschreibung_Click,
    // except where selectEntry blocks this signal.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { LB_Beschreibung_Click(); });
    m_listButtons = new QWidget(m_frameListe);
    m_listButtons->setObjectName(QStringLiteral("Picture_Buttons"));
    // The caller gives the bar's first top; layoutListColumn later moves it down with the frame's
    // height.
    m_listButtons->setGeometry(px(60), px(buttonsTop), px(5250), px(315));
    // The fourth button ends at 3960 + 1290 = 5250 twips, which is exactly the bar's width.
    connect(makeButton(m_listButtons, "Cbt_oben", QStringLiteral("Nach oben"), 0, 315), &QPushButton::clicked, this,
            &ListEditorWindow::Cbt_oben_Click);
    connect(makeButton(m_listButtons, "Cbt_unten", QStringLiteral("Nach unten"), 1320, 315), &QPushButton::clicked,
            this, &ListEditorWindow::Cbt_unten_Click);
    connect(makeButton(m_listButtons, "Cbt_Hinzufügen", QStringLiteral("Hinzufügen"), 2640, 315),
            &QPushButton::clicked, this, [this] { Cbt_Hinzufügen_Click(); });
    connect(makeButton(m_listButtons, "Cbt_Löschen", QStringLiteral("Löschen"), 3960, 315), &QPushButton::clicked,
            this, &ListEditorWindow::Cbt_Löschen_Click);
}

void ListEditorWindow::buildWindowButtons(int left, int top)
{
    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("Picture_Obt"));
    // 5430 twips is exactly where the last window button ends: 4140 + 1290.
    m_buttons->setGeometry(px(left), px(top), px(5430), px(390));
    connect(makeButton(m_buttons, "Cbt_DManager", QStringLiteral("Dateimanager"), 0, 390), &QPushButton::clicked,
            this, [this] { Cbt_DManager_Click(); });
    connect(makeButton(m_buttons, "Cbt_OK", QStringLiteral("OK"), 1380, 390), &QPushButton::clicked, this,
            &ListEditorWindow::Cbt_OK_Click);
    connect(makeButton(m_buttons, "Cbt_Abbrechen", QStringLiteral("Abbrechen"), 2760, 390), &QPushButton::clicked,
            this, &ListEditorWindow::Cbt_Abbrechen_Click);
    connect(makeButton(m_buttons, "Cbt_Übernehmen", QStringLiteral("Übernehmen"), 4140, 390), &QPushButton::clicked,
            this, [this] { Cbt_Übernehmen_Click(); });
}

void ListEditorWindow::loadStyles(RichTextEditor *editor)
{
    const QString fontKiv = ProjectFolder::current().path(QStringLiteral("font.kiv"));
    const FontTable::Result styles = FontTable::read(fontKiv);
    // A table that could not be read is reported, but the editor is still filled with whatever
    // read returned.
    TextWindowSupport::reportUnreadable(this, m_title, fontKiv, styles.ok);
    editor->ladeSchriftstile(styles);
    // With no styles the combo is empty: selectFirstStyle returns early, and Combo_Schrift_Click
    // stops at its index check.
    editor->selectFirstStyle();
    editor->Combo_Schrift_Click();
}

void ListEditorWindow::showLines(const QStringList &lines)
{
    // With no lines read, zeilen() keeps its current content; the list is only rebuilt and nothing
    // is selected.
    if (lines.isEmpty()) {
        LB_Aktualisieren();
        return;
    }
    zeilen() = lines;
    LB_Aktualisieren();
    // Selecting index 0 loads the first record through the list's Click.
    selectEntry(0);
}

bool ListEditorWindow::isEmptyList()
{
    const QStringList &z = zeilen();
    // A single empty line also counts as empty; Cbt_Löschen_Click leaves exactly that state after
    // deleting the last entry.
    return z.isEmpty() || (z.size() == 1 && z.first().isEmpty());
}

void ListEditorWindow::selectEntry(int index)
{
    {
        // Blocking the signal stops setCurrentRow from running LB_Beschreibung_Click. The explicit
        // call after the block runs it exactly once, even when the row did not change.
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(index);
    }
    LB_Beschreibung_Click();
}

void ListEditorWindow::Cbt_Löschen_Click()
{
    // Ladesperre is held while lines and list change. With an empty list nothing happens apart
    // from setting and clearing it.
    Ladesperre = true;
    const int count = m_list->count();
    if (count > 1) {
        int i = m_list->currentRow();
        // With nothing selected, the last entry is deleted.
        if (i < 0)
            i = count - 1;
        zeilen().removeAt(i);
        LB_Aktualisieren();
        // Deleting the last row leaves the index past the end. Example: deleting index 4 of 5
        // leaves a count of 4, so i becomes 3.
        if (i == m_list->count())
            --i;
        selectEntry(i);
        // Set only after selectEntry has run the list's Click, so it ends up holding the new row.
        aktuell() = i;
    } else if (count == 1) {
        // The only entry is replaced by one empty line instead of being removed, and no record is
        // shown (-1).
        zeilen() = {QString()};
        LB_Aktualisieren();
        aktuell() = -1;
    }
    Ladesperre = false;
}

void ListEditorWindow::Cbt_oben_Click()
{
    // The record shown is stored before its line moves, so its edits move with it.
    speichern();
    Ladesperre = true;
    const int i = m_list->currentRow();
    // Row 0 or no selection (-1) moves nothing, but aktuell() is still set to the current row.
    if (i > 0 && i < zeilen().size()) {
        zeilen().swapItemsAt(i - 1, i);
        LB_Aktualisieren();
        selectEntry(i - 1);
    }
    aktuell() = m_list->currentRow();
    Ladesperre = false;
}

void ListEditorWindow::Cbt_unten_Click()
{
    speichern();
    Ladesperre = true;
    const int i = m_list->currentRow();
    // The last row, or no selection, moves nothing.
    if (i >= 0 && i < m_list->count() - 1) {
        zeilen().swapItemsAt(i, i + 1);
        LB_Aktualisieren();
        selectEntry(i + 1);
    }
    aktuell() = m_list->currentRow();
    Ladesperre = false;
}

void ListEditorWindow::Form_Activate()
{
    // With an empty list or no selection there is no record to store and reload.
    if (m_list->count() == 0 || m_list->currentRow() < 0)
        return;
    LB_Beschreibung_Click();
}

bool ListEditorWindow::Cbt_Übernehmen_Click()
{
    speichern();
    const QString path = dataFile();
    // An empty list widget writes no lines, even if zeilen() still holds some.
    const QStringList lines = m_list->count() > 0 ? zeilen() : QStringList();
    // When the folder cannot be made, the file is not written. The combined result goes to
    // reportWrite, whose return decides whether OK closes the window.
    const bool ok = TextWindowSupport::ensureFolder(path) && ListFile::write(path, lines).ok;
    return TextWindowSupport::reportWrite(this, m_title, path, ok);
}

void ListEditorWindow::Cbt_OK_Click()
{
    // What could not be written stays on the screen.
    if (Cbt_Übernehmen_Click())
        TextWindowSupport::closeWindow(this);
}

void ListEditorWindow::Cbt_Abbrechen_Click()
{
    TextWindowSupport::closeWindow(this);
}

bool ListEditorWindow::layoutListColumn()
{
    // Example in twips, ignoring pixel rounding: a window 4000 high with the frame at 60 gives a
    // frame height of 4000 - 60 - 540 = 3400. The bar top is then 3400 - 315 - 75 = 3010, and with
    // the list at 225 the list height is 3400 - 225 - 435 = 2740.
    const int sw = width(), sh = height();
    // The window buttons may move out to the left or the top; only a negative size ends
    // the layout.
    m_buttons->move(sw - m_buttons->width() - px(60), sh - m_buttons->height() - px(60));
    const int listFrameH = sh - m_frameListe->y() - px(540);
    if (listFrameH < 0)
        return false;
    m_frameListe->resize(m_frameListe->width(), listFrameH);
    const int buttonsTop = listFrameH - m_listButtons->height() - px(75);
    // Each check returns before the next widget is resized, so a window that is too small leaves
    // the later widgets at their earlier sizes.
    if (buttonsTop < 0)
        return false;
    m_listButtons->move(m_listButtons->x(), buttonsTop);
    const int listH = listFrameH - m_list->y() - px(435);
    if (listH < 0)
        return false;
    m_list->resize(m_list->width(), listH);
    return true;
}

} // namespace vcm
