#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace vcm::TextWindowSupport {

// The button bar Frame_Obt (3990 x 390 twips) with "OK", "Abbrechen" and "Übernehmen".
struct Buttons
{
    QWidget *frame = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *abbrechen = nullptr;
    QPushButton *uebernehmen = nullptr;
};
Buttons makeButtons(QWidget *parent);

// Closes a window that may sit in an MDI sub-window.
void closeWindow(QWidget *window);

// Makes the data file's folder when it is missing, then reports a failed write in a
// message box titled `title`. True when the file was written.
bool reportWrite(QWidget *parent, const QString &title, const QString &path, bool ok);
bool ensureFolder(const QString &path);

// Puts a stored value into a box whose length limit is meant for typing: a longer value
// raises the limit to its own length instead of being cut.
void setStoredText(QLineEdit *edit, const QString &value);

// A file that is there but could not be read is reported in a message box titled `title`;
// a missing file is no fault (the window starts empty).
void reportUnreadable(QWidget *parent, const QString &title, const QString &path, bool readOk);

} // namespace vcm::TextWindowSupport
