/*
 * Image operations for the image editor, working on 32-bit RGB copies and leaving their input as
 * it was. They cover format conversion, quarter turns, scaling, 3x3 sharpen and soften filters,
 * and lightness and contrast through one 256-entry lookup table applied to every channel.
 * keepRatio derives the second size box from the first within kMaxSize, and saveName picks the
 * output path. saveJpeg encodes into memory before writing the file through QSaveFile.
 */
#include "shell/filemanager/BildOperationen.h"

#include "common/DataFile.h"
#include "common/Numbers.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cstdint>

namespace vcm::Bildbearbeitung {

QImage toWorkingFormat(const QImage &image)
{
    if (image.isNull())
        return image;
    // Images without alpha are only converted. Images with alpha are drawn over white, so
    // transparent pixels turn white instead of showing their hidden colour values.
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

QImage rotateCcw(const QImage &image, int angle)
{
    // Any other angle, including 0 and -90, returns the image as it is.
    if (angle != 90 && angle != 180 && angle != 270)
        return image;
    // Qt turns clockwise for positive angles on screen.
    return image.transformed(QTransform().rotate(-angle));
}

QImage resize(const QImage &image, int w, int h)
{
    // At the same size, the image is returned without rescaling, so no smoothing pass softens it.
    if (image.size() == QSize(w, h))
        return image;
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

inline int clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// A 3x3 filter with integer weights and a divisor; border pixels repeat at the edges.
QImage convolve(const QImage &src, const std::array<int, 9> &k, int divisor)
{
    if (src.isNull())
        return src;
    const QImage in = src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32);
    const int w = in.width();
    const int h = in.height();
    QImage out(w, h, QImage::Format_RGB32);
    // Adding half the divisor before dividing rounds to the nearest value. For soften, a weighted
    // sum of 2008 gives (2008 + 8) / 16 = 126.
    const int half = divisor / 2;
    auto pixel = [&](const QRgb *const rows[3], const int xs[3]) {
        int r = 0, g = 0, b = 0;
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                const int wt = k[j * 3 + i];
                const QRgb p = rows[j][xs[i]];
                r += wt * int((p >> 16) & 0xff);
                g += wt * int((p >> 8) & 0xff);
                b += wt * int(p & 0xff);
            }
        }
        // With divisor 1 (sharpen), the sum is used directly and clamp255 cuts it to 0..255. A
        // centre of 200 with four neighbours of 100 gives 5 * 200 - 400 = 600, clamped to 255.
        if (divisor != 1) {
            r = (r + half) / divisor;
            g = (g + half) / divisor;
            b = (b + half) / divisor;
        }
        // qRgb makes every output pixel opaque.
        return qRgb(clamp255(r), clamp255(g), clamp255(b));
    };
    for (int y = 0; y < h; ++y) {
        // Above the first row and below the last, the edge rows themselves are used.
        const QRgb *const rows[3] = {reinterpret_cast<const QRgb *>(in.constScanLine(std::max(0, y - 1))),
                                     reinterpret_cast<const QRgb *>(in.constScanLine(y)),
                                     reinterpret_cast<const QRgb *>(in.constScanLine(std::min(h - 1, y + 1)))};
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        // The first and last columns are computed with clamped x. For a one-pixel-wide image, both
        // are x 0 and the middle loop does not run.
        for (int x : {0, w - 1}) {
            const int xs[3] = {std::max(0, x - 1), x, std::min(w - 1, x + 1)};
            dst[x] = pixel(rows, xs);
        }
        // Inside the row no clamping of x is needed.
        for (int x = 1; x < w - 1; ++x) {
            const int xs[3] = {x - 1, x, x + 1};
            dst[x] = pixel(rows, xs);
        }
    }
    return out;
}

QImage applyTable(const QImage &src, const std::array<uint8_t, 256> &t)
{
    if (src.isNull())
        return src;
    // A source already in RGB32 stays shared until scanLine writes to it.
    QImage out = src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32);
    const int w = out.width();
    for (int y = 0; y < out.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y)); // detaches once, on the first row
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            // Each channel is looked up in the same table, and alpha is forced to opaque.
            line[x] = 0xff000000u | (QRgb(t[(p >> 16) & 0xff]) << 16) | (QRgb(t[(p >> 8) & 0xff]) << 8)
                      | QRgb(t[p & 0xff]);
        }
    }
    return out;
}

} // namespace

