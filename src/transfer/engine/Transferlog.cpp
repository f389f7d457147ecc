/*
 * Keeps kivfiles.log, which records for each uploaded file the time text it had when it was sent.
 * LadeLogDatei fills the list and its index, and the engine then asks IstDateiGeaendert for each
 * file. SchreibeLogEintrag and LoescheLogEintrag change entries in memory, and SpeichereLogDatei
 * writes the non-empty ones back. Every change keeps the index, which maps a case-folded path to
 * its list positions, in step with the list.
 */
#include "transfer/engine/Transferlog.h"

#include "common/DataFile.h"

#include <QFile>
#include <QFileInfo>

#include <ctime>

#include <sys/stat.h>

namespace vcm {

namespace {
const QString kLogName = QStringLiteral("kivfiles.log");
}

Transferlog::Transferlog(Report report) : m_report(std::move(report)) {}

QString Transferlog::timeText(const QDateTime &modified)
{
    return modified.toLocalTime().toString(QStringLiteral("dd.MM.yy HH:mm:ss"));
}

QString Transferlog::timeTextOfFile(const QString &localPath)
{
    // Asked for every file of every run, also when nothing changed: straight from stat and
    // the C library's local time, the same text timeText() gives, at a third of the cost.
    struct stat st;
    if (::stat(QFile::encodeName(localPath).constData(), &st) != 0)
        return QString();
    struct tm local;
    if (!localtime_r(&st.st_mtime, &local))
        return timeText(QFileInfo(localPath).lastModified());
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%d.%m.%y %H:%M:%S", &local);
    return QString::fromLatin1(text, qsizetype(n));
}

QString Transferlog::normalisedTime(const QString &stored)
{
    const QString t = stored.trimmed();
    // This makes a four-digit year comparable: "DD.MM.YYYY hh:mm:ss" reduces to "DD.MM.YY
    // hh:mm:ss", and a text already in the short form stays the same.
    return t.left(6) + t.right(11);
}

QString Transferlog::keyOf(const QString &entry)
{
    const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
    // An entry without a TAB is keyed by its whole text.
    return (tab < 0 ? entry : entry.left(tab)).toCaseFolded();
}

void Transferlog::rebuildIndex()
{
    m_index.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].isEmpty())
            m_index[keyOf(m_entries[i])].append(i);
}

void Transferlog::setEntries(const QStringList &entries)
{
    // An empty list becomes one empty entry, so the list never has fewer than one entry.
    m_entries = entries.isEmpty() ? QStringList{QString()} : entries;
    rebuildIndex();
}

void Transferlog::LadeLogDatei(const QString &path)
{
    if (m_report)
        m_report(QStringLiteral("LOG-Datei wird geladen."));
    // The list starts with an empty entry, and empty lines of the file are dropped; an unreadable
    // file leaves just that entry.
    QStringList list{QString()};
    const auto lines = DataFile::readLines(path);
    if (!lines) {
        if (m_report) {
            m_report(QLatin1Char('"') + kLogName + QStringLiteral("\" kann nicht geöffnet werden!"));
            m_report(QStringLiteral("Es wird eine neue LOG-Datei angelegt!"));
        }
    } else {
        for (const QString &l : *lines)
            if (!l.isEmpty())
                list << l;
    }
    setEntries(list);
}

bool Transferlog::SpeichereLogDatei(const QString &path)
{
    if (m_report)
        m_report(QStringLiteral("LOG-Datei wird gespeichert."));
    QStringList out;
    for (const QString &e : m_entries)
        if (!e.isEmpty())
            out << e;
    // A run that sent and deleted nothing leaves the log as it was read.
    if (DataFile::updateLines(path, out))
        return true;
    if (m_report) {
        m_report(QStringLiteral("Fehler!"));
        m_report(QLatin1Char('"') + kLogName + QStringLiteral("\" kann nicht geschrieben werden!"));
    }
    return false;
}

bool Transferlog::IstDateiGeaendert(const QString &path, const QString &timeText) const
{
    const auto it = m_index.constFind(path.toCaseFolded());
    // A path never logged counts as changed, so it gets uploaded.
    if (it == m_index.constEnd())
        return true;
    for (const qsizetype i : *it) {
        const QString &e = m_entries[i];
        const QString stored = e.mid(e.indexOf(QLatin1Char('\t')) + 1);
        // An entry without a TAB never matches. A match with any duplicate of the path is enough.
        if (e.contains(QLatin1Char('\t')) && normalisedTime(stored) == timeText)
            return false;
    }
    return true;
}

void Transferlog::SchreibeLogEintrag(const QString &path, const QString &timeText)
{
    const QString line = path + QLatin1Char('\t') + timeText;
    const QString key = path.toCaseFolded();
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd() && !it->isEmpty()) {
        // Every duplicate of the path gets the new line, so no older duplicate can still match an
        // old time.
        for (const qsizetype i : *it)
            m_entries[i] = line;
        return;
    }
    m_entries << line;
    m_index[key].append(m_entries.size() - 1);
    if (m_report)
        m_report(QStringLiteral("Neuer LOG-Eintrag angelegt."));
}

void Transferlog::LoescheLogEintrag(const QString &path)
{
    const auto it = m_index.constFind(path.toCaseFolded());
    if (it == m_index.constEnd() || it->isEmpty())
        return;
    // Only the last duplicate is removed. A single-entry list has that entry cleared rather than
    // removed, which keeps the list non-empty. The index is rebuilt because positions after the
    // removed one shift.
    const qsizetype last = it->last();
    if (m_entries.size() == 1)
        m_entries[0].clear();
    else
        m_entries.removeAt(last);
    rebuildIndex();
    if (m_report)
        m_report(QStringLiteral("LOG-Eintrag gelöscht."));
}

} // namespace vcm
