#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QDialog;
class QLineEdit;
class QWidget;

namespace vcm::SettingsWindowSupport {

// A single-line box of a data file: whatever the user types or pastes, TAB and line
// breaks become a blank, so the record never splits. `maxLength` 0 keeps Qt's default.
void makeOneLine(QLineEdit *edit, int maxLength = 0);

// A check box's state from a stored flag (0, 1, 2 greyed) and back.
void setFlag(QCheckBox *box, int state);
int flag(const QCheckBox *box);

// The bottom row "OK", "Abbrechen", "Übernehmen" of a modal settings window: "OK" runs
// `save` and closes the window when it succeeded, "Abbrechen" closes it.
QWidget *addButtons(QDialog *window, std::function<bool()> save);

// The lines of a data file; a missing file gives none. A file that is there but cannot be
// read is reported in a message box titled `title`, so that an empty window is never taken
// for the file's content.
QStringList readDataFile(QWidget *window, const QString &title, const QString &path);

// Writes a data file atomically (making its folder when missing); a failure is reported
// in a message box titled `title`. True when the file was written.
bool writeDataFile(QWidget *window, const QString &title, const QString &path, const QStringList &lines);

} // namespace vcm::SettingsWindowSupport
