/*
 * Lets the archive windows choose a ZIP file through a dialog, or through a function that tests
 * install, and fill a status box that is trimmed at the front.
 */
#include "transfer/ui/ArchiveDialogs.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace vcm::ArchiveDialogs {

namespace {
Chooser &chooser()
{
    // One shared chooser, empty until setChooser installs one.
    static Chooser c;
    return c;
}
} // namespace

void setChooser(Chooser c)
{
    chooser() = std::move(c);
}

QString chooseArchive(QWidget *parent, Mode mode)
{
    if (chooser())
        return chooser()(mode);
    QFileDialog dialog(parent);
    // A name typed without an extension gets ".zip" added.
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    if (mode == Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QStringLiteral("ZIP-Archive (*.zip)"));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("ZIP-Archiv (*.zip)"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void appendText(QPlainTextEdit *box, const QString &text)
{
    QTextCursor c(box->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
    // Setting the cursor on the box moves the caret to the end, so the view then scrolls there.
    box->setTextCursor(c);
    box->ensureCursorVisible();
}

void appendMessage(QPlainTextEdit *box, const QString &message)
{
    // characterCount includes the document's final paragraph separator, hence the -1.
    const int length = box->document()->characterCount() - 1;
    if (length > kStatusLimit) {
        QTextCursor front(box->document());
        // From the start, this selects the characters beyond the limit. With 30010 characters, the
        // first 10 go, and the message appended next may push the box over the limit again.
        front.setPosition(length - kStatusLimit, QTextCursor::KeepAnchor);
        front.removeSelectedText();
    }
    appendText(box, message + QLatin1Char('\n'));
}

} // namespace vcm::ArchiveDialogs
