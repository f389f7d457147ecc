/*
 * Edits the gallery on top of ListEditorWindow. Each line of Kategoriezeilen is a tab-separated
 * category record shown in the list column. The right side edits the category's name, preview
 * text, category image and formatted description, plus its picture list, one picture at a time,
 * with name and file. Selecting a category runs RefSpeichern for the shown one, then loads the new
 * line into the controls and into Bilder, whose AktuellesBild, counting from 1, picks the picture
 * shown in "Detail". The picture file and name controls write straight into Bilder, the navigation
 * buttons change Bilder and refresh those controls, and RefSpeichern folds Bilder back into the
 * category line.
 */
#include "modules/ui/Form_Galerie.h"

#include "common/Dateiauswahl.h"
#include "common/Fields.h"
#include "common/Numbers.h"
#include "common/ProjectFolder.h"
#include "common/ui/Dateiauswahlpaar.h"
#include "common/ui/LineEditFilter.h"
#include "common/ui/WindowRegistry.h"
#include "modules/richtext/RichTextFiles.h"
#include "modules/ui/RichTextEditor.h"
#include "modules/ui/TextWindowSupport.h"
#include "shell/ShellServices.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>

namespace vcm {

namespace {

int px(int twips)
{
    return Numbers::twipsToPixels(twips);
}

const QString kTitle = QStringLiteral("Galerie");

// Creates a label at a twip position whose mnemonic moves the focus to its buddy.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, int left, int top, QWidget *buddy)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromUtf8(name));
    l->move(px(left), px(top));
    l->setBuddy(buddy);
    return l;
}

// A preview box (a framed picture box) with its image at the top-left corner of its inside.
QLabel *makePreview(QWidget *parent, const char *boxName, const char *imageName, int left, int top, int width,
                    int height)
{
    // Only the image label is returned; the frame belongs to the parent widget.
    auto *box = new QFrame(parent);
    box->setObjectName(QString::fromUtf8(boxName));
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setLineWidth(1);
    box->setGeometry(px(left), px(top), px(width), px(height));
    auto *image = new QLabel(box);
    image->setObjectName(QString::fromUtf8(imageName));
    // The contents rectangle starts inside the 1-pixel border, so the image does not cover it.
    image->move(box->contentsRect().topLeft());
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return image;
}

// A single style kind and no progress window; every other field keeps its default.
RichTextVariant galleryVariant()
{
    RichTextVariant v;
    v.kinds = {QStringLiteral("font")};
    v.progressWindow = false;
    return v;
}

// The description editor's controls stand in the frame "Detail" below the picture browser.
constexpr int kEditorTop = 1440;

} // namespace

