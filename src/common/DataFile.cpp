/*
 * Reads and writes the project's line-based text files. Reading first clears leftover temporary
 * files through FileReplace, then decodes Windows-1252 and splits the text into lines. Writing
 * joins the lines with CR LF, encodes them with Cp1252 and hands the bytes to
 * FileReplace::replace, passing on whether the encoding lost characters. updateLines compares the
 * result with the file on disk and skips identical writes. openAndWriteAll serves callers that
 * write through their own QSaveFile.
 */
#include "common/DataFile.h"

#include "common/Cp1252.h"
#include "common/FileReplace.h"

#include <QFile>
#include <QSaveFile>

namespace vcm::DataFile {

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // CR followed by LF is one break because the LF is skipped. Example: "a\r\nb\rc\n" gives
        // "a", "b", "c", with no empty line after the final break.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

std::optional<QString> readText(const QString &path)
{
    FileReplace::removeLeftovers(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return Cp1252::decode(f.readAll());
}

std::optional<QStringList> readLines(const QString &path)
{
    auto text = readText(path);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

bool openUnbuffered(QSaveFile &file)
{
    return file.isOpen() || file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool openAndWriteAll(QSaveFile &file, const QByteArray &bytes)
{
    if (!openUnbuffered(file))
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        // A count of zero or less ends the write as a failure; without this check, a write that
        // makes no progress would loop forever.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

WriteResult writeBytes(const QString &path, const QByteArray &bytes)
{
    const FileReplace::Result written = FileReplace::replace(path, bytes);
    WriteResult r;
    r.ok = written.ok;
    r.error = written.error;
    return r;
}

WriteResult writeText(const QString &path, const QString &text)
{
    bool lossy = false;
    const QByteArray bytes = Cp1252::encode(text, &lossy);
    WriteResult r = writeBytes(path, bytes);
    r.lossy = lossy;
    return r;
}

namespace {
QString linesText(const QStringList &lines)
{
    QString text;
    qsizetype total = 0;
    for (const QString &l : lines)
        total += l.size() + 2;
    text.reserve(total);
    for (const QString &l : lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    return text;
}
} // namespace

QByteArray linesBytes(const QStringList &lines, bool *lossy)
{
    return Cp1252::encode(linesText(lines), lossy);
}

WriteResult writeLines(const QString &path, const QStringList &lines)
{
    return writeText(path, linesText(lines));
}

WriteResult updateLines(const QString &path, const QStringList &lines)
{
    bool lossy = false;
    const QByteArray bytes = linesBytes(lines, &lossy);
    QFile old(path);
    // The size check avoids reading a file whose length already differs. A file that cannot be
    // opened falls through to a normal write.
    if (old.open(QIODevice::ReadOnly) && old.size() == bytes.size() && old.readAll() == bytes) {
        WriteResult same;
        same.ok = true;
        same.lossy = lossy;
        return same;
    }
    // Releases the read handle before the file is replaced.
    old.close();
    WriteResult r = writeBytes(path, bytes);
    r.lossy = lossy;
    return r;
}

} // namespace vcm::DataFile
