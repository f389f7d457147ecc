/*
 * The page manager window: a page tree beside a property panel on one tab, a content tab on the
 * other, and buttons for OK, Cancel and Apply. Form_Load reads both page files into m_data and
 * builds one tree node per record; each node keeps its record index under PageTree::kIndexRole.
 * The panel always shows the record at ActiveIndex. GetBasis copies the boxes back into that
 * record before another page is shown, and SetBasis fills them, with BasisLaden muting the store
 * handlers meanwhile. Moving, dragging and dropping are built from cut and paste through
 * IntermediateArray, with the user's clipboard saved and restored around each move. Uebernehmen
 * writes the tree order and the records back through PageFiles.
 */
#include "structure/ui/Form_Struktureditor.h"

#include "common/DataFile.h"
#include "common/InputRules.h"
#include "common/ProjectFolder.h"
#include "common/ProjectLock.h"
#include "common/ui/Dateiauswahlpaar.h"
#include "common/ui/LineEditFilter.h"
#include "common/ui/MessageService.h"
#include "common/ui/WindowRegistry.h"
#include "shell/ShellServices.h"
#include "structure/pages/PageRules.h"
#include "structure/ui/PageIcons.h"
#include "structure/ui/PageTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>


namespace vcm {
namespace {

const QString kTitle = QStringLiteral("Seitenmanager");
// This text is appended to the busy-lock message both when loading and when a save is refused.
const QString kNotReadText = QStringLiteral("\nDie Seitendateien wurden nicht gelesen und werden nicht "
                                            "gespeichert. Schließen Sie den Seitenmanager und öffnen Sie ihn "
                                            "erneut.");

// The panel is laid out in the classic measure: twips, 15 to a pixel.
QRect tw(int left, int top, int width, int height)
{
    // Integer division truncates, so 1785 twips give 119 pixels, and 1790 twips give 119 pixels as
    // well.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QGroupBox *frame(QWidget *parent, const QString &name, const QString &caption, QRect geometry)
{
    auto *g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    g->setGeometry(geometry);
    return g;
}

template<typename W> W *place(W *w, const QString &name, QRect geometry, const QString &caption = QString())
{
    w->setObjectName(name);
    w->setGeometry(geometry);
    // Only a control with a caption gets an accessible name; the widget is returned so that it can
    // be assigned in the same expression.
    if (!caption.isEmpty())
        w->setAccessibleName(caption);
    return w;
}

int checkValue(const QCheckBox *box)
{
    // Maps the three check states back to the field values that flagValue reads: 0, 1 and 2.
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void setCheck(QCheckBox *box, const QString &field)
{
    const int v = PageRules::flagValue(field);
    // Tristate is switched on only for a stored 2, so a grayed value is shown as such, and
    // checkValue writes it back as 2 while the box stays grayed.
    box->setTristate(v == 2);
    // Any value other than 0 and 2 shows as checked, so a stored 3 is saved back as "1".
    box->setCheckState(v == 0 ? Qt::Unchecked : v == 2 ? Qt::PartiallyChecked : Qt::Checked);
}

} // namespace

Form_Struktureditor::Form_Struktureditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_Struktureditor"));
    setWindowTitle(kTitle);
    buildUi();
    // Inner area 12615 x 9330 twips; the load makes the window 9900 twips high.
    resize(tw(0, 0, 12615, 9330).size());
    WindowRegistry::setNormalSize(this, 0, 9900 / 15);
    // Stored values of any length are shown whole: a shortened one would be saved shortened.
    // The typed limits of single boxes are kept by the key filter.
    LineEditFilter::showValuesWhole(this);
    // Form_Load runs last because it fills the widgets that buildUi created and selects the first
    // page.
    Form_Load();
}

Form_Struktureditor::~Form_Struktureditor()
{
    // Any drag still running on the tree is ended before the tree is destroyed together with this
    // widget.
    if (m_tree)
        m_tree->endDrag();
}

void Form_Struktureditor::buildUi()
{
    // The tab pages stand 4 pixels in from both sides; the button bar ends 4 pixels in from
    // the right and the bottom, 11 pixels below the pages.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 4);
    outer->setSpacing(4);

    TabStrip = new QTabBar(this);
    TabStrip->setObjectName(QStringLiteral("TabStrip"));
    TabStrip->addTab(QStringLiteral("Seitenstruktur"));
    TabStrip->addTab(QStringLiteral("Seiteninhalt"));
    outer->addWidget(TabStrip);

    m_pages = new QStackedWidget(this);
    auto *structure = new QWidget;
    structure->setObjectName(QStringLiteral("Frame_Struktureditor"));
    auto *h = new QHBoxLayout(structure);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    m_tree = new PageTree(structure);
    h->addWidget(m_tree, 1);
    h->addWidget(buildPanel());
    m_pages->addWidget(structure);
    m_pages->addWidget(buildContentTab());
    auto *pageRow = new QHBoxLayout;
    pageRow->setContentsMargins(4, 0, 4, 0);
    pageRow->addWidget(m_pages);
    outer->addLayout(pageRow, 1);
    // Only the part of the 11-pixel gap not already covered by the layout's 4-pixel spacing is
    // added, so the gap below the pages comes to 11 pixels in total.
    outer->addSpacing(11 - outer->spacing());

    auto *option = new QWidget(this);
    option->setObjectName(QStringLiteral("Frame_Option"));
    auto *oh = new QHBoxLayout(option);
    oh->setContentsMargins(0, 0, 0, 0);
    oh->setSpacing(6);
    // Every bottom button gets the same fixed size of 86 x 26 pixels and joins the row in the
    // order it is created.
    auto button = [&](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, option);
        b->setObjectName(name);
        b->setFixedSize(86, 26);
        oh->addWidget(b);
        return b;
    };
    QPushButton *dm = button(QStringLiteral("Cbt_DManager"), QStringLiteral("Dateimanager"));
    QPushButton *ok = button(QStringLiteral("Cbt_OK"), QStringLiteral("OK"));
    QPushButton *cancel = button(QStringLiteral("Cbt_Abbrechen"), QStringLiteral("Abbrechen"));
    QPushButton *apply = button(QStringLiteral("Cbt_Übernehmen"), QStringLiteral("Übernehmen"));
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 4, 0);
    // The stretch pushes the button bar to the right edge.
    bottom->addStretch(1);
    bottom->addWidget(option);
    outer->addLayout(bottom);

