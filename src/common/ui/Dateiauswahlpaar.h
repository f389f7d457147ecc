#pragma once

#include "common/Bilddatei.h"

#include <QComboBox>
#include <QFuture>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>


namespace vcm {

// A drop-down list that re-reads the disk when it gets the focus or opens, so that files
// copied in meanwhile (with the file manager) appear at once.
class DateiauswahlCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit DateiauswahlCombo(QWidget *parent = nullptr);
    void showPopup() override;

signals:
    void refreshWanted();

protected:
    void focusInEvent(QFocusEvent *event) override;
};

// The folder list ("Hauptverzeichnis" and the subfolders) and the file list ("kein" and the
// files) with which a file of an area folder is chosen, with an optional picture preview
// fitted into a box. The owner places the two lists and the preview where it wants them.
//
// A stored value that the lists cannot show (its file or folder has gone, or it names a
// place outside the area folder) is shown as a marked entry and kept as the pair's value
// until the user chooses another entry, so that merely looking at a record never changes it.
// The same holds for a file or folder that vanishes while it is shown: re-reading the disk
// when a list gets the focus or opens chooses nothing.
class Dateiauswahlpaar : public QObject
{
    Q_OBJECT
public:
    Dateiauswahlpaar(const QString &folderListName, const QString &fileListName, QWidget *parentWidget,
                     QObject *parent = nullptr);

    void setAreaPath(const QString &areaPath);
    QString areaPath() const { return m_area; }

    DateiauswahlCombo *folderList() const { return m_folders; }
    DateiauswahlCombo *fileList() const { return m_files; }

    // The preview: a label placed by the owner, with the box the picture is fitted into.
    void setPreview(QLabel *label, const QSize &box);
    QLabel *preview() const { return m_preview; }
    // The fitted size of the picture shown (the box for "emptydatei.gif").
    QSizeF previewSize() const { return m_previewSize; }
    bool previewStretched() const { return m_stretched; }
    bool previewHasPicture() const;

    // Fills both lists from a stored value and shows its preview.
    void zeige(const QString &value);
    // The pair's value (Dateiauswahlwert).
    QString value() const;

    // Shows a value's picture in the preview.
    void LadeVorschaubild(const QString &value);

    // Re-read the disk, keeping the selection.
    void refreshFolders();
    void refreshFiles();

    // While set, a choice in the file list does nothing (the owner fills its panel).
    bool BlockLaden = false;
    // One-shot lock: the folder click that a folder refresh causes leaves the file list alone.
    bool PfadKlickSperre = false;

    static QString markedEntry(const QString &value);

signals:
    // The user chose a file (or "kein"), or a folder (which selects "kein").
    void fileChosen(const QString &value);

private:
    void folderClick();
    void fileClick();
    // Fills the file list for the chosen folder (nothing selected yet); returns its entries.
    QStringList fillFiles();
    // The chosen subfolder, empty for the first entry (the area folder itself).
    QString chosenFolder() const;
    void addMarked();
    // Keeps `value` as the pair's value, shown as a marked entry, when its file or folder has
    // gone from the disk while it was shown.
    void keepVanished(const QString &value);

    QString m_area;
    DateiauswahlCombo *m_folders = nullptr;
    DateiauswahlCombo *m_files = nullptr;
    QPointer<QLabel> m_preview;
    QSize m_box;
    QSizeF m_previewSize;
    bool m_stretched = false;
    // A large picture's preview being decoded; cancelled (and dropped) when another preview
    // is asked for.
    QFuture<Bilddatei::Gelesen> m_pendingPreview;

    // The stored value is kept while it is unmatched (marked entry) or empty.
    QString m_stored;
    bool m_keepStored = false;
    int m_markedIndex = -1;
    QString m_listedFolder;
};

} // namespace vcm
