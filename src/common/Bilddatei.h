#pragma once

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

namespace vcm {

// Reading picture files: whole for the image editor, within a bound of pixels; and as
// previews decoded at the size they are shown (file manager, gallery, file choosers).
namespace Bilddatei {

// The largest picture the image editor opens: 100 megapixels, about 400 MB as a 32-bit
// picture (photographs of today's cameras have 24 to 60).
inline constexpr qint64 kMaxPixels = 100'000'000;
// Previews of formats that cannot be decoded at a reduced size (PNG, GIF, BMP ...) are
// decoded whole and then scaled; beyond this many pixels they are not decoded at all, so a
// click in a file list never blocks the window for seconds (one that declares fewer than it
// holds is dropped once decoded). JPEG is decoded scaled and previewed up to kMaxPixels.
inline constexpr qint64 kMaxPreviewDecodePixels = 25'000'000;

struct Gelesen
{
    QImage image;       // null when the picture cannot be shown
    QSize size;         // the size the file declares (valid also when refused as too big)
    bool zuGross = false;
};

// The whole picture, in its stored orientation. A picture above kMaxPixels is refused by the
// size its file declares, before anything is decoded, or else once decoded (a file may
// declare less than it holds, or nothing).
Gelesen leseBild(const QString &path);

// The size a picture of `size` pixels takes fitted into `box`: its ratio kept, never
// enlarged, each side rounded half to even and at least 1.
QSize vorschauGroesse(const QSize &size, const QSize &box);

// The picture fitted into `box` (keeping its ratio, never enlarged), decoded at that size
// where the format allows it; `size` is the picture's own size. Stored orientation, or turned
// as its EXIF data says with `gedreht` (then `size` too is turned). A picture above the
// preview's bound is refused (zuGross), as in leseBild.
Gelesen leseVorschau(const QString &path, const QSize &box, bool gedreht = false);

// Even decoded at a reduced size, a JPEG photograph costs its whole compressed data (a
// 12-megapixel one some 20 to 60 ms). Previews of pictures above this many pixels are
// decoded on a worker thread by windows that switch between pictures quickly.
inline constexpr qint64 kQuickPreviewPixels = 4'000'000;
// The size the file declares when leseVorschau would decode more than kQuickPreviewPixels
// of it; invalid for a small picture, one refused as too big and a file that is no picture.
// Reads the header only.
QSize langsameVorschau(const QString &path);
// leseVorschau on a worker thread. A future cancelled before the thread takes it up decodes
// nothing; callers cancel the preview they no longer want.
QFuture<Gelesen> leseVorschauNebenher(const QString &path, const QSize &box);

// The reason shown for a refused picture: "Das Bild hat 60000 x 60000 Pixel; ..."
QString zuGrossText(const QSize &size);

} // namespace Bilddatei
} // namespace vcm
