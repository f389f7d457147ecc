#pragma once

#include "modules/listfiles/ListFile.h"

#include <QString>
#include <QStringList>

namespace vcm {

// One entry of the site's download page: one line of daten\download.kiv, six TAB fields.
// The fields hold their stored forms (the descriptions with "<br>" for a line break).
struct Downloadeintrag
{
    static constexpr int kFieldCount = 6;

    QString Eintragsart; // "F" file entry, "K" headline
    QString Text;        // the description as one line of plain text
    QString HTML;        // the description's HTML
    QString RTF;         // the description's RTF
    QString Datei;       // "name", "sub\name" or "emptydatei.gif"
    QString Kategorie;

    // A stored line. A line cut short by hand or by another program gets empty fields and
    // "emptydatei.gif" for a missing file, so that every field an entry needs is there.
    static Downloadeintrag fromLine(const QString &line);

    // The entry as the editor stores it: the plain text, HTML and RTF as the editor gives
    // them, each turned into one line, the category as typed.
    static Downloadeintrag fromEditor(const QString &art, const QString &plainText, const QString &html,
                                      const QString &rtf, const QString &datei, const QString &kategorie);

    // A new file entry of a category.
    static Downloadeintrag neu(const QString &kategorie);

    // The line written: no field ever holds a TAB or a line break.
    QString line() const;

    // The text of the entry in the editor's list: "category -> text" for a file entry,
    // "category -> --- text ---" for anything else.
    QString listText() const;

    bool operator==(const Downloadeintrag &) const = default;
};

namespace DownloadFile {

inline const QString kPfad = QStringLiteral("daten\\download.kiv");

// The description's plain-text field: each line break " - ", TAB a blank.
QString plainTextField(const QString &editorText);

// The entries' lines (the first line of the file skipped whatever it holds, empty lines
// left out, lines cut short completed).
using Content = ListFile::Content;
Content read(const QString &path);

// "A" followed by the lines, atomically.
using ListFile::write;

} // namespace DownloadFile
} // namespace vcm