Form_Galerie::Form_Galerie(QWidget *parent) : ListEditorWindow(kTitle, parent)
{
    setObjectName(QStringLiteral("Form_Galerie"));
    // The window is 9180 twips high; its inner area is 8670 twips high.
    resize(px(12915), px(8670));
    WindowRegistry::setNormalSize(this, 0, px(9180));

    buildListColumn(QStringLiteral("Kategorie -> Bildname"), 8070, 7410, 7680);

    m_frameKategorie = new QGroupBox(QStringLiteral("Kategorie"), this);
    m_frameKategorie->setObjectName(QStringLiteral("Frame_Kategorie"));
    m_frameKategorie->setGeometry(px(5520), px(60), px(7335), px(615));
    m_name = new QLineEdit(m_frameKategorie);
    m_name->setObjectName(QStringLiteral("TB_Beschreibung"));
    m_name->setAccessibleName(m_frameKategorie->title());
    m_name->setGeometry(px(75), px(225), px(7170), px(315));
    // The window watches the name box for focus-in; see eventFilter.
    m_name->installEventFilter(this);

    m_frameVorschau = new QGroupBox(QStringLiteral("Vorschau"), this);
    m_frameVorschau->setObjectName(QStringLiteral("Frame_Vorschau"));
    m_frameVorschau->setGeometry(px(5520), px(720), px(7335), px(2535));
    QLabel *imageVorschau = makePreview(m_frameVorschau, "Picture_Frame", "Image_Vorschau", 75, 225, 1500, 900);
    m_katPair = new Dateiauswahlpaar(QStringLiteral("Combo_Path"), QStringLiteral("Combo_Datei"), m_frameVorschau, this);
    m_katPair->setAreaPath(ProjectFolder::current().path(QStringLiteral("galerie")));
    m_katPair->setPreview(imageVorschau, QSize(98, 58));
    m_katPair->folderList()->setGeometry(px(2430), px(300), px(4815), px(315));
    m_katPair->fileList()->setGeometry(px(2430), px(675), px(4815), px(315));
    makeLabel(m_frameVorschau, "Label_Path", QStringLiteral("Pfad:"), 1680, 360, m_katPair->folderList());
    makeLabel(m_frameVorschau, "Label_Datei", QStringLiteral("Datei:"), 1680, 735, m_katPair->fileList());
    m_vorschau = new QPlainTextEdit(m_frameVorschau);
    m_vorschau->setObjectName(QStringLiteral("TB_Vorschau"));
    m_vorschau->setAccessibleName(m_frameVorschau->title());
    // The preview text keeps a vertical scroll bar at all times.
    m_vorschau->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A TAB would split the record: it moves the focus instead.
    m_vorschau->setTabChangesFocus(true);
    m_vorschau->setGeometry(px(75), px(1200), px(7170), px(1260));

    m_frameEdit = new QGroupBox(QStringLiteral("Detail"), this);
    m_frameEdit->setObjectName(QStringLiteral("Frame_Edit"));
    m_frameEdit->setGeometry(px(5520), px(3300), px(7335), px(4830));
    QLabel *imageDetail = makePreview(m_frameEdit, "Picture_Frame2", "Image_Detail", 75, 225, 1500, 1320);
    m_labelBPos = new QLabel(QStringLiteral("1/1"), m_frameEdit);
    m_labelBPos->setObjectName(QStringLiteral("Label_BPos"));
    m_labelBPos->setGeometry(px(1680), px(225), px(720), px(315));
    auto *navi = new QWidget(m_frameEdit);
    navi->setObjectName(QStringLiteral("Picture_Navi"));
    navi->setGeometry(px(2430), px(195), px(4815), px(315));
    auto *naviLayout = new QHBoxLayout(navi);
    naviLayout->setContentsMargins(0, 0, 0, 0);
    naviLayout->setSpacing(2);
    // Adds one button to the navigation strip. autoDefault is off and minimum width 0, so the
    // layout may shrink all six to the strip's width.
    auto naviButton = [&](const char *name, const QString &caption, void (Form_Galerie::*slot)()) {
        auto *b = new QPushButton(caption, navi);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(0);
        naviLayout->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    naviButton("Cbt_zurück", QStringLiteral("<<<"), &Form_Galerie::Cbt_zurück_Click);
    naviButton("Cbt_BHinzufügen", QStringLiteral("Hinzufügen"), &Form_Galerie::Cbt_BHinzufügen_Click);
    naviButton("Cbt_BLöschen", QStringLiteral("Löschen"), &Form_Galerie::Cbt_BLöschen_Click);
    naviButton("Cbt_BLinks", QStringLiteral("Nach vorne"), &Form_Galerie::Cbt_BLinks_Click);
    naviButton("Cbt_BRechts", QStringLiteral("Nach hinten"), &Form_Galerie::Cbt_BRechts_Click);
    naviButton("Cbt_vor", QStringLiteral(">>>"), &Form_Galerie::Cbt_vor_Click);

    m_bildPair = new Dateiauswahlpaar(QStringLiteral("Combo_Path2"), QStringLiteral("Combo_Datei2"), m_frameEdit, this);
    m_bildPair->setAreaPath(ProjectFolder::current().path(QStringLiteral("galerie")));
    m_bildPair->setPreview(imageDetail, QSize(98, 86));
    m_bildPair->folderList()->setGeometry(px(2430), px(540), px(4815), px(315));
    m_bildPair->fileList()->setGeometry(px(2430), px(900), px(4815), px(315));
    makeLabel(m_frameEdit, "Label_Path2", QStringLiteral("Pfad:"), 1680, 600, m_bildPair->folderList());
    makeLabel(m_frameEdit, "Label_Datei2", QStringLiteral("Datei:"), 1680, 960, m_bildPair->fileList());
    // Files chosen in the picture pair go into Bilddateien at AktuellesBild; the picture arrays
    // are indexed from 1 to count(), and an index outside that range is ignored.
    connect(m_bildPair, &Dateiauswahlpaar::fileChosen, this, [this](const QString &value) {
        if (Bilder.AktuellesBild >= 1 && Bilder.AktuellesBild <= Bilder.count())
            Bilder.Bilddateien[Bilder.AktuellesBild] = value;
    });
    m_bildName = new QLineEdit(m_frameEdit);
    m_bildName->setObjectName(QStringLiteral("TB_Bildbeschreibung"));
    // The validator set next also rejects tabs and line breaks, which would split the
    // tab-separated category record.
    m_bildName->setGeometry(px(2430), px(1275), px(4800), px(315));
    // "=" ends a picture's description in the data file: it cannot be typed.
    m_bildName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^=\\t\\r\\n]*")), m_bildName));
    makeLabel(m_frameEdit, "Label1", QStringLiteral("Name:"), 1680, 1335, m_bildName);
    // Each change writes the name into the current picture. SetBild's setText fires this too,
    // writing back the same value.
    connect(m_bildName, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (Bilder.AktuellesBild >= 1 && Bilder.AktuellesBild <= Bilder.count())
            Bilder.Bildbeschreibungen[Bilder.AktuellesBild] = text;
    });

    // The description editor lives inside "Detail", flat and borderless, starting at kEditorTop;
    // its height is 4830 − 1440 = 3390 twips.
    m_editor = new RichTextEditor(galleryVariant(), m_frameEdit);
    m_editor->setObjectName(QStringLiteral("Frame_Beschreibung"));
    m_editor->setFlat(true);
    m_editor->setStyleSheet(QStringLiteral("QGroupBox#Frame_Beschreibung { border: none; margin: 0; padding: 0; }"));
    m_editor->box()->setAccessibleName(QStringLiteral("Beschreibung"));
    m_editor->setGeometry(0, px(kEditorTop), px(7335), px(4830 - kEditorTop));
    m_editor->setBoxWidthReduction(165);

    buildWindowButtons(7440, 8220);

    LineEditFilter::showValuesWhole(this);
    load();
}

