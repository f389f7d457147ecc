#pragma once

#include "common/PairedReplace.h"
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

    // Pages whose key an earlier page already has. Their blocks all go to the first one;
    // reading the blocks then gives each of them a key of its own.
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
    enum class Kind { Basis, Produkt };

    // Splits a page file's text into records at CR LF; a lone CR or LF belongs to its field
    // (the writer cleans it). A text that holds no CR LF at all (saved by an editor that ends
    // lines with LF) is split at LF, one without LF either (old Macintosh line ends) at CR.
    // A final line end starts no further record.
    static QStringList splitRecords(const QString &text);

    // Line 1 as the writer writes it: basis.kiv "A", TAB and the key; produkt.kiv "A".
    // A first line of another form is a record.
    static bool isHeader(Kind kind, const QString &line);

    struct FileRead
    {
        bool read = false;    // the file exists and could be read
        QStringList lines;    // line 1 first
        // The file holds NUL bytes, most of its records lack their fields, or line 1 or a
        // record runs on into what a lone line end cannot part from it: it is no page file
        // as read, and saving over it would lose what it really holds. A whole record (or
        // line 1) that ends in a lone CR or LF before a whole record is a line of its own;
        // any other lone CR or LF in a whole record belongs to its field.
        bool damaged = false;
    };
    static FileRead readFile(Kind kind, const QString &path);
    static FileRead readBytes(Kind kind, const QByteArray &bytes);

    // Temporary files a save cut short leaves in daten\. A save that had already replaced
    // daten\basis.kiv is completed (its produkt.kiv was written whole before), so the two
    // files always belong together; every other leftover is removed. Run before reading,
    // under the project lock (another instance's save is left alone). Tells what it did; when
    // neither completing nor undoing worked, the old basis.kiv stays beside it.
    static PairedReplace::Recovery recoverInterruptedSave(const ProjectFolder &folder);
    // The text for the user when a repair had to keep the old basis.kiv; empty otherwise.
    static QString recoveryMessage(const PairedReplace::Recovery &r);

    // Both page files as one save left them: under the project lock, a save cut short is put
    // right, then both files are read. When the repair failed, the two files may belong to
    // different saves: both count as damaged.
    struct PairRead
    {
        FileRead basis;
        FileRead produkt;
        PairedReplace::Recovery repair;
        // Another instance held the project lock too long: nothing was read, as what is on
        // the disk may be half of its save.
        bool busy = false;
    };
    static PairRead readPair(const ProjectFolder &folder);

    // variablen.kiv: one template a line, trimmed; lines starting with "{" or "}" skipped.
    static QStringList LeseVorlagen(const QStringList &lines);

    // daten\basis.kiv: fills BasisArray from index 0 and NextBasisKey. Returns the parent
    // index of every page read (-1 for the top level), built by the depth rule: the depth
    // of each line is the number of "/" in its path, compared with the previous line's.
    // The lines are taken by value and let go as they are read (pass them with std::move).
    static QList<int> LeseBasis(QStringList lines, PageData &data);

    // daten\produkt.kiv: attaches each block to the first page of its key. A page that has
    // no block line keeps its placeholder block, which then gets the page's key and
    // version "9" so that what is typed into it survives the next write. NextBasisKey is
    // raised above every key of a block line, so a new page never takes over the blocks of
    // a key no page has. A page whose key an earlier page has gets a new key: written back
    // with the old one its block would go to the first page at every reading.
    static void LeseProdukt(QStringList lines, PageData &data);

    struct Lines
    {
        QStringList basis;
        QStringList produkt;
    };
    // Both files' lines for the pages of `outline`; stores the new position paths in the
    // records.
    static Lines GenerateBasisIds(PageData &data, const QList<OutlineEntry> &outline);

    // A file's bytes: each line followed by CR LF, in Windows-1252. `lossy` tells whether a
    // character had no byte and became "?".
    static QByteArray fileBytes(const QStringList &lines, bool *lossy = nullptr);

    struct SaveResult
    {
        bool ok = false;
        bool lossy = false; // a character outside Windows-1252 (not in block HTML) became "?"
        QString error;
    };
    // Writes daten\basis.kiv and daten\produkt.kiv. Both are written to temporary files and
    // synced first, then both are renamed into place; neither file is replaced unless both
    // could be written whole, and when the second rename fails the first file is restored.
    static SaveResult SaveBasisAndContent(const ProjectFolder &folder, PageData &data,
                                          const QList<OutlineEntry> &outline);
};

} // namespace vcm
