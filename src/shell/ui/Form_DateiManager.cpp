/*
 * Runs the file manager window, with a computer side (drive box, folder list, file list) and a
 * project side (area box, subfolder list, file list). Selecting, copying, deleting and dropping
 * files move between the two sides, and each change of folder drops the selection, turns the
 * command buttons off and hides that side's preview. Controls are placed in twips from the
 * window's outer size, so they grow in steps as the window grows. The constructor builds
 * everything, picks the first area and starts on the current directory, then readPathKiv replaces
 * that with the remembered drive, folder and preview switch, which the destructor writes back.
 * m_filling mutes the list and combo handlers while the code itself refills those widgets.
 */
#include "shell/ui/Form_DateiManager.h"

#include "common/Bilddatei.h"
#include "common/Dateiauswahl.h"
#include "common/Numbers.h"
#include "common/StringArray.h"
#include "common/ui/ButtonFace.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "shell/ZOVFrame.h"
#include "shell/filemanager/Dateimanager.h"
#include "shell/filemanager/ImageFiles.h"
#include "shell/ui/DateiListe.h"
#include "shell/ui/TwipsLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace vcm {

namespace {

// Title used for every message box this window shows.
const QString kTitle = QStringLiteral("Datei Manager");

using TwipsLayout::place;
using TwipsLayout::px;

const QColor kNoPreviewGrey(112, 112, 112);

// The picture shown when a file cannot be previewed: the reason in white on grey.
QPixmap noPreviewPicture(const QString &text)
{
    // The picture has the size of Dateimanager::kPreviewBox, so it fills exactly the area that
    // applyPreview gives the label when no preview can be shown.
    QImage img(Dateimanager::kPreviewBox, QImage::Format_RGB32);
    img.fill(kNoPreviewGrey);
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(QRect(0, 0, img.width(), img.height()), Qt::AlignCenter, text);
    return QPixmap::fromImage(img);
}

// The line break is kept by drawText, so with AlignCenter the two lines sit one above the other in
// the middle of the grey box.
const QString kNoPreviewText = QStringLiteral("VORSCHAU\nNICHT MÖGLICH");
// A picture too big for a preview says so in the preview area; the caption still gives its
// size.
const QString kTooBigText = QStringLiteral("VORSCHAU\nNICHT MÖGLICH:\nBILD ZU GROSS");

void setBoxEnabled(QWidget *w, bool on)
{
    // A disabled name box or subfolder list shows the button face, an enabled one the
    // window background.
    w->setEnabled(on);
    w->setBackgroundRole(on ? QPalette::Base : QPalette::Button);
    setButtonFace(w, !on);
}

} // namespace

Form_DateiManager::Form_DateiManager(const ProjectFolder &project, QWidget *parent)
    : QWidget(parent), m_project(project)
{
    // The outer size including the frame is kMinWidth by kMinHeight, so the widget itself is
    // resized to that size minus the frame.
    setWindowTitle(QStringLiteral("Dateimanager"));
    buildControls();
    resize(kMinWidth - kFrameWidth, kMinHeight - kFrameHeight);
    WindowRegistry::setNormalSize(this, kMinWidth, kMinHeight);
    // Order matters: the project side gets its area first, the computer side starts on the current
    // directory, and readPathKiv runs last so remembered values override both.
    chooseArea();
    setComputerFolder(QDir::currentPath());
    readPathKiv();
}

Form_DateiManager::~Form_DateiManager()
{
    // Nothing is remembered without a project root, mirroring readPathKiv, which also reads
    // nothing then. Child widgets still exist here because QWidget deletes its children only after
    // this body has run.
    if (!m_project.root().isEmpty())
        Dateimanager::writePathKiv(m_project.path(QStringLiteral("path.kiv")), driveText(), m_computerFolder,
                                   CheckVorschau->isChecked());
}

QString Form_DateiManager::computerFolder() const
{
    return m_computerFolder;
}

QString Form_DateiManager::projectFolderShown() const
{
    // This is whatever folder the project list currently shows, which follows the chosen area and
    // subfolder.
    return File_Webseite->folder();
}

QString Form_DateiManager::driveText() const
{
    return Drive_APlatz->currentText();
}

