#pragma once

#include "structure/pages/PageFiles.h"

#include <QHash>
#include <QImage>
#include <QWidget>

class QAction;
class QActionGroup;
class QFrame;
class QScrollBar;
class QToolBar;
class QVBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTreeWidgetItem;

namespace vcm {

class BlockThumbnails;
class Dateiauswahlpaar;
class PageTree;
class ZOVEdit;
class ZOVFrame;
class ProjectFolder;

// "Seitenmanager": the site's page tree with the page commands and the property panel of
// the tab "Seitenstruktur". The pages live in BasisArray; a node refers to its record by
// index. Nothing is written before "Übernehmen" or "OK".
class Form_Struktureditor : public QWidget
{
    Q_OBJECT
public:
    explicit Form_Struktureditor(QWidget *parent = nullptr);
    ~Form_Struktureditor() override;

    struct IntermediateEntry
    {
        qint16 Level = 0;
        int Index = -1;
    };

    PageData &pages() { return m_data; }
    PageTree *tree() const { return m_tree; }
    QTreeWidgetItem *activeNode() const { return ActiveNode; }
    int activeIndex() const { return ActiveNode ? ActiveIndex : -1; }
    const QList<IntermediateEntry> &intermediate() const { return IntermediateArray; }
    bool intermediateCut() const { return IntermediateCut; }
    bool clipboardEmpty() const;
    Dateiauswahlpaar *previewPair() const { return m_pagePair; }

    // The content tab.
    ZOVEdit *editor() const { return m_edit; }
    Dateiauswahlpaar *blockPair() const { return m_blockPair; }
    BlockThumbnails *thumbnails() const { return PictureScroll; }
    int aktuellerBlock() const { return AktuellerBlock; }
    const QString &aktuelleBildposition() const { return AktuelleBildposition; }
    const QImage &blockBild() const { return BlockBild; }
    // Where the block picture is shown in its pane.
    QRect imagedtGeometry() const;
    // The site's pages as the link dialog offers them: tree order, key and node text.

    // Fills the content tab for the page (its current block), and stores the tab's
    // controls into that block. Public so the page panel, the buttons and tests use one way.
    void SetContent(int index);
    void GetContent(int index);
    // Empties the block picture and its preview.
    void Init_Seiteninhalt();
    // Fills the block picture lists from the current block and loads its picture.
    void SetDatei(int index);

    // Stores the shown tab into the current page and writes both page files; false (after
    // telling the user) when they could not be written.
    bool Uebernehmen();

    // The outline of the tree as the writer needs it.
    QList<OutlineEntry> outline() const;

public slots:
    void Cbt_NeueSeite_Click();
    void Cbt_NeueUnterseite_Click();
    void Cbt_SeiteLoeschen_Click();
    void Cbt_Ausschneiden_Click();
    void Cbt_Kopieren_Click();
    void Cbt_Einfuegen_Click();
    void Cbt_UntergeordnetEinfuegen_Click();
    void Cbt_NachOben_Click();
    void Cbt_NachUnten_Click();

private:
    void buildUi();
    QWidget *buildPanel();
    void Form_Load();

    // Tree and commands.
    QTreeWidgetItem *makeNode(int index);
    int indexOf(const QTreeWidgetItem *node) const;
    void selectNode(QTreeWidgetItem *node);
    void TreeView_NodeClick(QTreeWidgetItem *node);
    void removeNode(QTreeWidgetItem *node);
    void insertAfter(QTreeWidgetItem *reference, QTreeWidgetItem *node);
    void insertBefore(QTreeWidgetItem *reference, QTreeWidgetItem *node);
    void addPage(bool asChild);
    void focusNavigationText();
    void UnterseitenMerken(QTreeWidgetItem *node, int level);
    void EinfuegenAusZwischenablage(bool asChild, bool before);
    void BackupIntermediate();
    void RestoreIntermediate();
    void SetButtons();
    void SetSeitenIcon(QTreeWidgetItem *node);
    void dropPage(QTreeWidgetItem *target, int mode);
    void showPopup(QTreeWidgetItem *node, const QPoint &globalPos);
    void showIndexInfo();
    void noKeyLeft();

    // Panel.
    void SetBasis(int index);
    void GetBasis(int index);
    void ZeigeVorschaubildAuswahl(int index);
    bool IstVorlageVorhanden(const QString &name) const;
    void storeAndIcon();
    void storeOnly();
    void navigationTextChanged();
    void tabSwitch(int tab);

    // Content tab.
    QWidget *buildContentTab();
    void ensureEditor();
    void BaueBlockliste(int page, bool redrawCurrent);
    void ZeichneAktuellenBlock();
    QImage loadBlockPicture(const QString &value) const;
    void ToolbarBlock_ButtonClick(const QString &key);
    void Toolbar_Bild_ButtonClick(const QString &key);
    void PictureBlock_Click(int index);
    void blockFileChosen(const QString &value);
    void setContentEnabled(bool on);
    void layoutBlockList();
    void layoutPicture();
    void setBlockBild(const QImage &picture);
    QList<BlockRecord> *currentBlocks(int page);

