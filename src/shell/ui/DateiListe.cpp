/*
 * A QListWidget showing the plain files of one folder by name. A drag offers the chosen files as
 * local file URLs, and a drop from anywhere else becomes a filesDropped signal with the dropped
 * URLs. The list stores names only and pathOf joins them with m_folder. Copying the dropped files
 * is left to whoever receives the signal.
 */
#include "shell/ui/DateiListe.h"

#include "shell/filemanager/Dateimanager.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace vcm {

DateiListe::DateiListe(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

void DateiListe::setFolder(const QString &folder)
{
    m_folder = folder;
    refresh();
}

void DateiListe::refresh()
{
    // Rebuilding drops the selection and the current item.
    clear();
    addItems(Dateimanager::fileList(m_folder));
}

QString DateiListe::pathOf(const QListWidgetItem *item) const
{
    // A null item gives an empty path.
    return item ? QDir(m_folder).filePath(item->text()) : QString();
}

QStringList DateiListe::selectedPaths() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            out << pathOf(item(i));
    return out;
}

QStringList DateiListe::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData *DateiListe::mimeData(const QList<QListWidgetItem *> &items) const
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    // Walking the list rather than `items` puts the URLs in list order.
    for (int i = 0; i < count(); ++i)
        if (items.contains(item(i)))
            urls << QUrl::fromLocalFile(pathOf(item(i)));
    data->setUrls(urls);
    return data;
}

Qt::DropActions DateiListe::supportedDropActions() const
{
    return Qt::CopyAction;
}

// A drag or drop of files from anywhere but this list is taken as a copy.
bool DateiListe::acceptCopy(QDropEvent *event) const
{
    // The list's own drags are refused, so dropping onto the list a drag came from does nothing.
    if (event->source() == this || !event->mimeData()->hasUrls()) {
        event->ignore();
        return false;
    }
    // Whatever the source offers, the drop counts as a copy.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void DateiListe::dragEnterEvent(QDragEnterEvent *event)
{
    acceptCopy(event);
}

void DateiListe::dragMoveEvent(QDragMoveEvent *event)
{
    acceptCopy(event);
}

void DateiListe::dropEvent(QDropEvent *event)
{
    if (acceptCopy(event))
        emit filesDropped(event->mimeData()->urls());
}

} // namespace vcm