void Form_DateiManager::buildControls()
{
    // Object names keep the umlauts while the member names spell them out.
    auto button = [](QWidget *parent, const QString &name, const QString &text) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(name);
        return b;
    };

    Frame_APlatz = new QGroupBox(QStringLiteral("Arbeitsplatz"), this);
    Frame_APlatz->setObjectName(QStringLiteral("Frame_APlatz"));
    Drive_APlatz = new QComboBox(Frame_APlatz);
    Drive_APlatz->setObjectName(QStringLiteral("Drive_APlatz"));
    Drive_APlatz->setAccessibleName(QStringLiteral("Laufwerk"));
    // The drives are added before any signal is connected, so filling the box fires no handler.
    Drive_APlatz->addItems(Dateimanager::driveList());
    Dir_APlatz = new QListWidget(Frame_APlatz);
    Dir_APlatz->setObjectName(QStringLiteral("Dir_APlatz"));
    Dir_APlatz->setAccessibleName(QStringLiteral("Ordner"));
    File_APlatz = new DateiListe(Frame_APlatz);
    File_APlatz->setObjectName(QStringLiteral("File_APlatz"));
    File_APlatz->setAccessibleName(QStringLiteral("Dateien Arbeitsplatz"));
    CBt_Loeschen_APlatz = button(Frame_APlatz, QStringLiteral("CBt_Löschen_APlatz"), QStringLiteral("Löschen"));
    CBt_Kopieren_APlatz = button(Frame_APlatz, QStringLiteral("CBt_Kopieren_APlatz"), QStringLiteral("Kopieren ->"));

    Frame_Webseite = new QGroupBox(QStringLiteral("Dateistruktur der Webseite"), this);
    Frame_Webseite->setObjectName(QStringLiteral("Frame_Webseite"));
    Picture_Webseite = new QWidget(Frame_Webseite);
    Picture_Webseite->setObjectName(QStringLiteral("Picture_Webseite"));
    Combo_Webseite = new QComboBox(Picture_Webseite);
    Combo_Webseite->setObjectName(QStringLiteral("Combo_Webseite"));
    Combo_Webseite->setAccessibleName(QStringLiteral("Bereich"));
    Combo_Webseite->addItems(Dateimanager::areaTexts());
    LB_Subdir = new QListWidget(Picture_Webseite);
    LB_Subdir->setObjectName(QStringLiteral("LB_Subdir"));
    LB_Subdir->setAccessibleName(QStringLiteral("Unterverzeichnisse"));
    TB_Subdir = new QLineEdit(Picture_Webseite);
    TB_Subdir->setObjectName(QStringLiteral("TB_Subdir"));
    TB_Subdir->setAccessibleName(QStringLiteral("Neues Verzeichnis"));
    // The filter lets eventFilter catch Escape in the name box and close it.
    TB_Subdir->installEventFilter(this);
    Cbt_Hinzufuegen = button(Picture_Webseite, QStringLiteral("Cbt_Hinzufügen"), QStringLiteral("Hinzufügen"));
    Cbt_OK = button(Picture_Webseite, QStringLiteral("Cbt_OK"), QStringLiteral("OK"));
    Cbt_Loeschen = button(Picture_Webseite, QStringLiteral("Cbt_Löschen"), QStringLiteral("Löschen"));
    File_Webseite = new DateiListe(Picture_Webseite);
    File_Webseite->setObjectName(QStringLiteral("File_Webseite"));
    File_Webseite->setAccessibleName(QStringLiteral("Dateien der Webseite"));
    CBt_Kopieren_Webseite = button(Picture_Webseite, QStringLiteral("CBt_Kopieren_Webseite"), QStringLiteral("<- Kopieren"));
    CBt_Loeschen_Webseite = button(Picture_Webseite, QStringLiteral("CBt_Löschen_Webseite"), QStringLiteral("Löschen"));
    CmdAnpassen = button(Picture_Webseite, QStringLiteral("CmdAnpassen"), QStringLiteral("Bildbearbeitung"));

    CheckVorschau = new QCheckBox(QStringLiteral("Vorschau"), this);
    CheckVorschau->setObjectName(QStringLiteral("CheckVorschau"));
    CBt_Aufraeumen = button(this, QStringLiteral("CBt_Aufräumen"), QStringLiteral("Aktualisieren"));
    Cbt_Schliessen = button(this, QStringLiteral("Cbt_Schließen"), QStringLiteral("Schließen"));

    // Both pictures are drawn once and shared by the left and right previews.
    const QPixmap noPreview = noPreviewPicture(kNoPreviewText);
    const QPixmap tooBig = noPreviewPicture(kTooBigText);
    // Each preview is a fixed-size holder with a titled frame and an image label inside. It starts
    // hidden and is shown only by showPreview.
    auto makePreview = [&](QWidget *parent, const QString &side) {
        PreviewParts parts;
        parts.holder = new QWidget(parent);
        parts.holder->setObjectName(QStringLiteral("Picture") + side);
        parts.holder->resize(px(1980), px(1845));
        parts.frame = new ZOVFrame(parts.holder);
        parts.frame->setObjectName(QStringLiteral("ZOVFrame") + side);
        parts.frame->setGeometry(0, 0, px(1980), px(1845));
        // The picture size has to fit the narrow title bar.
        if (auto *title = parts.frame->findChild<QWidget *>(QStringLiteral("ZOVFrameTitle")))
            for (QLabel *caption : title->findChildren<QLabel *>()) {
                QFont f = caption->font();
                // Captions in the frame's title bar shrink to 85 percent of their point size.
                f.setPointSizeF(f.pointSizeF() * 0.85);
                caption->setFont(f);
            }
        parts.image = new QLabel(parts.frame->contentWidget());
        parts.image->setObjectName(QStringLiteral("Image") + side);
        // The two fallback pixmaps ride along as properties on the label, so applyPreview can
        // fetch them from the label it is filling.
        parts.image->setProperty("noPreview", QVariant::fromValue(noPreview));
        parts.image->setProperty("tooBig", QVariant::fromValue(tooBig));
        parts.holder->hide();
        return parts;
    };
    m_left = makePreview(Frame_APlatz, QStringLiteral("Left"));
    m_right = makePreview(Picture_Webseite, QStringLiteral("Right"));

    // All file and subfolder commands start disabled. They are enabled by selecting a file
    // (fileClicked) or by choosing an area with subfolders (chooseArea).
    for (QWidget *w : {static_cast<QWidget *>(CBt_Loeschen_APlatz), static_cast<QWidget *>(CBt_Kopieren_APlatz),
                       static_cast<QWidget *>(CBt_Kopieren_Webseite), static_cast<QWidget *>(CBt_Loeschen_Webseite),
                       static_cast<QWidget *>(Cbt_Hinzufuegen), static_cast<QWidget *>(Cbt_OK),
                       static_cast<QWidget *>(Cbt_Loeschen)})
        w->setEnabled(false);
    setBoxEnabled(TB_Subdir, false);
    setBoxEnabled(LB_Subdir, false);

    // Not guarded by m_filling, because the code never refills the area box after this connect.
    connect(Combo_Webseite, &QComboBox::currentIndexChanged, this, [this] { chooseArea(); });
    // chooseArea clears and refills this list and then calls chooseSubfolder once itself. The
    // guard keeps each inserted row from triggering it again.
    connect(LB_Subdir, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            chooseSubfolder();
    });
    // setComputerFolder changes the drive box when a folder lies on another drive. The guard keeps
    // that change from running chooseDrive and its retry dialog.
    connect(Drive_APlatz, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            chooseDrive();
    });
    // Each item stores its full path under Qt::UserRole, because the shown text is indented and
    // holds only the last name.
    connect(Dir_APlatz, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        setComputerFolder(item->data(Qt::UserRole).toString());
    });
    connect(File_APlatz, &QListWidget::itemSelectionChanged, this, [this] { fileClicked(false); });
    connect(File_Webseite, &QListWidget::itemSelectionChanged, this, [this] { fileClicked(true); });
    connect(File_APlatz, &DateiListe::filesDropped, this, [this](const QList<QUrl> &u) { dropped(false, u); });
    connect(File_Webseite, &DateiListe::filesDropped, this, [this](const QList<QUrl> &u) { dropped(true, u); });
    connect(CBt_Kopieren_APlatz, &QPushButton::clicked, this, [this] { copyToProject(); });
    connect(CBt_Kopieren_Webseite, &QPushButton::clicked, this, [this] { copyToComputer(); });
    connect(CBt_Loeschen_APlatz, &QPushButton::clicked, this, [this] { deleteFiles(false); });
    connect(CBt_Loeschen_Webseite, &QPushButton::clicked, this, [this] { deleteFiles(true); });
    connect(CBt_Aufraeumen, &QPushButton::clicked, this, [this] { refreshFiles(); });
    connect(CmdAnpassen, &QPushButton::clicked, this, [this] { openImageEditor(); });
    connect(Cbt_Hinzufuegen, &QPushButton::clicked, this, [this] { addSubfolder(); });
    connect(Cbt_OK, &QPushButton::clicked, this, [this] { confirmSubfolder(); });
    connect(TB_Subdir, &QLineEdit::returnPressed, this, [this] { confirmSubfolder(); });
    connect(Cbt_Loeschen, &QPushButton::clicked, this, [this] { removeSubfolder(); });
    connect(CheckVorschau, &QCheckBox::clicked, this, [this] { previewToggled(); });
    connect(Cbt_Schliessen, &QPushButton::clicked, this, [this] { closeWindow(); });
}

