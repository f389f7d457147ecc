#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace vcm {

// kivfiles.log: for every uploaded file its local path, a TAB and the file's time text at
// that upload. The list keeps duplicates and order as found in the file; a hash index from
// the case-folded path to the entry positions keeps each lookup independent of the size.
class Transferlog
{
public:
    using Report = std::function<void(const QString &)>;

    explicit Transferlog(Report report = {});
    void setReport(Report report) { m_report = std::move(report); }

    // "DD.MM.YY hh:mm:ss" of a modification time (local time, seconds).
    static QString timeText(const QDateTime &modified);
    static QString timeTextOfFile(const QString &localPath);
    // The stored time reduced to its comparable form: trimmed, first 6 + last 11 characters.
    static QString normalisedTime(const QString &stored);

    void LadeLogDatei(const QString &path);
    bool SpeichereLogDatei(const QString &path);

    bool IstDateiGeaendert(const QString &path, const QString &timeText) const;
    void SchreibeLogEintrag(const QString &path, const QString &timeText);
    void LoescheLogEintrag(const QString &path);

    // Every entry, the empty ones included (the list always holds at least one).
    const QStringList &entries() const { return m_entries; }
    void setEntries(const QStringList &entries);

private:
    static QString keyOf(const QString &entry);
    void rebuildIndex();

    QStringList m_entries{QString()};
    QHash<QString, QList<qsizetype>> m_index;
    Report m_report;
};

} // namespace vcm