    void closeWindow();

    PageData m_data;
    QStringList m_vorlagen;
    // Page files that looked damaged when read: overwritten only after the user agrees.
    QStringList m_damagedFiles;
    // The page files could not be read (another instance held the project lock): nothing is saved.
    bool m_notRead = false;

    QList<IntermediateEntry> IntermediateArray;
    bool IntermediateCut = false;
    QList<IntermediateEntry> IntermediateBackup;
    bool IntermediateBackupCut = false;
    bool IntermediateSaved = false;

    // The node of the page the panel shows, and its index. The index outlives the node, so
    // the panel can still be stored into a page whose node was just removed.
    QTreeWidgetItem *ActiveNode = nullptr;
    int ActiveIndex = -1;

    bool BasisLaden = false;
    bool BlockLaden = false;
    bool BlockSpeichern = false;
    int AktuellerBlock = 0;
    bool m_selecting = false;

    QTabBar *TabStrip = nullptr;
    QStackedWidget *m_pages = nullptr;
    PageTree *m_tree = nullptr;
    QPlainTextEdit *Text_Fu_Navigationstext = nullptr;
    Dateiauswahlpaar *m_pagePair = nullptr;
    QLabel *Image_Vorschau = nullptr;
    QLineEdit *Text_Fu_Seitenbezeichnung = nullptr;
    QLineEdit *Text_Fu_Preis = nullptr;
    QComboBox *Combo_Fu_Ust = nullptr;
    QComboBox *Combo_Fu_Vorlage = nullptr;
    QLineEdit *Text_Fu_Highlight = nullptr;
    QLineEdit *Text_Fu_Level = nullptr;
    QComboBox *Combo_Fu_Syntax = nullptr;
    QCheckBox *Check_Fu_Hauptnavigation = nullptr;
    QCheckBox *Check_Fu_Inhaltsnavigation = nullptr;
    QCheckBox *Check_Fu_Seiteninhalt = nullptr;
    QLineEdit *Text_Fu_Von = nullptr;
    QLineEdit *Text_Fu_Bis = nullptr;
    QCheckBox *Check_Fu_Link = nullptr;
    QCheckBox *Check_Fu_Intern = nullptr;
    QCheckBox *Check_Fu_Fenster = nullptr;

    QPushButton *Cbt_NeueSeite = nullptr;
    QPushButton *Cbt_NeueUnterseite = nullptr;
    QPushButton *Cbt_SeiteLoeschen = nullptr;
    QPushButton *Cbt_Ausschneiden = nullptr;
    QPushButton *Cbt_Kopieren = nullptr;
    QPushButton *Cbt_Einfuegen = nullptr;
    QPushButton *Cbt_UntergeordnetEinfuegen = nullptr;
    QPushButton *Cbt_NachOben = nullptr;
    QPushButton *Cbt_NachUnten = nullptr;

    ZOVFrame *ZOVFrameBlock = nullptr;
    ZOVFrame *ZOVFrameInhalt = nullptr;
    ZOVFrame *ZOVFrameBild = nullptr;
    QToolBar *ToolbarBlock = nullptr;
    QHash<QString, QAction *> m_blockActions;
    QGroupBox *FrameListe = nullptr;
    QWidget *PictureWindow = nullptr;
    BlockThumbnails *PictureScroll = nullptr;
    QScrollBar *VScrollBlock = nullptr;
    QGroupBox *FrameInhalt = nullptr;
    QVBoxLayout *m_editHost = nullptr;
    ZOVEdit *m_edit = nullptr;
    QGroupBox *Frame_Bild = nullptr;
    QGroupBox *Frame_Link = nullptr;
    QLabel *Label_Position = nullptr;
    QToolBar *Toolbar_Bild = nullptr;
    QActionGroup *m_positions = nullptr;
    QLabel *Label_Path = nullptr;
    QLabel *Label_Datei = nullptr;
    QLabel *Label_Vorschau = nullptr;
    Dateiauswahlpaar *m_blockPair = nullptr;
    QFrame *PictureBack = nullptr;
    QLabel *Imagedt = nullptr;
    QLabel *Label_Text = nullptr;
    QLabel *Label_Link = nullptr;
    QLabel *Label_Option = nullptr;
    QLineEdit *Text_Title = nullptr;
    QLineEdit *Text_Syntax = nullptr;
    QCheckBox *Check_Link = nullptr;
    QCheckBox *Check_Intern = nullptr;
    QCheckBox *Check_Fenster = nullptr;
    QString AktuelleBildposition = QStringLiteral("1");
    QImage BlockBild;
    int BlockObergrenze = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vcm
