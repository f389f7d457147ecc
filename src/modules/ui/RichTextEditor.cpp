/*
 * Provides the text box and its frame with a style combo and toolbar, and converts between RTF,
 * the document and HTML. RichTextBox handles typing and the clipboard: it copies a selection as
 * plain text plus RTF with a marker appended. On paste it reads RTF carrying that marker as
 * formatted runs and anything else as plain text. RichTextEditor keeps the style table and applies
 * a chosen style to the insertion point. It also mirrors the formats at the cursor in the bold,
 * italic and underline buttons and the combo, loads text with setRtf and returns it with rtf() or
 * GetHTML(). The flags m_inChange, Fuellsperre and Umwandlungssperre stop the handlers from
 * reacting to changes the code makes itself.
 */
#include "modules/ui/RichTextEditor.h"

#include "common/Cp1252.h"
#include "common/ui/WindowRegistry.h"
#include "common/Numbers.h"
#include "modules/richtext/RichTextHtml.h"
#include "modules/richtext/RtfReader.h"
#include "modules/richtext/RtfWriter.h"
#include "modules/richtext/TextDocumentRuns.h"
#include "shell/Form_Progress.h"

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QComboBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>

namespace vcm {

namespace {

// Copying offers RTF under text/rtf; pasting reads text/rtf first and falls back to
// application/rtf.
const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");

int px(int twips)
{
    return Numbers::twipsToPixels(twips);
}

// One toolbar entry; an entry with a null key stands for a separator.
struct ButtonDef
{
    const char *key;
    const char *hint;
    const char *label;
    bool checkable;
};

// The array order is the toolbar order. The key is also the action's object name and ButtonClick's
// dispatch value; the hint becomes the tooltip and the label is the drawn glyph.
const ButtonDef kButtons[] = {
    {"Fett", "Fett", "F", true},
    {"Kursiv", "Kursiv", "K", true},
    {"Unterstrichen", "Unterstrichen", "U", true},
    {nullptr, nullptr, nullptr, false},
    {"Ausschneiden", "Ausschneiden", "\u2702", false},
    {"Kopieren", "Kopieren", "\u2750", false},
    {"Einfügen", "Einfügen", "\u2398", false},
    {nullptr, nullptr, nullptr, false},
    {"Link", "Link", "\u21D7", false},
    {"EMail", "E-Mail", "@", false},
};

// Draws a 16x16 icon. The paste and copy keys get drawn shapes; every other key gets its label in
// a 13-pixel font that is bold for Fett and Headline, italic for Kursiv and underlined for
// Unterstrichen.
QIcon buttonIcon(const QString &key, const QString &label)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = QApplication::font();
    f.setPixelSize(13);
    f.setBold(key == QLatin1String("Fett") || key == QLatin1String("Headline"));
    f.setItalic(key == QLatin1String("Kursiv"));
    f.setUnderline(key == QLatin1String("Unterstrichen"));
    p.setFont(f);
    p.setPen(Qt::black);
    if (key == QStringLiteral("Einfügen")) {
        // A clipboard with a sheet on it.
        p.drawRect(2, 2, 10, 12);
        p.fillRect(5, 1, 4, 3, Qt::black);
        // The sheet is filled white so that it covers the clipboard outline where the two overlap.
        p.fillRect(7, 6, 7, 9, Qt::white);
        p.drawRect(7, 6, 7, 9);
    } else if (key == QLatin1String("Kopieren")) {
        p.drawRect(1, 1, 8, 10);
        // The front sheet is filled white first so the lines of the back sheet do not show through
        // it.
        p.fillRect(6, 5, 8, 10, Qt::white);
        p.drawRect(6, 5, 8, 10);
    } else {
        p.drawText(pm.rect(), Qt::AlignCenter, label);
    }
    return QIcon(pm);
}

// The text of a selection as the plain-text clipboard holds it.
QString plainSelection(const QTextCursor &c)
{
    QString t = c.selectedText();
    // selectedText returns separator characters instead of newlines; both the paragraph and the
    // line-break kind become '\n'.
    t.replace(RichText::kParagraph, QLatin1Char('\n'));
    t.replace(RichText::kLineBreak, QLatin1Char('\n'));
    return t;
}

// Restores what the conversion changes, on every way out.
class ConversionGuard
{
public:
    // Sets the lock on construction. The destructor shows the frame, re-enables the main window
    // and unloads the progress window only where the matching step was taken, then clears the
    // lock.
    ConversionGuard(RichTextEditor *editor, bool &lock) : m_editor(editor), m_lock(lock) { m_lock = true; }
    ~ConversionGuard()
    {
        if (m_frameHidden)
            m_editor->show();
        if (m_main)
            m_main->setEnabled(true);
        if (m_progress)
            Form_Progress::unload();
        m_lock = false;
    }
    void disableMain()
    {
        m_main = WindowRegistry::instance().mainWindow();
        if (m_main)
            m_main->setEnabled(false);
    }
    void hideFrame()
    {
        m_editor->hide();
        m_frameHidden = true;
    }
    void progressShown() { m_progress = true; }

private:
    RichTextEditor *m_editor;
    bool &m_lock;
    // QPointer turns null if the main window is destroyed in the meantime, so the destructor then
    // skips it.
    QPointer<QWidget> m_main;
    bool m_frameHidden = false;
    bool m_progress = false;
};

} // namespace

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("RTB_Edit"));
    setAcceptRichText(false);
    // A TAB in the text would reach the TAB-separated records of the list editors.
    setTabChangesFocus(true);
}

