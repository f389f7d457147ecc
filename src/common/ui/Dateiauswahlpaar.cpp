#include "common/ui/Dateiauswahlpaar.h"

#include "common/Bilddatei.h"
#include "common/Dateiauswahl.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFutureWatcher>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>

namespace vcm {

DateiauswahlCombo::DateiauswahlCombo(QWidget *parent)
    : QComboBox(parent)
{
}

void DateiauswahlCombo::showPopup()
{
    emit refreshWanted();
    QComboBox::showPopup();
}

void DateiauswahlCombo::focusInEvent(QFocusEvent *event)
{
    // The open list hands the focus back when it closes, before the combo takes the entry that
    // was clicked in it: a refill at that moment would lose the user's choice. The list was read
    // when it opened.
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible())
        emit refreshWanted();
    QComboBox::focusInEvent(event);
}

Dateiauswahlpaar::Dateiauswahlpaar(const QString &folderListName, const QString &fileListName,
                                   QWidget *parentWidget, QObject *parent)
    : QObject(parent)
{
    m_folders = new DateiauswahlCombo(parentWidget);
    m_folders->setObjectName(folderListName);
    m_files = new DateiauswahlCombo(parentWidget);
    m_files->setObjectName(fileListName);
    connect(m_folders, &QComboBox::activated, this, [this] {
        m_keepStored = false;
        folderClick();
    });
    connect(m_files, &QComboBox::activated, this, [this] {
        if (m_files->currentIndex() != m_markedIndex)
            m_keepStored = false;
        fileClick();
    });
    connect(m_folders, &DateiauswahlCombo::refreshWanted, this, &Dateiauswahlpaar::refreshFolders);
    connect(m_files, &DateiauswahlCombo::refreshWanted, this, &Dateiauswahlpaar::refreshFiles);
}

void Dateiauswahlpaar::setAreaPath(const QString &areaPath)
{
    m_area = areaPath;
}

void Dateiauswahlpaar::setPreview(QLabel *label, const QSize &box)
{
    m_preview = label;
    m_box = box;
    m_previewSize = QSizeF(box);
    if (m_preview)
        m_preview->resize(box);
}

bool Dateiauswahlpaar::previewHasPicture() const
{
    return m_preview && !m_preview->pixmap().isNull();
}

QString Dateiauswahlpaar::markedEntry(const QString &value)
{
    return QStringLiteral("fehlt: ") + value;
}

void Dateiauswahlpaar::addMarked()
{
    const QSignalBlocker block(m_files);
    m_files->addItem(markedEntry(m_stored));
    m_markedIndex = m_files->count() - 1;
    m_files->setCurrentIndex(m_markedIndex);
}

QString Dateiauswahlpaar::chosenFolder() const
{
    return m_folders->currentIndex() > 0 ? m_folders->currentText() : QString();
}

QStringList Dateiauswahlpaar::fillFiles()
{
    const QSignalBlocker block(m_files);
    m_listedFolder = chosenFolder();
    const QStringList files = Dateiauswahl::fileListing(m_area, m_listedFolder);
    m_files->clear();
    m_files->addItems(files);
    m_markedIndex = -1;
    return files;
}

void Dateiauswahlpaar::zeige(const QString &value)
{
    BlockLaden = true;
    m_stored = value;
    m_keepStored = false;
    const Dateiauswahl::Teile teile = Dateiauswahl::split(value);
    LadeVorschaubild(value);

    bool unmatched = false;
    {
        const QSignalBlocker block(m_folders);
        const QStringList folders = Dateiauswahl::folderListing(m_area);
        m_folders->clear();
        m_folders->addItems(folders);
        int f = 0;
        if (!teile.folder.isEmpty()) {
            f = Dateiauswahl::findEntry(folders, teile.folder);
            // A vanished subfolder must not point at a file of the same name elsewhere.
            if (f <= 0) {
                unmatched = true;
                f = 0;
            }
        }
        m_folders->setCurrentIndex(f);
    }
    const QStringList files = fillFiles();
    if (teile.file == Dateiauswahl::kKeineDatei && !unmatched) {
        m_files->setCurrentIndex(0);
    } else if (value.isEmpty()) {
        m_files->setCurrentIndex(0);
        m_keepStored = true;
    } else {
        const int i = unmatched ? -1 : Dateiauswahl::findEntry(files, teile.file);
        if (i > 0 && Dateiauswahl::isStorableName(teile.file)) {
            const QSignalBlocker block(m_files);
            m_files->setCurrentIndex(i);
        } else {
            addMarked();
            m_keepStored = true;
        }
    }
    BlockLaden = false;
}

QString Dateiauswahlpaar::value() const
{
    if (m_keepStored)
        return m_stored;
    return Dateiauswahl::Dateiauswahlwert(m_folders->currentIndex(), m_folders->currentText(),
                                          m_files->currentIndex(), m_files->currentText());
}

