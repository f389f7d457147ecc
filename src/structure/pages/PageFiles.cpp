#include "structure/pages/PageFiles.h"

#include "common/Cp1252.h"
#include "common/DataFile.h"
#include "common/Fields.h"
#include "common/Numbers.h"
#include "common/PairedReplace.h"
#include "common/ProjectFolder.h"
#include "common/ProjectLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <utility>

#include <climits>

namespace vcm {

namespace {

QString basisFilePath(const ProjectFolder &folder)
{
    return folder.path(QStringLiteral("daten\\basis.kiv"));
}

QString produktFilePath(const ProjectFolder &folder)
{
    return folder.path(QStringLiteral("daten\\produkt.kiv"));
}

} // namespace

int PageData::SucheSeite(const QString &key) const
{
    return m_keyIndex.value(key, -1);
}

void PageData::indexKey(int index)
{
    const QString &key = BasisArray[index].Key;
    if (!m_keyIndex.contains(key))
        m_keyIndex.insert(key, index);
}

bool PageData::NextBasisKeyErhoehen()
{
    if (NextBasisKey == INT_MAX)
        return false;
    ++NextBasisKey;
    return true;
}

int PageData::SeiteHinzufuegen(BasisRecord record)
{
    if (NextBasisKey == INT_MAX)
        return -1;
    const QString key = QString::number(NextBasisKey);
    record.Key = key;
    for (BlockRecord &b : record.Content)
        b.Key = key;
    BasisArray.append(std::move(record));
    const int index = int(BasisArray.size()) - 1;
    indexKey(index);
    NextBasisKeyErhoehen();
    return index;
}

void PageData::reset()
{
    BasisArray = {BasisRecord{}};
    NextBasisKey = 0;
    orphanBlocks.clear();
    duplicateKeys = 0;
    m_keyIndex.clear();
}

namespace {

// Calls `record(start, length)` for each record of the text, split as splitRecords says. The
// same for the file's bytes and for decoded text: Windows-1252 has CR and LF as single
// bytes, so a file is split before it is decoded, a line at a time.
template <typename Char, typename Record>
void forEachRecord(const Char *s, qsizetype n, Record &&record)
{
    const auto find = [s, n](Char c, qsizetype from) -> qsizetype {
        const Char *at = std::find(s + from, s + n, c);
        return at == s + n ? -1 : at - s;
    };
    qsizetype lf = find(Char('\n'), 0);
    while (lf >= 0 && (lf == 0 || s[lf - 1] != Char('\r')))
        lf = find(Char('\n'), lf + 1);
    const bool crlf = lf > 0;
    const Char end = crlf || find(Char('\n'), 0) >= 0 ? Char('\n') : Char('\r');
    qsizetype start = 0;
    for (qsizetype at = find(end, 0); at >= 0; at = find(end, at + 1)) {
        if (crlf && (at == 0 || s[at - 1] != Char('\r')))
            continue;
        record(start, at - start - (crlf ? 1 : 0));
        start = at + 1;
    }
    if (start < n)
        record(start, n - start);
}

} // namespace

QStringList PageFiles::splitRecords(const QString &text)
{
    QStringList records;
    forEachRecord(QStringView(text).utf16(), text.size(),
                  [&](qsizetype start, qsizetype length) { records << text.mid(start, length); });
    return records;
}

namespace {

// A key as the writer will write it. A lone line end in a key becomes a blank on writing;
// compared as read, two keys that differ only there would name one page after the save.
QString writtenKey(const QString &key)
{
    return Fields::isRecordField(key) ? key : Fields::recordField(key);
}

// The key counter's value after a key on file. A key at or beyond the counter's 32-bit
// range leaves it at its end, where no key is handed out any more: counting on would wrap
// around to keys that pages already have.
qint32 counterAfter(qint64 key)
{
    return key >= INT_MAX ? INT_MAX : qint32(key + 1);
}

bool isHeaderLine(PageFiles::Kind kind, QStringView line)
{
    if (kind == PageFiles::Kind::Produkt)
        return line.startsWith(QLatin1Char('A'));
    return line == QLatin1String("A") || line.startsWith(QLatin1String("A\t"));
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// What the checks of a line need, found in one pass: its TABs and its lone CRs and LFs.
struct LineScan
{
    qsizetype tabs = 0;
    qsizetype firstTab = -1;
    qsizetype breaks = 0;
    qsizetype firstBreak = -1; // most lines have none
};

LineScan scanLine(QStringView line)
{
    LineScan out;
    const char16_t *s = line.utf16();
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = s[i];
        if (c > u'\r')
            continue;
        if (c == u'\t') {
            if (out.tabs++ == 0)
                out.firstTab = i;
        } else if (c == u'\r' || c == u'\n') {
            if (out.breaks++ == 0)
                out.firstBreak = i;
        }
    }
    return out;
}

// The number of fields a record of the file needs: 24 for a page; 6 for a block, 11 when
// its version is "9". `firstTab` is the record's first TAB (-1 when it has none).
qsizetype neededFields(PageFiles::Kind kind, QStringView record, qsizetype firstTab)
{
    if (kind == PageFiles::Kind::Basis)
        return BasisRecord::kFieldCount;
    if (firstTab < 0)
        return 6;
    const QStringView version = record.mid(firstTab + 1);
    return version.startsWith(QLatin1String("9\t")) || version == QLatin1String("9") ? BlockRecord::kFieldCount : 6;
}

bool hasItsFields(PageFiles::Kind kind, QStringView record, const LineScan &scan)
{
    return scan.tabs + 1 >= neededFields(kind, record, scan.firstTab);
}

// A record that ends in a lone CR or LF runs into the next one when the file ends its lines
// with CR LF (a line a script appended with "\n", or a file an LF editor saved partly).
// Its fields would merge into the next record, and that record would be lost. Such a line
// is split where a whole record (or line 1) stands before the lone line end and a whole
// record after it. A lone line end anywhere else belongs to its field.
void separateRunTogether(PageFiles::Kind kind, QStringList &lines)
{
    QStringList out;
    bool changed = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString &line = lines[n];
        const LineScan scan = scanLine(line);
        if (scan.breaks == 0) {
            if (changed)
                out << line;
            continue;
        }
        const QStringView view(line);
        const qsizetype tabsInLine = scan.tabs;
        qsizetype start = 0;
        qsizetype tabsSeen = 0;      // TABs before p
        qsizetype tabsAtStart = 0;   // TABs before start
        qsizetype segmentTab = -1;   // the first TAB of the record that begins at start
        qsizetype nextTab = -1;      // the first TAB after the line end at p
        for (qsizetype p = 0; p < line.size(); ++p) {
            const QChar c = line[p];
            if (c == QLatin1Char('\t')) {
                if (segmentTab < start)
                    segmentTab = p;
                ++tabsSeen;
                continue;
            }
            if (!isLineBreak(c))
                continue;
            const qsizetype tabsAfter = tabsInLine - tabsSeen;
            if (tabsAfter + 1 < 6)
                continue;
            const QStringView before = view.mid(start, p - start);
            const bool firstLine = n == 0 && start == 0 && isHeaderLine(kind, before);
            const bool wholeBefore =
                firstLine || tabsSeen - tabsAtStart + 1 >= neededFields(kind, before, segmentTab < start ? -1 : segmentTab - start);
            if (!wholeBefore)
                continue;
            if (nextTab <= p)
                nextTab = line.indexOf(QLatin1Char('\t'), p + 1);
            const QStringView after = view.mid(p + 1);
            if (tabsAfter + 1 < neededFields(kind, after, nextTab - (p + 1)))
                continue;
            if (!changed) {
                out = lines.mid(0, n);
                changed = true;
            }
            out << before.toString();
            start = p + 1;
            tabsAtStart = tabsSeen;
        }
        if (changed)
            out << (start == 0 ? line : line.mid(start));
    }
    if (changed)
        lines = std::move(out);
}

// Whether text goes on after a line end in the line.
bool goesOnAfterALineEnd(const QString &line, const LineScan &scan)
{
    for (qsizetype i = scan.firstBreak; i < line.size(); ++i)
        if (!isLineBreak(line[i]))
            return true;
    return false;
}

// Whether a line may still hold what belongs to another record: line 1 that goes on after a
// line end; a record with a line end inside and more fields than its file has; or one
// without its fields that goes on after a line end, where the line end may part two short
// records. A whole record's line ends belong to its fields.
bool swallowsARecord(PageFiles::Kind kind, const QString &line, const LineScan &scan, bool header)
{
    if (scan.breaks == 0)
        return false;
    if (header)
        return goesOnAfterALineEnd(line, scan);
    const qsizetype most = kind == PageFiles::Kind::Basis ? BasisRecord::kFieldCount : BlockRecord::kFieldCount;
    if (scan.tabs + 1 > most)
        return true;
    return !hasItsFields(kind, line, scan) && goesOnAfterALineEnd(line, scan);
}

} // namespace