QString Form_Galerie::dataPath()
{
    return ProjectFolder::current().path(GalerieFile::kPfad);
}

void Form_Galerie::load()
{
    // The state is reset to one empty line, an empty picture list and no current category before
    // the file's lines are shown.
    Kategoriezeilen = {QString()};
    Bilder = Bildliste{};
    AktuelleKategorie = -1;
    loadStyles(m_editor);
    const GalerieFile::Content content = GalerieFile::read(dataPath());
    TextWindowSupport::reportUnreadable(this, kTitle, dataPath(), content.found);
    showLines(content.lines);
}

void Form_Galerie::LB_Aktualisieren()
{
    const QSignalBlocker block(m_list);
    if (isEmptyList()) {
        m_name->clear();
        m_katPair->fileList()->setCurrentIndex(0);
        m_bildPair->fileList()->setCurrentIndex(0);
        m_vorschau->clear();
        m_editor->box()->clear();
        m_bildName->clear();
        m_list->clear();
        Kategoriezeilen = {QString()};
        Dateizuordnung_Off();
        return;
    }
    m_list->clear();
    for (const QString &line : std::as_const(Kategoriezeilen)) {
        // The list text comes from fields 0 and 4 of the tab-split record; value() yields an empty
        // string for a missing field.
        const QStringList f = line.split(QLatin1Char('\t'));
        m_list->addItem(Galeriekategorie::listText(f.value(0), f.value(4)));
    }
}