    connect(dm, &QPushButton::clicked, this, [] { ShellServices::openFileManager(0, true); });
    // OK closes the window only when Uebernehmen succeeds; a refused or failed save leaves the
    // window open with its edits.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Uebernehmen())
            closeWindow();
    });
    // Cancel closes the window without calling Uebernehmen, so nothing is written to the page
    // files.
    connect(cancel, &QPushButton::clicked, this, &Form_Struktureditor::closeWindow);
    connect(apply, &QPushButton::clicked, this, [this] { Uebernehmen(); });

    connect(TabStrip, &QTabBar::currentChanged, this, &Form_Struktureditor::tabSwitch);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // m_selecting is set while code changes the current item itself, so only the user's own
        // selection reaches TreeView_NodeClick; choosing the node that is already active does
        // nothing.
        if (!m_selecting && current && current != ActiveNode)
            TreeView_NodeClick(current);
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *collapsed) {
        // A page hidden by the collapse gives way to the collapsed node.
        for (QTreeWidgetItem *p = ActiveNode ? ActiveNode->parent() : nullptr; p; p = p->parent()) {
            if (p == collapsed) {
                selectNode(collapsed);
                TreeView_NodeClick(collapsed);
                return;
            }
        }
    });
    // Starting a drag selects the dragged node and loads it, so dropPage later moves the node that
    // is then ActiveNode.
    connect(m_tree, &PageTree::dragStarted, this, [this](QTreeWidgetItem *node) {
        selectNode(node);
        TreeView_NodeClick(node);
    });
    connect(m_tree, &PageTree::dropRequested, this, &Form_Struktureditor::dropPage);
    connect(m_tree, &PageTree::rightClicked, this, &Form_Struktureditor::showPopup);
    connect(m_tree, &PageTree::indexInfoRequested, this, &Form_Struktureditor::showIndexInfo);
}

