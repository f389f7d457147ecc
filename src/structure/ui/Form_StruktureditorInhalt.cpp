// The tab "Seiteninhalt" of the page structure editor: the page's content blocks with their
// thumbnails, the HTML block editor, the block picture and the block link.
#include "structure/ui/Form_Struktureditor.h"

#include "common/Bilddatei.h"
#include "common/Dateiauswahl.h"
#include "common/ProjectFolder.h"
#include "common/ui/Dateiauswahlpaar.h"
#include "common/ui/MessageService.h"
#include "shell/ZOVFrame.h"
#include "structure/pages/Blockliste.h"
#include "structure/pages/ContentRules.h"
#include "structure/pages/PageRules.h"
#include "structure/ui/BlockThumbnails.h"
#include "structure/zovedit/ZOVEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QCache>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace vcm {
namespace {

// The hourglass while a block is stored.
struct WaitCursor
{
    // Sets the application-wide override cursor on construction and restores it on destruction, so
    // the hourglass is lifted on every way out of the scope that holds it. Copying is deleted, so
    // one object never restores twice.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Draws the glyph bold, 14 pixels high, centred on a transparent 16 by 16 pixmap, which matches
// the block toolbar's icon size. This lets the block commands get their icons from plain
// characters.
QIcon glyphIcon(const QString &glyph)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(40, 40, 40));
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

// Maps a check box to the stored tri-state number: 1 for checked, 2 for partially checked, 0 for
// unchecked. setCheck is its inverse.
int checkValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void setCheck(QCheckBox *box, int v)
{
    // Tri-state is turned on only for value 2, so only a box that shows the partial state can be
    // clicked through it. Any value other than 0 or 2 shows as checked; for example, 5 gives
    // Qt::Checked.
    box->setTristate(v == 2);
    box->setCheckState(v == 0 ? Qt::Unchecked : v == 2 ? Qt::PartiallyChecked : Qt::Checked);
}

// Makes a label with an object name; when a buddy is given, the label is tied to that control.
QLabel *label(const QString &name, const QString &text, QWidget *buddy = nullptr)
{
    auto *l = new QLabel(text);
    l->setObjectName(name);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

} // namespace

// Builds the three columns of the content tab (block list, editor host, picture and link) inside
// one margin-free widget. The editor itself is not made here but later, by ensureEditor.
QWidget *Form_Struktureditor::buildContentTab()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("Frame_Seiteninhalt"));
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(4); // the same gap on both sides of the editor column

    // Margins inside the three panels, counted from the panel's edge (its border and the
    // layout margin of its inner area take 2 pixels): the frames stand 7 pixels in, end
    // 4 pixels above the bottom; the controls in the frames stand 8 pixels in from the
    // frame's edge (its border takes 3).
    constexpr int kPanelInset = 7 - 2;
    constexpr int kPanelBottom = 4 - 2;
    constexpr int kFrameInset = 8 - 3;

    // Block column: commands and thumbnails.
    ZOVFrameBlock = new ZOVFrame(content);
    ZOVFrameBlock->setObjectName(QStringLiteral("ZOVFrameBlock"));
    ZOVFrameBlock->setCaption(QStringLiteral("Inhaltsblöcke"));
    // 3765 / 15 gives the block column a fixed width of 251 pixels.
    ZOVFrameBlock->setFixedWidth(3765 / 15);
    auto *blockCol = new QVBoxLayout(ZOVFrameBlock->contentWidget());
    blockCol->setContentsMargins(kPanelInset, 2, kPanelInset, kPanelBottom);
    ToolbarBlock = new QToolBar;
    ToolbarBlock->setObjectName(QStringLiteral("ToolbarBlock"));
    ToolbarBlock->setIconSize(QSize(16, 16));
    // Each key is the action's object name and also its key in m_blockActions.
    // ToolbarBlock_ButtonClick and BaueBlockliste compare and look up these same strings, so they
    // must stay identical.
    const struct { const char *key; const char *tip; const char *glyph; } blockButtons[] = {
        {"plus", "Hinzufügen", "+"}, {"minus", "Löschen", "\u2212"},
        {"nach oben", "nach oben", "\u25b2"}, {"nach unten", "nach unten", "\u25bc"}};
    for (const auto &b : blockButtons) {
        const QString key = QString::fromUtf8(b.key);
        QAction *a = ToolbarBlock->addAction(glyphIcon(QString::fromUtf8(b.glyph)), QString::fromUtf8(b.tip));
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(b.tip));
        // The key is captured by value, so each action reports its own command.
        connect(a, &QAction::triggered, this, [this, key] { ToolbarBlock_ButtonClick(key); });
        m_blockActions.insert(key, a);
    }
    blockCol->addWidget(ToolbarBlock);
    FrameListe = new QGroupBox(QStringLiteral("Liste"));
    FrameListe->setObjectName(QStringLiteral("FrameListe"));
    auto *listRow = new QHBoxLayout(FrameListe);
    // The viewport stands 43 pixels below the frame's top edge (the title takes 20).
    listRow->setContentsMargins(kFrameInset, 43 - 20, kFrameInset, kFrameInset);
    listRow->setSpacing(0);
    PictureWindow = new QWidget;
    PictureWindow->setObjectName(QStringLiteral("PictureWindow"));
    // 3060 / 15 gives a 204-pixel viewport. It clips the thumbnail strip, which can be taller and
    // is moved up and down inside it.
    PictureWindow->setFixedWidth(3060 / 15);
    // The strip is a child of the viewport, not placed by a layout; its vertical position is
    // always minus the scroll value.
    PictureScroll = new BlockThumbnails(PictureWindow);
    PictureScroll->move(0, 0);
    // Events of the viewport are routed through this form's eventFilter.
    PictureWindow->installEventFilter(this);
    VScrollBlock = new QScrollBar(Qt::Vertical);
    VScrollBlock->setObjectName(QStringLiteral("VScrollBlock"));
    VScrollBlock->setFixedWidth(255 / 15);
    // One arrow step scrolls a fifth of a thumbnail's height.
    VScrollBlock->setSingleStep(Blockliste::kHeight / 5);
    // Stays disabled until layoutBlockList enables it from Blockliste::scrollRule.
    VScrollBlock->setEnabled(false);
    // Scrolling moves the strip up by the scroll value; layoutBlockList repositions it the same
    // way after recomputing the range.
    connect(VScrollBlock, &QScrollBar::valueChanged, this, [this](int v) { PictureScroll->move(0, -v); });
    connect(PictureScroll, &BlockThumbnails::clicked, this, &Form_Struktureditor::PictureBlock_Click);
    listRow->addWidget(PictureWindow);
    listRow->addWidget(VScrollBlock);
    blockCol->addWidget(FrameListe, 1);
    columns->addWidget(ZOVFrameBlock);

    // Editor column: takes all the width the two side columns leave.
    ZOVFrameInhalt = new ZOVFrame(content);
    ZOVFrameInhalt->setObjectName(QStringLiteral("ZOVFrameInhalt"));
    auto *editCol = new QVBoxLayout(ZOVFrameInhalt->contentWidget());
    editCol->setContentsMargins(kPanelInset, 2, kPanelInset, kPanelBottom);
    FrameInhalt = new QGroupBox(QStringLiteral("Inhalt"));
    FrameInhalt->setObjectName(QStringLiteral("FrameInhalt"));
    m_editHost = new QVBoxLayout(FrameInhalt);
    m_editHost->setContentsMargins(kFrameInset, 0, kFrameInset, kFrameInset);
    editCol->addWidget(FrameInhalt, 1);
    columns->addWidget(ZOVFrameInhalt, 1);

    // Picture column, flush right.
    ZOVFrameBild = new ZOVFrame(content);
    ZOVFrameBild->setObjectName(QStringLiteral("ZOVFrameBild"));
    ZOVFrameBild->setCaption(QStringLiteral("Bild"));
    // 5250 / 15 gives the picture column a fixed width of 350 pixels.
    ZOVFrameBild->setFixedWidth(5250 / 15);
    auto *bildCol = new QVBoxLayout(ZOVFrameBild->contentWidget());
    bildCol->setContentsMargins(kPanelInset, 2, kPanelInset - 1, kPanelBottom); // frames 337 wide
    bildCol->setSpacing(4);

    Frame_Bild = new QGroupBox(QStringLiteral("Bild"));
    Frame_Bild->setObjectName(QStringLiteral("Frame_Bild"));
    auto *bildGrid = new QGridLayout(Frame_Bild);
    bildGrid->setContentsMargins(kFrameInset, 4, kFrameInset, kFrameInset);
    Toolbar_Bild = new QToolBar;
    Toolbar_Bild->setObjectName(QStringLiteral("Toolbar_Bild"));
    Toolbar_Bild->setIconSize(QSize(38, 21));
    // The four position actions form an exclusive group, so at most one stays checked. SetContent
    // and Toolbar_Bild_ButtonClick check the one whose name ends in AktuelleBildposition.
    m_positions = new QActionGroup(this);
    m_positions->setExclusive(true);
    const char *where[] = {"links", "rechts", "oben", "unten"};
    // Position t (1 to 4) uses template picture t + 5 as its icon; for example, position 1 shows
    // template 6. Its object name Bildposition<t> is how the current position is matched back to
    // the action.
    for (int t = 1; t <= 4; ++t) {
        const QString key = QStringLiteral("Bildposition%1").arg(t);
        const QImage art = Blockliste::templatePicture(t + 5).scaled(38, 21, Qt::IgnoreAspectRatio,
                                                                       Qt::SmoothTransformation);
        QAction *a = Toolbar_Bild->addAction(QIcon(QPixmap::fromImage(art)), QString::number(t));
        a->setObjectName(key);
        a->setToolTip(QStringLiteral("Bildposition %1  -  %2").arg(t).arg(QLatin1String(where[t - 1])));
        a->setCheckable(true);
        m_positions->addAction(a);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar_Bild_ButtonClick(key); });
    }
    // Position 1 is checked at start, matching the initial AktuelleBildposition "1".
    m_positions->actions().first()->setChecked(true);
    Label_Position = label(QStringLiteral("Label_Position"), QStringLiteral("Position:"), Toolbar_Bild);
    bildGrid->addWidget(Label_Position, 0, 0);
    bildGrid->addWidget(Toolbar_Bild, 0, 1);
    // The folder and file lists for the block picture are rooted at the project's "basis" folder;
    // a choice made in them reaches blockFileChosen.
    m_blockPair = new Dateiauswahlpaar(QStringLiteral("Combo_Path"), QStringLiteral("Combo_Datei"), Frame_Bild, this);
    m_blockPair->setAreaPath(ProjectFolder::current().path(QStringLiteral("basis")));
    connect(m_blockPair, &Dateiauswahlpaar::fileChosen, this, &Form_Struktureditor::blockFileChosen);
    Label_Path = label(QStringLiteral("Label_Path"), QStringLiteral("Pfad:"), m_blockPair->folderList());
    Label_Datei = label(QStringLiteral("Label_Datei"), QStringLiteral("Datei:"), m_blockPair->fileList());
    bildGrid->addWidget(Label_Path, 1, 0);
    bildGrid->addWidget(m_blockPair->folderList(), 1, 1);
    bildGrid->addWidget(Label_Datei, 2, 0);
    bildGrid->addWidget(m_blockPair->fileList(), 2, 1);
    PictureBack = new QFrame;
    PictureBack->setObjectName(QStringLiteral("PictureBack"));
    PictureBack->setAutoFillBackground(true);
    QPalette grey = PictureBack->palette();
    grey.setColor(QPalette::Window, QColor(126, 126, 126));
    PictureBack->setPalette(grey);
    // The grey pane holds Imagedt without a layout; its events go through eventFilter, and
    // layoutPicture places the label inside it.
    PictureBack->installEventFilter(this);
    Imagedt = new QLabel(PictureBack);
    Imagedt->setObjectName(QStringLiteral("Imagedt"));
    // The label stretches its pixmap to whatever geometry layoutPicture gives it, so the aspect
    // ratio is kept by that geometry alone.
    Imagedt->setScaledContents(true);
    Label_Vorschau = label(QStringLiteral("Label_Vorschau"), QStringLiteral("Vorschau:"));
    bildGrid->addWidget(Label_Vorschau, 3, 0, 1, 2);
    bildGrid->addWidget(PictureBack, 4, 0, 1, 2);
    // Row 4 (the picture pane) and column 1 take all spare space in the frame.
    bildGrid->setRowStretch(4, 1);
    bildGrid->setColumnStretch(1, 1);
    bildCol->addWidget(Frame_Bild, 1);

    Frame_Link = new QGroupBox(QStringLiteral("Link"));
    Frame_Link->setObjectName(QStringLiteral("Frame_Link"));
    // Pinned at the bottom of the column, 90 pixels high: the three rows sit close under
    // the title.
    Frame_Link->setFixedHeight(1350 / 15);
    auto *linkGrid = new QGridLayout(Frame_Link);
    linkGrid->setContentsMargins(kFrameInset, 0, kFrameInset, 0);
    linkGrid->setVerticalSpacing(1);
    Text_Title = new QLineEdit;
    Text_Title->setObjectName(QStringLiteral("Text_Title"));
    Text_Syntax = new QLineEdit;
    Text_Syntax->setObjectName(QStringLiteral("Text_Syntax"));
    Label_Text = label(QStringLiteral("Label_Text"), QStringLiteral("Text:"), Text_Title);
    Label_Link = label(QStringLiteral("Label_Link"), QStringLiteral("Link:"), Text_Syntax);
    Check_Link = new QCheckBox(QStringLiteral("Link"));
    Check_Link->setObjectName(QStringLiteral("Check_Link"));
    Check_Intern = new QCheckBox(QStringLiteral("Intern"));
    Check_Intern->setObjectName(QStringLiteral("Check_Intern"));
    Check_Fenster = new QCheckBox(QStringLiteral("Neues Fenster"));
    Check_Fenster->setObjectName(QStringLiteral("Check_Fenster"));
    Label_Option = label(QStringLiteral("Label_Option"), QStringLiteral("Option:"), Check_Link);
    linkGrid->addWidget(Label_Text, 0, 0);
    linkGrid->addWidget(Text_Title, 0, 1);
    linkGrid->addWidget(Label_Link, 1, 0);
    linkGrid->addWidget(Text_Syntax, 1, 1);
    linkGrid->addWidget(Label_Option, 2, 0);
    auto *checks = new QHBoxLayout;
    checks->addWidget(Check_Link);
    checks->addWidget(Check_Intern);
    checks->addWidget(Check_Fenster);
    checks->addStretch(1);
    linkGrid->addLayout(checks, 2, 1);
    bildCol->addWidget(Frame_Link);
    columns->addWidget(ZOVFrameBild);

    // Before the first fill the list shows one thumbnail in the normal look.
    PictureScroll->setPicture(0, Blockliste::thumbnail(1, false, QImage()));
    return content;
}

