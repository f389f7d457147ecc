/*
 * Turns the plain mouse and key events of a QTreeWidget into a page drag inside the tree. A left
 * press stores DragNode and the press point. A move past the start distance with the button held
 * emits dragStarted, and each later move runs dragOver, which picks the highlighted target,
 * DropMode and the override cursor. A release emits dropRequested only with a target and a
 * non-zero mode. Release, Escape and focus loss all go through endDrag, which clears the shared
 * drag state and pops the cursor.
 */
#include "structure/ui/PageTree.h"

#include "structure/ui/PageIcons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vcm {

PageTree::PageTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TreeView"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 19));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    m_timer.setObjectName(QStringLiteral("TimerDrag"));
    m_timer.setInterval(500);
    // dragOver restarts this 500 ms timer on every move, so a collapsed target expands only after
    // the pointer has stayed on it that long, and never when it is no drop target.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_highlight && DropMode != 0)
            m_highlight->setExpanded(true);
    });
}

void PageTree::mousePressEvent(QMouseEvent *event)
{
    QTreeWidgetItem *hit = itemAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // Right clicks skip the base handler, so they never change the selection.
        emit rightClicked(hit, event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        DragNode = hit;
        m_pressPos = event->position().toPoint();
    }
    QTreeWidget::mousePressEvent(event);
}

void PageTree::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!Dragging && DragNode && (event->buttons() & Qt::LeftButton) &&
        (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        emit dragStarted(DragNode);
        Dragging = true;
        setIcon(1);
        m_timer.start();
    }
    if (Dragging) {
        dragOver(pos);
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void PageTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (Dragging && event->button() == Qt::LeftButton) {
        dragOver(event->position().toPoint());
        // Target and mode are copied first because endDrag clears both.
        QTreeWidgetItem *target = m_highlight;
        const int mode = DropMode;
        endDrag();
        if (target && mode != 0)
            emit dropRequested(target, mode);
        return;
    }
    if (event->button() == Qt::LeftButton)
        DragNode = nullptr;
    QTreeWidget::mouseReleaseEvent(event);
}

void PageTree::keyPressEvent(QKeyEvent *event)
{
    if (Dragging && event->key() == Qt::Key_Escape) {
        endDrag();
        return;
    }
    if (event->key() == Qt::Key_L && (event->modifiers() & Qt::ControlModifier)) {
        emit indexInfoRequested();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void PageTree::focusOutEvent(QFocusEvent *event)
{
    if (Dragging)
        endDrag();
    QTreeWidget::focusOutEvent(event);
}

bool PageTree::IstUntergeordnet(QTreeWidgetItem *node) const
{
    // Walks the ancestors of node. True means node lies inside the dragged subtree, where a drop
    // would make the page its own descendant.
    for (QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        if (p == DragNode)
            return true;
    return false;
}

void PageTree::dragOver(const QPoint &pos)
{
    if (!viewport()->rect().contains(pos)) {
        // Outside the tree nothing can be dropped.
        setHighlight(nullptr);
        setIcon(1);
        DropMode = 0;
    } else {
        QTreeWidgetItem *target = itemAt(pos);
        setHighlight(target);
        if (!target || target == DragNode || IstUntergeordnet(target)) {
            setIcon(1);
            DropMode = 0;
        } else if (pos.x() - visualItemRect(target).left() < kChildOffset) {
            setIcon(2);
            DropMode = 1;
        } else {
            setIcon(3);
            DropMode = 2;
        }
    }
    m_timer.start(); // restarts: the node expands only while the pointer rests on it
}

void PageTree::setHighlight(QTreeWidgetItem *item)
{
    if (m_highlight == item)
        return;
    if (m_highlight)
        m_highlight->setBackground(0, QBrush());
    m_highlight = item;
    if (m_highlight)
        m_highlight->setBackground(0, palette().brush(QPalette::Highlight).color().lighter(160));
}

void PageTree::setIcon(int icon)
{
    // Only the first call pushes an override cursor and later ones replace it, so the single
    // restore in endDrag removes exactly the one that was pushed.
    if (icon == m_icon && m_cursorSet)
        return;
    m_icon = icon;
    if (m_cursorSet)
        QApplication::changeOverrideCursor(dragCursor(icon));
    else
        QApplication::setOverrideCursor(dragCursor(icon));
    m_cursorSet = true;
}

void PageTree::endDrag()
{
    setHighlight(nullptr);
    DragNode = nullptr;
    Dragging = false;
    DropMode = 0;
    m_icon = 0;
    m_timer.stop();
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

} // namespace vcm