void RichTextBox::keyPressEvent(QKeyEvent *event)
{
    // The box drops its insertion format when the last text is deleted; the combo's style
    // is applied again before the first character arrives.
    if (document()->isEmpty() && !event->text().isEmpty() && event->text().at(0).isPrint())
        emit typingIntoEmptyText();
    QTextEdit::keyPressEvent(event);
}

QMimeData *RichTextBox::createMimeDataFromSelection() const
{
    const QTextCursor c = textCursor();
    auto *data = new QMimeData;
    data->setText(plainSelection(c));
    // Only the selected range is written, as an RTF fragment. The marker after it lets
    // insertFromMimeData recognise RTF that came from such a box.
    const RichText::Runs runs = TextDocumentRuns::runs(*document(), c.selectionStart(), c.selectionEnd());
    const QString rtf = RtfWriter::write(runs, RtfReader::Scope::Fragment) + RichText::kClipboardMarker;
    data->setData(kRtfMime, rtf.toLatin1());
    return data;
}

bool RichTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    // Accepting means plain text or either RTF type; insertFromMimeData then decides which one is
    // used.
    return source->hasText() || source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt);
}

void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    QByteArray rtfBytes = source->data(kRtfMime);
    if (rtfBytes.isEmpty())
        rtfBytes = source->data(kRtfMimeAlt);
    const QString rtf = Cp1252::decode(rtfBytes);
    // RTF without the marker is ignored and the plain text is pasted instead. With the marker,
    // only the text before it is read back as a fragment.
    const qsizetype marker = rtf.indexOf(RichText::kClipboardMarker);
    QTextCursor c = textCursor();
    if (marker >= 0) {
        TextDocumentRuns::insert(c, RtfReader::read(rtf.left(marker), RtfReader::Scope::Fragment));
    } else if (source->hasText()) {
        // An empty text first gets the combo's style, as when typing. The cursor is fetched again
        // because that handler changed the box's insertion format.
        if (document()->isEmpty())
            emit typingIntoEmptyText();
        c = textCursor();
        QString text = source->text();
        // Tabs become spaces for the same reason the box does not take TAB. "\r\n" is replaced
        // before a lone "\r", so a CR LF pair gives one newline, not two.
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        c.insertText(text); // in the format of the insertion point
    } else {
        // Data with neither marked RTF nor text inserts nothing and leaves the cursor as it was.
        return;
    }
    setTextCursor(c);
    ensureCursorVisible();
}

