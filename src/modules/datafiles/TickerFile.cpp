/*
 * Reads and writes the seven ticker settings, one per line, in a fixed order shared by parse and
 * lines. Flag lines pass through CheckFlag, and text lines are kept as stored.
 */
#include "modules/datafiles/TickerFile.h"

#include "common/DataFile.h"
#include "modules/datafiles/CheckFlag.h"

namespace vcm::TickerFile {

TickerSettings parse(const QStringList &lines)
{
    // An index past the end gives an empty string instead of failing, so a short file still
    // parses.
    auto line = [&](int i) { return i < lines.size() ? lines[i] : QString(); };
    TickerSettings s;
    s.aktiv = CheckFlag::read(line(0));
    s.text = line(1);
    s.geschw = line(2);
    s.link = line(3);
    s.linkFlag = CheckFlag::read(line(4));
    s.intern = CheckFlag::read(line(5));
    s.target = CheckFlag::read(line(6));
    return s;
}

QStringList lines(const TickerSettings &s)
{
    return {CheckFlag::write(s.aktiv), s.text,  s.geschw, s.link, CheckFlag::write(s.linkFlag),
            CheckFlag::write(s.intern), CheckFlag::write(s.target)};
}

TickerSettings read(const QString &path)
{
    return parse(DataFile::readLines(path).value_or(QStringList()));
}

} // namespace vcm::TickerFile