QWidget *Form_Struktureditor::buildPanel()
{
    // Fixed at 476 pixels wide (7140 twips); the link-frame code below may widen it further.
    auto *funktion = new QWidget;
    funktion->setObjectName(QStringLiteral("Frame_Funktion"));
    funktion->setFixedWidth(7140 / 15);
    funktion->setMinimumHeight(8160 / 15);
    auto *p = new QWidget(funktion);
    p->setObjectName(QStringLiteral("Picture_Funktion"));
    p->setGeometry(tw(30, 30, 7080, 8100));

    QGroupBox *g = frame(p, QStringLiteral("Frame_Fu_Optionen"), QStringLiteral("Optionen"), tw(75, 15, 6930, 1665));
    auto *opt = new QWidget(g);
    opt->setObjectName(QStringLiteral("Picture_Optionen"));
    opt->setGeometry(tw(120, 270, 6675, 1275));
    // The buttons sit on a three-column grid: each column is 2250 twips (150 px) wide, each row
    // 450 twips (30 px) high, and each button measures 2175 x 375 twips.
    auto cmd = [&](QPushButton *&b, const QString &name, const QString &text, int col, int row,
                   void (Form_Struktureditor::*slot)()) {
        b = new QPushButton(text, opt);
        b->setObjectName(name);
        b->setGeometry(tw(col * 2250, row * 450, 2175, 375));
        connect(b, &QPushButton::clicked, this, slot);
    };
    cmd(Cbt_NeueSeite, "Cbt_NeueSeite", "Neue Seite", 0, 0, &Form_Struktureditor::Cbt_NeueSeite_Click);
    cmd(Cbt_NeueUnterseite, "Cbt_NeueUnterseite", "Neue Unterseite", 0, 1,
        &Form_Struktureditor::Cbt_NeueUnterseite_Click);
    cmd(Cbt_SeiteLoeschen, "Cbt_SeiteLoeschen", "Seite löschen", 0, 2, &Form_Struktureditor::Cbt_SeiteLoeschen_Click);
    cmd(Cbt_Ausschneiden, "Cbt_Ausschneiden", "Ausschneiden", 1, 0, &Form_Struktureditor::Cbt_Ausschneiden_Click);
    cmd(Cbt_Kopieren, "Cbt_Kopieren", "Kopieren", 1, 1, &Form_Struktureditor::Cbt_Kopieren_Click);
    cmd(Cbt_Einfuegen, "Cbt_Einfuegen", "Einfügen", 1, 2, &Form_Struktureditor::Cbt_Einfuegen_Click);
    cmd(Cbt_NachOben, "Cbt_NachOben", "nach oben", 2, 0, &Form_Struktureditor::Cbt_NachOben_Click);
    cmd(Cbt_NachUnten, "Cbt_NachUnten", "nach unten", 2, 1, &Form_Struktureditor::Cbt_NachUnten_Click);
    cmd(Cbt_UntergeordnetEinfuegen, "Cbt_UntergeordnetEinfuegen", "Untergeordnet einfügen", 2, 2,
        &Form_Struktureditor::Cbt_UntergeordnetEinfuegen_Click);

    g = frame(p, "Frame_Fu_Navigationstext", "Navigationstext", tw(75, 1695, 6930, 1785));
    Text_Fu_Navigationstext = place(new QPlainTextEdit(g), "Text_Fu_Navigationstext", tw(120, 240, 6675, 1455),
                                    "Navigationstext");
    Text_Fu_Navigationstext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next box; a TAB could not be stored in the page file anyway.
    Text_Fu_Navigationstext->setTabChangesFocus(true);

    g = frame(p, "Frame_Fu_Vorschaubild", "Vorschaubild", tw(75, 3495, 6930, 1245));
    auto *box = new QFrame(g);
    box->setObjectName(QStringLiteral("Picture_Fu_Vorschau"));
    box->setGeometry(tw(120, 240, 1500, 900));
    box->setFrameShape(QFrame::Box);
    Image_Vorschau = new QLabel(box);
    Image_Vorschau->setObjectName(QStringLiteral("Image_Vorschau"));
    Image_Vorschau->move(0, 0);
    // The folder and file combo boxes for the preview picture are rooted at the project's basis
    // folder; GetBasis takes the chosen file from m_pagePair->value().
    m_pagePair = new Dateiauswahlpaar(QStringLiteral("Combo_Fu_Pfad"), QStringLiteral("Combo_Fu_Datei"), g, this);
    m_pagePair->setAreaPath(ProjectFolder::current().path(QStringLiteral("basis")));
    // The chosen picture is shown in Image_Vorschau at 98 x 58 pixels.
    m_pagePair->setPreview(Image_Vorschau, QSize(98, 58));
    auto *lp = place(new QLabel(QStringLiteral("Pfad:"), g), "Label_Fu_Pfad", tw(1800, 270, 555, 315));
    m_pagePair->folderList()->setGeometry(tw(2340, 240, 4455, 315));
    lp->setBuddy(m_pagePair->folderList());
    auto *ld = place(new QLabel(QStringLiteral("Datei:"), g), "Label_Fu_Datei", tw(1800, 690, 555, 315));
    m_pagePair->fileList()->setGeometry(tw(2340, 660, 4455, 315));
    ld->setBuddy(m_pagePair->fileList());

    g = frame(p, "Frame_Fu_Seitenbezeichnung", "Seitenbezeichnung", tw(75, 4755, 3420, 690));
    Text_Fu_Seitenbezeichnung =
        place(new QLineEdit(g), "Text_Fu_Seitenbezeichnung", tw(120, 255, 3180, 315), "Seitenbezeichnung");
    g = frame(p, "Frame_Fu_Preis", "Preis", tw(3555, 4755, 2580, 690));
    Text_Fu_Preis = place(new QLineEdit(g), "Text_Fu_Preis", tw(120, 255, 2340, 315), "Preis");
    g = frame(p, "Frame_Fu_Ust", "Ust", tw(6195, 4755, 810, 690));
    Combo_Fu_Ust = place(new QComboBox(g), "Combo_Fu_Ust", tw(120, 255, 555, 315), "Ust");
    // These are the four fixed VAT groups; SetBasis appends a fifth entry for a stored value that
    // is not among them.
    Combo_Fu_Ust->addItems({"A", "B", "C", "D"});
    g = frame(p, "Frame_Fu_Vorlage", "Vorlage", tw(75, 5460, 3420, 690));
    Combo_Fu_Vorlage = place(new QComboBox(g), "Combo_Fu_Vorlage", tw(120, 255, 3180, 315), "Vorlage");
    g = frame(p, "Frame_Fu_Highlight", "Highlight", tw(3555, 5460, 2580, 690));
    Text_Fu_Highlight = place(new QLineEdit(g), "Text_Fu_Highlight", tw(120, 255, 2340, 315), "Highlight");
    g = frame(p, "Frame_Fu_Level", "Level", tw(6195, 5460, 810, 690));
    Text_Fu_Level = place(new QLineEdit(g), "Text_Fu_Level", tw(120, 255, 555, 315), "Level");
    // The length limits of Level, von and bis apply to what the user types or pastes (see
    // the key filter); a longer value from the page file is shown and kept whole.
    g = frame(p, "Frame_Fu_Syntax", "Link / Syntax", tw(75, 6165, 6930, 690));
    Combo_Fu_Syntax = place(new QComboBox(g), "Combo_Fu_Syntax", tw(120, 255, 6675, 315), "Link / Syntax");
    Combo_Fu_Syntax->setEditable(true);
    Combo_Fu_Syntax->setInsertPolicy(QComboBox::NoInsert);
    // The list offers entries; what is typed is stored as typed, not completed to an entry.
    Combo_Fu_Syntax->setCompleter(nullptr);
    Combo_Fu_Syntax->addItems(PageRules::syntaxList());
    // No entry is selected at first; SetBasis sets the edit text directly.
    Combo_Fu_Syntax->setCurrentIndex(-1);

    g = frame(p, "Frame_Fu_Anzeigen", "Anzeigen", tw(75, 6870, 2610, 1200));
    Check_Fu_Hauptnavigation = place(new QCheckBox(QStringLiteral("in der Hauptnavigation"), g),
                                     "Check_Fu_Hauptnavigation", tw(120, 240, 2355, 315));
    Check_Fu_Inhaltsnavigation = place(new QCheckBox(QStringLiteral("in der Inhaltsnavigation"), g),
                                       "Check_Fu_Inhaltsnavigation", tw(120, 540, 2355, 315));
    Check_Fu_Seiteninhalt =
        place(new QCheckBox(QStringLiteral("Seiteninhalt"), g), "Check_Fu_Seiteninhalt", tw(120, 840, 2355, 315));
    g = frame(p, "Frame_Fu_Zeitraum", "Zeitraum (von | bis)", tw(2745, 6870, 2520, 1200));
    auto *lv = place(new QLabel(QStringLiteral("von"), g), "Label_Fu_Von", tw(120, 330, 435, 315));
    Text_Fu_Von = place(new QLineEdit(g), "Text_Fu_Von", tw(525, 300, 1875, 315));
    lv->setBuddy(Text_Fu_Von);
    auto *lb = place(new QLabel(QStringLiteral("bis"), g), "Label_Fu_Bis", tw(120, 750, 435, 315));
    Text_Fu_Bis = place(new QLineEdit(g), "Text_Fu_Bis", tw(525, 720, 1875, 315));
    lb->setBuddy(Text_Fu_Bis);
    g = frame(p, "Frame_Fu_Link", "Link", tw(5320, 6870, 1680, 1200));
    Check_Fu_Link = place(new QCheckBox(QStringLiteral("Link"), g), "Check_Fu_Link", tw(120, 240, 1455, 315));
    Check_Fu_Intern = place(new QCheckBox(QStringLiteral("Intern"), g), "Check_Fu_Intern", tw(120, 540, 1455, 315));
    Check_Fu_Fenster =
        place(new QCheckBox(QStringLiteral("Neues Fenster"), g), "Check_Fu_Fenster", tw(120, 840, 1455, 315));
    // The link frame sits at the panel's right edge with little room. Its check boxes get what
    // their captions need: first the frame's own room (nearer its left line if need be), then up
    // to the panel's edge; only a still larger font makes the panel wider.
    int linkCaption = 0;
    // The widest caption among the three boxes decides the width that all of them get.
    for (QCheckBox *c : {Check_Fu_Link, Check_Fu_Intern, Check_Fu_Fenster})
        linkCaption = qMax(linkCaption, c->sizeHint().width());
    // linkRoom is the space from the frame's left edge to 2 pixels before the panel's right edge.
    const int linkRoom = p->width() - 2 - g->x();
    // The inset is what remains after the caption and 2 pixels, clamped between 3 and the boxes'
    // laid-out left (8 pixels). With linkRoom 140, a caption of 120 gives 18, which is clamped to
    // 8; a caption of 134 gives 4.
    const int linkInset = qBound(3, linkRoom - 2 - linkCaption, Check_Fu_Fenster->x());
    for (QCheckBox *c : {Check_Fu_Link, Check_Fu_Intern, Check_Fu_Fenster})
        c->setGeometry(linkInset, c->y(), qMax(c->width(), linkCaption), c->height());
    // The frame grows to hold the inset, the caption and 2 pixels; it never shrinks.
    g->resize(qMax(g->width(), linkInset + linkCaption + 2), g->height());
    // over is how far the frame's right edge passes the panel's width; the inner picture and the
    // outer fixed width both grow by that amount.
    if (const int over = g->geometry().right() + 1 - p->width(); over > 0) {
        p->resize(p->width() + over, p->height());
        funktion->setFixedWidth(funktion->maximumWidth() + over);
    }

    // Immediate stores: the controls that decide the node's picture, and the template.
    for (QCheckBox *c : {Check_Fu_Hauptnavigation, Check_Fu_Inhaltsnavigation, Check_Fu_Link, Check_Fu_Intern})
        connect(c, &QCheckBox::clicked, this, &Form_Struktureditor::storeAndIcon);
    // textChanged also fires on setText; BasisLaden keeps the fill in SetBasis from storing
    // anything.
    for (QLineEdit *e : {Text_Fu_Level, Text_Fu_Von, Text_Fu_Bis})
        connect(e, &QLineEdit::textChanged, this, &Form_Struktureditor::storeAndIcon);
    connect(Combo_Fu_Syntax, &QComboBox::activated, this, &Form_Struktureditor::storeAndIcon);
    // activated covers a choice from the list and editTextChanged covers typing; setEditText in
    // SetBasis also fires, and BasisLaden guards against it.
    connect(Combo_Fu_Syntax, &QComboBox::editTextChanged, this, &Form_Struktureditor::storeAndIcon);
    // The template does not affect the icon, so its change is only stored.
    connect(Combo_Fu_Vorlage, &QComboBox::activated, this, &Form_Struktureditor::storeOnly);
    // The navigation text is not stored on each change; only the node text follows its first line,
    // and GetBasis stores the text when the page is left or saved.
    connect(Text_Fu_Navigationstext, &QPlainTextEdit::textChanged, this,
            &Form_Struktureditor::navigationTextChanged);

    // Typed characters are filtered as they come; pasted text gets the same filter.
    LineEditFilter::install(Text_Fu_Preis, InputRules::filterPriceKey,
                            [](const QString &t) { return InputRules::filterPriceText(QString(), t); });
    // The last argument limits typed text to 3 characters for Level and to 19 for von and bis.
    LineEditFilter::install(
        Text_Fu_Level, [](const QString &, QChar c) { return PageRules::filterLevelKey(c); },
        PageRules::filterLevelText, 3);
    for (QLineEdit *e : {Text_Fu_Von, Text_Fu_Bis})
        LineEditFilter::install(
            e, [](const QString &, QChar c) { return PageRules::filterTimeKey(c); }, PageRules::filterTimeText, 19);
    return funktion;
}

