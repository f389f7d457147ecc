#pragma once

#include <QString>
#include <QStringList>

namespace vcm {

// daten\ticker.kiv: seven lines, one value each.
struct TickerSettings
{
    int aktiv = 0;     // check box state
    QString text;
    QString geschw;    // the speed as stored
    QString link;
    int linkFlag = 0;
    int intern = 0;
    int target = 0;    // link opens a new window
};

namespace TickerFile {

// Each line is read on its own: a missing line keeps its default, a flag line that is no
// check box state reads as unchecked, and the lines after it still load.
TickerSettings parse(const QStringList &lines);
QStringList lines(const TickerSettings &settings);

// A missing or unreadable file gives the defaults.
TickerSettings read(const QString &path);

} // namespace TickerFile
} // namespace vcm
