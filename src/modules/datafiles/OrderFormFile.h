#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace vcm {

// daten\bestellen.kiv: recipient, the rates of the tax groups A to D (decimal point), the
// net-price flag.
struct OrderFormSettings
{
    QString email;
    std::array<QString, 4> rates; // as the boxes show them: decimal comma
    int netto = 0;                // check box state
};

namespace OrderFormFile {

// Blocks of six lines, the last block winning; a block cut short still fills the values it
// has. Rates are shown with "," and are not completed.
OrderFormSettings parse(const QStringList &lines);
QStringList lines(const OrderFormSettings &settings);
OrderFormSettings read(const QString &path);

} // namespace OrderFormFile

// The rate boxes' rules.
namespace TaxRate {

// While more than two characters follow the ",", the last character goes.
QString cutDecimals(const QString &box);
// Completes a rate to two decimals: "19" -> "19,00", "19," -> "19,00", "19,5" -> "19,50",
// ",5" -> "0,50", "," -> "0,00"; two or more decimals stay.
QString Number_Format(const QString &box);
// What a box that loses the focus shows: an empty box counts as "0".
QString leaveBox(const QString &box);

} // namespace TaxRate
} // namespace vcm
