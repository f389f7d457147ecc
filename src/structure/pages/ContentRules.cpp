/*
 * Maps one block record to the content tab's control values and back, and applies the plus, minus
 * and move commands to a page's block list. fill normalises the position, and PageRules::flagValue
 * turns the three flags into ints. store writes those back as decimal strings, flattens only HTML
 * that is present and clears Reserved4. Each command returns the index the tab should make
 * current, so callers select that block afterwards.
 */
#include "structure/pages/ContentRules.h"

#include "common/Fields.h"
#include "structure/pages/PageRules.h"

namespace vcm::ContentRules {

QString caption(const BasisRecord &page)
{
    return nodeText(page.Text);
}

QString positionOf(const QString &bildposition)
{
    if (bildposition == QLatin1String("2") || bildposition == QLatin1String("3") ||
        bildposition == QLatin1String("4"))
        return bildposition;
    return QStringLiteral("1");
}

QString flattenHtml(const QString &html)
{
    // The surface keeps the line breaks around the body's content as text, and the source
    // view delivers LF only: both are line breaks in the stored rule's sense.
    QString text = Fields::widgetBreaksToCrLf(html.trimmed());
    // CR LF pairs become one blank before lone CRs and LFs are dropped; removing CR first would
    // leave the LF to be deleted and join the words.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

BlockValues fill(const BlockRecord &block)
{
    BlockValues v;
    v.Bild = block.Bild;
    v.html = block.TextHTML;
    v.Bildposition = positionOf(block.Bildposition);
    v.Title = block.Title;
    v.Syntax = block.Syntax;
    v.Link = PageRules::flagValue(block.Link);
    v.Intern = PageRules::flagValue(block.Intern);
    v.Fenster = PageRules::flagValue(block.Fenster);
    return v;
}

void store(BlockRecord &block, const BlockValues &values)
{
    block.Bild = values.Bild;
    if (values.html)
        block.TextHTML = flattenHtml(*values.html);
    block.Reserved4.clear();
    block.Bildposition = values.Bildposition;
    block.Title = values.Title;
    block.Syntax = values.Syntax;
    block.Link = QString::number(values.Link);
    block.Intern = QString::number(values.Intern);
    block.Fenster = QString::number(values.Fenster);
}

int addBlock(QList<BlockRecord> &blocks, int current, const QString &pageKey)
{
    // Clamped into 0..size: with 3 blocks, current 2 or 7 inserts at 3 (appended), and current -1
    // inserts at 0.
    const int at = qBound(0, current + 1, int(blocks.size()));
    blocks.insert(at, NeuerInhaltsblock(pageKey));
    return at;
}

int deleteBlock(QList<BlockRecord> &blocks, int current)
{
    // Nothing is dropped for the only block or an index outside the list, and the current index is
    // only clamped: with 1 block, current 5 gives 0.
    if (blocks.size() <= 1 || current < 0 || current >= blocks.size())
        return qBound(0, current, int(blocks.size()) - 1);
    blocks.removeAt(current);
    // Deleting the last of 3 blocks (current 2) leaves 2, so the current index becomes 1.
    return qMin(current, int(blocks.size()) - 1);
}

int moveUp(QList<BlockRecord> &blocks, int current)
{
    if (current <= 0 || current >= blocks.size())
        return current;
    blocks.swapItemsAt(current, current - 1);
    return current - 1;
}

int moveDown(QList<BlockRecord> &blocks, int current)
{
    // The last block, or an index outside the list, stays where it is.
    if (current < 0 || current >= blocks.size() - 1)
        return current;
    blocks.swapItemsAt(current, current + 1);
    return current + 1;
}

} // namespace vcm::ContentRules