// Enabling the three frames enables every control inside them.
void Form_Galerie::Dateizuordnung_On()
{
    m_frameKategorie->setEnabled(true);
    m_frameVorschau->setEnabled(true);
    m_frameEdit->setEnabled(true);
}

void Form_Galerie::Dateizuordnung_Off()
{
    m_frameKategorie->setEnabled(false);
    m_frameVorschau->setEnabled(false);
    m_frameEdit->setEnabled(false);
}

void Form_Galerie::SetLabel()
{
    // The label reads "position/count", such as "3/5" for the third of five pictures.
    m_labelBPos->setText(QString::number(Bilder.AktuellesBild) + QLatin1Char('/') + QString::number(Bilder.count()));
}

void Form_Galerie::SetBild()
{
    const int k = Bilder.AktuellesBild;
    // An index outside 1 to count() leaves the picture controls showing what they held before.
    if (k < 1 || k > Bilder.count())
        return;
    m_bildName->setText(Bilder.Bildbeschreibungen[k]);
    // The value is read back from the pair right after it is shown.
    m_bildPair->zeige(Bilder.Bilddateien[k]);
    // The pair shows the names as the disk writes them; a value it cannot find stays.
    Bilder.Bilddateien[k] = m_bildPair->value();
}

void Form_Galerie::LB_Beschreibung_Click()
{
    const int i = m_list->currentRow();
    if (m_list->count() == 0 || i < 0 || i >= Kategoriezeilen.size())
        return;
    // The category being left is stored first, while AktuelleKategorie still names it;
    // RefSpeichern returns early while Ladesperre is set.
    RefSpeichern();
    Ladesperre = true;
    const Galeriekategorie k = Galeriekategorie::fromLine(Kategoriezeilen[i]);
    m_name->setText(k.Name);
    m_vorschau->setPlainText(GalerieFile::previewText(k.Vorschau));
    m_editor->setRtf(RichTextFiles::rtfFromLine(k.RTF), k.HTML);
    m_katPair->zeige(k.Kategoriebild);
    // The category's picture list replaces Bilder, and the first picture is shown.
    Bilder = k.Bilder;
    Bilder.AktuellesBild = 1;
    SetBild();
    SetLabel();
    Ladesperre = false;
    // Set only after loading, so a failed guard above keeps the previous category current.
    AktuelleKategorie = i;
}

void Form_Galerie::RefSpeichern()
{
    if (Ladesperre || AktuelleKategorie < 0 || AktuelleKategorie >= Kategoriezeilen.size() || m_list->currentRow() < 0)
        return;
    // The record is rebuilt from the controls and Bilder alone; no field of the old line is kept.
    Galeriekategorie k;
    // A description that was only looked at keeps the HTML it was stored with.
    k.HTML = m_editor->isAsLoaded() ? m_editor->loadedHtml() : RichTextFiles::htmlLine(GetHTML());
    // RTF and HTML are stored in their line forms through rtfLine and htmlLine.
    k.RTF = RichTextFiles::rtfLine(m_editor->rtf());
    k.Name = m_name->text();
    k.Vorschau = GalerieFile::previewField(m_vorschau->toPlainText());
    k.Kategoriebild = m_katPair->value();
    k.Bilder = Bilder;
    Kategoriezeilen[AktuelleKategorie] = k.line();
    // The list text uses the name passed through Fields::oneLine, next to the category image.
    if (QListWidgetItem *item = m_list->item(AktuelleKategorie))
        item->setText(Galeriekategorie::listText(Fields::oneLine(k.Name), k.Kategoriebild));
}

QString Form_Galerie::GetHTML()
{
    return m_editor->GetHTML();
}