bool Form_Struktureditor::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes of the content tab's block-list window and picture background trigger their layout
    // methods; the event is never consumed here.
    if (event->type() == QEvent::Resize) {
        if (watched == PictureWindow)
            layoutBlockList();
        else if (watched == PictureBack)
            layoutPicture();
    }
    return QWidget::eventFilter(watched, event);
}

void Form_Struktureditor::Form_Load()
{
    // Restarts the record list with its single empty record and resets the clipboard to one
    // default entry, as RestoreIntermediate also does for its backup.
    AktuellerBlock = 0;
    m_data.reset();
    IntermediateArray = {IntermediateEntry{}};
    IntermediateCut = false;

    const ProjectFolder &folder = ProjectFolder::current();
    // A missing or unreadable variablen.kiv gives an empty template list rather than an error.
    m_vorlagen = PageFiles::LeseVorlagen(DataFile::readLines(folder.path(QStringLiteral("variablen.kiv"))).value_or(QStringList()));
    Combo_Fu_Vorlage->clear();
    for (const QString &v : m_vorlagen)
        Combo_Fu_Vorlage->addItem(v, v);

    QStringList missing;
    m_damagedFiles.clear();
    const QString basisName = QStringLiteral("daten\\basis.kiv");
    const QString produktName = QStringLiteral("daten\\produkt.kiv");
    PageFiles::PairRead pair = PageFiles::readPair(folder);
    auto &basis = pair.basis;
    auto &produkt = pair.produkt;
    // When another instance held the lock, nothing was read and m_notRead blocks every later save;
    // the files are then not reported as missing.
    m_notRead = pair.busy;
    if (!basis.read && !pair.busy)
        missing << basisName;
    if (!produkt.read && !pair.busy)
        missing << produktName;
    if (basis.damaged)
        m_damagedFiles << basisName;
    if (produkt.damaged)
        m_damagedFiles << produktName;
    // LeseBasis must run before LeseProdukt, which attaches blocks to the pages that LeseBasis
    // created. The lines are moved in and not used again here.
    const QList<int> parents = PageFiles::LeseBasis(std::move(basis.lines), m_data);
    PageFiles::LeseProdukt(std::move(produkt.lines), m_data);

    // Repainting is switched off while the whole tree is built.
    m_tree->setUpdatesEnabled(false);
    // Each parent index must be lower than its child's, because nodes[parents[i]] has to exist
    // already when child i is attached.
    QList<QTreeWidgetItem *> nodes(parents.size(), nullptr);
    QList<QTreeWidgetItem *> top;
    for (int i = 0; i < parents.size(); ++i) {
        nodes[i] = makeNode(i);
        if (parents[i] < 0)
            top.append(nodes[i]);
        else
            nodes[parents[i]]->addChild(nodes[i]);
    }
    // The top-level nodes are added in one call after all their subtrees are complete.
    m_tree->addTopLevelItems(top);
    m_tree->setUpdatesEnabled(true);

    // The messages come in a fixed order: busy lock, failed repair, missing files, then damaged
    // files; the note about duplicate keys appears only when no file is damaged.
    if (pair.busy)
        MessageService::critical(this, kTitle, ProjectLock::busyMessage() + kNotReadText);
    if (const QString repair = PageFiles::recoveryMessage(pair.repair); !repair.isEmpty())
        MessageService::critical(this, kTitle, repair);
    if (!missing.isEmpty())
        MessageService::exclamation(this, kTitle,
                                    QStringLiteral("Die Seitendateien konnten nicht gelesen werden:\n%1\n"
                                                   "Es wird mit leeren Seitendateien begonnen.")
                                        .arg(missing.join(QLatin1Char('\n'))));
    if (!m_damagedFiles.isEmpty())
        MessageService::critical(this, kTitle,
                                 QStringLiteral("Diese Seitendateien sind beschädigt oder keine Seitendateien:\n%1\n"
                                                "Sie werden nur überschrieben, wenn Sie beim Speichern ausdrücklich "
                                                "zustimmen.")
                                     .arg(m_damagedFiles.join(QLatin1Char('\n'))));
    else if (m_data.duplicateKeys > 0)
        MessageService::information(this, kTitle,
                                    QStringLiteral("daten\\basis.kiv enthält %1 Seite(n) mit einem Schlüssel, den "
                                                   "schon eine andere Seite trägt. Die Inhaltsblöcke dieses "
                                                   "Schlüssels gehören der ersten dieser Seiten; die anderen "
                                                   "erhalten einen neuen Schlüssel.")
                                        .arg(m_data.duplicateKeys));

    // With ActiveIndex at -1, the first TreeView_NodeClick stores the panel's stale boxes into no
    // record.
    ActiveNode = nullptr;
    ActiveIndex = -1;
    if (!top.isEmpty()) {
        selectNode(top.first());
        TreeView_NodeClick(top.first());
    } else {
        // Without pages only the buttons are updated, and the panel keeps whatever it shows.
        SetButtons();
    }
    Init_Seiteninhalt();
}