bool PageFiles::isHeader(Kind kind, const QString &line)
{
    return isHeaderLine(kind, line);
}

PageFiles::FileRead PageFiles::readBytes(Kind kind, const QByteArray &bytes)
{
    FileRead out;
    out.read = true;
    forEachRecord(bytes.constData(), bytes.size(), [&](qsizetype start, qsizetype length) {
        out.lines << Cp1252::decode(QByteArray::fromRawData(bytes.constData() + start, length));
    });
    QList<LineScan> scans;
    scans.reserve(out.lines.size());
    bool lineEndsInside = false;
    for (const QString &line : std::as_const(out.lines)) {
        scans << scanLine(line);
        lineEndsInside = lineEndsInside || scans.last().breaks > 0;
    }
    if (lineEndsInside) {
        separateRunTogether(kind, out.lines);
        scans.clear();
        for (const QString &line : std::as_const(out.lines))
            scans << scanLine(line);
    }
    qsizetype records = 0;
    qsizetype bad = 0;
    bool swallowed = false;
    for (qsizetype n = 0; n < out.lines.size(); ++n) {
        const QString &line = out.lines[n];
        const bool header = n == 0 && isHeader(kind, line);
        const LineScan &scan = scans[n];
        swallowed = swallowed || swallowsARecord(kind, line, scan, header);
        if (header)
            continue;
        ++records;
        if (!hasItsFields(kind, line, scan))
            ++bad;
    }
    // Only what the split cannot explain counts: lone line ends inside whole records are
    // pasted text (multi-line HTML in a block), however many there are.
    out.damaged = bytes.contains('\0') || bad * 2 > records || swallowed;
    return out;
}

