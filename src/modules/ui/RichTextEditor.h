#pragma once

#include "common/FontTable.h"
#include "modules/richtext/RichText.h"
#include "modules/richtext/RichTextStyles.h"

#include <QGroupBox>
#include <QHash>
#include <QTextEdit>

class QAction;
class QComboBox;
class QToolBar;

namespace vcm {

// The rich-text box RTB_Edit. Every copy and cut, whichever key, button, menu or drag made
// it, puts the plain text and the selection's RTF followed by the marker on the clipboard;
// a paste keeps formatting only for RTF with the marker, anything else arrives as plain
// text (TAB as a blank) in the format of the insertion point.
class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

signals:
    // Text is about to go into an empty box: the style shown in the combo applies to it.
    void typingIntoEmptyText();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};

// How a host window's editor differs from the text-editor window's.
struct RichTextVariant
{
    // Kinds of font.kiv rows the style table keeps (and that match at the start of the
    // conversion and in the selection display).
    QStringList kinds{QStringLiteral("font")};
    // "Link" inserts target='_blank'.
    bool linkTarget = true;
    // The conversion shows the progress window and hides the editor while it runs; else it
    // only disables the main window.
    bool progressWindow = true;
    // The toolbar has the "Headline" key (downloads).
    bool headline = false;
};

// The rich-text editor group Frame_Edit: the style combo Combo_Schrift, the toolbar
// Toolbar_Edit and the box RTB_Edit, with their handlers and the conversion GetHTML. Host
// windows place it and call its load steps.
class RichTextEditor : public QGroupBox
{
    Q_OBJECT
public:
    explicit RichTextEditor(const RichTextVariant &variant = {}, QWidget *parent = nullptr);

    // Builds the style table from font.kiv and fills Combo_Schrift (the combo's Click does
    // nothing meanwhile).
    void ladeSchriftstile(const FontTable::Result &table);
    // The box's font becomes row 1's face and size (nothing without a row).
    void setBoxFontFromFirstRow();
    // Selects the first combo entry, which runs its Click.
    void selectFirstStyle();

    // Click of Combo_Schrift: the selection (or the insertion point) gets the style's face,
    // size and colour, then the box gets the focus.
    void Combo_Schrift_Click();

    // The whole text as RTF, and loading it (a text that is no RTF loads as plain text).
    // Loading changes nothing: while the text and its formats are as loaded, rtf() gives
    // the text loaded, byte for byte (an empty one too), with what the box does not show
    // (alignment, indents). `storedHtml` is the HTML kept with the loaded text.
    QString rtf() const;
    void setRtf(const QString &rtf, const QString &storedHtml = {});
    // The user has changed neither the text nor its formats since setRtf: the host stores
    // loadedHtml() as it was instead of converting the text again.
    bool isAsLoaded() const;
    const QString &loadedHtml() const { return m_loadedHtml; }

    // The site's HTML of the text. Leaves the caret after the last character.
    QString GetHTML();

    // A toolbar key as the button does it; the selection display follows.
    void ButtonClick(const QString &key);

    const RichTextStyles &Schriftstil() const { return m_styles; }
    const RichTextVariant &variant() const { return m_variant; }
    QComboBox *comboSchrift() const { return m_combo; }
    QToolBar *toolbarEdit() const { return m_toolbar; }
    RichTextBox *box() const { return m_box; }
    QAction *action(const QString &key) const { return m_actions.value(key); }

    // The box fills the frame less this many twips of width (the host's layout rule) and
    // less 675 twips of height.
    void setBoxWidthReduction(int twips);

    bool Fuellsperre = false;
    bool Umwandlungssperre = false;

signals:
    // The "Headline" key: the host switches the entry type and restyles the text.
    void headlineClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void RTB_Edit_Change();
    void RTB_Edit_SelChange();
    // The combo shows the entry of the style rows with this face, size and colour (the last
    // such entry); without one it keeps its entry.
    void showStyle(const RichText::CharFormat &format);
    void toggle(const QString &key);
    void insertLink(const QString &head, int selectLength);
    RichText::CharFormat insertionFormat() const;

    RichTextVariant m_variant;
    RichTextStyles m_styles{RichTextStyle{}};
    QComboBox *m_combo = nullptr;
    QToolBar *m_toolbar = nullptr;
    RichTextBox *m_box = nullptr;
    QHash<QString, QAction *> m_actions;
    bool m_inChange = false;
    int m_boxWidthReduction = 120;
    // The text last loaded, the HTML kept with it and the text and formats it gave.
    bool m_loaded = false;
    QString m_loadedRtf;
    QString m_loadedHtml;
    RichText::Runs m_loadedRuns;
};

} // namespace vcm
