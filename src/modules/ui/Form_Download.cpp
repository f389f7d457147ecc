/*
 * Edits the download list on top of ListEditorWindow. The list column shows one line of
 * Downloadzeilen per entry, and the right side shows the selected entry's category, folder and
 * file choice, and formatted description. Selecting an entry first stores the shown one through
 * DownSpeichern, then loads the new line while Ladesperre holds off storing; AktuellerEintrag
 * names the line the controls belong to. Each entry is a file entry "F" or a headline "K". The
 * Headline action switches the kind, enables or disables the file choice and applies the standard
 * or headline style. ListEditorWindow reaches the lines, the index, the store step and the data
 * path through the header's overrides.
 */
#include "modules/ui/Form_Download.h"

#include "common/Dateiauswahl.h"
#include "common/Fields.h"
#include "common/Numbers.h"
#include "common/ProjectFolder.h"
#include "common/ui/Dateiauswahlpaar.h"
#include "common/ui/LineEditFilter.h"
#include "modules/listfiles/Downloadeintrag.h"
#include "modules/richtext/RichTextFiles.h"
#include "modules/ui/RichTextEditor.h"
#include "modules/ui/TextWindowSupport.h"
#include "shell/ShellServices.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolBar>

namespace vcm {

namespace {

int px(int twips)
{
    return Numbers::twipsToPixels(twips);
}

const QString kTitle = QStringLiteral("Download");
// Style names matched against the combo entries: the standard style for file entries and new
// entries, the headline style for "K" entries.
const QString kStandardStil = QStringLiteral("Z_Download Standard");
const QString kUeberschriftStil = QStringLiteral("Z_Download Überschrift");

// Two style kinds, no link target and no progress window; headline is set, and the constructor
// makes the "Headline" action checkable.
RichTextVariant downloadVariant()
{
    RichTextVariant v;
    v.kinds = {QStringLiteral("font"), QStringLiteral("font_download")};
    v.linkTarget = false;
    v.progressWindow = false;
    v.headline = true;
    return v;
}

// Selects every combo entry with this text in turn, each selection running the combo's
// Click; without such an entry the selection stays.
void selectStyle(RichTextEditor *editor, const QString &name)
{
    // Every matching entry is selected in turn, so with duplicates the last one stays selected.
    QComboBox *combo = editor->comboSchrift();
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) != name)
            continue;
        {
            // The blocker stops the combo's own change signal, so Click runs exactly once per
            // match, through the explicit call below.
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(i);
        }
        editor->Combo_Schrift_Click();
    }
}

} // namespace

Form_Download::Form_Download(QWidget *parent) : ListEditorWindow(kTitle, parent)
{
    setObjectName(QStringLiteral("Form_Download"));
    resize(px(12120), px(5970));

    buildListColumn(QStringLiteral("Dateibeschreibungen"), 5370, 4710, 4980);

    m_frameKategorie = new QGroupBox(QStringLiteral("Kategorie"), this);
    m_frameKategorie->setObjectName(QStringLiteral("Frame_Kategorie"));
    m_frameKategorie->setGeometry(px(5520), px(60), px(6540), px(615));
    m_kategorie = new QLineEdit(m_frameKategorie);
    m_kategorie->setObjectName(QStringLiteral("TB_Kategorie"));
    m_kategorie->setAccessibleName(m_frameKategorie->title());
    m_kategorie->setGeometry(px(75), px(225), px(6390), px(315));

    m_frameDatei = new QGroupBox(QStringLiteral("Dateizuordnung"), this);
    m_frameDatei->setObjectName(QStringLiteral("Frame_Dateizuordnung"));
    m_frameDatei->setGeometry(px(5520), px(720), px(6540), px(1035));
    // The folder and file combos of one choice, rooted at the project's download folder by
    // setAreaPath.
    m_pair = new Dateiauswahlpaar(QStringLiteral("Combo_Path"), QStringLiteral("Combo_Datei"), m_frameDatei, this);
    m_pair->setAreaPath(ProjectFolder::current().path(QStringLiteral("download")));
    m_labelPath = new QLabel(QStringLiteral("Pfad:"), m_frameDatei);
    m_labelPath->setObjectName(QStringLiteral("Label_Path"));
    m_labelPath->move(px(150), px(285));
    // The buddies make each label's mnemonic move the focus to its combo.
    m_labelPath->setBuddy(m_pair->folderList());
    m_pair->folderList()->setGeometry(px(780), px(225), px(5655), px(315));
    m_labelDatei = new QLabel(QStringLiteral("Datei:"), m_frameDatei);
    m_labelDatei->setObjectName(QStringLiteral("Label_Datei"));
    m_labelDatei->move(px(150), px(660));
    m_labelDatei->setBuddy(m_pair->fileList());
    m_pair->fileList()->setGeometry(px(780), px(600), px(5655), px(315));

    m_editor = new RichTextEditor(downloadVariant(), this);
    m_editor->setTitle(QStringLiteral("Dateibeschreibung"));
    m_editor->box()->setAccessibleName(m_editor->title());
    m_editor->setGeometry(px(5520), px(1800), px(6540), px(3630));
    m_editor->setBoxWidthReduction(150);
    // Here the style list is narrower and the toolbar stands further left.
    QComboBox *combo = m_editor->comboSchrift();
    combo->setGeometry(px(75), px(255), px(2265), combo->height());
    m_editor->toolbarEdit()->move(px(2400), px(225));
    // The action is looked up by name, so this line only runs when it exists.
    if (QAction *headline = m_editor->action(QStringLiteral("Headline")))
        headline->setCheckable(true);
    // The editor's headlineClicked signal switches the shown entry between file entry and
    // headline.
    connect(m_editor, &RichTextEditor::headlineClicked, this, &Form_Download::Headline_Click);

    buildWindowButtons(6600, 5520);

    LineEditFilter::showValuesWhole(this);
    // Runs last, once every control it fills exists.
    load();
}

