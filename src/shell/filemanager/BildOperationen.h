#pragma once

#include <QImage>
#include <QString>

namespace vcm::Bildbearbeitung {

// Sizes the image editor accepts in its size boxes and derives from the ratio.
inline constexpr int kMaxSize = 3000;

// The picture in the editor's working form: 32-bit RGB; transparent parts over white.
QImage toWorkingFormat(const QImage &image);

// Turns counter-clockwise by 0, 90, 180 or 270 degrees (any other angle: unchanged).
QImage rotateCcw(const QImage &image, int angle);
// Scales to exactly w x h (smooth).
QImage resize(const QImage &image, int w, int h);
// One pass of a 3x3 sharpening or softening filter (edges repeat their border pixels).
QImage sharpen(const QImage &image);
QImage soften(const QImage &image);
// Lightness -200..200: adds value * 255 / 400 to every channel.
QImage lightness(const QImage &image, int value);
// Contrast -200..200: spreads the channels around the middle grey, 200 triples the
// distance, -200 makes the picture flat grey.
QImage contrast(const QImage &image, int value);
// Lightness, then contrast, in one pass.
QImage tones(const QImage &image, int lightness, int contrast);

// Both size boxes when the leading one reads `value` and the ratio is kept: the other box
// gets the value as a 16-bit whole number times `ratio` in single precision, rounded half to
// even, at least 1. Where that would pass 3000 it becomes 3000 and the leading box follows
// from it by `inverse` (`limited`), so the picture keeps its shape.
struct Seiten
{
    int leading = 0;
    int other = 0;
    bool limited = false;
};
Seiten keepRatio(int value, float ratio, float inverse);

// Where the editor saves the picture: always in the original's folder under its own base
// name; "_<w>x<h>.jpg" appended, or with `overwrite` the original itself when it is a JPEG
// (".jpg"/".jpeg" in any letter case), else base + ".jpg".
QString saveName(const QString &original, bool overwrite, int w, int h);

// Writes a JPEG of quality 80, replacing the file atomically: a failed write leaves the old
// file as it was.
bool saveJpeg(const QImage &image, const QString &path, QString *error = nullptr);

} // namespace vcm::Bildbearbeitung
