#pragma once

#include <QString>

#include <functional>

class QPlainTextEdit;
class QWidget;

namespace vcm {

// What the export and import windows share: the file dialog for the archive (tests answer
// it instead of a person) and the status box that keeps only its last characters.
namespace ArchiveDialogs {

enum class Mode { Save, Open };

// Shows the save or open dialog for a ZIP archive. Empty when the user cancels.
QString chooseArchive(QWidget *parent, Mode mode);

// Tests install a chooser instead of the dialog; an empty one restores the dialog.
using Chooser = std::function<QString(Mode)>;
void setChooser(Chooser chooser);

// The status box keeps its last 30000 characters.
inline constexpr int kStatusLimit = 30000;

// An archiver message: a box longer than the limit is first cut to its last characters,
// then the message and a line break are appended; the caret goes to the end.
void appendMessage(QPlainTextEdit *box, const QString &message);

// Appends text as it is and moves the caret to the end.
void appendText(QPlainTextEdit *box, const QString &text);

} // namespace ArchiveDialogs
} // namespace vcm