RichTextEditor::RichTextEditor(const RichTextVariant &variant, QWidget *parent)
    : QGroupBox(parent), m_variant(variant)
{
    setObjectName(QStringLiteral("Frame_Edit"));

    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Combo_Schrift"));
    m_combo->setAccessibleName(QStringLiteral("Schriftstil"));
    // The combo and toolbar share the frame's top strip; the box starts 600 twips down, below
    // both.
    m_combo->setGeometry(px(75), px(255), px(2340), m_combo->sizeHint().height());
    connect(m_combo, &QComboBox::activated, this, [this] { Combo_Schrift_Click(); });

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar_Edit"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ButtonDef &b : kButtons) {
        if (!b.key) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString key = QString::fromUtf8(b.key);
        QAction *a = m_toolbar->addAction(buttonIcon(key, QString::fromUtf8(b.label)), key);
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(b.hint));
        a->setCheckable(b.checkable);
        // The key is captured by value, so each action sends its own key to ButtonClick.
        connect(a, &QAction::triggered, this, [this, key] { ButtonClick(key); });
        m_actions.insert(key, a);
    }
    // Only the headline variant gets this extra button, after a separator, and it is not
    // checkable.
    if (m_variant.headline) {
        m_toolbar->addSeparator();
        const QString key = QStringLiteral("Headline");
        QAction *a = m_toolbar->addAction(buttonIcon(key, QStringLiteral("H")), key);
        a->setObjectName(key);
        a->setToolTip(QStringLiteral("Überschrift"));
        connect(a, &QAction::triggered, this, [this, key] { ButtonClick(key); });
        m_actions.insert(key, a);
    }
    // The toolbar is at least 3315 twips wide, or wider when its buttons need more; its height is
    // 330 twips plus 2 pixels.
    m_toolbar->setGeometry(px(2475), px(225), qMax(px(3315), m_toolbar->sizeHint().width()), px(330) + 2);

    m_box = new RichTextBox(this);
    m_box->move(px(75), px(600));
    connect(m_box, &QTextEdit::textChanged, this, &RichTextEditor::RTB_Edit_Change);
    connect(m_box, &RichTextBox::typingIntoEmptyText, this, &RichTextEditor::RTB_Edit_Change);
    connect(m_box, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::RTB_Edit_SelChange);
    connect(m_box, &QTextEdit::selectionChanged, this, &RichTextEditor::RTB_Edit_SelChange);
}

void RichTextEditor::setBoxWidthReduction(int twips)
{
    m_boxWidthReduction = twips;
    // Applied here as well as in resizeEvent, so a new reduction takes effect without waiting for
    // a resize.
    m_box->resize(qMax(0, width() - px(m_boxWidthReduction)), qMax(0, height() - px(675)));
}

void RichTextEditor::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    // A frame made very small leaves the box at no size rather than failing.
    m_box->resize(qMax(0, width() - px(m_boxWidthReduction)), qMax(0, height() - px(675)));
}

void RichTextEditor::ladeSchriftstile(const FontTable::Result &table)
{
    // While Fuellsperre is set, Combo_Schrift_Click returns at once, so refilling the combo
    // applies no style.
    Fuellsperre = true;
    m_styles = richTextStyles(table, m_variant.kinds);
    m_combo->clear();
    // Row 0 of the style table is skipped. Each entry carries its row number as item data, and
    // Combo_Schrift_Click uses it to find the style.
    for (qsizetype r = 1; r < m_styles.size(); ++r)
        m_combo->addItem(m_styles[r].Bezeichnung, int(r));
    Fuellsperre = false;
}

void RichTextEditor::setBoxFontFromFirstRow()
{
    if (m_styles.size() < 2)
        return; // no style: the box keeps its default font
    // Row 1 is the first style the combo lists, since ladeSchriftstile starts there.
    QFont f = m_box->font();
    f.setFamilies({m_styles[1].Schriftart});
    // A style without a positive size changes only the family and leaves the box's point size as
    // it is.
    const double size = m_styles[1].pointSize();
    if (size > 0)
        f.setPointSizeF(size);
    m_box->setFont(f);
}