// ----- layout and minimum size ---------------------------------------------------------

void Form_DateiManager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void Form_DateiManager::layoutControls()
{
    if (window()->isMinimized())
        return;
    // W and H are the outer size in twips, frame included, so the formulas match kMinWidth and
    // kMinHeight.
    const int W = (width() + kFrameWidth) * Numbers::kTwipsPerPixel;
    const int H = (height() + kFrameHeight) * Numbers::kTwipsPerPixel;
    // r counts whole 420-twip steps of height and c counts 150-twip steps of width above a base
    // size. Example: H = 6780 gives r = floor(840/420) = 2, so frameH = 4890 + 840 = 5730 and
    // fileH = 2040 + 390 = 2430. floor makes a shortfall count as -1 (H = 5800 gives -0.33, so r =
    // -1) rather than rounding toward 0.
    const int r = int(std::floor((H - 5940) / 420.0));
    const int c = int(std::floor((W - 7335) / 150.0));
    const int frameH = 4890 + 420 * r;
    const int frameW = 3465 + 75 * c;
    const int listW = 3315 + 75 * c;
    const int fileH = 2040 + 195 * r;
    // A negative height or width would hand place an invalid rectangle, so the layout stops before
    // placing anything.
    if (frameH < 0 || frameW < 0 || listW < 0 || fileH < 0 || 1020 + 225 * r < 0)
        return; // a window too small to lay out keeps its controls where they are

    place(Frame_APlatz, 75, 75, frameW, frameH);
    // Each frame widens by 75 twips per step of c, and the right frame moves right by the same 75.
    // The left frame ends at 3540 + 75c, so the gap to the right frame stays 135 twips.
    place(Frame_Webseite, 3675 + 75 * c, 75, frameW, frameH);
    place(Drive_APlatz, 75, 300, listW, 315);
    place(Dir_APlatz, 75, 675, listW, 1665 + 225 * r);
    place(File_APlatz, 75, 2400 + 225 * r, listW, fileH);
    place(CBt_Loeschen_APlatz, 150 + 75 * c, 4575 + 420 * r, 1590, 315);
    place(CBt_Kopieren_APlatz, 1875 + 75 * c, 4575 + 420 * r, 1590, 315);

    // Picture_Webseite sits inside Frame_Webseite, so the controls after it are placed relative to
    // it.
    place(Picture_Webseite, 75, 315, frameW - 150, frameH - 360);
    place(Combo_Webseite, 15, 0, listW, 315);
    place(LB_Subdir, 0, 375, listW, 1020 + 225 * r);
    place(TB_Subdir, 0, 1410 + 225 * r, listW, 315);
    place(Cbt_Hinzufuegen, 0, 1760 + 225 * r, 1290, 315);
    place(Cbt_OK, 1350, 1760 + 225 * r, 615, 315);
    place(Cbt_Loeschen, 2025, 1760 + 225 * r, 1290, 315);
    place(File_Webseite, 0, 2085 + 225 * r, listW, fileH);
    place(CBt_Kopieren_Webseite, 0, 4185 + 420 * r, 1290, 315);
    place(CBt_Loeschen_Webseite, 1320, 4185 + 420 * r, 1230, 315);
    place(CmdAnpassen, 2640, 4185 + 420 * r, 1290, 315);

    // The bottom-row controls are measured back from W and H, so they stay anchored to the lower
    // right corner.
    place(CheckVorschau, W - 6180, H - 840 - 75, 1155, 375);
    place(CBt_Aufraeumen, W - 4935, H - 840 - 90, 2340, 390);
    place(Cbt_Schliessen, W - 2535, H - 840 - 90, 2340, 390);
    auto placePreview = [](QWidget *holder, QWidget *list) {
        const QRect g = list->geometry();
        // The preview holder is put into the lower right corner of its file list, inset by the
        // same amount on both axes, and so covers the list's lower right part.
        holder->move(g.x() + g.width() - holder->width() - px(390), g.y() + g.height() - holder->height() - px(390));
    };
    placePreview(m_right.holder, File_Webseite);
    placePreview(m_left.holder, File_APlatz);
    // The buttons keep their design widths; a caption too wide for one gets a smaller font.
    for (QPushButton *b : {CBt_Loeschen_APlatz, CBt_Kopieren_APlatz, Cbt_Hinzufuegen, Cbt_OK, Cbt_Loeschen,
                           CBt_Kopieren_Webseite, CBt_Loeschen_Webseite, CmdAnpassen, CBt_Aufraeumen, Cbt_Schliessen})
        TwipsLayout::fitCaption(b);
}

