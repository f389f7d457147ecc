#pragma once

// Shared by the benchmarks that time several runs of the same work and compare them with
// another program: the median, the runs as text, the CPU a process has used, and whether
// a goal was met.

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <unistd.h>

namespace vcm::bench {

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// "2.345 s (2.301 2.345 2.890)": the median and every run, so a noisy machine shows.
inline QString timeText(const QList<double> &v, int decimals = 3)
{
    QStringList runs;
    for (double d : v)
        runs << QString::number(d, 'f', decimals);
    return QStringLiteral("%1 s (%2)").arg(median(v), 0, 'f', decimals).arg(runs.join(QLatin1Char(' ')));
}

// CPU seconds a process (0: this one) has used so far: user + system, or system alone.
inline double cpuSeconds(qint64 pid = 0, bool systemOnly = false)
{
    QFile f(pid ? QStringLiteral("/proc/%1/stat").arg(pid) : QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = f.readAll();
    const QList<QByteArray> cols = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return cols.size() > 12
        ? ((systemOnly ? 0 : cols[11].toLongLong()) + cols[12].toLongLong()) / double(sysconf(_SC_CLK_TCK))
        : 0;
}

inline const char *verdict(bool met)
{
    return met ? "met" : "NOT met";
}

} // namespace vcm::bench