QTreeWidgetItem *Form_Struktureditor::makeNode(int index)
{
    auto *node = new QTreeWidgetItem;
    // The node shows only the part of the navigation text before the first "<br>".
    node->setText(0, nodeText(m_data.BasisArray[index].Text));
    // The record index ties the node to its record; BasisArray is only appended to, so the index
    // stays valid when nodes are deleted.
    node->setData(0, PageTree::kIndexRole, index);
    SetSeitenIcon(node);
    return node;
}

int Form_Struktureditor::indexOf(const QTreeWidgetItem *node) const
{
    // A null node gives -1, which SetBasis, GetBasis and SetSeitenIcon reject.
    return node ? node->data(0, PageTree::kIndexRole).toInt() : -1;
}

void Form_Struktureditor::SetSeitenIcon(QTreeWidgetItem *node)
{
    const int index = indexOf(node);
    if (index < 0 || index >= m_data.BasisArray.size())
        return;
    const int image = PageRules::SeitenIcon(m_data.BasisArray[index]);
    // The icon number is kept as item data beside the painted icon.
    node->setData(0, PageTree::kIconRole, image);
    node->setIcon(0, seitenIcon(image));
}

void Form_Struktureditor::selectNode(QTreeWidgetItem *node)
{
    // m_selecting keeps the currentItemChanged handler from treating this as a user click; the
    // caller decides whether to load the page.
    m_selecting = true;
    // Ancestors are expanded first so that the node is visible when it becomes current.
    for (QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        p->setExpanded(true);
    m_tree->setCurrentItem(node);
    m_selecting = false;
}

void Form_Struktureditor::TreeView_NodeClick(QTreeWidgetItem *node)
{
    // During a move or a drop the clipboard is borrowed and the panel is not switched, so the
    // record being moved is not overwritten; RestoreIntermediate calls this once the move is done.
    if (IntermediateSaved)
        return;
    if (!node) {
        // The panel still shows the page that was just removed: it keeps what was typed.
        if (ActiveIndex >= 0)
            GetBasis(ActiveIndex);
        ActiveNode = nullptr;
        ActiveIndex = -1;
    } else {
        // The panel is stored into the page it shows before it is filled from the new page; this
        // order keeps what was typed.
        if (ActiveIndex >= 0)
            GetBasis(ActiveIndex);
        ActiveNode = node;
        ActiveIndex = indexOf(node);
        SetBasis(ActiveIndex);
        ZeigeVorschaubildAuswahl(ActiveIndex);
        // Each newly shown page starts with block 0 as its current block on the content tab.
        AktuellerBlock = 0;
    }
    SetButtons();
}

void Form_Struktureditor::SetButtons()
{
    const bool page = ActiveNode != nullptr;
    const bool filled = !clipboardEmpty();
    Cbt_NeueUnterseite->setEnabled(page);
    Cbt_SeiteLoeschen->setEnabled(page);
    Cbt_Ausschneiden->setEnabled(page);
    Cbt_Kopieren->setEnabled(page);
    Cbt_Einfuegen->setEnabled(filled);
    Cbt_UntergeordnetEinfuegen->setEnabled(page && filled);
    QTreeWidgetItem *parent = page ? ActiveNode->parent() : nullptr;
    // pos and count locate the active node among its siblings, counted among the tree's top-level
    // items when it has no parent; the first sibling disables "nach oben" and the last disables
    // "nach unten".
    const int pos = !page ? -1 : parent ? parent->indexOfChild(ActiveNode) : m_tree->indexOfTopLevelItem(ActiveNode);
    const int count = !page ? 0 : parent ? parent->childCount() : m_tree->topLevelItemCount();
    Cbt_NachOben->setEnabled(page && pos > 0);
    Cbt_NachUnten->setEnabled(page && pos >= 0 && pos < count - 1);
}

bool Form_Struktureditor::clipboardEmpty() const
{
    // The clipboard counts as empty when it has no entries or its first entry's index is negative.
    return IntermediateArray.isEmpty() || IntermediateArray.first().Index < 0;
}

void Form_Struktureditor::insertAfter(QTreeWidgetItem *reference, QTreeWidgetItem *node)
{
    // Inserts at the position one after the reference, under its parent or at the top level.
    if (QTreeWidgetItem *parent = reference->parent())
        parent->insertChild(parent->indexOfChild(reference) + 1, node);
    else
        m_tree->insertTopLevelItem(m_tree->indexOfTopLevelItem(reference) + 1, node);
}

void Form_Struktureditor::insertBefore(QTreeWidgetItem *reference, QTreeWidgetItem *node)
{
    if (QTreeWidgetItem *parent = reference->parent())
        parent->insertChild(parent->indexOfChild(reference), node);
    else
        m_tree->insertTopLevelItem(m_tree->indexOfTopLevelItem(reference), node);
}

void Form_Struktureditor::removeNode(QTreeWidgetItem *node)
{
    // The tree selects the next sibling, else the previous one, else the parent.
    QTreeWidgetItem *parent = node->parent();
    const int pos = parent ? parent->indexOfChild(node) : m_tree->indexOfTopLevelItem(node);
    const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    auto sibling = [&](int i) { return parent ? parent->child(i) : m_tree->topLevelItem(i); };
    // Removing the second of three siblings selects the third; removing the only child selects its
    // parent; removing the only top-level node selects nothing.
    QTreeWidgetItem *next = pos + 1 < count ? sibling(pos + 1) : pos > 0 ? sibling(pos - 1) : parent;

    // Deleting an item also deletes its children, so the active page is checked against the node
    // and every node above it.
    for (QTreeWidgetItem *a = ActiveNode; a; a = a->parent())
        if (a == node) {
            ActiveNode = nullptr; // ActiveIndex stays: the panel still belongs to that page
            break;
        }
    // PageTree's drag source must not keep pointing at the deleted item.
    if (m_tree->DragNode == node)
        m_tree->DragNode = nullptr;
    // Deleting the current item can change the tree's current item; m_selecting keeps that change
    // from loading a page.
    m_selecting = true;
    delete node;
    m_selecting = false;
    selectNode(next);
    // With ActiveNode cleared, TreeView_NodeClick still stores the panel into the record at
    // ActiveIndex before showing next.
    TreeView_NodeClick(next);
}

void Form_Struktureditor::noKeyLeft()
{
    MessageService::critical(this, kTitle,
                             QStringLiteral("Es sind keine freien Seitenschlüssel mehr vorhanden. "
                                            "Die Seite wurde nicht angelegt."));
}

void Form_Struktureditor::addPage(bool asChild)
{
    // A new page takes the active page's template, or else the first template from variablen.kiv,
    // which is empty when the list has none.
    const QString tpl = ActiveNode ? m_data.BasisArray[ActiveIndex].Template : m_vorlagen.value(0);
    const int index = m_data.SeiteHinzufuegen(NeueSeiteAnlegen(tpl));
    if (index < 0) {
        noKeyLeft();
        return;
    }
    QTreeWidgetItem *node = makeNode(index);
    // Without an active page the new page goes to the end of the top level; otherwise it becomes
    // the active page's last child or its next sibling.
    if (!ActiveNode)
        m_tree->addTopLevelItem(node);
    else if (asChild)
        ActiveNode->addChild(node);
    else
        insertAfter(ActiveNode, node);
    selectNode(node);
    TreeView_NodeClick(node);
}

void Form_Struktureditor::focusNavigationText()
{
    Text_Fu_Navigationstext->selectAll();
    Text_Fu_Navigationstext->setFocus();
}

void Form_Struktureditor::Cbt_NeueSeite_Click()
{
    addPage(false);
    focusNavigationText();
}

void Form_Struktureditor::Cbt_NeueUnterseite_Click()
{
    if (ActiveNode)
        addPage(true);
    // Without an active page nothing is added, but the navigation text box still gets the focus.
    focusNavigationText();
}

void Form_Struktureditor::Cbt_SeiteLoeschen_Click()
{
    if (!ActiveNode)
        return;
    // A page with children is deleted only on an explicit Yes, and No is the default answer; a
    // page without children is deleted without asking.
    if (ActiveNode->childCount() > 0 &&
        MessageService::askYesNo(this, QStringLiteral("Seite löschen"),
                                 QStringLiteral("Seite mit allen untergeordneten Seiten löschen?"),
                                 MessageService::Answer::No) != MessageService::Answer::Yes)
        return;
    // The records stay in BasisArray, but the save receives only the pages still in the tree
    // through outline().
    removeNode(ActiveNode);
}

void Form_Struktureditor::UnterseitenMerken(QTreeWidgetItem *node, int level)
{
    // Appends the subtree in pre-order with each page's depth below the copied page: children A
    // (with child A1) and B give A at 1, A1 at 2 and B at 1.
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        IntermediateArray.append({qint16(level), indexOf(child)});
        if (child->childCount() > 0)
            UnterseitenMerken(child, level + 1);
    }
}