void Form_DateiManager::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Hooks up only when the window sits in a different sub-window than before, so repeated shows
    // do not install the filter or the connection twice.
    if (sub && sub != m_sub) {
        m_sub = sub;
        m_subObject = sub;
        sub->installEventFilter(this);
        // Once the sub-window has taken its new state; a minimum set while it is still
        // changing over could keep it from leaving the maximised state.
        connect(sub, &QMdiSubWindow::windowStateChanged, this, &Form_DateiManager::applyMinimumSize);
    }
    // Runs on every show, so the minimum matches the state the window is shown in.
    applyMinimumSize();
}

void Form_DateiManager::applyMinimumSize()
{
    // The minimum holds whenever the window is in its normal state; maximised it fills the
    // main window's area, however small that is.
    if (m_sub)
        setMinimumSize(0, 0); // the frame around it carries the minimum
    QWidget *outer = m_sub ? static_cast<QWidget *>(m_sub.data()) : static_cast<QWidget *>(this);
    const QSize min = m_sub ? QSize(kMinWidth, kMinHeight) : QSize(kMinWidth - kFrameWidth, kMinHeight - kFrameHeight);
    if (outer->isMaximized() || outer->isMinimized())
        outer->setMinimumSize(0, 0);
    else
        outer->setMinimumSize(min);
}

