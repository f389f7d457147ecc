#pragma once

#include "common/DataFile.h"

#include <QString>

namespace vcm::RichTextFiles {

// The stored form of the HTML of a rich text: CR LF becomes "<br>", other CR and LF are
// removed, TAB becomes a blank, and characters that Windows-1252 cannot hold become "&#N;".
QString htmlLine(const QString &html);
// The stored form of the RTF: CR LF becomes "<br>", other CR and LF are removed (our own
// RTF holds none).
QString rtfLine(const QString &rtf);
// The RTF of a stored line: every "<br>" becomes CR LF again.
QString rtfFromLine(const QString &line);

// daten\impressum.kiv and daten\agb.kiv: line 1 the HTML, line 2 the RTF.
struct EditorText
{
    QString rtf;        // line 2, "<br>" turned back into CR LF; empty when missing
    bool found = false; // the file could be read
};
EditorText readEditorFile(const QString &path);
DataFile::WriteResult writeEditorFile(const QString &path, const QString &html, const QString &rtf);

// daten\kontakt.kiv: line 1 the recipient address, line 2 the HTML, line 3 the RTF.
struct ContactText
{
    QString address;
    QString rtf;
    bool found = false;
};
ContactText readContactFile(const QString &path);
// The address is written as typed, on one line (TAB and line breaks become blanks).
DataFile::WriteResult writeContactFile(const QString &path, const QString &address, const QString &html,
                                       const QString &rtf);

} // namespace vcm::RichTextFiles
