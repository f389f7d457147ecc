#pragma once

#include "structure/PageFiles.h"

#include <QWidget>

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

class Dateiauswahlpaar;
class PageTree;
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

    // The content tab's side of the tab switch; filled in by the content block editor.
    void GetContent(int index);
    void SetContent(int index);

    void closeWindow();

    PageData m_data;
    QStringList m_vorlagen;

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

    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vcm