void Form_Struktureditor::Cbt_Ausschneiden_Click()
{
    if (!ActiveNode)
        return;
    // A cut keeps the record indices, so pasting puts the same records back; the nodes are removed
    // at once.
    IntermediateCut = true;
    IntermediateArray = {{0, ActiveIndex}};
    UnterseitenMerken(ActiveNode, 1);
    removeNode(ActiveNode);
}

void Form_Struktureditor::Cbt_Kopieren_Click()
{
    if (ActiveNode) {
        // The panel is stored first, so the copy holds what was typed.
        GetBasis(ActiveIndex);
        IntermediateCut = false;
        IntermediateArray = {{0, ActiveIndex}};
        UnterseitenMerken(ActiveNode, 1);
    }
    SetButtons();
}

void Form_Struktureditor::EinfuegenAusZwischenablage(bool asChild, bool before)
{
    if (clipboardEmpty())
        return;
    QTreeWidgetItem *current = ActiveNode;
    // previous starts at -1 for a child paste, so the first entry (level 0) counts as deeper and
    // goes under the active node; a start of 0 makes it a sibling.
    int previous = asChild ? -1 : 0;
    QTreeWidgetItem *first = nullptr;
    for (const IntermediateEntry &e : std::as_const(IntermediateArray)) {
        const int level = e.Level;
        int index = e.Index;
        // A copy appends a new record, which SeiteHinzufuegen gives a fresh key together with its
        // blocks; a cut reuses the record as it is.
        if (!IntermediateCut) {
            index = m_data.SeiteHinzufuegen(m_data.BasisArray[e.Index]);
            if (index < 0) {
                // When no keys are left, the pages pasted so far stay and the remaining entries
                // are skipped.
                noKeyLeft();
                break;
            }
        }
        QTreeWidgetItem *node = makeNode(index);
        // Without an active node the first page goes to the top level, and the later entries
        // follow the level rules from that page.
        if (!current) {
            m_tree->addTopLevelItem(node);
        } else if (level > previous) {
            current->addChild(node);
        } else if (level == previous) {
            // A level-0 entry goes before its reference only when before is set, as in moving a
            // page up; its children still go under it afterwards.
            if (before && level == 0)
                insertBefore(current, node);
            else
                insertAfter(current, node);
        } else {
            // A shallower entry climbs previous - level parents from the last node and goes after
            // the ancestor it reaches: from A1 at 2 to B at 1 it climbs to A and inserts B after
            // A.
            QTreeWidgetItem *reached = current;
            for (int s = 0; s < previous - level && reached->parent(); ++s)
                reached = reached->parent();
            insertAfter(reached, node);
        }
        current = node;
        previous = level;
        if (!first)
            first = node;
    }
    // The first pasted page becomes the selection and fills the panel.
    if (first) {
        selectNode(first);
        TreeView_NodeClick(first);
    }
    // After being pasted once, a cut turns into a copy, so a second paste adds new records rather
    // than placing the same records twice.
    IntermediateCut = false;
}

void Form_Struktureditor::Cbt_Einfuegen_Click()
{
    EinfuegenAusZwischenablage(false, false);
}

void Form_Struktureditor::Cbt_UntergeordnetEinfuegen_Click()
{
    if (ActiveNode)
        EinfuegenAusZwischenablage(true, false);
}

