#pragma once

#include <QString>

namespace vcm {

namespace Numbers {

// The classic BASIC leading-number parse: leading blanks (spaces, TABs, line feeds) are
// skipped, then an optional sign, digits and an optional "." fraction (and an exponent
// "E"/"D" with digits) are read up to the first other character. No number gives 0.
double val(const QString &text);

// Rounds halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), as integer conversion does in
// the classic runtime. Values outside the 32-bit range are clamped.
int roundHalfEven(double v);

// The classic 16/32-bit integer conversion of a text: val() then roundHalfEven().
int toInt(const QString &text);

// Screen measure: 15 twips per pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }
constexpr int pixelsToTwips(int px) { return px * kTwipsPerPixel; }

} // namespace Numbers
} // namespace vcm