void Form_Struktureditor::ensureEditor()
{
    if (m_edit)
        return;
    // The editing surface starts its renderer when it is created, so it is made when the
    // tab is first filled and then reused for every block.
    m_edit = new ZOVEdit(ProjectFolder::current(), FrameInhalt);
    // Later calls return at once, so a single editor in FrameInhalt's layout serves every page and
    // block.
    m_editHost->addWidget(m_edit);
}

QRect Form_Struktureditor::imagedtGeometry() const
{
    // This is the label's geometry in PictureBack's coordinates, as layoutPicture last set it.
    return Imagedt->geometry();
}

void Form_Struktureditor::Init_Seiteninhalt()
{
    // Clears BlockBild and the label; setBlockBild then lays out the pane again for the null size.
    setBlockBild(QImage());
}

QList<BlockRecord> *Form_Struktureditor::currentBlocks(int page)
{
    // Gives the page's block list only for an index in range whose list holds at least one block.
    // Callers read null as "nothing to show", so a bad index and an empty list behave the same.
    if (page < 0 || page >= m_data.BasisArray.size())
        return nullptr;
    QList<BlockRecord> &blocks = m_data.BasisArray[page].Content;
    return blocks.isEmpty() ? nullptr : &blocks;
}

void Form_Struktureditor::setContentEnabled(bool on)
{
    ToolbarBlock->setEnabled(on);
    PictureScroll->setVisible(on);
    // The scroll bar is enabled only if its current range leaves room to scroll; the thumbnail
    // strip is hidden rather than disabled.
    VScrollBlock->setEnabled(on && VScrollBlock->maximum() > 0);
    // Only the side columns are switched here. The editor is not in this list, and SetContent
    // empties it for a page without content.
    for (QWidget *w : std::initializer_list<QWidget *>{Frame_Bild, Label_Position, Label_Path, Label_Datei,
                                                       m_blockPair->folderList(), m_blockPair->fileList(),
                                                       Label_Vorschau, Frame_Link, Label_Text, Label_Link,
                                                       Label_Option, Check_Link, Check_Intern, Check_Fenster})
        w->setEnabled(on);
}