QString Form_Download::dataPath()
{
    return ProjectFolder::current().path(DownloadFile::kPfad);
}

void Form_Download::load()
{
    // The state starts as a single empty line with no current entry, the same list value
    // LB_Aktualisieren restores for an empty list.
    Downloadzeilen = {QString()};
    AktuellerEintrag = -1;
    // Styles are loaded before any entry's text reaches the editor.
    loadStyles(m_editor);
    const DownloadFile::Content content = DownloadFile::read(dataPath());
    TextWindowSupport::reportUnreadable(this, kTitle, dataPath(), content.found);
    showLines(content.lines);
}

QString Form_Download::listText(const QString &line) const
{
    return Downloadeintrag::fromLine(line).listText();
}

void Form_Download::LB_Aktualisieren()
{
    // Clearing and refilling the list would otherwise fire its selection handling.
    const QSignalBlocker block(m_list);
    // The empty case also resets the file combo to its first entry, clears the category and the
    // editor, and disables the right side.
    if (isEmptyList()) {
        m_pair->fileList()->setCurrentIndex(0);
        m_kategorie->clear();
        m_list->clear();
        Downloadzeilen = {QString()};
        Dateizuordnung_Off();
        return;
    }
    m_list->clear();
    // One list item per line, in line order, so a list row and its Downloadzeilen index always
    // match.
    for (const QString &line : std::as_const(Downloadzeilen))
        m_list->addItem(listText(line));
}

void Form_Download::Dateizuordnung_On()
{
    // All eight controls, the file frame included, are enabled.
    for (QWidget *w : {static_cast<QWidget *>(m_kategorie), static_cast<QWidget *>(m_frameKategorie),
                       static_cast<QWidget *>(m_labelDatei), static_cast<QWidget *>(m_pair->fileList()),
                       static_cast<QWidget *>(m_labelPath), static_cast<QWidget *>(m_pair->folderList()),
                       static_cast<QWidget *>(m_editor), static_cast<QWidget *>(m_frameDatei)})
        w->setEnabled(true);
}

void Form_Download::Dateizuordnung_Off()
{
    // Seven controls are disabled here; the editor text is then cleared and the file frame
    // disabled last.
    for (QWidget *w : {static_cast<QWidget *>(m_kategorie), static_cast<QWidget *>(m_frameKategorie),
                       static_cast<QWidget *>(m_labelDatei), static_cast<QWidget *>(m_pair->fileList()),
                       static_cast<QWidget *>(m_labelPath), static_cast<QWidget *>(m_pair->folderList()),
                       static_cast<QWidget *>(m_editor)})
        w->setEnabled(false);
    m_editor->box()->clear();
    m_frameDatei->setEnabled(false);
}

// A file entry can pick a folder and a file again.
void Form_Download::Headline_Off()
{
    for (QWidget *w : {static_cast<QWidget *>(m_labelPath), static_cast<QWidget *>(m_pair->folderList()),
                       static_cast<QWidget *>(m_labelDatei), static_cast<QWidget *>(m_pair->fileList())})
        w->setEnabled(true);
}

