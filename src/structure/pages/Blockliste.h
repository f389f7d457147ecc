#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace vcm {

// The geometry and the pictures of the block thumbnail list: where thumbnail i stands, how
// tall the canvas is, which template a block shows, where its picture is drawn, and the
// scroll bar's range. Pictures only (QtGui), no widgets.
namespace Blockliste {

constexpr int kWidth = 192;      // a thumbnail, the size of the template pictures
constexpr int kHeight = 105;
constexpr int kMargin = 5;       // above the first and below the last thumbnail
constexpr int kBoxWidth = 61;    // the picture box at every position
constexpr int kBoxHeight = 51;
constexpr int kTemplates = 10;   // 0..4 current look, 5..9 normal look

// Top of thumbnail i and the height of the canvas for blocks 0..n (n the highest index).
int thumbnailTop(int i);
int canvasHeight(int highestIndex);
// The thumbnail under a canvas point, or -1.
int indexAt(int y, int count);

// The layout of a block in the list: 0 (text only) for no picture ("emptydatei.gif" or an
// empty value); else the position 1..4. A position outside 1..4 has no template of its
// own and is drawn as text only.
int layoutOf(const QString &bild, const QString &bildposition);
// The layout the current block shows from the controls: no file chosen is text only.
int currentLayout(bool noFile, const QString &aktuelleBildposition);
// The template index: t when current, t + 5 otherwise.
int templateIndex(int layout, bool current);

// The picture box's origin for positions 1..4.
std::optional<QPointF> boxOrigin(int position);

// Where a picture of that size is drawn in the thumbnail: shrunk into 61 x 51 keeping its
// aspect ratio (never enlarged), centred in the box, unrounded. None for an empty size or
// a position outside 1..4.
std::optional<QRectF> drawRect(const QSizeF &picture, int position);

// The ten template pictures.
QImage templatePicture(int index);

// Draws a block picture into a thumbnail picture; nothing for a null picture or a position
// outside 1..4.
void ZeichneBlockbild(QImage &thumbnail, int position, const QImage &picture);

// A whole thumbnail: the template of the layout in the right look with the picture in it.
QImage thumbnail(int layout, bool current, const QImage &picture);

// A picture in the preview pane: shrunk keeping its aspect ratio, never enlarged, centred.
QRectF fitRect(const QSizeF &picture, const QSizeF &box);

// The list's scroll bar: enabled with maximum S - V when the canvas is taller than the
// viewport (its value kept); otherwise value 0 and disabled.
struct ScrollState
{
    bool enabled = false;
    int maximum = 0;
    int value = 0;
};
ScrollState scrollRule(int canvasHeight, int viewportHeight, const ScrollState &now);

} // namespace Blockliste
} // namespace vcm