// Shows block AktuellerBlock of the page. The caption comes from ContentRules, and the controls
// are filled only when ShowContent is "1" and the page has blocks; otherwise they are disabled and
// emptied. BlockLaden is held while filling, so GetContent and blockFileChosen return during the
// fill.
void Form_Struktureditor::SetContent(int index)
{
    if (index < 0 || index >= m_data.BasisArray.size())
        return;
    const BasisRecord &page = m_data.BasisArray[index];
    ZOVFrameInhalt->setCaption(ContentRules::caption(page));
    ensureEditor();
    QList<BlockRecord> *blocks = currentBlocks(index);
    if (page.ShowContent == QLatin1String("1") && blocks) {
        setContentEnabled(true);
        // Clamps the block number into the list, so a number left from another page stays valid;
        // for example, 5 with three blocks becomes 2.
        AktuellerBlock = qBound(0, AktuellerBlock, int(blocks->size()) - 1);
        // The thumbnails are drawn from the stored records before the controls are filled.
        BaueBlockliste(index, false);
        BlockLaden = true;
        const BlockRecord &b = blocks->at(AktuellerBlock);
        m_edit->setTextHTML(b.TextHTML);
        const ContentRules::BlockValues v = ContentRules::fill(b);
        AktuelleBildposition = v.Bildposition;
        for (QAction *a : m_positions->actions())
            a->setChecked(a->objectName() == QLatin1String("Bildposition") + AktuelleBildposition);
        Text_Title->setText(v.Title);
        Text_Syntax->setText(v.Syntax);
        setCheck(Check_Link, v.Link);
        setCheck(Check_Intern, v.Intern);
        setCheck(Check_Fenster, v.Fenster);
        BlockLaden = false;
        // BlockLaden is already cleared here, but SetDatei sets it again while it shows the
        // picture.
        SetDatei(index);
    } else {
        BlockLaden = true;
        setBlockBild(QImage());
        setContentEnabled(false);
        VScrollBlock->setEnabled(false);
        for (QComboBox *c : {static_cast<QComboBox *>(m_blockPair->folderList()),
                             static_cast<QComboBox *>(m_blockPair->fileList())}) {
            // Signals are blocked so that resetting both lists to their first entry reports no
            // chosen file.
            const QSignalBlocker block(c);
            if (c->count() > 0)
                c->setCurrentIndex(0);
        }
        Text_Title->clear();
        Text_Syntax->clear();
        m_edit->setTextHTML(QString());
        BlockLaden = false;
    }
}