PageFiles::FileRead PageFiles::readFile(Kind kind, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return readBytes(kind, f.readAll());
}

QStringList PageFiles::LeseVorlagen(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('{')) || t.startsWith(QLatin1Char('}')))
            continue;
        out << t;
    }
    return out;
}

QList<int> PageFiles::LeseBasis(QStringList lines, PageData &data)
{
    data.reset();
    QList<int> parents;
    if (lines.isEmpty())
        return parents;

    // A file without line 1 starts with its first page; the writer adds line 1 again.
    const bool header = isHeader(Kind::Basis, lines.first());
    const QStringList head = header ? Fields::split(lines.first()) : QStringList();
    const int stored = Numbers::roundHalfEven(Numbers::val(Fields::at(head, 1)));

    // A key counter behind the keys on file would hand out existing keys again.
    qint64 highest = -1;
    int level = 0;
    int current = -1;
    parents.reserve(lines.size() - 1);
    data.BasisArray.clear();
    data.BasisArray.reserve(lines.size() - 1);
    for (qsizetype n = header ? 1 : 0; n < lines.size(); ++n) {
        // Each line is let go once parsed: a large site's lines and records are not held twice.
        BasisRecord r = ParseBasisZeile(std::exchange(lines[n], QString()));
        r.Key = writtenKey(r.Key);
        // A path without "/" counts as the top level.
        const int d = qMax(1, int(r.ID.count(QLatin1Char('/'))));
        bool numeric = false;
        const qint64 k = r.Key.toLongLong(&numeric);
        if (numeric && k > highest)
            highest = k;
        data.BasisArray.append(std::move(r));
        const int index = int(data.BasisArray.size()) - 1;
        if (data.m_keyIndex.contains(data.BasisArray[index].Key))
            ++data.duplicateKeys;
        else
            data.m_keyIndex.insert(data.BasisArray[index].Key, index);

        int parent = -1;
        if (level == 0) {
            // The first page starts the top level whatever its path says.
            parents.append(parent);
            current = index;
            level = 1;
            continue;
        }
        if (d > level) {
            parent = current;
        } else if (d == level) {
            parent = parents[current];
        } else {
            // Go up (level - d) steps; a path shallower than the top level stays there.
            int reached = current;
            for (int s = 0; s < level - d && parents[reached] >= 0; ++s)
                reached = parents[reached];
            parent = parents[reached];
        }
        level = d;
        parents.append(parent);
        current = index;
    }
    if (data.BasisArray.isEmpty())
        data.BasisArray = {BasisRecord{}};

    data.NextBasisKey = highest >= 0 && highest >= stored ? counterAfter(highest) : stored;
    return parents;
}

