#pragma once

#include <QString>

namespace vcm {

// What the editing surface's engine needs before the application object exists: shared GL
// contexts, and no renderer sandbox when running as root (the engine refuses it there).
// A headless caller (tests, benchmarks) passes a private runtime folder; the engine then
// also renders without GPU.
void prepareEditingSurface(const QString &privateRuntimeFolder = QString());

} // namespace vcm