void Form_Struktureditor::GetContent(int index)
{
    // Writes the controls back into the current block. It returns without storing while a block is
    // being filled or stored, before the editor exists, for an index out of range, for a page
    // whose ShowContent is not "1", or when AktuellerBlock is past the last block.
    if (BlockLaden || BlockSpeichern || !m_edit || index < 0 || index >= m_data.BasisArray.size() ||
        m_data.BasisArray[index].ShowContent != QLatin1String("1"))
        return;
    if (!currentBlocks(index) || AktuellerBlock >= m_data.BasisArray[index].Content.size())
        return;
    // While BlockSpeichern is set, the toolbar commands and thumbnail clicks return at once.
    BlockSpeichern = true;
    WaitCursor wait;
    ContentRules::BlockValues v;
    // The picture value comes from the file pair's current selection, not from the block record.
    v.Bild = m_blockPair->value();
    // The read may wait for the surface; a block it did not change keeps its stored text.
    const QString html = m_edit->TextHTML();
    if (m_edit->isModified())
        v.html = html;
    v.Bildposition = AktuelleBildposition;
    v.Title = Text_Title->text();
    v.Syntax = Text_Syntax->text();
    v.Link = checkValue(Check_Link);
    v.Intern = checkValue(Check_Intern);
    v.Fenster = checkValue(Check_Fenster);
    // The bound is checked again after the editor read, which may wait.
    if (AktuellerBlock < m_data.BasisArray[index].Content.size())
        ContentRules::store(m_data.BasisArray[index].Content[AktuellerBlock], v);
    BlockSpeichern = false;
}