void Form_Galerie::Cbt_Hinzufügen_Click()
{
    // The row is read before anything changes. An empty name becomes "Standard" before the new
    // record is built from it.
    const int i = m_list->currentRow();
    if (m_name->text().isEmpty())
        m_name->setText(QStringLiteral("Standard"));
    const QString line = Galeriekategorie::neu(m_name->text()).line();
    if (m_list->count() == 0) {
        Kategoriezeilen = {line};
        LB_Aktualisieren();
        selectEntry(0);
        Dateizuordnung_On();
    } else {
        // The new line goes after the selected row, clamped to the list: row 1 of 3 inserts at 2;
        // with no row (-1), it goes to the front at 0.
        const int at = qBound(0, i + 1, int(Kategoriezeilen.size()));
        Kategoriezeilen.insert(at, line);
        LB_Aktualisieren();
        selectEntry(at);
    }
    m_editor->Combo_Schrift_Click();
    m_vorschau->setFocus();
}

// Each picture operation returns whether Bilder changed; only then are the picture controls and
// the position label refreshed.
void Form_Galerie::afterPictureButton(bool changed)
{
    if (!changed)
        return;
    SetBild();
    SetLabel();
}

void Form_Galerie::Cbt_zurück_Click()
{
    afterPictureButton(Bilder.zurueck());
}

void Form_Galerie::Cbt_vor_Click()
{
    afterPictureButton(Bilder.vor());
}

void Form_Galerie::Cbt_BHinzufügen_Click()
{
    afterPictureButton(Bilder.hinzufuegen());
}

void Form_Galerie::Cbt_BLöschen_Click()
{
    afterPictureButton(Bilder.loeschen());
}

void Form_Galerie::Cbt_BLinks_Click()
{
    afterPictureButton(Bilder.nachVorne());
}

void Form_Galerie::Cbt_BRechts_Click()
{
    afterPictureButton(Bilder.nachHinten());
}

void Form_Galerie::Cbt_DManager_Click()
{
    ShellServices::openFileManager(2, true);
}

// The base result is returned, so this filter never consumes an event.
bool Form_Galerie::eventFilter(QObject *watched, QEvent *event)
{
    // The name box selects its whole text when it gets the focus, so typing replaces it
    // (after the click that gave the focus has placed the caret).
    if (watched == m_name && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_name, &QLineEdit::selectAll);
    // The base class's filter handles everything else.
    return QWidget::eventFilter(watched, event);
}

void Form_Galerie::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A window too small for the margins ends the layout where a size would be negative.
    if (!layoutListColumn())
        return;
    // A false result from layoutListColumn stops the layout here. Each later step stops at the
    // first negative size, leaving the remaining controls at their previous size.
    const int w = width(), h = height();
    const int rightW = w - m_frameKategorie->x() - px(60);
    if (rightW < 0)
        return;
    m_frameKategorie->resize(rightW, m_frameKategorie->height());
    m_frameVorschau->resize(rightW, m_frameVorschau->height());
    // "Detail" reaches to 540 twips above the bottom edge.
    const int editH = h - m_frameEdit->y() - px(540);
    if (editH < 0)
        return;
    m_frameEdit->resize(rightW, editH);
    // The description editor below the picture browser fills the rest of "Detail".
    const int editorH = editH - px(kEditorTop);
    // The description editor gets the part of "Detail" below kEditorTop.
    if (editorH < 0)
        return;
    m_editor->resize(rightW, editorH);
    // Each control is made to end 90 twips short of its frame's right edge; fit reports false when
    // that width would be negative.
    auto fit = [&](QWidget *c, int frameW) {
        const int cw = frameW - c->x() - px(90);
        if (cw < 0)
            return false;
        c->resize(cw, c->height());
        return true;
    };
    // The picture buttons' strip is found by the object name the constructor gave it.
    if (!fit(m_name, rightW) || !fit(m_vorschau, rightW) || !fit(m_katPair->folderList(), rightW)
        || !fit(m_katPair->fileList(), rightW) || !fit(m_bildPair->folderList(), rightW)
        || !fit(m_bildPair->fileList(), rightW) || !fit(m_bildName, rightW))
        return;
    // The picture buttons share the width of the lists below them.
    if (QWidget *navi = m_frameEdit->findChild<QWidget *>(QStringLiteral("Picture_Navi")))
        fit(navi, rightW);
}

} // namespace vcm
