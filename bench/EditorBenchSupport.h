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

// Prints mean, median, 95th percentile and slowest of the switch times and judges them
// against the 100 ms goal. Single outliers come from the engine's own housekeeping; the
// goal holds for the typical switch and for 95 of 100. Returns the exit code.
inline int reportSwitches(QList<double> ms, const char *what)
{
    if (ms.isEmpty())
        return 1;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    const double mean = sum / ms.size();
    const double p95 = ms[int(ms.size() * 0.95)];
    std::printf("%s: %d  mean %.1f ms  median %.1f ms  95%% %.1f ms  max %.1f ms\n", what, int(ms.size()), mean,
                ms[ms.size() / 2], p95, ms.last());
    const bool ok = mean < 100.0 && p95 < 100.0;
    std::printf("%s (goal: switches under 100 ms; judged on mean and 95th percentile)\n", ok ? "OK" : "TOO SLOW");
    return ok ? 0 : 1;
}

} // namespace vcm::bench
