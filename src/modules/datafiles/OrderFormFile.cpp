/*
 * Reads and writes the order form settings file and holds the text rules of the tax rate boxes.
 * parse maps each line by its index modulo six onto the email, the four rates or the net flag.
 * lines() writes one block in that order, turning the decimal comma back into a point. Rates are
 * cut to two decimals as they are read.
 */
#include "modules/datafiles/OrderFormFile.h"

#include "common/DataFile.h"
#include "modules/datafiles/CheckFlag.h"

namespace vcm {

namespace OrderFormFile {

OrderFormSettings parse(const QStringList &lines)
{
    OrderFormSettings s;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // Index 7 gives field 1 and sets rate A again, which is how a later block overwrites an
        // earlier one.
        const int field = int(i % 6);
        if (field == 0)
            s.email = line;
        else if (field <= 4)
            s.rates[field - 1] = TaxRate::cutDecimals(QString(line).replace(QLatin1Char('.'), QLatin1Char(',')));
        else
            s.netto = CheckFlag::read(line);
    }
    return s;
}

QStringList lines(const OrderFormSettings &s)
{
    QStringList out{s.email};
    for (const QString &rate : s.rates)
        out << QString(rate).replace(QLatin1Char(','), QLatin1Char('.'));
    out << CheckFlag::write(s.netto);
    return out;
}

OrderFormSettings read(const QString &path)
{
    return parse(DataFile::readLines(path).value_or(QStringList()));
}

} // namespace OrderFormFile

namespace TaxRate {

QString cutDecimals(const QString &box)
{
    const qsizetype comma = box.indexOf(QLatin1Char(','));
    // "19,567" has its comma at 2 with three characters after it, so it becomes left(5) = "19,56".
    if (comma < 0 || box.size() - comma - 1 <= 2)
        return box;
    return box.left(comma + 3);
}

QString Number_Format(const QString &box)
{
    QString s = box;
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma < 0)
        s += QStringLiteral(",00");
    else if (comma == s.size() - 1)
        s += QStringLiteral("00");
    else if (comma == s.size() - 2)
        s += QLatin1Char('0');
    // Uses the original comma position: a leading comma also gets a 0 in front once the decimals
    // are completed.
    if (comma == 0)
        s.prepend(QLatin1Char('0'));
    return s;
}

QString leaveBox(const QString &box)
{
    return Number_Format(box.isEmpty() ? QStringLiteral("0") : box);
}

} // namespace TaxRate
} // namespace vcm
