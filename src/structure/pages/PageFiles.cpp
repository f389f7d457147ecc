#include "structure/pages/PageFiles.h"

#include "common/Cp1252.h"
#include "common/DataFile.h"
#include "common/Fields.h"
#include "common/Numbers.h"
#include "common/ProjectFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <climits>

namespace vcm {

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

    const QStringList head = Fields::split(lines.first());
    const int stored = Numbers::roundHalfEven(Numbers::val(Fields::at(head, 1)));

    // A key counter behind the keys on file would hand out existing keys again.
    qint64 highest = -1;
    int level = 0;
    int current = -1;
    parents.reserve(lines.size() - 1);
    data.BasisArray.clear();
    data.BasisArray.reserve(lines.size() - 1);
    for (qsizetype n = 1; n < lines.size(); ++n) {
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
    for (qsizetype n = 1; n < lines.size(); ++n) {
        BlockRecord b = ParseProduktZeile(lines[n]);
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

PageFiles::SaveResult PageFiles::SaveBasisAndContent(const ProjectFolder &folder, PageData &data,
                                                     const QList<OutlineEntry> &outline)
{
    SaveResult result;
    const Lines lines = GenerateBasisIds(data, outline);
    const QString basisText = lines.basis.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    const QString produktText = lines.produkt.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    bool lossyBasis = false;
    bool lossyProdukt = false;
    const QByteArray basisBytes = Cp1252::encode(basisText, &lossyBasis);
    const QByteArray produktBytes = Cp1252::encode(produktText, &lossyProdukt);
    result.lossy = lossyBasis || lossyProdukt;

    const QString basisPath = folder.path(QStringLiteral("daten\\basis.kiv"));
    const QString produktPath = folder.path(QStringLiteral("daten\\produkt.kiv"));
    QDir().mkpath(QFileInfo(basisPath).absolutePath());

    QSaveFile basisFile(basisPath);
    QSaveFile produktFile(produktPath);
    auto fail = [&](const QSaveFile &f) {
        result.error = f.errorString();
        basisFile.cancelWriting();
        produktFile.cancelWriting();
        return result;
    };
    if (!DataFile::openAndWriteAll(basisFile, basisBytes))
        return fail(basisFile);
    if (!DataFile::openAndWriteAll(produktFile, produktBytes))
        return fail(produktFile);
    if (!basisFile.commit()) {
        result.error = basisFile.errorString();
        produktFile.cancelWriting();
        return result;
    }
    if (!produktFile.commit()) {
        result.error = produktFile.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace vcm