QImage Form_Struktureditor::loadBlockPicture(const QString &value) const
{
    // An empty value or a value that resolves to no path gives a null image, which later shows as
    // an empty pane.
    if (value.isEmpty())
        return {};
    const QString path = Dateiauswahl::picturePath(ProjectFolder::current().path(QStringLiteral("basis")), value);
    if (path.isEmpty())
        return {};
    // The picture is only shown fitted into the pane and in the thumbnails: it is decoded as
    // a preview of the pane's size (at least a thumbnail's box).
    const QSize box =
        PictureBack->contentsRect().size().expandedTo(QSize(Blockliste::kBoxWidth, Blockliste::kBoxHeight));
    // Every block switch draws the whole thumbnail list again: pictures are decoded once
    // per file version and pane size, not once per switch.
    static QCache<QString, QImage> decoded(64 * 1024 * 1024);
    const QFileInfo info(path);
    // The key joins path, modification time, file size and box size, as in
    // path|<ms>|<bytes>|350x200. An edited file or a resized pane therefore misses the cache.
    const QString key = path + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
                        QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
                        QString::number(box.width()) + QLatin1Char('x') + QString::number(box.height());
    if (const QImage *known = decoded.object(key))
        return *known;
    const QImage picture = Bilddatei::leseVorschau(path, box, true).image;
    // A null image is not cached, so a failed read is tried again next time. The cost is at least
    // 1, so no entry counts as free; the cache takes ownership of the new copy.
    if (!picture.isNull())
        decoded.insert(key, new QImage(picture), qMax<qsizetype>(1, picture.sizeInBytes()));
    return picture;
}

