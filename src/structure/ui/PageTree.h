#pragma once

#include <QTimer>
#include <QTreeWidget>

namespace vcm {

// The page tree. Pages are dragged by hand inside the tree (no drag between programs), so
// the drag is plain mouse handling: a press remembers the node, a move past the drag
// distance starts the drag, the release drops or ends it.
class PageTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int kIndexRole = Qt::UserRole;     // index into BasisArray
    static constexpr int kIconRole = Qt::UserRole + 1;  // node picture 1..14
    // A drop this far right of where the target row starts makes the page its child.
    static constexpr int kChildOffset = 20;

    explicit PageTree(QWidget *parent = nullptr);

    QTreeWidgetItem *DragNode = nullptr;
    bool Dragging = false;
    int DropMode = 0;      // 0 no drop, 1 after the target, 2 last child of the target
    int dragIcon() const { return m_icon; }
    QTreeWidgetItem *dropHighlight() const { return m_highlight; }
    QTimer *TimerDrag() { return &m_timer; }

    // Ends a drag without dropping.
    void endDrag();

signals:
    void dragStarted(QTreeWidgetItem *node);
    void dropRequested(QTreeWidgetItem *target, int mode);
    void rightClicked(QTreeWidgetItem *node, const QPoint &globalPos);
    void indexInfoRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void dragOver(const QPoint &pos);
    void setHighlight(QTreeWidgetItem *item);
    void setIcon(int icon);
    bool IstUntergeordnet(QTreeWidgetItem *node) const;

    QPoint m_pressPos;
    QTreeWidgetItem *m_highlight = nullptr;
    int m_icon = 0;
    bool m_cursorSet = false;
    QTimer m_timer;
};

} // namespace vcm
