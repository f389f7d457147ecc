#pragma once

#include "structure/pages/PageRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vcm {

class ProjectFolder;

// The pages of one editing period: the records (append-only, a tree node refers to its
// record by index), the next free key, and what the page files held that belongs to no page.
class PageData
{
public:
    QList<BasisRecord> BasisArray;
    qint32 NextBasisKey = 0;

    // Block lines whose key names no page: written back after the others, so nothing a
    // hand-edited or partly imported file holds is lost.
    QList<BlockRecord> orphanBlocks;

    // Pages whose key an earlier page already has (their blocks all go to the first one).
    int duplicateKeys = 0;

    // The first index whose key equals `key` exactly, or -1.
    int SucheSeite(const QString &key) const;

    // Gives the record and each of its blocks the key NextBasisKey, appends it and returns
    // its index. -1 when no key is left (NextBasisKey reached the largest 32-bit value).
    int SeiteHinzufuegen(BasisRecord record);
    bool NextBasisKeyErhoehen();

    // Drops every record and starts again with one empty record at index 0.
    void reset();

private:
    friend struct PageFiles;
    void indexKey(int index);
    QHash<QString, int> m_keyIndex;
};

// A page in tree pre-order: its record and its depth (1 = top level).
struct OutlineEntry
{
    int index = 0;
    int depth = 1;
};

struct PageFiles
{
    // variablen.kiv: one template a line, trimmed; lines starting with "{" or "}" skipped.
    static QStringList LeseVorlagen(const QStringList &lines);

    // daten\basis.kiv: fills BasisArray from index 0 and NextBasisKey. Returns the parent
    // index of every page read (-1 for the top level), built by the depth rule: the depth
    // of each line is the number of "/" in its path, compared with the previous line's.
    static QList<int> LeseBasis(const QStringList &lines, PageData &data);

    // daten\produkt.kiv: attaches each block to the first page of its key. A page that has
    // no block line keeps its placeholder block, which then gets the page's key and
    // version "9" so that what is typed into it survives the next write.
    static void LeseProdukt(const QStringList &lines, PageData &data);

    struct Lines
    {
        QStringList basis;
        QStringList produkt;
    };
    // Both files' lines for the pages of `outline`; stores the new position paths in the
    // records.
    static Lines GenerateBasisIds(PageData &data, const QList<OutlineEntry> &outline);

    struct SaveResult
    {
        bool ok = false;
        bool lossy = false; // a character outside Windows-1252 (not in block HTML) became "?"
        QString error;
    };
    // Writes daten\basis.kiv and daten\produkt.kiv. Neither file is replaced unless both
    // could be written whole.
    static SaveResult SaveBasisAndContent(const ProjectFolder &folder, PageData &data,
                                          const QList<OutlineEntry> &outline);
};

} // namespace vcm