void Form_Struktureditor::setBlockBild(const QImage &picture)
{
    // BlockBild is also what ZeichneAktuellenBlock draws into the current thumbnail, so the pane
    // and the thumbnail show the same image.
    BlockBild = picture;
    if (BlockBild.isNull())
        Imagedt->clear();
    else
        Imagedt->setPixmap(QPixmap::fromImage(BlockBild));
    layoutPicture();
}

void Form_Struktureditor::SetDatei(int index)
{
    // Shows the current block's stored picture and selects its value in the file pair. It assumes
    // AktuellerBlock is in range, as SetContent leaves it. While BlockLaden is set, the pair's
    // signal does not reach blockFileChosen.
    QList<BlockRecord> *blocks = currentBlocks(index);
    if (!blocks)
        return;
    BlockLaden = true;
    const QString value = blocks->at(AktuellerBlock).Bild;
    setBlockBild(loadBlockPicture(value));
    // The area path is set again before the value is shown, so the lists follow the current
    // project's "basis" folder.
    m_blockPair->setAreaPath(ProjectFolder::current().path(QStringLiteral("basis")));
    m_blockPair->zeige(value);
    BlockLaden = false;
}

void Form_Struktureditor::blockFileChosen(const QString &value)
{
    // A file picked by the user shows at once in the pane and in the current thumbnail. The block
    // record changes only when GetContent stores the controls.
    if (BlockLaden)
        return;
    setBlockBild(loadBlockPicture(value));
    ZeichneAktuellenBlock();
}