void Form_Struktureditor::BackupIntermediate()
{
    // Keeps the user's clipboard while a move borrows it; setting IntermediateSaved keeps
    // TreeView_NodeClick from switching the panel in between.
    IntermediateBackup = IntermediateArray;
    IntermediateBackupCut = IntermediateCut;
    IntermediateSaved = true;
}

void Form_Struktureditor::RestoreIntermediate()
{
    IntermediateArray = IntermediateBackup;
    IntermediateCut = IntermediateBackupCut;
    IntermediateBackup = {IntermediateEntry{}};
    IntermediateSaved = false;
    // Loads the panel from the current node once the move is done; ActiveIndex already points at
    // the moved page, so the panel is stored there first.
    TreeView_NodeClick(m_tree->currentItem());
}

void Form_Struktureditor::Cbt_NachOben_Click()
{
    if (!ActiveNode)
        return;
    QTreeWidgetItem *parent = ActiveNode->parent();
    const int pos = parent ? parent->indexOfChild(ActiveNode) : m_tree->indexOfTopLevelItem(ActiveNode);
    if (pos <= 0)
        return;
    // The moved page is inserted just before this sibling.
    QTreeWidgetItem *previous = parent ? parent->child(pos - 1) : m_tree->topLevelItem(pos - 1);
    BackupIntermediate();
    // The panel is stored before the cut, because TreeView_NodeClick is blocked during the move.
    GetBasis(ActiveIndex);
    Cbt_Ausschneiden_Click();
    ActiveNode = previous;
    EinfuegenAusZwischenablage(false, true);
    // The paste selected the moved page; ActiveNode and ActiveIndex follow it.
    ActiveNode = m_tree->currentItem();
    ActiveIndex = indexOf(ActiveNode);
    RestoreIntermediate();
}

void Form_Struktureditor::Cbt_NachUnten_Click()
{
    if (!ActiveNode)
        return;
    QTreeWidgetItem *parent = ActiveNode->parent();
    const int pos = parent ? parent->indexOfChild(ActiveNode) : m_tree->indexOfTopLevelItem(ActiveNode);
    const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    if (pos < 0 || pos >= count - 1)
        return;
    QTreeWidgetItem *next = parent ? parent->child(pos + 1) : m_tree->topLevelItem(pos + 1);
    BackupIntermediate();
    GetBasis(ActiveIndex);
    Cbt_Ausschneiden_Click();
    ActiveNode = next;
    // The page is inserted after its former next sibling, so the two swap places.
    EinfuegenAusZwischenablage(false, false);
    ActiveNode = m_tree->currentItem();
    ActiveIndex = indexOf(ActiveNode);
    RestoreIntermediate();
}

void Form_Struktureditor::dropPage(QTreeWidgetItem *target, int mode)
{
    // A mode of 0 refuses the drop; mode 2 puts the page under the target, and any other mode puts
    // it after the target.
    if (!target || mode == 0 || !ActiveNode)
        return;
    BackupIntermediate();
    Cbt_Ausschneiden_Click();
    ActiveNode = target;
    EinfuegenAusZwischenablage(mode == 2, false);
    ActiveNode = m_tree->currentItem();
    ActiveIndex = indexOf(ActiveNode);
    RestoreIntermediate();
}

void Form_Struktureditor::showPopup(QTreeWidgetItem *node, const QPoint &globalPos)
{
    // A right click on a node first selects and loads it, so the panel and the buttons belong to
    // that page.
    if (node) {
        selectNode(node);
        if (node != ActiveNode)
            TreeView_NodeClick(node);
    }
    // The menu comes from the shell and may be null, in which case nothing is shown.
    if (QMenu *menu = ShellServices::popupOptionen())
        menu->exec(globalPos);
}

void Form_Struktureditor::showIndexInfo()
{
    // Each count is shown less one.
    const QString text = QStringLiteral("Version: V2.10.10\nBasisArray: %1\nIntermediateArray: %2\nNextBasisKey: %3")
                             .arg(m_data.BasisArray.size() - 1)
                             .arg(IntermediateArray.size() - 1)
                             .arg(m_data.NextBasisKey);
    MessageService::show(this, {QStringLiteral("Index info"), text, MessageService::Buttons::Ok,
                                MessageService::Icon::None, MessageService::Answer::Ok});
}

bool Form_Struktureditor::IstVorlageVorhanden(const QString &name) const
{
    // The match is exact and case-sensitive.
    return m_vorlagen.contains(name);
}

