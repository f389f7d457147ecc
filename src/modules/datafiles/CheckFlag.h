#pragma once

#include <QString>

namespace vcm::CheckFlag {

// A check box's state from a flag line: its leading number, rounded. A line that is no
// number, or a number that is no check box state (0, 1, 2 for greyed), reads as 0.
int read(const QString &line);
// The stored form: the state as a whole number without blanks.
QString write(int state);

} // namespace vcm::CheckFlag