void PageFiles::LeseProdukt(QStringList lines, PageData &data)
{
    const qsizetype first = !lines.isEmpty() && isHeader(Kind::Produkt, std::as_const(lines).first()) ? 1 : 0;
    qint64 highest = -1;
    // A page's blocks follow each other in the file: they are gathered and go into the page's
    // list at once, so that the list takes the room it needs and no more.
    int owner = -1;
    QList<BlockRecord> run;
    const auto flush = [&] {
        if (owner < 0 || run.isEmpty())
            return;
        QList<BlockRecord> &content = data.BasisArray[owner].Content;
        qsizetype from = 0;
        if (!content.isEmpty() && content.first().Version.isEmpty()) {
            content.first() = std::move(run[from++]);
            content.reserve(run.size());
        }
        // A page whose blocks come in several runs grows as lists do.
        for (; from < run.size(); ++from)
            content.append(std::move(run[from]));
        run.clear();
    };
    for (qsizetype n = first; n < lines.size(); ++n) {
        BlockRecord b = ParseProduktZeile(std::exchange(lines[n], QString()));
        b.Key = writtenKey(b.Key);
        bool numeric = false;
        const qint64 k = b.Key.toLongLong(&numeric);
        if (numeric && k > highest)
            highest = k;
        const int i = owner >= 0 && b.Key == data.BasisArray[owner].Key ? owner : data.SucheSeite(b.Key);
        if (i != owner) {
            flush();
            owner = i;
        }
        if (i < 0) {
            data.orphanBlocks.append(std::move(b));
            continue;
        }
        // The same key: the block shares the page's string instead of keeping its own.
        b.Key = data.BasisArray[i].Key;
        run.append(std::move(b));
    }
    flush();
    if (highest >= data.NextBasisKey)
        data.NextBasisKey = counterAfter(highest);

    // Pages sharing a key: every one after the first gets a new key. Their blocks all went
    // to the first page, so each holds only its placeholder. The keys come from the key
    // counter; once that is used up, the lowest keys no page and no block line uses are
    // taken, so the next reading finds no shared key again.
    if (data.duplicateKeys > 0) {
        QSet<qint64> used;
        qint64 lowest = 1;
        const auto use = [&used](const QString &key) {
            bool numeric = false;
            const qint64 k = key.toLongLong(&numeric);
            if (numeric)
                used.insert(k);
        };
        for (const BasisRecord &r : std::as_const(data.BasisArray))
            use(r.Key);
        for (const BlockRecord &b : std::as_const(data.orphanBlocks))
            use(b.Key);
        for (int i = 0; i < data.BasisArray.size(); ++i) {
            BasisRecord &r = data.BasisArray[i];
            if (data.SucheSeite(r.Key) == i)
                continue;
            if (data.NextBasisKey < INT_MAX) {
                r.Key = QString::number(data.NextBasisKey);
                data.NextBasisKeyErhoehen();
            } else {
                while (used.contains(lowest) || data.SucheSeite(QString::number(lowest)) >= 0)
                    ++lowest;
                r.Key = QString::number(lowest);
            }
            use(r.Key);
            for (BlockRecord &b : r.Content)
                b.Key = r.Key;
            data.indexKey(i);
        }
    }

    for (BasisRecord &r : data.BasisArray) {
        if (r.Content.isEmpty())
            r.Content = {BlockRecord{}};
        BlockRecord &first = r.Content.first();
        if (first.Version.isEmpty()) {
            first.Key = r.Key;
            first.Version = QStringLiteral("9");
        }
    }
}