// A headline has no file, so its folder and file choices are disabled.
void Form_Download::Headline_On()
{
    for (QWidget *w : {static_cast<QWidget *>(m_labelPath), static_cast<QWidget *>(m_pair->folderList()),
                       static_cast<QWidget *>(m_labelDatei), static_cast<QWidget *>(m_pair->fileList())})
        w->setEnabled(false);
}

// An empty list, no selected row or a row past the lines returns without storing anything.
void Form_Download::LB_Beschreibung_Click()
{
    const int i = m_list->currentRow();
    if (m_list->count() == 0 || i < 0 || i >= Downloadzeilen.size())
        return;
    // The store must come first, while AktuellerEintrag still names the entry that was on screen.
    DownSpeichern();
    // DownSpeichern returns early while Ladesperre is set, so any store triggered while the
    // controls are filled does nothing.
    Ladesperre = true;
    const Downloadeintrag e = Downloadeintrag::fromLine(Downloadzeilen[i]);
    AktuelleEintragsart = e.Eintragsart;
    QAction *headline = m_editor->action(QStringLiteral("Headline"));
    // Any kind other than "F" or "K" leaves the action and the file choice as they were.
    if (AktuelleEintragsart == QLatin1String("F")) {
        headline->setChecked(false);
        Headline_Off();
    } else if (AktuelleEintragsart == QLatin1String("K")) {
        headline->setChecked(true);
        Headline_On();
    }
    EintragHTML = e.HTML;
    EintragRTF = e.RTF;
    // setRtf receives the RTF decoded from its line form, together with the stored HTML.
    m_editor->setRtf(RichTextFiles::rtfFromLine(e.RTF), e.HTML);
    Dateiauswahl_Setzen(e.Datei);
    m_kategorie->setText(e.Kategorie);
    // The caret is put at the end of the description.
    QTextCursor end = m_editor->box()->textCursor();
    end.movePosition(QTextCursor::End);
    m_editor->box()->setTextCursor(end);
    Ladesperre = false;
    // Set only after loading, so a failed guard above keeps the previous entry current.
    AktuellerEintrag = i;
}

void Form_Download::DownSpeichern()
{
    // Nothing is stored while loading, with no valid current entry, with no selected row, or with
    // an unknown (empty) kind.
    if (Ladesperre || AktuellerEintrag < 0 || AktuellerEintrag >= Downloadzeilen.size() || m_list->currentRow() < 0
        || AktuelleEintragsart.isEmpty())
        return;
    QAction *headline = m_editor->action(QStringLiteral("Headline"));
    // The action's check state and the file choice are first brought in line with the entry's
    // kind.
    if (AktuelleEintragsart == QLatin1String("K")) {
        headline->setChecked(true);
        Headline_On();
    } else if (AktuelleEintragsart == QLatin1String("F")) {
        headline->setChecked(false);
        Headline_Off();
    }
    const QString plain = m_editor->box()->toPlainText();
    // A description that was only looked at keeps the HTML it was stored with.
    const bool asLoaded = m_editor->isAsLoaded();
    // With an unchanged description, GetHTML is skipped and fromEditor gets an empty HTML, which
    // is replaced by the loaded HTML right after.
    const QString html = asLoaded ? QString() : GetHTML();
    Downloadeintrag e = Downloadeintrag::fromEditor(AktuelleEintragsart, plain, html, m_editor->rtf(),
                                                    Dateiauswahl_Lesen(), m_kategorie->text());
    if (asLoaded)
        e.HTML = m_editor->loadedHtml();
    EintragHTML = e.HTML;
    EintragRTF = e.RTF;
    // The line written is the one at AktuellerEintrag, not the current row. When called from the
    // list click, it therefore stores the entry being left.
    Downloadzeilen[AktuellerEintrag] = e.line();
    // Only entries of a known kind get their list text refreshed.
    if (AktuelleEintragsart == QLatin1String("F") || AktuelleEintragsart == QLatin1String("K"))
        if (QListWidgetItem *item = m_list->item(AktuellerEintrag))
            item->setText(e.listText());
}

QString Form_Download::GetHTML()
{
    return m_editor->GetHTML();
}

void Form_Download::Dateiauswahl_Setzen(const QString &value)
{
    m_pair->zeige(value);
}

QString Form_Download::Dateiauswahl_Lesen() const
{
    return m_pair->value();
}

