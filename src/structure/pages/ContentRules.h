#pragma once

#include "structure/pages/PageRecords.h"

#include <QList>
#include <QString>
#include <optional>

namespace vcm {

// The content tab's rules for one block: what the controls show of a block record, how
// what they hold goes back into it, and the block commands on a page's block list. No
// widgets, so every rule is tested on its own.
namespace ContentRules {

// The caption of the editor frame: the navigation text's first line ("" for none).
QString caption(const BasisRecord &page);

// The pressed position button for a stored position: "2", "3" and "4" as they are, every
// other value (also "1" and empty) "1".
QString positionOf(const QString &bildposition);

// The editor's HTML as one line: leading and trailing white space dropped, every line
// break (CR LF, a lone LF or CR, the widgets' U+2028/U+2029) one blank, so words on two
// lines never run together.
QString flattenHtml(const QString &html);

// What the tab's controls hold for the current block.
struct BlockValues
{
    QString Bild;                 // the picture pair's value
    std::optional<QString> html;  // the editor's HTML; none when it was not changed
    QString Bildposition;         // "1".."4"
    QString Title;
    QString Syntax;
    int Link = 0;
    int Intern = 0;
    int Fenster = 0;
};

// The controls filled from a block (the picture pair fills itself from Bild).
BlockValues fill(const BlockRecord &block);

// Stores the controls into the block. Key and version stay; Reserved4 becomes empty. An
// HTML the editor did not change keeps the stored text byte for byte.
void store(BlockRecord &block, const BlockValues &values);

// "plus": a new block of the page's key right after `current`; returns the new current.
int addBlock(QList<BlockRecord> &blocks, int current, const QString &pageKey);
// "minus": drops block `current` unless it is the only one; returns the new current
// (the block that followed, or the new last one).
int deleteBlock(QList<BlockRecord> &blocks, int current);
// "nach oben" / "nach unten": swaps with the neighbour; returns the new current.
int moveUp(QList<BlockRecord> &blocks, int current);
int moveDown(QList<BlockRecord> &blocks, int current);

} // namespace ContentRules
} // namespace vcm
