#pragma once

#include <QListWidget>
#include <QUrl>

namespace vcm {

// A file list of the file manager: the plain files of one folder, several selectable,
// dragged out as a list of local files and accepting files dropped from the other list or
// from outside the program (never from itself).
class DateiListe : public QListWidget
{
    Q_OBJECT
public:
    explicit DateiListe(QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    // Shows the files of the folder (the selection and current item are cleared).
    void setFolder(const QString &folder);
    void refresh();

    // Full paths of the selected items, in list order.
    QStringList selectedPaths() const;
    QString pathOf(const QListWidgetItem *item) const;

signals:
    void filesDropped(const QList<QUrl> &urls);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    Qt::DropActions supportedDropActions() const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptCopy(QDropEvent *event) const;

    QString m_folder;
};

} // namespace vcm