void Dateiauswahlpaar::folderClick()
{
    if (PfadKlickSperre) {
        PfadKlickSperre = false;
        return;
    }
    fillFiles();
    m_files->setCurrentIndex(0);
    fileClick();
    PfadKlickSperre = false;
}

void Dateiauswahlpaar::fileClick()
{
    if (BlockLaden)
        return;
    const QString v = value();
    LadeVorschaubild(v);
    emit fileChosen(v);
}

void Dateiauswahlpaar::keepVanished(const QString &value)
{
    m_stored = value;
    m_keepStored = true;
    addMarked();
}

void Dateiauswahlpaar::refreshFolders()
{
    const QString before = value();
    PfadKlickSperre = true;
    BlockLaden = true;
    const QString remembered = m_folders->currentIndex() > 0 ? m_folders->currentText() : QString();
    {
        const QSignalBlocker block(m_folders);
        const QStringList folders = Dateiauswahl::folderListing(m_area);
        m_folders->clear();
        m_folders->addItems(folders);
        m_folders->setCurrentIndex(qMax(0, Dateiauswahl::findEntry(folders, remembered)));
    }
    folderClick();
    // When the folder has gone, its file list must not stay choosable under another folder;
    // the file chosen in it stays the value until the user chooses anew.
    if (chosenFolder() != m_listedFolder) {
        fillFiles();
        m_files->setCurrentIndex(0);
        if (before == Dateiauswahl::kKeineDatei)
            m_keepStored = false;
        else if (!before.isEmpty())
            keepVanished(before);
    }
    BlockLaden = false;
}

void Dateiauswahlpaar::refreshFiles()
{
    const bool marked = m_markedIndex >= 0 && m_files->currentIndex() == m_markedIndex;
    const QString remembered = m_files->currentIndex() > 0 && !marked ? m_files->currentText() : QString();
    const QString before = value();
    BlockLaden = true;
    const QStringList files = fillFiles();
    const int found = Dateiauswahl::findEntry(files, remembered);
    if (marked) {
        addMarked();
    } else if (found < 0) {
        // The chosen file has gone from the disk (renamed or deleted by another program):
        // opening or focusing the list chooses nothing, so the value stays.
        keepVanished(before);
    } else {
        const QSignalBlocker block(m_files);
        m_files->setCurrentIndex(found);
    }
    BlockLaden = false;
}

void Dateiauswahlpaar::LadeVorschaubild(const QString &value)
{
    if (!m_preview)
        return;
    m_pendingPreview.cancel();
    if (value == Dateiauswahl::kKeineDatei) {
        m_preview->clear();
        m_preview->setScaledContents(false);
        m_preview->resize(m_box);
        m_previewSize = QSizeF(m_box);
        m_stretched = false;
        return;
    }
    const QString path = Dateiauswahl::picturePath(m_area, value);
    auto show = [this](const Bilddatei::Gelesen &read) {
        if (read.image.isNull()) {
            // Keep the box as it is and show nothing.
            m_preview->clear();
            m_preview->setScaledContents(false);
            m_stretched = false;
            return;
        }
        const QSizeF natural(read.size);
        m_stretched = natural.width() > m_box.width() || natural.height() > m_box.height();
        m_previewSize = Dateiauswahl::fitPreview(natural, QSizeF(m_box));
        m_preview->setScaledContents(m_stretched);
        m_preview->setPixmap(QPixmap::fromImage(read.image));
        m_preview->resize(qRound(m_previewSize.width()), qRound(m_previewSize.height()));
    };
    // Decoded at the size shown, so a preview never holds the whole photograph in memory;
    // stored orientation, as the file manager's preview and the image editor show it.
    const QSize declared = path.isEmpty() ? QSize() : Bilddatei::langsameVorschau(path);
    if (!declared.isValid()) {
        show(path.isEmpty() ? Bilddatei::Gelesen{} : Bilddatei::leseVorschau(path, m_box));
        return;
    }
    // A photograph: the box takes its fitted size at once and the picture follows from a
    // worker thread, so that switching between pictures never waits for the decoding.
    m_previewSize = Dateiauswahl::fitPreview(QSizeF(declared), QSizeF(m_box));
    m_stretched = true;
    m_preview->clear();
    m_preview->resize(qRound(m_previewSize.width()), qRound(m_previewSize.height()));
    auto *watcher = new QFutureWatcher<Bilddatei::Gelesen>(this);
    connect(watcher, &QFutureWatcher<Bilddatei::Gelesen>::finished, this, [this, watcher, show] {
        watcher->deleteLater();
        if (!watcher->isCanceled() && m_preview)
            show(watcher->result());
    });
    m_pendingPreview = Bilddatei::leseVorschauNebenher(path, m_box);
    watcher->setFuture(m_pendingPreview);
}

} // namespace vcm
