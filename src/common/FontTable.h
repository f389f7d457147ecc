#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vcm {

// One row of the site's style table font.kiv.
struct Schriftstil
{
    QString Art;         // "font" marks a text style that gets a CSS rule
    QString Bezeichnung; // name shown in the class lists
    QString Schriftart;  // font face
    QString Groesse;     // size, a number as text (points for the rich-text editors)
    QString Farbe;       // RRGGBB without "#"
    QString Klasse;      // CSS class name without "."

    bool operator==(const Schriftstil &) const = default;
};

// The style table font.kiv of the project folder: a header line, then one row of six TAB
// fields per line (extra fields ignored). The HTML block editor and the rich-text editors
// read it; nothing writes it.
namespace FontTable {

struct Result
{
    // Row 0 is always the empty row; rows 1..n are the file's rows in file order.
    QList<Schriftstil> rows{Schriftstil{}};
    // False when the file is missing, unreadable or has no header line.
    bool ok = false;
    // Empty lines and lines with fewer than six fields are skipped: a stray blank line at
    // the end of a hand-edited file must not take every style away.
    int skippedLines = 0;
};

// `lines` is the whole file, header line included.
Result parse(const QStringList &lines);
Result read(const QString &path);

} // namespace FontTable
} // namespace vcm
