#pragma once

// Shared by the block-switch benchmarks.

#include "structure/zovedit/ZOVEdit.h"

#include <QEventLoop>
#include <QList>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace vcm::bench {

// Waits until the editor has its document and takes input, at most `timeoutMs`.
inline bool waitReady(ZOVEdit &edit, int timeoutMs)
{
    if (edit.isReady())
        return true;
    QEventLoop loop;
    QObject::connect(&edit, &ZOVEdit::documentReady, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return edit.isReady();
}

struct Spread
{
    double mean = 0, median = 0, p95 = 0, max = 0;
};

inline Spread spread(QList<double> ms)
{
    Spread r;
    if (ms.isEmpty())
        return r;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    r.mean = sum / ms.size();
    r.median = ms[ms.size() / 2];
    r.p95 = ms[std::min<qsizetype>(ms.size() - 1, qsizetype(ms.size() * 0.95))];
    r.max = ms.last();
    return r;
}

// Prints mean, median, 95th percentile and slowest of the switch times and judges them
// against the goal: 95 of 100 switches under 50 ms, none over 150 ms. Returns the exit code.
inline int reportSwitches(const QList<double> &ms, const char *what)
{
    if (ms.isEmpty())
        return 1;
    const Spread s = spread(ms);
    std::printf("%s: %d  mean %.1f ms  median %.1f ms  95%% %.1f ms  max %.1f ms\n", what, int(ms.size()), s.mean,
                s.median, s.p95, s.max);
    const bool ok = s.p95 < 50.0 && s.max < 150.0;
    std::printf("%s (goal: 95th percentile under 50 ms, no switch over 150 ms)\n", ok ? "OK" : "TOO SLOW");
    return ok ? 0 : 1;
}

} // namespace vcm::bench
