/*
 * Converts check box states to and from flag lines, reading any value outside 0 to 2 as 0.
 */
#include "modules/datafiles/CheckFlag.h"

#include "common/Numbers.h"

namespace vcm::CheckFlag {

int read(const QString &line)
{
    const int v = Numbers::toInt(line);
    return v >= 0 && v <= 2 ? v : 0;
}

QString write(int state)
{
    return QString::number(state);
}

} // namespace vcm::CheckFlag
