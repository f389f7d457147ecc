#pragma once

#include "modules/listfiles/ListFile.h"

#include <QString>
#include <QStringList>

namespace vcm {

// The pictures of the category on screen, numbered 1 to n as the window shows them:
// index 0 of both lists exists and stays empty. The buttons of the picture browser change
// them; an operation whose condition fails changes nothing and returns false.
struct Bildliste
{
    static constexpr int kMaxBilder = 500;

    QStringList Bildbeschreibungen{QString(), QString()};
    QStringList Bilddateien{QString(), QString()};
    int AktuellesBild = 1;

    int count() const { return int(Bilddateien.size()) - 1; }

    bool zurueck();     // "<<<"
    bool vor();         // ">>>"
    bool hinzufuegen(); // "Hinzufügen": "Bild n+1" without a file, appended and shown
    bool loeschen();    // "Löschen": never the last picture left
    bool nachVorne();   // "Nach vorne": the picture shown changes places with the one before
    bool nachHinten();  // "Nach hinten": with the one after
};

// One category of the gallery: one line of daten\galerie.kiv, fields separated by TAB:
// name, preview, HTML, RTF, category picture, count n, then n entries "description=file".
// The fields hold their stored forms ("<br>" for a line break).
struct Galeriekategorie
{
    QString Name;
    QString Vorschau;
    QString HTML;
    QString RTF;
    QString Kategoriebild;
    Bildliste Bilder; // AktuellesBild is 1

    // A stored line. Lines that do not follow the format load soundly: missing fields are
    // empty (the picture "emptydatei.gif"); the count is cut to the entries present and is
    // at least 1 ("Bild 1" without a file when there is none); an entry without "=" is a
    // description without a file; an entry is split at its first "=".
    static Galeriekategorie fromLine(const QString &line);

    // A new category: one picture "Bild 1" without a file.
    static Galeriekategorie neu(const QString &name);

    // The line written. No field holds a TAB or a line break, no description a "=".
    QString line() const;

    // "name -> kein" or "name -> sub\file.jpg".
    QString listText() const;
    static QString listText(const QString &name, const QString &kategoriebild);
};

namespace GalerieFile {

inline const QString kPfad = QStringLiteral("daten\\galerie.kiv");

// The stored preview of the preview box's text: every line break, whatever the widget
// delivered, becomes "<br>".
QString previewField(const QString &text);
// The preview box's text of a stored preview.
QString previewText(const QString &field);
// A picture description as it can be stored: one line, without "=".
QString cleanDescription(const QString &text);

// The categories' lines (the first line skipped whatever it holds, empty lines left out),
// each in the form fromLine() reads it.
using Content = ListFile::Content;
Content read(const QString &path);

// "A" followed by the lines, atomically.
using ListFile::write;

} // namespace GalerieFile
} // namespace vcm
