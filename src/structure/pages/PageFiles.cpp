#include "structure/pages/PageFiles.h"

#include "common/Cp1252.h"
#include "common/DataFile.h"
#include "common/Fields.h"
#include "common/Numbers.h"
#include "common/PairedReplace.h"
#include "common/ProjectFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

QStringList PageFiles::splitRecords(const QString &text)
{
    const bool crlf = text.contains(QLatin1String("\r\n"));
    const QString end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList records = text.split(end);
    if (!records.isEmpty() && records.last().isEmpty())
        records.removeLast();
    return records;
}

bool PageFiles::isHeader(Kind kind, const QString &line)
{
    if (kind == Kind::Produkt)
        return line.startsWith(QLatin1Char('A'));
    return line == QLatin1String("A") || line.startsWith(QLatin1String("A\t"));
}

bool PageFiles::isWellFormed(Kind kind, const QString &line)
{
    const qsizetype parts = line.count(QLatin1Char('\t')) + 1;
    if (kind == Kind::Basis)
        return parts >= BasisRecord::kFieldCount;
    if (parts < 6)
        return false;
    return line.section(QLatin1Char('\t'), 1, 1) != QLatin1String("9") || parts >= BlockRecord::kFieldCount;
}

PageFiles::FileRead PageFiles::readBytes(Kind kind, const QByteArray &bytes)
{
    FileRead out;
    out.read = true;
    out.lines = splitRecords(Cp1252::decode(bytes));
    qsizetype records = 0;
    qsizetype bad = 0;
    for (qsizetype n = 0; n < out.lines.size(); ++n) {
        if (n == 0 && isHeader(kind, out.lines[n]))
            continue;
        ++records;
        if (!isWellFormed(kind, out.lines[n]))
            ++bad;
    }
    out.damaged = bytes.contains('\0') || bad * 2 > records;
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

QList<int> PageFiles::LeseBasis(const QStringList &lines, PageData &data)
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
        BasisRecord r = ParseBasisZeile(lines[n]);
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

    qint64 next = stored;
    if (highest >= 0 && highest + 1 > next)
        next = highest + 1;
    data.NextBasisKey = qint32(qMin<qint64>(next, INT_MAX));
    return parents;
}

void PageFiles::LeseProdukt(const QStringList &lines, PageData &data)
{
    const qsizetype first = !lines.isEmpty() && isHeader(Kind::Produkt, lines.first()) ? 1 : 0;
    qint64 highest = -1;
    for (qsizetype n = first; n < lines.size(); ++n) {
        BlockRecord b = ParseProduktZeile(lines[n]);
        bool numeric = false;
        const qint64 k = b.Key.toLongLong(&numeric);
        if (numeric && k > highest)
            highest = k;
        const int i = data.SucheSeite(b.Key);
        if (i < 0) {
            data.orphanBlocks.append(std::move(b));
            continue;
        }
        QList<BlockRecord> &content = data.BasisArray[i].Content;
        if (!content.isEmpty() && content.first().Version.isEmpty())
            content.first() = std::move(b);
        else
            content.append(std::move(b));
    }
    if (highest >= data.NextBasisKey)
        data.NextBasisKey = qint32(qMin<qint64>(highest + 1, INT_MAX));

    // Pages sharing a key: every one after the first gets a new key. Their blocks all went
    // to the first page, so each holds only its placeholder.
    if (data.duplicateKeys > 0) {
        for (int i = 0; i < data.BasisArray.size(); ++i) {
            BasisRecord &r = data.BasisArray[i];
            if (data.SucheSeite(r.Key) == i || data.NextBasisKey == INT_MAX)
                continue;
            r.Key = QString::number(data.NextBasisKey);
            for (BlockRecord &b : r.Content)
                b.Key = r.Key;
            data.indexKey(i);
            data.NextBasisKeyErhoehen();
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

PageFiles::Lines PageFiles::GenerateBasisIds(PageData &data, const QList<OutlineEntry> &outline)
{
    Lines out;
    out.basis.reserve(outline.size() + 1);
    out.produkt.reserve(outline.size() * 4 + 1);
    out.basis << QStringLiteral("A\t%1").arg(data.NextBasisKey);
    out.produkt << QStringLiteral("A");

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
        out.basis << BasisZeile(r);
        for (const BlockRecord &b : r.Content)
            out.produkt << ProduktZeile(b);
    }
    for (const BlockRecord &b : data.orphanBlocks)
        out.produkt << ProduktZeile(b);
    return out;
}

QByteArray PageFiles::fileBytes(const QStringList &lines, bool *lossy)
{
    const QString text = lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    return Cp1252::encode(text, lossy);
}

PageFiles::SaveResult PageFiles::SaveBasisAndContent(const ProjectFolder &folder, PageData &data,
                                                     const QList<OutlineEntry> &outline)
{
    SaveResult result;
    const Lines lines = GenerateBasisIds(data, outline);
    bool lossyBasis = false;
    bool lossyProdukt = false;
    const QByteArray basisBytes = fileBytes(lines.basis, &lossyBasis);
    const QByteArray produktBytes = fileBytes(lines.produkt, &lossyProdukt);
    result.lossy = lossyBasis || lossyProdukt;

    const QString basisPath = basisFilePath(folder);
    QDir().mkpath(QFileInfo(basisPath).absolutePath());
    const PairedReplace::Result written =
        PairedReplace::replace(basisPath, basisBytes, produktFilePath(folder), produktBytes);
    result.ok = written.ok;
    result.error = written.error;
    return result;
}

void PageFiles::recoverInterruptedSave(const ProjectFolder &folder)
{
    PairedReplace::recover(basisFilePath(folder), produktFilePath(folder));
}

} // namespace vcm