namespace {

// Hands line 1 and the records of both files to `sink` one at a time, pages in the order of
// `outline`; stores the new position paths in the records.
template <typename Sink>
void generateLines(PageData &data, const QList<OutlineEntry> &outline, Sink &sink)
{
    sink.basisHeader(QStringLiteral("A\t%1").arg(data.NextBasisKey));
    sink.produktHeader(QStringLiteral("A"));

    QList<int> counters;
    for (const OutlineEntry &e : outline) {
        const int depth = qMax(1, e.depth);
        while (counters.size() > depth)
            counters.removeLast();
        while (counters.size() < depth)
            counters.append(0);
        ++counters.last();
        QString path = QStringLiteral("KT");
        for (int c : counters)
            path += QLatin1Char('/') + QString::number(c);

        BasisRecord &r = data.BasisArray[e.index];
        r.ID = path;
        sink.page(r);
        for (const BlockRecord &b : std::as_const(r.Content))
            sink.block(b);
    }
    for (const BlockRecord &b : std::as_const(data.orphanBlocks))
        sink.block(b);
}

struct LineLists
{
    PageFiles::Lines &out;
    void basisHeader(QString line) { out.basis << std::move(line); }
    void produktHeader(QString line) { out.produkt << std::move(line); }
    void page(const BasisRecord &r) { out.basis << BasisZeile(r); }
    void block(const BlockRecord &b) { out.produkt << ProduktZeile(b); }
};

// Both files' bytes as fileBytes gives them for the lines, written straight from the
// records: a large site's lines are never held as text.
struct FileBytes
{
    QByteArray basis;
    QByteArray produkt;
    bool lossy = false;
    void basisHeader(const QString &line) { basis = Cp1252::encode(line) + "\r\n"; }
    void produktHeader(const QString &line) { produkt = Cp1252::encode(line) + "\r\n"; }
    void page(const BasisRecord &r) { appendBasisZeile(basis, r, &lossy); }
    void block(const BlockRecord &b) { appendProduktZeile(produkt, b, &lossy); }
};

} // namespace

PageFiles::Lines PageFiles::GenerateBasisIds(PageData &data, const QList<OutlineEntry> &outline)
{
    Lines out;
    out.basis.reserve(outline.size() + 1);
    out.produkt.reserve(outline.size() * 4 + 1);
    LineLists sink{out};
    generateLines(data, outline, sink);
    return out;
}

QByteArray PageFiles::fileBytes(const QStringList &lines, bool *lossy)
{
    return DataFile::linesBytes(lines, lossy);
}

PageFiles::SaveResult PageFiles::SaveBasisAndContent(const ProjectFolder &folder, PageData &data,
                                                     const QList<OutlineEntry> &outline)
{
    SaveResult result;
    FileBytes bytes;
    generateLines(data, outline, bytes);
    const QByteArray &basisBytes = bytes.basis;
    const QByteArray &produktBytes = bytes.produkt;
    result.lossy = bytes.lossy;

    const QString basisPath = basisFilePath(folder);
    QDir().mkpath(QFileInfo(basisPath).absolutePath());
    const PairedReplace::Result written =
        PairedReplace::replace(folder.root(), basisPath, basisBytes, produktFilePath(folder), produktBytes);
    result.ok = written.ok;
    result.error = written.error;
    return result;
}

PairedReplace::Recovery PageFiles::recoverInterruptedSave(const ProjectFolder &folder)
{
    return PairedReplace::recover(folder.root(), basisFilePath(folder), produktFilePath(folder));
}

QString PageFiles::recoveryMessage(const PairedReplace::Recovery &r)
{
    return r.message(QStringLiteral("daten\\basis.kiv"), QStringLiteral("daten\\produkt.kiv"));
}

PageFiles::PairRead PageFiles::readPair(const ProjectFolder &folder)
{
    PairRead pair;
    // Held over the repair and both readings: another instance's save is wholly before or
    // after them.
    ProjectLock lock(folder.root());
    if (!lock.lock()) {
        pair.busy = true;
        return pair;
    }
    pair.repair = recoverInterruptedSave(folder);
    pair.basis = readFile(Kind::Basis, basisFilePath(folder));
    pair.produkt = readFile(Kind::Produkt, produktFilePath(folder));
    if (pair.repair.outcome == PairedReplace::Recovery::Outcome::Kept) {
        // The two files may come from different saves: saved over only when the user agrees.
        pair.basis.damaged = pair.basis.read;
        pair.produkt.damaged = pair.produkt.read;
    }
    return pair;
}

} // namespace vcm