void Form_Struktureditor::BaueBlockliste(int page, bool redrawCurrent)
{
    // Redraws every thumbnail of the page and sets the block commands. With redrawCurrent, the
    // current block is drawn from the controls instead of its record, so an unstored picture or
    // position still shows after a move.
    QList<BlockRecord> *blocks = currentBlocks(page);
    if (!blocks)
        return;
    // n is the last index: with three blocks, n = 2, the strip gets 3 slots and BlockObergrenze is
    // 2.
    const int n = int(blocks->size()) - 1;
    PictureScroll->setCount(n + 1);
    BlockObergrenze = n;
    for (int i = 0; i <= n; ++i) {
        if (redrawCurrent && i == AktuellerBlock) {
            ZeichneAktuellenBlock();
            continue;
        }
        const BlockRecord &b = blocks->at(i);
        const int t = Blockliste::layoutOf(b.Bild, b.Bildposition);
        // A picture that cannot be read leaves the template alone.
        const QImage picture = t > 0 ? loadBlockPicture(b.Bild) : QImage();
        PictureScroll->setPicture(i, Blockliste::thumbnail(t, i == AktuellerBlock, picture));
    }
    // Delete is enabled only with more than one block, up only off the first block, and down only
    // off the last. With one block (n = 0) all three are off.
    m_blockActions.value(QStringLiteral("minus"))->setEnabled(n > 0);
    m_blockActions.value(QStringLiteral("nach oben"))->setEnabled(AktuellerBlock != 0);
    m_blockActions.value(QStringLiteral("nach unten"))->setEnabled(AktuellerBlock != n);
    layoutBlockList();
}

void Form_Struktureditor::ZeichneAktuellenBlock()
{
    // Draws the current thumbnail from the controls: "no file" when the file list's index is 0 or
    // below, the position from AktuelleBildposition, and the picture from BlockBild. It does
    // nothing when the strip has no slot for AktuellerBlock.
    if (AktuellerBlock < 0 || AktuellerBlock >= PictureScroll->count())
        return;
    const bool noFile = m_blockPair->fileList()->currentIndex() <= 0;
    const int t = Blockliste::currentLayout(noFile, AktuelleBildposition);
    PictureScroll->setPicture(AktuellerBlock, Blockliste::thumbnail(t, true, BlockBild));
}

void Form_Struktureditor::layoutBlockList()
{
    if (!PictureScroll->isVisibleTo(this) && !ToolbarBlock->isEnabled())
        return; // a page without content keeps its bar disabled
    // Feeds the bar's current state and both heights to Blockliste::scrollRule, then applies the
    // result and moves the strip to the new value.
    const Blockliste::ScrollState now{VScrollBlock->isEnabled(), VScrollBlock->maximum(), VScrollBlock->value()};
    const Blockliste::ScrollState s =
        Blockliste::scrollRule(PictureScroll->height(), PictureWindow->height(), now);
    VScrollBlock->setMaximum(s.maximum);
    // The page step is one viewport height, at least 1 so that a zero-height viewport still gives
    // a valid step.
    VScrollBlock->setPageStep(qMax(1, PictureWindow->height()));
    VScrollBlock->setValue(s.value);
    VScrollBlock->setEnabled(s.enabled);
    PictureScroll->move(0, -VScrollBlock->value());
}

void Form_Struktureditor::layoutPicture()
{
    const QRect inner = PictureBack->contentsRect();
    // fitRect fits BlockBild's size into the pane's contents; the result is offset by the contents
    // rect's corner to land inside the pane's border.
    const QRectF r = Blockliste::fitRect(QSizeF(BlockBild.size()), QSizeF(inner.size()));
    Imagedt->setGeometry(QRectF(r.translated(inner.topLeft())).toRect());
}

