#pragma once

#include "common/HtmlEntities.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vcm {

// One content block of a page: one line of daten\produkt.kiv.
struct BlockRecord
{
    static constexpr int kFieldCount = 11;

    QString Key;          // key of the owning page
    QString Version;      // "9"; empty only in the placeholder a page line gets before its blocks are read
    QString Bild;         // picture relative to basis\ ("emptydatei.gif" or "" = none)
    QString TextHTML;     // the block's HTML on one line
    QString Reserved4;    // always written empty
    QString Bildposition; // "1" left, "2" right, "3" top, "4" bottom
    QString Title;
    QString Syntax;
    QString Link;
    QString Intern;
    QString Fenster;

    QStringList fields() const;
    static BlockRecord fromFields(const QStringList &fields);
    bool operator==(const BlockRecord &) const = default;
};

// One page: one line of daten\basis.kiv plus the page's blocks.
struct BasisRecord
{
    static constexpr int kFieldCount = 24;

    QString ID;          // position path "KT/1/2"; recomputed by every write
    QString Key;         // page key, decimal, unique
    QString Text;        // navigation text, line breaks held as "<br>"
    QString Reserved3;
    QString Preview;     // preview picture relative to basis\, "emptydatei.gif" = none
    QString Reserved5;
    QString Reserved6;
    QString Name;
    QString Price;       // decimal point "."
    QString Ust;         // "A".."D"
    QString Reserved10;
    QString Reserved11;
    QString Template;
    QString Highlight;
    QString Level;       // digits, "0" = no access level
    QString Syntax;
    QString ShowNavi1;
    QString ShowNavi2;
    QString ShowContent;
    QString Time1;
    QString Time2;
    QString Link;
    QString LinkInt;
    QString LinkExt;

    QList<BlockRecord> Content; // at least one block

    QStringList fields() const;
    static BasisRecord fromFields(const QStringList &fields);
    bool operator==(const BasisRecord &) const = default;
};

// A page line: fields 0 to 23 (missing ones empty, further ones ignored) and one
// placeholder block with every field empty.
BasisRecord ParseBasisZeile(const QString &line);

// A block line. A line whose version is not "9" is the older six-field form: it becomes
// version "9" with fields 6 to 10 empty.
BlockRecord ParseProduktZeile(const QString &line);

// The file lines. Every field is cleaned so that the line always has its 24 or 11 fields:
// TAB removed, CR LF / CR / LF turned into one blank. Field 4 of a block is written empty.
QString BasisZeile(const BasisRecord &record);
QString ProduktZeile(const BlockRecord &block);

// The same lines as file bytes (Windows-1252, CR LF), appended to `out`; `lossy` is set when
// a character had no byte and became "?".
void appendBasisZeile(QByteArray &out, const BasisRecord &record, bool *lossy);
void appendProduktZeile(QByteArray &out, const BlockRecord &block, bool *lossy);


// The part of a navigation text before the first "<br>".
QString nodeText(const QString &text);

// A new page: the defaults of a fresh page and one new block whose key is still empty.
BasisRecord NeueSeiteAnlegen(const QString &templateName);

// A new block of the given page: version "9", fields 2 to 7 empty, fields 8 to 10 "0".
BlockRecord NeuerInhaltsblock(const QString &pageKey);

} // namespace vcm
