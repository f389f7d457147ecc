#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QSaveFile;

namespace vcm {

// Text files of the project folder: Windows-1252, one record a line, CR LF line ends.
namespace DataFile {

// Splits text into lines at CR LF, a lone LF or a lone CR. A final line break does not
// start an extra empty line; an empty text has no lines.
QStringList splitLines(const QString &text);

// Reads a whole file as lines (as readText). No value when the file is missing or cannot be
// read.
std::optional<QStringList> readLines(const QString &path);

// Reads a whole file as text (Windows-1252). No value when it is missing or unreadable.
// What writes of the file cut short left beside it goes first (see FileReplace).
std::optional<QString> readText(const QString &path);

struct WriteResult
{
    bool ok = false;
    bool lossy = false;   // some character had no Windows-1252 byte and was written as "?"
    QString error;        // the system's reason when !ok
    explicit operator bool() const { return ok; }
};

// The bytes writeLines writes: every line followed by CR LF, in Windows-1252; `lossy` tells
// whether some character had no byte and became "?".
QByteArray linesBytes(const QStringList &lines, bool *lossy = nullptr);

// Writes every line followed by CR LF, replacing the file atomically (FileReplace): a
// failed write leaves the old file as it was. Missing parent folders are not created.
WriteResult writeLines(const QString &path, const QStringList &lines);

// As writeLines, but a file that already holds exactly these bytes is left as it is: no
// write, no sync to the disk. For files written again after every run, changed or not.
WriteResult updateLines(const QString &path, const QStringList &lines);

// Writes the text as it is (Windows-1252), atomically.
WriteResult writeText(const QString &path, const QString &text);

// Writes raw bytes atomically.
WriteResult writeBytes(const QString &path, const QByteArray &bytes);

// Opens `file` (if it is not open yet) without Qt's write buffer and writes every byte.
// False on any short write. Through the buffer, a write cut short by a full disk or a size
// limit is not reported and commit() then keeps a truncated file.
bool openAndWriteAll(QSaveFile &file, const QByteArray &bytes);

// Opens `file` for writing without Qt's write buffer, so that every later write() reports
// exactly what reached the disk.
bool openUnbuffered(QSaveFile &file);

} // namespace DataFile
} // namespace vcm