void Form_Struktureditor::ToolbarBlock_ButtonClick(const QString &key)
{
    // Runs a block command on the active page and disables its button meanwhile. It returns at
    // once while a store runs, and it does nothing without an active node or when ShowContent is
    // not "1".
    QAction *button = m_blockActions.value(key);
    if (!button || BlockSpeichern)
        return;
    button->setEnabled(false);
    bool listBuilt = false;
    QList<BlockRecord> *blocks = ActiveNode ? currentBlocks(ActiveIndex) : nullptr;
    if (blocks && m_data.BasisArray[ActiveIndex].ShowContent == QLatin1String("1")) {
        const int page = ActiveIndex;
        if (key == QLatin1String("plus")) {
            // The controls are stored into the current block first, so it keeps its edits before
            // the new block is added and shown.
            GetContent(page);
            blocks = currentBlocks(page);
            // addBlock returns the new current block number, from the old number and the page key.
            AktuellerBlock = ContentRules::addBlock(*blocks, AktuellerBlock, m_data.BasisArray[page].Key);
            SetContent(page);
        } else if (key == QLatin1String("minus")) {
            // Deleting needs at least two blocks and a Yes answer. Otherwise nothing changes and
            // the button is enabled again at the end.
            if (blocks->size() > 1 &&
                MessageService::askYesNo(this, QStringLiteral("Inhaltsblock löschen"),
                                         QStringLiteral("Wollen Sie dieses Element wirklich löschen?"),
                                         MessageService::Answer::Yes,
                                         MessageService::Icon::Exclamation) == MessageService::Answer::Yes) {
                // The block goes with whatever the controls held for it.
                AktuellerBlock = ContentRules::deleteBlock(*blocks, AktuellerBlock);
                SetContent(page);
                listBuilt = true;
            }
        } else if (key == QLatin1String("nach oben")) {
            if (AktuellerBlock > 0) {
                // moveUp returns the block's new index. The redraw takes the moved block's
                // thumbnail from the controls.
                AktuellerBlock = ContentRules::moveUp(*blocks, AktuellerBlock);
                BaueBlockliste(page, true);
                listBuilt = true;
            }
        } else if (key == QLatin1String("nach unten")) {
            if (AktuellerBlock < blocks->size() - 1) {
                // moveDown works like moveUp; for example, block 1 of three becomes block 2, and
                // "nach unten" then turns off.
                AktuellerBlock = ContentRules::moveDown(*blocks, AktuellerBlock);
                BaueBlockliste(page, true);
                listBuilt = true;
            }
        }
    }
    // The list build sets "minus" and the moves itself.
    if (!listBuilt)
        button->setEnabled(true);
}

void Form_Struktureditor::Toolbar_Bild_ButtonClick(const QString &key)
{
    // Sets AktuelleBildposition from the key, so Bildposition3 gives "3", and checks only that
    // action. An unknown key keeps the position but still redraws the thumbnail.
    for (int t = 1; t <= 4; ++t) {
        if (key == QStringLiteral("Bildposition%1").arg(t)) {
            AktuelleBildposition = QString::number(t);
            for (QAction *a : m_positions->actions())
                a->setChecked(a->objectName() == key);
        }
    }
    ZeichneAktuellenBlock();
}

void Form_Struktureditor::PictureBlock_Click(int index)
{
    // Switching blocks stores the controls into the old block with GetContent, then shows the
    // clicked block with SetContent. A running store or an index outside the list is ignored.
    if (!ActiveNode || BlockSpeichern)
        return;
    QList<BlockRecord> *blocks = currentBlocks(ActiveIndex);
    if (!blocks || index < 0 || index >= blocks->size())
        return;
    GetContent(ActiveIndex);
    AktuellerBlock = index;
    SetContent(ActiveIndex);
}

} // namespace vcm