bool Form_DateiManager::eventFilter(QObject *watched, QEvent *event)
{
    // A sub-window going to be maximised or minimised drops its minimum before Qt sizes
    // it, so that maximised it fits the main window's area however small; the minimum of
    // the normal state is set once the change is done (applyMinimumSize). Its events come
    // here up to its destruction, when it is no sub-window any more: it is compared as the
    // plain object it was, before anything else.
    if (event->type() == QEvent::WindowStateChange && watched == m_subObject && m_sub
        && (m_sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        m_sub->setMinimumSize(0, 0);
    if (watched == TB_Subdir && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        closeNameBox();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form_DateiManager::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only a standalone window is handled here. A sub-window is handled through its
    // windowStateChanged connection.
    if (event->type() == QEvent::WindowStateChange && !m_sub)
        applyMinimumSize();
}

// ----- project side --------------------------------------------------------------------

void Form_DateiManager::chooseArea()
{
    const QString text = Combo_Webseite->currentText();
    // ensureAreaFolder gives an empty path when the folder is missing and cannot be made. The
    // message is skipped when there is no project or no area text, since then no folder was
    // expected.
    m_areaPath = Dateimanager::ensureAreaFolder(m_project, text);
    if (m_areaPath.isEmpty() && !m_project.root().isEmpty() && !text.isEmpty())
        report(QStringLiteral("Der Ordner '%1' des Projekts kann nicht angelegt werden.")
                   .arg(Dateimanager::areaFolder(text)));
    if (Dateimanager::areaHasSubfolders(text)) {
        m_filling = true;
        LB_Subdir->clear();
        // Without an area folder the list still gets its main-folder entry, so row 0 exists and
        // chooseSubfolder falls back to the area path.
        LB_Subdir->addItems(m_areaPath.isEmpty() ? QStringList{Dateiauswahl::kHauptverzeichnis}
                                                 : Dateiauswahl::folderListing(m_areaPath));
        LB_Subdir->setCurrentRow(0);
        m_filling = false;
        // Called directly because setCurrentRow above ran while m_filling muted the handler.
        chooseSubfolder();
        setBoxEnabled(LB_Subdir, true);
        Cbt_Hinzufuegen->setEnabled(true);
        // Row 0, the main folder, is selected, and it can never be deleted.
        Cbt_Loeschen->setEnabled(false);
    } else {
        File_Webseite->setFolder(m_areaPath);
        m_filling = true;
        LB_Subdir->clear();
        m_filling = false;
        setBoxEnabled(LB_Subdir, false);
        Cbt_Hinzufuegen->setEnabled(false);
        Cbt_Loeschen->setEnabled(false);
    }
    // The file list has just been pointed at a folder, so no file is selected any more. The
    // buttons and preview follow that.
    setProjectButtons(false);
    hidePreview(true);
}

void Form_DateiManager::chooseSubfolder()
{
    const int row = LB_Subdir->currentRow();
    // Row 0 (main folder) and -1 (no selection) both show the area folder itself.
    if (row <= 0) {
        File_Webseite->setFolder(m_areaPath);
        Cbt_Loeschen->setEnabled(false);
    } else {
        const QString name = LB_Subdir->item(row)->text();
        // An empty area path leaves the list on an empty folder instead of a path relative to the
        // working directory.
        File_Webseite->setFolder(m_areaPath.isEmpty() ? QString() : QDir(m_areaPath).filePath(name));
        Cbt_Loeschen->setEnabled(true);
    }
    setProjectButtons(false);
    hidePreview(true);
}

void Form_DateiManager::addSubfolder()
{
    // Opens the name box; OK and Enter act only while it is enabled, and Escape or a successful
    // creation closes it again.
    Cbt_OK->setEnabled(true);
    TB_Subdir->clear();
    setBoxEnabled(TB_Subdir, true);
    TB_Subdir->setFocus();
}

void Form_DateiManager::closeNameBox()
{
    Cbt_OK->setEnabled(false);
    setBoxEnabled(TB_Subdir, false);
}

void Form_DateiManager::confirmSubfolder()
{
    // returnPressed can still arrive from a box that has been closed, so the enabled state is
    // checked first.
    if (!TB_Subdir->isEnabled())
        return;
    if (TB_Subdir->text().isEmpty()) {
        TB_Subdir->setFocus();
        return;
    }
    // Areas without subfolders have no list to add to.
    if (!Dateimanager::areaHasSubfolders(Combo_Webseite->currentText()))
        return;
    QString name;
    // name receives the name under which the folder was made. It is used below to select the new
    // row.
    switch (Dateimanager::createSubfolder(m_areaPath, TB_Subdir->text(), &name)) {
    case Dateimanager::SubfolderResult::Empty:
        TB_Subdir->setFocus();
        return;
    case Dateimanager::SubfolderResult::Exists:
        MessageService::critical(this, kTitle,
                                 QStringLiteral("Der eingegebene Verzeichnisname existiert bereits.\r\n"
                                                "Bitte geben Sie einen anderen Verzeichnisnamen ein!"));
        return;
    case Dateimanager::SubfolderResult::Invalid:
        MessageService::show(this, {kTitle,
                                    QStringLiteral("Der Verzeichnisname darf keines der folgenden Zeichen enthalten\r\n"
                                                   "\r\n\\ / : * ? \" < > |\r\n"),
                                    MessageService::Buttons::Ok, MessageService::Icon::None});
        return;
    case Dateimanager::SubfolderResult::Created:
        break;
    }
    // Rebuilding the area lists the new folder. Selecting its row afterwards runs chooseSubfolder
    // through currentRowChanged, since m_filling is off by then.
    chooseArea();
    for (int i = 0; i < LB_Subdir->count(); ++i)
        if (LB_Subdir->item(i)->text().toLower() == name)
            LB_Subdir->setCurrentRow(i);
    closeNameBox();
    TB_Subdir->clear();
}

void Form_DateiManager::removeSubfolder()
{
    const int row = LB_Subdir->currentRow();
    // Row 0 is the main folder, which is never removed.
    if (row <= 0 || !Dateimanager::areaHasSubfolders(Combo_Webseite->currentText()))
        return;
    const QString name = LB_Subdir->item(row)->text();
    if (!Dateimanager::removeSubfolder(m_areaPath, name)) {
        MessageService::critical(this, kTitle,
                                 QStringLiteral("Das Verzeichnis '%1' kann nicht gelöscht werden!\r\n"
                                                "Bitte prüfen Sie, ob sich noch Dateien im Verzeichnis befinden.")
                                     .arg(name));
        return;
    }
    // The rebuild drops the removed row and returns the selection to the main folder.
    chooseArea();
}

// ----- computer side -------------------------------------------------------------------

void Form_DateiManager::setComputerFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // A path that is not a directory leaves the current folder, lists and buttons unchanged.
    if (!info.isDir())
        return;
    m_computerFolder = info.absoluteFilePath();
    const QString drive = Dateimanager::driveOf(m_computerFolder, Dateimanager::driveList());
    if (!drive.isEmpty() && Drive_APlatz->currentText() != drive) {
        // The drive box is set from code, and m_filling keeps that change from running
        // chooseDrive.
        m_filling = true;
        if (Drive_APlatz->findText(drive) < 0)
            Drive_APlatz->addItem(drive);
        Drive_APlatz->setCurrentText(drive);
        m_filling = false;
    }
    // m_lastDrive is what chooseDrive returns to when a newly picked drive cannot be read.
    m_lastDrive = Drive_APlatz->currentText();
    rebuildDirList();
    File_APlatz->setFolder(m_computerFolder);
    setComputerButtons(false);
    hidePreview(false);
}

void Form_DateiManager::rebuildDirList()
{
    // Like a classic folder list: the way from the root down to the folder, then its
    // subfolders, each one step further in.
    Dir_APlatz->clear();
    // Example: for /home/user the chain is "/", "/home", "/home/user" with indents of 0, 2 and 4
    // spaces. Its subfolders then get 6.
    QStringList chain;
    QDir d(m_computerFolder);
    chain.prepend(d.absolutePath());
    while (d.cdUp())
        chain.prepend(d.absolutePath());
    int depth = 0;
    for (const QString &p : chain) {
        // The root's fileName is empty, so the root is shown by its path.
        const QString name = p == QLatin1String("/") ? p : QFileInfo(p).fileName();
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, Dir_APlatz);
        item->setData(Qt::UserRole, p);
        ++depth;
    }
    // The folder itself, the last entry of the chain, is the current row.
    Dir_APlatz->setCurrentRow(Dir_APlatz->count() - 1);
    QStringList subs = QDir(m_computerFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    SortString(subs);
    for (const QString &s : subs) {
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + s, Dir_APlatz);
        item->setData(Qt::UserRole, QDir(m_computerFolder).filePath(s));
    }
}

void Form_DateiManager::chooseDrive()
{
    const QString drive = Drive_APlatz->currentText();
    for (;;) {
        // Loops until the drive can be read or the user stops retrying.
        if (QDir(drive).isReadable() && QFileInfo(drive).isDir()) {
            setComputerFolder(drive);
            return;
        }
        const auto answer = MessageService::show(
            this, {kTitle,
                   QStringLiteral("Auf %1\\ kann nicht zugegriffen werden.\n\nDas Gerät ist nicht bereit.").arg(drive),
                   MessageService::Buttons::RetryCancel, MessageService::Icon::Critical,
                   MessageService::Answer::Retry});
        // Any answer other than Retry, such as Cancel or closing the box, gives up.
        if (answer != MessageService::Answer::Retry)
            break;
    }
    // Restores the last working drive with signals blocked, so the failed drive is not tried
    // again.
    const QSignalBlocker block(Drive_APlatz);
    Drive_APlatz->setCurrentText(m_lastDrive);
}

// ----- file commands -------------------------------------------------------------------

void Form_DateiManager::setProjectButtons(bool on)
{
    CBt_Loeschen_Webseite->setEnabled(on);
    CBt_Kopieren_Webseite->setEnabled(on);
    CmdAnpassen->setEnabled(on);
}

void Form_DateiManager::setComputerButtons(bool on)
{
    CBt_Loeschen_APlatz->setEnabled(on);
    CBt_Kopieren_APlatz->setEnabled(on);
}

void Form_DateiManager::fileClicked(bool projectSide)
{
    DateiListe *list = projectSide ? File_Webseite : File_APlatz;
    // Losing the selection returns early and leaves the buttons as they were; they are switched
    // off only by the commands that change the list.
    if (!list->currentItem() || list->selectedItems().isEmpty())
        return;
    if (projectSide)
        setProjectButtons(true);
    else
        setComputerButtons(true);
    if (CheckVorschau->isChecked())
        showPreview(projectSide);
}

void Form_DateiManager::report(const QString &text)
{
    MessageService::critical(this, kTitle, text);
}

bool Form_DateiManager::copyOne(const QString &source, const QString &folder, bool rename)
{
    const QString name = QFileInfo(source).fileName();
    // An empty target folder (an area folder that could not be made) is reported without trying
    // the copy.
    if (folder.isEmpty()) {
        report(QStringLiteral("Die Datei '%1' konnte nicht kopiert werden.").arg(name));
        return false;
    }
    QString error;
    // rename is passed through unchanged. Copies and drops into the project pass true, and copies
    // back to the computer pass false.
    switch (Dateimanager::copyInto(source, folder, rename, nullptr, &error)) {
    case Dateimanager::CopyResult::Copied:
        return true;
    case Dateimanager::CopyResult::SameFile:
        report(QStringLiteral("Die Datei '%1' kann nicht auf sich selbst kopiert werden.").arg(name));
        return false;
    case Dateimanager::CopyResult::NotAFile:
        report(QStringLiteral("'%1' ist keine Datei und wird nicht kopiert.").arg(name));
        return false;
    case Dateimanager::CopyResult::UnsafeName:
        report(QStringLiteral("Der Dateiname '%1' kann im Projekt nicht verwendet werden.").arg(name));
        return false;
    case Dateimanager::CopyResult::Failed:
        break;
    }
    // Failed falls out of the switch to the message carrying the error text from copyInto.
    report(QStringLiteral("Die Datei '%1' konnte nicht kopiert werden.\r\n%2").arg(name, error));
    return false;
}

void Form_DateiManager::copyToProject()
{
    if (!File_APlatz->currentItem())
        return;
    for (const QString &path : File_APlatz->selectedPaths()) {
        // The target list is refreshed after each file, so files already copied show up even when
        // a later one fails. A failure is reported and the loop goes on.
        copyOne(path, File_Webseite->folder(), true);
        File_Webseite->refresh();
    }
    setProjectButtons(false);
    hidePreview(true);
}

void Form_DateiManager::copyToComputer()
{
    if (!File_Webseite->currentItem())
        return;
    for (const QString &path : File_Webseite->selectedPaths()) {
        copyOne(path, File_APlatz->folder(), false);
        File_APlatz->refresh();
    }
    setComputerButtons(false);
    hidePreview(false);
}

void Form_DateiManager::deleteFiles(bool projectSide)
{
    DateiListe *list = projectSide ? File_Webseite : File_APlatz;
    if (!list->currentItem())
        return;
    for (const QString &path : list->selectedPaths()) {
        QString error;
        // A failed delete is reported, and the remaining files are still tried.
        if (!Dateimanager::deleteFile(path, &error))
            report(QStringLiteral("Die Datei '%1' kann nicht gelöscht werden.\r\n%2")
                       .arg(QFileInfo(path).fileName(), error));
    }
    list->refresh();
    if (projectSide)
        setProjectButtons(false);
    else
        setComputerButtons(false);
    hidePreview(projectSide);
}

void Form_DateiManager::refreshFiles()
{
    File_APlatz->refresh();
    File_Webseite->refresh();
    setComputerButtons(false);
    setProjectButtons(false);
    hidePreview(false);
    hidePreview(true);
}

void Form_DateiManager::openImageEditor()
{
    if (!File_Webseite->currentItem())
        return;
    const QStringList files = File_Webseite->selectedPaths();
    // The editor needs at least one picture.
    if (files.isEmpty())
        return;
    // The paths reach the editor through ImageFiles, which must be set before the editor window is
    // opened.
    ImageFiles = files;
    setCursor(Qt::WaitCursor);
    WindowRegistry::instance().open(QStringLiteral("Form_Bildbearbeitung"));
    unsetCursor();
    // Once open returns, both lists are reread and all selections and previews are dropped.
    refreshFiles();
}

void Form_DateiManager::dropped(bool projectSide, const QList<QUrl> &urls)
{
    const QString folder = projectSide ? File_Webseite->folder() : File_APlatz->folder();
    for (const QUrl &url : urls) {
        // Only local files can be copied. A remote URL is reported and the rest of the drop
        // continues.
        if (!url.isLocalFile()) {
            report(QStringLiteral("Die Datei '%1' konnte nicht kopiert werden.").arg(url.fileName()));
            continue;
        }
        copyOne(url.toLocalFile(), folder, projectSide);
        (projectSide ? File_Webseite : File_APlatz)->refresh();
    }
    if (projectSide)
        setProjectButtons(false);
    else
        setComputerButtons(false);
    hidePreview(projectSide);
}

// ----- previews ------------------------------------------------------------------------

void Form_DateiManager::previewToggled()
{
    if (!CheckVorschau->isChecked()) {
        hidePreview(false);
        hidePreview(true);
        return;
    }
    // Shows a preview only on a side whose current item is also selected.
    for (bool projectSide : {false, true}) {
        DateiListe *list = projectSide ? File_Webseite : File_APlatz;
        if (list->currentItem() && list->currentItem()->isSelected())
            showPreview(projectSide);
    }
}

void Form_DateiManager::showPreview(bool projectSide)
{
    DateiListe *list = projectSide ? File_Webseite : File_APlatz;
    PreviewParts &parts = projectSide ? m_right : m_left;
    const QString path = list->pathOf(list->currentItem());
    // Cancelling the earlier load makes its watcher see isCanceled, so an older picture's late
    // result never overwrites a newer file's preview.
    parts.pending.cancel();
    // A valid declared size takes the background path. Any other file is previewed at once with
    // previewOf.
    const QSize declared = Bilddatei::langsameVorschau(path);
    if (declared.isValid()) {
        // A photograph: its size at once, the picture from a worker thread, so that a click
        // never waits for the decoding.
        const QSize shown = Dateimanager::previewShownSize(declared);
        parts.frame->setCaption(Dateimanager::previewCaption(declared));
        parts.image->clear();
        parts.image->setAccessibleName(QString());
        // The label gets its final size while still empty, so the preview area has its shape
        // before the picture arrives.
        parts.image->setGeometry(0, 0, shown.width(), shown.height());
        auto *watcher = new QFutureWatcher<Bilddatei::Gelesen>(this);
        connect(watcher, &QFutureWatcher<Bilddatei::Gelesen>::finished, this, [this, watcher, projectSide] {
            // Each watcher deletes itself once finished, cancelled or not.
            watcher->deleteLater();
            if (!watcher->isCanceled())
                applyPreview(projectSide ? m_right : m_left, Dateimanager::previewFrom(watcher->result()));
        });
        // parts.pending is stored before the watcher gets it, so a later showPreview or
        // hidePreview can cancel this load.
        parts.pending = Bilddatei::leseVorschauNebenher(path, Dateimanager::kPreviewBox);
        watcher->setFuture(parts.pending);
    } else {
        applyPreview(parts, Dateimanager::previewOf(path));
    }
    parts.holder->show();
    parts.holder->raise();
}

void Form_DateiManager::applyPreview(PreviewParts &parts, const Dateimanager::Preview &p)
{
    parts.frame->setCaption(p.caption);
    // The words drawn into the too-big picture, for screen readers.
    parts.image->setAccessibleName(p.tooBig ? QString(kTooBigText).replace(QLatin1Char('\n'), QLatin1Char(' '))
                                            : QString());
    if (p.ok) {
        // A decoded picture is drawn stretched only when the preview says so, at its shown size.
        // Any failure shows the stored fallback at the full kPreviewBox size.
        parts.image->setScaledContents(p.stretched);
        parts.image->setPixmap(QPixmap::fromImage(p.image));
        parts.image->setGeometry(0, 0, p.shownSize.width(), p.shownSize.height());
    } else {
        parts.image->setScaledContents(false);
        parts.image->setPixmap(parts.image->property(p.tooBig ? "tooBig" : "noPreview").value<QPixmap>());
        parts.image->setGeometry(0, 0, Dateimanager::kPreviewBox.width(), Dateimanager::kPreviewBox.height());
    }
}

void Form_DateiManager::hidePreview(bool projectSide)
{
    PreviewParts &parts = projectSide ? m_right : m_left;
    // The pending load is cancelled too, so a late result does not refill a hidden label.
    parts.pending.cancel();
    parts.holder->hide();
}

// ----- memory and closing -------------------------------------------------------------

void Form_DateiManager::readPathKiv()
{
    if (m_project.root().isEmpty())
        return;
    // The remembered drive is checked against the drives the box actually holds.
    QStringList drives;
    for (int i = 0; i < Drive_APlatz->count(); ++i)
        drives << Drive_APlatz->itemText(i);
    const auto r = Dateimanager::readPathKiv(m_project.path(QStringLiteral("path.kiv")), drives);
    // Each value applies only when the ones before it were stored, so a file without a drive
    // changes nothing.
    if (!r || !r->drive)
        return;
    {
        // The box is set with signals blocked so that chooseDrive runs exactly once below,
        // including its retry dialog.
        const QSignalBlocker block(Drive_APlatz);
        Drive_APlatz->setCurrentText(*r->drive);
    }
    chooseDrive();
    if (!r->folder)
        return;
    // The remembered folder replaces the drive's root that chooseDrive just showed.
    setComputerFolder(*r->folder);
    if (!r->preview)
        return;
    CheckVorschau->setChecked(*r->preview);
    // setChecked does not emit clicked, so the previews are updated by calling previewToggled
    // directly.
    previewToggled();
}

void Form_DateiManager::closeWindow()
{
    // Inside a sub-window the frame is closed, so no empty sub-window is left behind.
    if (m_sub)
        m_sub->close();
    else
        close();
}

} // namespace vcm