QImage sharpen(const QImage &image)
{
    return convolve(image, {0, -1, 0, -1, 5, -1, 0, -1, 0}, 1);
}

QImage soften(const QImage &image)
{
    return convolve(image, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16);
}

QImage lightness(const QImage &image, int value)
{
    return tones(image, value, 0);
}

QImage contrast(const QImage &image, int value)
{
    return tones(image, 0, value);
}

QImage tones(const QImage &image, int lightnessValue, int contrastValue)
{
    // Values outside -200..200 are clamped first.
    const int l = std::clamp(lightnessValue, -200, 200);
    const int c = std::clamp(contrastValue, -200, 200);
    // Lightness 100 gives 255 * 100 / 400 = 63.75 before rounding; the result is added to every
    // channel value.
    const int offset = Numbers::roundHalfEven(l * 255.0 / 400.0);
    // The factor runs from 0 at -200 to 3 at 200, around the middle value 128. So -200 maps every
    // level to 128, and 200 turns 150 into (150 - 128) * 3 + 128 = 194.
    const double f = c >= 0 ? 1.0 + c / 100.0 : 1.0 + c / 200.0;
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        // Lightness is applied before contrast within the same table entry, so one pass over the
        // pixels does both.
        const int lit = clamp255(i + offset);
        // With c == 0, the lit value is used directly without scaling.
        t[i] = uint8_t(c == 0 ? lit : clamp255(Numbers::roundHalfEven((lit - 128) * f + 128)));
    }
    return applyTable(image, t);
}

Seiten keepRatio(int value, float ratio, float inverse)
{
    auto derive = [](int v, float r) {
        // The value is cut to the 16-bit range before the single-precision multiply. For example,
        // value 800 with ratio 0.75 gives 600.
        const qint16 v16 = qint16(std::clamp(v, -32768, 32767));
        return Numbers::roundHalfEven(double(float(v16) * r));
    };
    // other is at least 1, even for value 0 or a tiny ratio.
    Seiten s{value, std::max(1, derive(value, ratio)), false};
    // Example: value 2000 with ratio 2.0 gives 4000, which is above 3000. So other becomes 3000
    // and leading becomes 3000 * inverse (1500 for inverse 0.5), kept within 1..3000.
    if (s.other > kMaxSize) {
        s.other = kMaxSize;
        s.leading = std::clamp(derive(kMaxSize, inverse), 1, kMaxSize);
        s.limited = true;
    }
    return s;
}

QString saveName(const QString &original, bool overwrite, int w, int h)
{
    const QFileInfo info(original);
    const QString suffix = info.suffix().toLower();
    // Overwriting a JPEG keeps its exact path and letter case.
    if (overwrite && (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")))
        return original;
    // completeBaseName keeps inner dots: "a.b.png" gives the base "a.b" in the same folder.
    const QString base = info.dir().filePath(info.completeBaseName());
    if (overwrite)
        return base + QLatin1String(".jpg");
    // For example, "pic.png" at 800 x 600 becomes "pic_800x600.jpg".
    return base + QStringLiteral("_%1x%2.jpg").arg(w).arg(h);
}

bool saveJpeg(const QImage &image, const QString &path, QString *error)
{
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("Kein Bild");
        return false;
    }
    // Encoded in memory first: every byte that goes to the disk is then checked.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into `bytes`, which then holds the whole encoded file.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    if (!writer.write(image)) {
        if (error)
            *error = writer.errorString();
        return false;
    }
    QSaveFile file(path);
    // If opening, writing or committing fails, the error text comes from the file and
    // cancelWriting drops the pending write; QSaveFile only replaces the target on a successful
    // commit.
    if (!DataFile::openAndWriteAll(file, bytes) || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace vcm::Bildbearbeitung
