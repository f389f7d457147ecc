/*
 * Shows one rich-text document in a window set up entirely from an EditorConfig: caption, frame
 * title and data file. The constructor builds the editor and the shared buttons, then loads the
 * font.kiv styles and the data file's RTF. Apply writes HTML and RTF to the data file, OK closes
 * only after a successful Apply, and Cancel closes without writing.
 */
#include "modules/ui/Form_Editor.h"

#include "common/FontTable.h"
#include "common/Numbers.h"
#include "common/ProjectFolder.h"
#include "common/ui/WindowRegistry.h"
#include "modules/richtext/RichTextFiles.h"
#include "modules/ui/RichTextEditor.h"
#include "modules/ui/TextWindowSupport.h"

#include <QPushButton>
#include <QResizeEvent>

namespace vcm {

namespace {
int px(int twips)
{
    return Numbers::twipsToPixels(twips);
}
} // namespace

Form_Editor::Form_Editor(const EditorConfig &config, QWidget *parent) : QWidget(parent), m_config(config)
{
    setObjectName(QStringLiteral("Form_Editor"));
    setWindowTitle(m_config.Fenstertitel);
    resize(px(8500), px(7000));
    // The same 8500 × 7000 twip size is also registered as the window's normal size.
    WindowRegistry::setNormalSize(this, px(8500), px(7000));

    m_editor = new RichTextEditor({}, this);
    m_editor->setTitle(m_config.Rahmentitel);
    m_editor->box()->setAccessibleName(m_config.Rahmentitel);
    m_editor->move(px(60), px(75));

    const TextWindowSupport::Buttons b = TextWindowSupport::makeButtons(this);
    m_buttons = b.frame;
    connect(b.ok, &QPushButton::clicked, this, &Form_Editor::Cbt_OK_Click);
    connect(b.abbrechen, &QPushButton::clicked, this, &Form_Editor::Cbt_Abbrechen_Click);
    // Apply goes through a lambda that drops the bool that OK uses.
    connect(b.uebernehmen, &QPushButton::clicked, this, [this] { Cbt_Übernehmen_Click(); });

    load();
}

void Form_Editor::load()
{
    const QString fontKiv = ProjectFolder::current().path(QStringLiteral("font.kiv"));
    const FontTable::Result styles = FontTable::read(fontKiv);
    TextWindowSupport::reportUnreadable(this, m_config.Fenstertitel, fontKiv, styles.ok);
    m_editor->ladeSchriftstile(styles);
    // Here the box font is set before the first style is selected, and no Combo_Schrift_Click
    // follows.
    m_editor->setBoxFontFromFirstRow();
    m_editor->selectFirstStyle();
    const RichTextFiles::EditorText text = RichTextFiles::readEditorFile(m_config.Datendatei);
    TextWindowSupport::reportUnreadable(this, m_config.Fenstertitel, m_config.Datendatei, text.found);
    // The RTF is set even when empty or when the file was not found.
    m_editor->setRtf(text.rtf);
}

void Form_Editor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    m_buttons->move(w - px(4050), h - px(435));
    // The editor fills the window less 60 twips on each side and 630 twips of height; 8500 × 7000
    // twips gives 8380 × 6370 twips.
    m_editor->resize(qMax(0, w - px(120)), qMax(0, h - px(630)));
}

QString Form_Editor::GetHTML()
{
    return m_editor->GetHTML();
}

bool Form_Editor::Cbt_Übernehmen_Click()
{
    const QString html = GetHTML();
    const QString rtf = m_editor->rtf();
    // A reference into m_config, which the window owns for its whole life.
    const QString &path = m_config.Datendatei;
    // The && skips the write when the folder cannot be made, and reportWrite receives the combined
    // result.
    const bool ok = TextWindowSupport::ensureFolder(path) && RichTextFiles::writeEditorFile(path, html, rtf).ok;
    return TextWindowSupport::reportWrite(this, m_config.Fenstertitel, path, ok);
}

void Form_Editor::Cbt_OK_Click()
{
    // A text that could not be written stays on the screen.
    if (Cbt_Übernehmen_Click())
        TextWindowSupport::closeWindow(this);
}

void Form_Editor::Cbt_Abbrechen_Click()
{
    TextWindowSupport::closeWindow(this);
}

} // namespace vcm