// An empty category becomes "Standard" before the new entry's line is built from it.
void Form_Download::Cbt_Hinzufügen_Click()
{
    if (m_kategorie->text().isEmpty())
        m_kategorie->setText(QStringLiteral("Standard"));
    const QString line = Downloadeintrag::neu(m_kategorie->text()).line();
    // An empty list is replaced by just the new line, and the right side is enabled for it.
    if (m_list->count() == 0) {
        Downloadzeilen = {line};
        LB_Aktualisieren();
        selectEntry(0);
        Dateizuordnung_On();
    } else {
        // Otherwise the line is inserted after the selected row. Row 2 inserts at 3 and selects 3;
        // with no row (-1), qMax makes it insert after the first line.
        const int i = qMax(0, m_list->currentRow());
        Downloadzeilen.insert(i + 1, line);
        LB_Aktualisieren();
        selectEntry(i + 1);
    }

    // The new description "Neu", plain, in the downloads' standard style.
    RichTextBox *box = m_editor->box();
    // The format sets normal weight, no italic and no underline. Merging it into the box's current
    // format makes the next typed text plain as well.
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    plain.setFontItalic(false);
    plain.setFontUnderline(false);
    box->mergeCurrentCharFormat(plain);
    {
        // The combo is set to the standard style with its signal blocked, so Combo_Schrift_Click
        // runs only once, at the end, after the text exists.
        const QSignalBlocker block(m_editor->comboSchrift());
        for (int k = 0; k < m_editor->comboSchrift()->count(); ++k)
            if (m_editor->comboSchrift()->itemText(k) == kStandardStil)
                m_editor->comboSchrift()->setCurrentIndex(k);
    }
    // The whole document is replaced by "Neu" in the plain format. Characters 0 to 3, the three
    // letters, are then selected, merged again and made the box's cursor, so the selection covers
    // the word when Combo_Schrift_Click runs.
    QTextCursor c(box->document());
    c.select(QTextCursor::Document);
    c.insertText(QStringLiteral("Neu"), plain);
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    c.mergeCharFormat(plain);
    box->setTextCursor(c);
    m_editor->Combo_Schrift_Click();
    box->setFocus();
}

void Form_Download::Headline_Click()
{
    // Without a selected entry the kind is left alone.
    if (m_list->count() == 0 || m_list->currentRow() < 0)
        return;
    QString style;
    // Every kind other than "F" becomes "F" with the standard style, and "F" becomes "K" with the
    // headline style.
    if (AktuelleEintragsart != QLatin1String("F")) {
        AktuelleEintragsart = QStringLiteral("F");
        style = kStandardStil;
    } else {
        AktuelleEintragsart = QStringLiteral("K");
        style = kUeberschriftStil;
    }
    // The whole description is selected before the style is applied, so the style covers all of
    // it.
    QTextCursor all(m_editor->box()->document());
    all.select(QTextCursor::Document);
    m_editor->box()->setTextCursor(all);
    selectStyle(m_editor, style);
    // The list is rebuilt and the same row selected again. That runs the list click, which stores
    // the entry with its new kind, setting the action and the file choice to match, and then
    // reloads it.
    const int i = m_list->currentRow();
    LB_Aktualisieren();
    selectEntry(i);
}

void Form_Download::Cbt_DManager_Click()
{
    ShellServices::openFileManager(1, true);
}

void Form_Download::resizeEvent(QResizeEvent *event)
{
    // A false result from layoutListColumn stops the layout here.
    QWidget::resizeEvent(event);
    // A window too small for the margins ends the layout where a size would be negative.
    if (!layoutListColumn())
        return;
    const int sw = width(), sh = height();
    // The editor reaches to 60 twips from the right edge and 540 from the bottom. Each later step
    // stops at the first negative size, leaving the remaining controls at their previous size.
    const int editW = sw - m_editor->x() - px(60);
    const int editH = sh - m_editor->y() - px(540);
    if (editW < 0 || editH < 0)
        return;
    m_editor->resize(editW, editH);
    const int rightW = sw - m_frameKategorie->x() - px(60);
    if (rightW < 0)
        return;
    m_frameKategorie->resize(rightW, m_frameKategorie->height());
    const int katW = rightW - m_kategorie->x() - px(75);
    if (katW < 0)
        return;
    m_kategorie->resize(katW, m_kategorie->height());
    m_frameDatei->resize(rightW, m_frameDatei->height());
    // Both combos end 105 twips short of the file frame's right edge.
    const int comboW = rightW - m_pair->folderList()->x() - px(105);
    if (comboW < 0)
        return;
    m_pair->folderList()->resize(comboW, m_pair->folderList()->height());
    m_pair->fileList()->resize(comboW, m_pair->fileList()->height());
}

} // namespace vcm