void RichTextEditor::selectFirstStyle()
{
    if (m_combo->count() == 0)
        return;
    {
        const QSignalBlocker block(m_combo);
        // The style is applied by the direct call below, also where index 0 was already current.
        m_combo->setCurrentIndex(0);
    }
    Combo_Schrift_Click();
}

void RichTextEditor::Combo_Schrift_Click()
{
    if (Fuellsperre)
        return;
    const int index = m_combo->currentIndex();
    if (index < 0)
        return;
    // The item data is the style row; a row outside 1 to size - 1 applies nothing.
    const int row = m_combo->itemData(index).toInt();
    if (row < 1 || row >= m_styles.size())
        return;
    const RichTextStyle &s = m_styles[row];
    QTextCharFormat f;
    f.setFontFamilies(QStringList{s.Schriftart});
    bool isNumber = false;
    // Example: a size of " 12 " gives 12 and the full format with its colour; "abc" or "0" applies
    // only the font face.
    const double size = s.Groesse.trimmed().toDouble(&isNumber);
    if (!isNumber || size <= 0) {
        // The face is applied; the size is no number, so the handler ends here.
        m_box->mergeCurrentCharFormat(f);
        return;
    }
    f.setFontPointSize(size);
    f.setForeground(QColor(RichText::red(s.Farbe), RichText::green(s.Farbe), RichText::blue(s.Farbe)));
    if (m_box->document()->isEmpty()) {
        // An empty text takes its next character's format from its only block: the box
        // forgets the insertion format when text is deleted or the box is shown.
        QTextCursor(m_box->document()).mergeBlockCharFormat(f);
    }
    m_box->mergeCurrentCharFormat(f);
    // Focus moves to the box only where it can take it.
    if (m_box->isEnabled() && m_box->isVisible())
        m_box->setFocus();
}

bool RichTextEditor::isAsLoaded() const
{
    // True only after setRtf, and only while the document's runs still equal those captured at
    // load time.
    return m_loaded && TextDocumentRuns::documentRuns(*m_box->document()) == m_loadedRuns;
}

QString RichTextEditor::rtf() const
{
    // An unedited text returns the stored string unchanged, so it is not rewritten by RtfWriter.
    if (isAsLoaded())
        return m_loadedRtf;
    return RtfWriter::write(TextDocumentRuns::documentRuns(*m_box->document()), RtfReader::Scope::Document);
}

void RichTextEditor::setRtf(const QString &rtf, const QString &storedHtml)
{
    QTextDocument *doc = m_box->document();
    // Cleared while the document is rebuilt and set again below, together with the new runs.
    m_loaded = false;
    {
        QTextCursor all(doc);
        all.select(QTextCursor::Document);
        all.removeSelectedText();
    }
    QTextCursor c(doc);
    const bool isRtf = RtfReader::isRtf(rtf);
    if (isRtf) {
        // The stored text brings its formats, an empty one that of its paragraph mark: the
        // style shown in the combo (that of the text shown before) is not applied to it.
        m_inChange = true;
        TextDocumentRuns::insert(c, RtfReader::read(rtf, RtfReader::Scope::Document));
        m_inChange = false;
    } else if (!rtf.isEmpty()) {
        QString text = rtf;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        c = m_box->textCursor();
        c.insertText(text);
    }
    m_loaded = true;
    m_loadedRtf = rtf;
    m_loadedHtml = storedHtml;
    // The runs are captured after the insert, so isAsLoaded compares against the text as the
    // document holds it, not against the string.
    m_loadedRuns = TextDocumentRuns::documentRuns(*doc);
    // Undo cannot go back into the previous record's text.
    doc->clearUndoRedoStacks();
    doc->setModified(false);
    QTextCursor start(doc);
    m_box->setTextCursor(start);
    // Brings the buttons and combo in line with the cursor at the start of the text.
    RTB_Edit_SelChange();
    // A stored empty text has its own style: the combo shows it, so that it is the style of
    // what is typed next, whatever the text shown before had.
    if (doc->isEmpty() && isRtf)
        showStyle(TextDocumentRuns::firstCharacterFormat(*doc));
}

