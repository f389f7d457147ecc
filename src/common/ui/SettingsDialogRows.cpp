#include "common/ui/SettingsDialogRows.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace vcm {

SettingsDialogRows SettingsDialogRows::addTo(QWidget *window, QBoxLayout *layout)
{
    SettingsDialogRows r;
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
    testRow->addWidget(r.status, 1);

    r.uebernehmen = button("Cbt_Übernehmen", QStringLiteral("Übernehmen"));
    r.ok = button("Cbt_OK", QStringLiteral("OK"));
    r.abbrechen = button("Cbt_Abbrechen", QStringLiteral("Abbrechen"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(r.uebernehmen);
    buttons->addWidget(r.ok);
    buttons->addWidget(r.abbrechen);

    layout->addLayout(testRow);
    layout->addLayout(buttons);
    return r;
}

} // namespace vcm