void Form_Struktureditor::SetBasis(int index)
{
    if (index < 0 || index >= m_data.BasisArray.size())
        return;
    const BasisRecord &r = m_data.BasisArray[index];
    // BasisLaden makes storeAndIcon and storeOnly ignore the change signals that fire while the
    // boxes are being filled.
    BasisLaden = true;
    Text_Fu_Navigationstext->setPlainText(PageRules::navTextToBox(r.Text));
    Text_Fu_Seitenbezeichnung->setText(r.Name);
    Text_Fu_Preis->setText(PageRules::priceToBox(r.Price));

    // A VAT group or template the lists lack is shown as an extra entry and kept, so that
    // looking at a page never rewrites it.
    while (Combo_Fu_Ust->count() > 4)
        Combo_Fu_Ust->removeItem(4);
    int ust = Combo_Fu_Ust->findText(r.Ust, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (ust < 0) {
        Combo_Fu_Ust->addItem(r.Ust);
        // The new entry follows the four fixed groups, at index 4.
        ust = 4;
    }
    Combo_Fu_Ust->setCurrentIndex(ust);
    // Extra template entries left by an earlier page are removed the same way.
    while (Combo_Fu_Vorlage->count() > m_vorlagen.size())
        Combo_Fu_Vorlage->removeItem(Combo_Fu_Vorlage->count() - 1);
    if (IstVorlageVorhanden(r.Template)) {
        Combo_Fu_Vorlage->setCurrentIndex(int(m_vorlagen.indexOf(r.Template)));
    } else {
        // An unknown template shows with a note, or as an empty entry when the field is empty; its
        // item data holds the plain name, which GetBasis stores back unchanged.
        Combo_Fu_Vorlage->addItem(r.Template.isEmpty() ? QString()
                                                       : r.Template + QStringLiteral(" (nicht in variablen.kiv)"),
                                  r.Template);
        Combo_Fu_Vorlage->setCurrentIndex(Combo_Fu_Vorlage->count() - 1);
    }

    Text_Fu_Highlight->setText(r.Highlight);
    Text_Fu_Level->setText(r.Level);
    Combo_Fu_Syntax->setEditText(r.Syntax);
    setCheck(Check_Fu_Hauptnavigation, r.ShowNavi1);
    setCheck(Check_Fu_Inhaltsnavigation, r.ShowNavi2);
    setCheck(Check_Fu_Seiteninhalt, r.ShowContent);
    Text_Fu_Von->setText(r.Time1);
    Text_Fu_Bis->setText(r.Time2);
    setCheck(Check_Fu_Link, r.Link);
    setCheck(Check_Fu_Intern, r.LinkInt);
    setCheck(Check_Fu_Fenster, r.LinkExt);
    BasisLaden = false;
}

void Form_Struktureditor::GetBasis(int index)
{
    if (index < 0 || index >= m_data.BasisArray.size())
        return;
    BasisRecord &r = m_data.BasisArray[index];
    r.Text = PageRules::navTextFromBox(Text_Fu_Navigationstext->toPlainText());
    // The preview picture comes from the picker pair, not from a box of the panel.
    r.Preview = m_pagePair->value();
    r.Name = Text_Fu_Seitenbezeichnung->text();
    r.Price = PageRules::priceFromBox(Text_Fu_Preis->text());
    // currentText also returns the extra entry's text, so an unknown group survives the store.
    r.Ust = Combo_Fu_Ust->currentText();
    // The item data is stored rather than the shown text, so the note appended to an unknown
    // template never reaches the record.
    r.Template = Combo_Fu_Vorlage->currentData().toString();
    r.Highlight = Text_Fu_Highlight->text();
    // An empty box gives "0" and "007" gives "7"; non-numeric text is kept as it is.
    r.Level = PageRules::levelFromBox(Text_Fu_Level->text());
    r.Syntax = Combo_Fu_Syntax->currentText();
    // The check-box fields are always written as "0", "1" or "2".
    r.ShowNavi1 = QString::number(checkValue(Check_Fu_Hauptnavigation));
    r.ShowNavi2 = QString::number(checkValue(Check_Fu_Inhaltsnavigation));
    r.ShowContent = QString::number(checkValue(Check_Fu_Seiteninhalt));
    r.Time1 = Text_Fu_Von->text();
    r.Time2 = Text_Fu_Bis->text();
    r.Link = QString::number(checkValue(Check_Fu_Link));
    r.LinkInt = QString::number(checkValue(Check_Fu_Intern));
    r.LinkExt = QString::number(checkValue(Check_Fu_Fenster));
}

void Form_Struktureditor::ZeigeVorschaubildAuswahl(int index)
{
    if (index < 0 || index >= m_data.BasisArray.size())
        return;
    // The area path is set again each time from the current project folder.
    m_pagePair->setAreaPath(ProjectFolder::current().path(QStringLiteral("basis")));
    m_pagePair->zeige(m_data.BasisArray[index].Preview);
}

void Form_Struktureditor::storeAndIcon()
{
    if (BasisLaden || !ActiveNode)
        return;
    GetBasis(ActiveIndex);
    SetSeitenIcon(ActiveNode);
}

void Form_Struktureditor::storeOnly()
{
    if (BasisLaden || !ActiveNode)
        return;
    GetBasis(ActiveIndex);
}

void Form_Struktureditor::navigationTextChanged()
{
    if (!ActiveNode)
        return;
    const QString first = PageRules::firstLine(Text_Fu_Navigationstext->toPlainText());
    // setText is skipped when the text is unchanged, so a keystroke in a later line does not touch
    // the node.
    if (ActiveNode->text(0) != first)
        ActiveNode->setText(0, first);
}

void Form_Struktureditor::tabSwitch(int tab)
{
    if (tab == 0) {
        m_pages->setCurrentIndex(0);
        // Leaving the content tab stores the blocks only when the page shows content ("1") and
        // BlockSpeichern is not set.
        if (ActiveNode && m_data.BasisArray[ActiveIndex].ShowContent == QLatin1String("1") && !BlockSpeichern)
            GetContent(ActiveIndex);
    } else {
        if (ActiveNode) {
            // Entering the content tab stores the panel first, then fills the content tab for the
            // same page.
            GetBasis(ActiveIndex);
            SetContent(ActiveIndex);
        }
        m_pages->setCurrentIndex(1);
    }
}

QList<OutlineEntry> Form_Struktureditor::outline() const
{
    QList<OutlineEntry> out;
    out.reserve(m_data.BasisArray.size());
    // A pre-order walk with depth 1 at the top level: top-level A with child B, then top-level C,
    // gives (A,1), (B,2), (C,1).
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *node, int depth) {
        out.append({indexOf(node), depth});
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        walk(m_tree->topLevelItem(i), 1);
    return out;
}

bool Form_Struktureditor::Uebernehmen()
{
    // Whichever tab is visible is stored into the active record before any check can refuse the
    // save.
    if (ActiveNode) {
        if (TabStrip->currentIndex() == 0)
            GetBasis(ActiveIndex);
        else
            GetContent(ActiveIndex);
    }
    if (m_notRead) {
        // What the window shows is no reading of the files: saving it would replace them.
        MessageService::critical(this, kTitle, ProjectLock::busyMessage() + kNotReadText);
        return false;
    }
    if (!m_damagedFiles.isEmpty()) {
        const auto answer = MessageService::askYesNo(
            this, kTitle,
            QStringLiteral("Diese Seitendateien waren beim Öffnen beschädigt:\n%1\n"
                           "Sollen sie mit den angezeigten Seiten überschrieben werden?")
                .arg(m_damagedFiles.join(QLatin1Char('\n'))),
            MessageService::Answer::No);
        if (answer != MessageService::Answer::Yes)
            return false;
        // Once the user agrees, later saves in this window no longer ask.
        m_damagedFiles.clear();
    }
    // outline() passes only the pages still in the tree, in tree order.
    const auto result = PageFiles::SaveBasisAndContent(ProjectFolder::current(), m_data, outline());
    if (!result.ok) {
        MessageService::critical(this, kTitle, QStringLiteral("Die Seitendateien konnten nicht gespeichert werden."));
        return false;
    }
    // A lossy save still counts as a success; the message only informs the user.
    if (result.lossy)
        MessageService::information(this, kTitle,
                                    QStringLiteral("Einige Zeichen lassen sich in den Seitendateien nicht "
                                                   "speichern und wurden durch \"?\" ersetzt."));
    return true;
}

void Form_Struktureditor::closeWindow()
{
    // Inside an MDI area the sub-window is closed, not just this widget.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

} // namespace vcm
