/*
 * A modal dialog that edits one link: a kind (external, internal or e-mail), a target for each
 * kind, a caption and a new-window option. The radio buttons, the stacked target frames and the
 * kind all share the index 0 to 2, and chooseKind keeps the checked button, the visible frame, the
 * title and m_kind in step. Link and setLink act on the field of the current kind, so the kind
 * must be set before the target. ShowLinkDialog fills a dialog from LinkValues, runs it and copies
 * every field back whatever the outcome.
 */
#include "structure/zovedit/ZOVEditLink.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vcm {
namespace {
// A function-local static, created on first use and shared by every dialog, so setDefaultWebPrefix
// affects all dialogs shown after the call.
QString &prefix()
{
    static QString p = QStringLiteral("https://");
    return p;
}
// The index order matches the button ids, the stacked frames and the kind values: 0 external, 1
// internal, 2 e-mail.
const char *const kKindNames[3] = {"Externer Link", "Interner Link", "E-Mail"};
} // namespace

QString ZOVEditLink::defaultWebPrefix()
{
    return prefix();
}

void ZOVEditLink::setDefaultWebPrefix(const QString &p)
{
    prefix() = p;
}

ZOVEditLink::ZOVEditLink(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZOVEditLink"));
    setWindowTitle(QStringLiteral("Link"));
    setModal(true);

    auto *frameType = new QGroupBox(QStringLiteral("Linktyp"));
    frameType->setObjectName(QStringLiteral("FrameLinkType"));
    auto *typeRow = new QHBoxLayout(frameType);
    m_kinds = new QButtonGroup(this);
    const char *optionNames[3] = {"OptionExtern", "OptionIntern", "OptionMail"};
    for (int k = 0; k < 3; ++k) {
        auto *b = new QRadioButton(QString::fromUtf8(kKindNames[k]));
        b->setObjectName(QString::fromLatin1(optionNames[k]));
        // The button id is the kind index, which idClicked hands straight to chooseKind.
        m_kinds->addButton(b, k);
        typeRow->addWidget(b);
    }

    auto *frameOptions = new QGroupBox(QStringLiteral("Optionen"));
    frameOptions->setObjectName(QStringLiteral("FrameOptions"));
    auto *optRow = new QHBoxLayout(frameOptions);
    m_window = new QCheckBox(QStringLiteral("Link im neuen Fenster öffnen"));
    m_window->setObjectName(QStringLiteral("CheckWindow"));
    optRow->addWidget(m_window);

    m_frames = new QStackedWidget;
    for (int k = 0; k < 3; ++k) {
        auto *frame = new QGroupBox(QString::fromUtf8(kKindNames[k]));
        frame->setObjectName(QStringLiteral("FrameLink%1").arg(k));
        auto *row = new QHBoxLayout(frame);
        // Each kind keeps its own target field, so text typed for one kind survives switching to
        // another and back.
        m_targets[k] = new QLineEdit;
        m_targets[k]->setObjectName(QStringLiteral("TextLink%1").arg(k));
        m_targets[k]->setAccessibleName(QString::fromUtf8(kKindNames[k]));
        row->addWidget(m_targets[k], 1);
        m_frames->addWidget(frame);
    }

    auto *frameText = new QGroupBox(QStringLiteral("Text"));
    frameText->setObjectName(QStringLiteral("FrameText"));
    auto *textRow = new QHBoxLayout(frameText);
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("Text"));
    m_text->setAccessibleName(QStringLiteral("Text"));
    textRow->addWidget(m_text);

    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"));
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    // m_ok records whether OK or Cancel closed the dialog, so the outcome can still be read after
    // exec returns.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_ok = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });

    auto *grid = new QGridLayout(this);
    grid->addWidget(frameType, 0, 0);
    grid->addWidget(frameOptions, 0, 1);
    grid->addWidget(m_frames, 1, 0, 1, 2);
    grid->addWidget(frameText, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    resize(536, 211);

    connect(m_kinds, &QButtonGroup::idClicked, this, &ZOVEditLink::chooseKind);
    // Starts on the external kind, which also puts the default prefix into its empty field.
    chooseKind(0);
}

void ZOVEditLink::chooseKind(int kind)
{
    m_kind = kind;
    // Checking the button is needed when the kind is set from code rather than by a click, so the
    // radio buttons show the same kind as the frames.
    if (m_kinds->button(kind) && !m_kinds->button(kind)->isChecked())
        m_kinds->button(kind)->setChecked(true);
    m_frames->setCurrentIndex(kind);
    // Only an empty external field gets the prefix, so a target that was already set or typed is
    // kept.
    if (kind == 0 && m_targets[0]->text().isEmpty())
        m_targets[0]->setText(defaultWebPrefix());
    // The new-window option is greyed out for e-mail but keeps its checked state.
    m_window->setEnabled(kind != 2);
    setWindowTitle(QString::fromUtf8(kKindNames[kind]));
}

QString ZOVEditLink::LinkCaption() const
{
    return m_text->text();
}

void ZOVEditLink::setLinkCaption(const QString &text)
{
    m_text->setText(text);
}

void ZOVEditLink::setLinkType(int kind)
{
    // Values outside 0 to 2 are ignored and the current kind stays.
    if (kind >= 0 && kind <= 2)
        chooseKind(kind);
}

QString ZOVEditLink::Link() const
{
    return m_targets[m_kind]->text();
}

void ZOVEditLink::setLink(const QString &text)
{
    m_targets[m_kind]->setText(text);
}

bool ZOVEditLink::NewWindow() const
{
    return m_window->isChecked();
}

void ZOVEditLink::setNewWindow(bool on)
{
    m_window->setChecked(on);
}

bool ShowLinkDialog(LinkValues &v, QWidget *parent)
{
    auto *dlg = new ZOVEditLink(parent);
    dlg->setLinkCaption(v.caption);
    dlg->setLinkType(v.kind);
    // setLinkType ran first, so the target lands in the field of v.kind; an empty target leaves
    // that field as it is, which for kind 0 means it shows the default prefix.
    if (!v.target.isEmpty())
        dlg->setLink(v.target);
    dlg->setNewWindow(v.newWindow);
    dlg->exec();
    // The values are copied back even when the dialog was cancelled; the caller decides by the
    // returned flag.
    v.caption = dlg->LinkCaption();
    v.kind = dlg->LinkType();
    v.target = dlg->Link();
    v.newWindow = dlg->NewWindow();
    const bool ok = dlg->LinkOK();
    delete dlg;
    return ok;
}

} // namespace vcm
