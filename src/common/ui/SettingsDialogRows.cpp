/*
 * Builds the two foot rows and the "Proxyserver" frame that the connection settings windows share.
 * addTo creates the test button with its status box and the three closing buttons as children of
 * the window. It appends their two rows to the caller's layout and returns the widget pointers for
 * the window to connect. ProxyFrame::create builds its two boxes through addLine. The lambda it
 * connects to the check box holds a copy of the struct's pointers, so follow keeps working on the
 * same widgets after create returns.
 */
#include "common/ui/SettingsDialogRows.h"

#include "common/ui/ButtonFace.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vcm {

SettingsDialogRows SettingsDialogRows::addTo(QWidget *window, QBoxLayout *layout)
{
    SettingsDialogRows r;
    // Each of the four buttons comes from this helper, which sets its object name for lookup and
    // turns auto-default off.
    auto button = [window](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, window);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        return b;
    };
    r.testen = button("Cbt_Testen", QStringLiteral("Verbindungsaufbau testen"));
    r.status = new QLineEdit(window);
    r.status->setObjectName(QStringLiteral("TB_Status"));
    r.status->setReadOnly(true);
    r.status->setAccessibleName(QStringLiteral("Status")); // it has no label of its own
    auto *testRow = new QHBoxLayout;
    testRow->addWidget(r.testen);
    // Stretch factor 1 gives the status box all the width the test button leaves over.
    testRow->addWidget(r.status, 1);

    r.uebernehmen = button("Cbt_Übernehmen", QStringLiteral("Übernehmen"));
    r.ok = button("Cbt_OK", QStringLiteral("OK"));
    r.abbrechen = button("Cbt_Abbrechen", QStringLiteral("Abbrechen"));
    auto *buttons = new QHBoxLayout;
    // The stretch in front of the buttons pushes them to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(r.uebernehmen);
    buttons->addWidget(r.ok);
    buttons->addWidget(r.abbrechen);

    layout->addLayout(testRow);
    layout->addLayout(buttons);
    return r;
}

QLineEdit *SettingsDialogRows::addLine(QWidget *parent, QFormLayout *form, const char *name, const char *caption,
                                       QLabel **labelOut)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    // mid(3) drops the name's first three characters, so "TB_Proxyname" gives "Label_Proxyname"; a
    // name without such a prefix loses real characters.
    label->setObjectName(QLatin1String("Label_") + QLatin1String(name).mid(3));
    label->setBuddy(edit);
    form->addRow(label, edit);
    if (labelOut)
        *labelOut = label;
    return edit;
}

ProxyFrame ProxyFrame::create(QWidget *window)
{
    ProxyFrame f;
    f.frame = new QGroupBox(QStringLiteral("Proxyserver"), window);
    f.frame->setObjectName(QStringLiteral("Frame_Proxyserver"));
    auto *form = new QFormLayout(f.frame);
    f.use = new QCheckBox(QStringLiteral("Proxyserver verwenden"), f.frame);
    f.use->setObjectName(QStringLiteral("CB_Proxyserver"));
    form->addRow(f.use);
    f.name = SettingsDialogRows::addLine(f.frame, form, "TB_Proxyname", "Proxyname:", &f.nameLabel);
    f.bypass = SettingsDialogRows::addLine(f.frame, form, "TB_Proxybypass", "Proxybypass:", &f.bypassLabel);
    // The lambda holds a copy of f, and the frame is the context object, so the connection ends
    // when the frame is deleted.
    QObject::connect(f.use, &QCheckBox::toggled, f.frame, [f] { f.follow(); });
    // Called once here because toggled has not fired yet and the boxes must match the check box's
    // initial unset state.
    f.follow();
    return f;
}

void ProxyFrame::follow() const
{
    const bool on = use->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(nameLabel), static_cast<QWidget *>(name),
                       static_cast<QWidget *>(bypassLabel), static_cast<QWidget *>(bypass)})
        w->setEnabled(on);
    setButtonFace(name, !on);
    setButtonFace(bypass, !on);
}

} // namespace vcm
