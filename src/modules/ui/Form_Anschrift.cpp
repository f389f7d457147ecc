/*
 * Builds the contact settings window: a group box holding the recipient address line, a rich-text
 * editor for the contact text, and the shared OK/Cancel/Apply buttons, all placed in twips
 * converted to pixels. The constructor loads the style table from font.kiv into the editor, then
 * reads the contact file into the address line and the editor. resizeEvent keeps the buttons
 * anchored bottom-right and stretches the box, line and editor. Apply writes address, HTML and RTF
 * back to the contact file; OK closes the window only when that write succeeds, and Cancel closes
 * it without writing.
 */
#include "modules/ui/Form_Anschrift.h"

#include "common/FontTable.h"
#include "common/Numbers.h"
#include "common/ProjectFolder.h"
#include "common/ui/LineEditFilter.h"
#include "common/ui/WindowRegistry.h"
#include "modules/richtext/RichTextFiles.h"
#include "modules/ui/RichTextEditor.h"
#include "modules/ui/TextWindowSupport.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace vcm {

namespace {
// Every geometry in this window is given in twips and passes through this conversion to pixels.
int px(int twips)
{
    return Numbers::twipsToPixels(twips);
}
// Used both as the window caption and as the title handed to each TextWindowSupport report.
const QString kTitle = QStringLiteral("Kontakt - Einstellungen");
} // namespace

Form_Anschrift::Form_Anschrift(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_Anschrift"));
    setWindowTitle(kTitle);
    resize(px(8500), px(7000));
    // The same 8500 × 7000 twip size is also registered as the window's normal size.
    WindowRegistry::setNormalSize(this, px(8500), px(7000));

    m_frameEMail = new QGroupBox(QStringLiteral("Kontaktformular senden an"), this);
    m_frameEMail->setObjectName(QStringLiteral("Frame_EMail"));
    // The frame is 60 twips in from each side, which is why resizeEvent later gives it the window
    // width minus 120 twips.
    m_frameEMail->setGeometry(px(60), px(75), px(8500 - 120), px(615));
    m_email = new QLineEdit(m_frameEMail);
    m_email->setObjectName(QStringLiteral("TB_EMail"));
    m_email->setAccessibleName(m_frameEMail->title());
    m_email->move(px(75), px(255));

    // The editor gets a default-constructed variant, unlike the download and gallery editors.
    m_editor = new RichTextEditor({}, this);
    m_editor->setTitle(QStringLiteral("Kontakt"));
    m_editor->box()->setAccessibleName(QStringLiteral("Kontakt"));
    m_editor->move(px(60), px(750));
    m_editor->setBoxWidthReduction(150);

    const TextWindowSupport::Buttons b = TextWindowSupport::makeButtons(this);
    m_buttons = b.frame;
    // OK and Cancel connect straight to their slots; Apply goes through a lambda that drops the
    // bool that OK relies on.
    connect(b.ok, &QPushButton::clicked, this, &Form_Anschrift::Cbt_OK_Click);
    connect(b.abbrechen, &QPushButton::clicked, this, &Form_Anschrift::Cbt_Abbrechen_Click);
    connect(b.uebernehmen, &QPushButton::clicked, this, [this] { Cbt_Übernehmen_Click(); });

    LineEditFilter::showValuesWhole(this);
    // Runs last, once every control it fills exists.
    load();
}

QString Form_Anschrift::dataPath()
{
    return ProjectFolder::current().path(QStringLiteral("daten\\kontakt.kiv"));
}

// Styles are loaded and the first style is applied before the contact text, so the text is set
// last.
void Form_Anschrift::load()
{
    const QString fontKiv = ProjectFolder::current().path(QStringLiteral("font.kiv"));
    const FontTable::Result styles = FontTable::read(fontKiv);
    // An unreadable font table is only reported; loading continues with whatever the result holds.
    TextWindowSupport::reportUnreadable(this, kTitle, fontKiv, styles.ok);
    m_editor->ladeSchriftstile(styles);
    // The box's font stays; the first style is selected and its Click runs once more.
    m_editor->selectFirstStyle();
    m_editor->Combo_Schrift_Click();
    const RichTextFiles::ContactText t = RichTextFiles::readContactFile(dataPath());
    TextWindowSupport::reportUnreadable(this, kTitle, dataPath(), t.found);
    m_email->setText(t.address);
    // Only a non-empty RTF replaces the editor content; an empty or missing one leaves the editor
    // as the style selection left it.
    if (!t.rtf.isEmpty())
        m_editor->setRtf(t.rtf);
}

// The buttons stay 4050 twips from the right edge and 435 from the bottom. qMax(0, …) keeps sizes
// from going negative in a tiny window. For the initial 8500 × 7000 twips, the editor becomes 8380
// × 5695 twips: its 750 twip top plus 555 twips for the buttons.
void Form_Anschrift::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    m_buttons->move(w - px(4050), h - px(435));
    m_frameEMail->resize(qMax(0, w - px(120)), m_frameEMail->height());
    // The line edit is 150 twips narrower than its frame (75 on each side, matching its move) and
    // keeps its hinted height.
    m_email->resize(qMax(0, m_frameEMail->width() - px(150)), m_email->sizeHint().height());
    m_editor->resize(qMax(0, w - px(120)), qMax(0, h - px(1305)));
}

QString Form_Anschrift::GetHTML()
{
    return m_editor->GetHTML();
}

// The && skips the write when the folder cannot be made. reportWrite receives the combined result,
// and its return value becomes this method's result.
bool Form_Anschrift::Cbt_Übernehmen_Click()
{
    const QString html = GetHTML();
    const QString rtf = m_editor->rtf();
    const QString path = dataPath();
    const bool ok = TextWindowSupport::ensureFolder(path)
                    && RichTextFiles::writeContactFile(path, m_email->text(), html, rtf).ok;
    return TextWindowSupport::reportWrite(this, kTitle, path, ok);
}

void Form_Anschrift::Cbt_OK_Click()
{
    // OK closes only after Apply has reported success.
    if (Cbt_Übernehmen_Click())
        TextWindowSupport::closeWindow(this);
}

void Form_Anschrift::Cbt_Abbrechen_Click()
{
    TextWindowSupport::closeWindow(this);
}

} // namespace vcm
