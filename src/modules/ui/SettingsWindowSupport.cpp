/*
 * Helpers shared by the settings windows: single-line edit boxes, check boxes that hold a stored
 * flag, the button row wired to a save callback, and data-file reads and writes that report
 * failures through TextWindowSupport's message boxes.
 */
#include "modules/ui/SettingsWindowSupport.h"

#include "common/DataFile.h"
#include "common/Fields.h"
#include "common/ui/LineEditFilter.h"
#include "modules/ui/TextWindowSupport.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace vcm::SettingsWindowSupport {

void makeOneLine(QLineEdit *edit, int maxLength)
{
    // A limit of 0 or less leaves the box's current maximum length untouched.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    LineEditFilter::install(edit, {}, [](const QString &t) { return Fields::oneLine(t, QStringLiteral(" ")); });
}

void setFlag(QCheckBox *box, int state)
{
    box->setTristate(state == 2);
    // Any state other than 1 or 2 counts as unchecked, so a stored 5 shows an empty box and flag()
    // later gives 0 for it.
    box->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    // A greyed state comes only from the file: once the user has clicked it away, the box
    // goes back to checked and unchecked.
    if (state == 2)
        QObject::connect(box, &QCheckBox::stateChanged, box, [box](int s) {
            if (s != Qt::PartiallyChecked)
                box->setTristate(false);
        });
}

int flag(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

QWidget *addButtons(QDialog *window, std::function<bool()> save)
{
    const TextWindowSupport::Buttons b = TextWindowSupport::makeButtons(window);
    b.frame->setFixedSize(b.frame->size());
    // The window closes only when save reports success; when it returns false the window stays
    // open with the user's input.
    QObject::connect(b.ok, &QPushButton::clicked, window, [window, save] {
        if (save())
            window->accept();
    });
    QObject::connect(b.abbrechen, &QPushButton::clicked, window, &QDialog::reject);
    // Übernehmen runs the same save but ignores its result, so the window stays open either way.
    QObject::connect(b.uebernehmen, &QPushButton::clicked, window, [save] { save(); });
    return b.frame;
}

QStringList readDataFile(QWidget *window, const QString &title, const QString &path)
{
    const std::optional<QStringList> lines = DataFile::readLines(path);
    TextWindowSupport::reportUnreadable(window, title, path, lines.has_value());
    return lines.value_or(QStringList());
}

bool writeDataFile(QWidget *window, const QString &title, const QString &path, const QStringList &lines)
{
    // The && skips writing when the folder cannot be made, and both failures lead to the same
    // message.
    const bool ok = TextWindowSupport::ensureFolder(path) && DataFile::writeLines(path, lines).ok;
    return TextWindowSupport::reportWrite(window, title, path, ok);
}

} // namespace vcm::SettingsWindowSupport
