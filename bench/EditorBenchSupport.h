#pragma once

// Shared by the block-switch benchmarks.

#include "structure/zovedit/ZOVEdit.h"

#include <QEventLoop>
#include <QTimer>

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

} // namespace vcm::bench