RichText::CharFormat RichTextEditor::insertionFormat() const
{
    // The box's current character format, converted together with the document's default font.
    return TextDocumentRuns::fromQt(m_box->currentCharFormat(), m_box->document()->defaultFont());
}

QString RichTextEditor::GetHTML()
{
    // The guard holds Umwandlungssperre, which mutes the change and selection handlers, and it
    // undoes each UI step on every return.
    ConversionGuard guard(this, Umwandlungssperre);
    QTextDocument *doc = m_box->document();
    // characterCount includes the final paragraph mark, so an empty document gives 0 and shows no
    // progress window and disables nothing.
    const int count = doc->characterCount() - 1;
    // An empty document has no first character, so the insertion format is passed instead.
    const RichText::CharFormat start = doc->isEmpty() ? insertionFormat() : TextDocumentRuns::firstCharacterFormat(*doc);
    if (count > 0) {
        if (m_variant.progressWindow) {
            Form_Progress *progress = Form_Progress::instance();
            guard.progressShown();
            progress->InitProgress(count);
            // The frame is hidden and the main window disabled while the progress window shows.
            guard.hideFrame();
            guard.disableMain();
            progress->show();
        } else {
            guard.disableMain();
        }
    }
    // User input is excluded while pending events, such as painting the progress window, are
    // processed before the conversion.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString html =
        RichTextHtml::convert(TextDocumentRuns::runs(*doc), start, m_styles, m_variant.kinds);
    if (count > 0 && m_variant.progressWindow)
        Form_Progress::instance()->SetValue(count);
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    // The cursor ends at the text's end; with Umwandlungssperre still set, this does not update
    // the buttons or combo.
    m_box->setTextCursor(end);
    return html;
}

void RichTextEditor::ButtonClick(const QString &key)
{
    // Bold, italic and underline toggle the selection or insertion format. The headline key only
    // emits a signal, and only in the headline variant. Every path ends by refreshing the buttons
    // and combo.
    if (key == QLatin1String("Fett") || key == QLatin1String("Kursiv") || key == QLatin1String("Unterstrichen"))
        toggle(key);
    else if (key == QLatin1String("Ausschneiden"))
        m_box->cut();
    else if (key == QLatin1String("Kopieren"))
        m_box->copy();
    else if (key == QStringLiteral("Einfügen"))
        m_box->paste();
    else if (key == QLatin1String("Link"))
        insertLink(QStringLiteral("<a href='http://Link' ") + RichText::kClassPlaceholder
                       + (m_variant.linkTarget ? QStringLiteral(" target='_blank'>") : QStringLiteral(">")),
                   4);
    else if (key == QLatin1String("EMail"))
        insertLink(QStringLiteral("<a href='mailto:E-Mail' ") + RichText::kClassPlaceholder + QStringLiteral(">"), 6);
    else if (key == QLatin1String("Headline") && m_variant.headline)
        emit headlineClicked();
    RTB_Edit_SelChange();
}

void RichTextEditor::toggle(const QString &key)
{
    const QTextCursor c = m_box->textCursor();
    // With a selection, the attribute counts as set only if every run has it. Example: one bold
    // run and one plain run give false, so the click makes the whole selection bold.
    bool all = true;
    if (c.hasSelection()) {
        for (const RichText::Run &r : TextDocumentRuns::runs(*m_box->document(), c.selectionStart(), c.selectionEnd())) {
            const bool has = key == QLatin1String("Fett")     ? r.format.bold
                             : key == QLatin1String("Kursiv") ? r.format.italic
                                                              : r.format.underline;
            all = all && has;
        }
    } else {
        const RichText::CharFormat f = insertionFormat();
        all = key == QLatin1String("Fett") ? f.bold : key == QLatin1String("Kursiv") ? f.italic : f.underline;
    }
    QTextCharFormat f;
    if (key == QLatin1String("Fett"))
        f.setFontWeight(all ? QFont::Normal : QFont::Bold);
    else if (key == QLatin1String("Kursiv"))
        f.setFontItalic(!all);
    else
        f.setFontUnderline(!all);
    // Changes the selection, or the insertion format where there is none, and leaves the other
    // attributes as they are.
    m_box->mergeCurrentCharFormat(f);
}

void RichTextEditor::insertLink(const QString &head, int selectLength)
{
    QTextCursor c = m_box->textCursor();
    QString text = c.selectedText();
    // Without a selection the link text is "Beschreibung".
    if (text.isEmpty())
        text = QStringLiteral("Beschreibung");
    const int start = c.selectionStart();
    QTextCharFormat format = c.charFormat();
    if (c.hasSelection()) {
        // The link takes the format of the selection's first character.
        QTextCursor first(m_box->document());
        // Start + 1 is after the first selected character, where charFormat reports that
        // character's format.
        first.setPosition(start + 1);
        format = first.charFormat();
    }
    c.insertText(head + text + QStringLiteral("</a>"), format);
    c.setPosition(start + 16);
    c.setPosition(start + 16 + selectLength, QTextCursor::KeepAnchor);
    m_box->setTextCursor(c);
}

void RichTextEditor::RTB_Edit_Change()
{
    // Only an emptied document triggers this, re-applying the combo's style so the next character
    // gets it. m_inChange stops the recursion when that format change raises textChanged again.
    if (m_inChange || Umwandlungssperre)
        return;
    if (!m_box->document()->isEmpty())
        return;
    m_inChange = true;
    Combo_Schrift_Click();
    m_inChange = false;
}

void RichTextEditor::RTB_Edit_SelChange()
{
    if (Umwandlungssperre)
        return;
    const QTextCursor c = m_box->textCursor();
    RichText::Runs runs;
    if (c.hasSelection())
        runs = TextDocumentRuns::runs(*m_box->document(), c.selectionStart(), c.selectionEnd());
    // Without a selection, or where the range gives no runs, the insertion format decides the
    // buttons.
    if (runs.isEmpty())
        runs.append(RichText::Run{QString(), insertionFormat()});

    bool allB = true, anyB = false, allI = true, anyI = false, allU = true, anyU = false;
    bool oneStyle = true;
    for (const RichText::Run &r : runs) {
        allB = allB && r.format.bold;
        anyB = anyB || r.format.bold;
        allI = allI && r.format.italic;
        anyI = anyI || r.format.italic;
        allU = allU && r.format.underline;
        anyU = anyU || r.format.underline;
        // The combo follows only where every run has the same style as the first.
        oneStyle = oneStyle && r.format.sameStyle(runs.first().format);
    }
    // Example: one bold run and one plain run give all false and any true, so the bold button
    // keeps its state.
    auto show = [this](const char *key, bool all, bool any) {
        QAction *a = m_actions.value(QString::fromUtf8(key));
        if (!a)
            return;
        if (all)
            a->setChecked(true);
        else if (!any)
            a->setChecked(false);
        // mixed: the button stays as it is
    };
    show("Fett", allB, anyB);
    show("Kursiv", allI, anyI);
    show("Unterstrichen", allU, anyU);

    // An empty text has no format of its own to show: the combo keeps the style that the
    // next character will get.
    if (!oneStyle || m_box->document()->isEmpty())
        return;
    showStyle(runs.first().format);
}

void RichTextEditor::showStyle(const RichText::CharFormat &f)
{
    // Only the combo's display follows the text: the text's formats stay untouched.
    const QSignalBlocker block(m_combo);
    // Rows of a kind the variant does not use are skipped. Each remaining row that matches selects
    // its combo entry by name, so where several match the last one wins, and a format that matches
    // no row leaves the combo unchanged.
    for (qsizetype r = 1; r < m_styles.size(); ++r) {
        if (!m_variant.kinds.contains(m_styles[r].Art) || !m_styles[r].matches(f))
            continue;
        for (int i = 0; i < m_combo->count(); ++i)
            if (m_combo->itemText(i) == m_styles[r].Bezeichnung)
                m_combo->setCurrentIndex(i);
    }
}

} // namespace vcm
