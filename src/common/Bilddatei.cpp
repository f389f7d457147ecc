#include "common/Bilddatei.h"

#include "common/Dateiauswahl.h"
#include "common/Numbers.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>
#include <QImageIOHandler>
#include <QtEndian>

#include <climits>
#include <memory>

namespace vcm::Bilddatei {

namespace {

qint64 pixels(const QSize &size)
{
    return qint64(size.width()) * qint64(size.height());
}

// Qt refuses to decode a picture above its allocation limit, one number for the whole
// process (128 MB by default, about 33 megapixels at 32 bits). It is set once, as the program
// starts and before any thread decodes, to what the editor's largest picture needs:
// kMaxPixels at up to 8 bytes a pixel (16-bit PNG). Each reader below checks its own bound.
void setAllocationLimit()
{
    QImageReader::setAllocationLimit(int((kMaxPixels * 8 + (1 << 20) - 1) >> 20));
}

// JPEG is decoded at a reduced size; other formats are decoded whole.
bool decodesScaled(QImageReader &reader)
{
    const QByteArray format = reader.format();
    return format == "jpeg" || format == "jpg";
}

// The most pixels a preview decodes.
qint64 decodeBound(QImageReader &reader)
{
    return decodesScaled(reader) ? kMaxPixels : kMaxPreviewDecodePixels;
}

// The width and height of a PNG's header (its IHDR chunk) at the start of `data`; invalid
// when the data is no PNG.
QSize pngSize(const QByteArray &data)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (data.size() < 24 || !data.startsWith(signature) || data.mid(12, 4) != "IHDR")
        return {};
    const quint32 w = qFromBigEndian<quint32>(data.constData() + 16);
    const quint32 h = qFromBigEndian<quint32>(data.constData() + 20);
    return {int(qMin<quint32>(w, INT_MAX)), int(qMin<quint32>(h, INT_MAX))};
}

// The size of the PNG an icon's entry holds (Qt decodes it whole, whatever the entry
// declares); invalid for an entry of another kind. The device is left where it was.
QSize icoEntryPng(QIODevice *device, int index)
{
    if (!device || device->isSequential() || index < 0)
        return {};
    const QByteArray head = device->peek(6);
    if (head.size() < 6 || index >= qFromLittleEndian<quint16>(head.constData() + 4))
        return {};
    const qint64 pos = device->pos();
    QSize size;
    if (device->seek(pos + 6 + 16 * qint64(index))) {
        const QByteArray entry = device->read(16);
        if (entry.size() == 16 && device->seek(pos + qFromLittleEndian<quint32>(entry.constData() + 12)))
            size = pngSize(device->read(24));
    }
    device->seek(pos);
    return size;
}

// The size the file declares before anything is decoded; invalid when it tells none. Qt
// decodes a GIF into its logical screen, which may be far larger than the first frame whose
// size QImageReader reports, and an icon's embedded PNG at the PNG's own size.
QSize declaredSize(QImageReader &reader)
{
    // Read before the reader's own header reading moves the device.
    const QByteArray format = reader.format();
    QSize screen;
    QSize png;
    if (format == "gif" && reader.device()) {
        const QByteArray head = reader.device()->peek(10);
        if (head.size() == 10)
            screen = QSize(qFromLittleEndian<quint16>(head.constData() + 6),
                           qFromLittleEndian<quint16>(head.constData() + 8));
    } else if (format == "ico" || format == "cur") {
        png = icoEntryPng(reader.device(), qMax(0, reader.currentImageNumber()));
    }
    QSize size = reader.size();
    if (screen.isValid())
        size = size.isValid() ? size.expandedTo(screen) : screen;
    if (png.isValid())
        size = png;
    return size;
}

// Decodes the whole picture, within the process-wide limit, and keeps it only within
// `bound`: a file may hold more than it declared (an icon's embedded PNG, for one).
void decodeWhole(QImageReader &reader, qint64 bound, Gelesen &r)
{
    QImage image = reader.read();
    if (image.isNull())
        return;
    r.size = image.size();
    if (pixels(r.size) > bound)
        r.zuGross = true;
    else
        r.image = std::move(image);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(setAllocationLimit)

Gelesen leseBild(const QString &path)
{
    Gelesen r;
    QImageReader reader(path);
    reader.setAutoTransform(false);
    r.size = declaredSize(reader);
    if (r.size.isValid() && pixels(r.size) > kMaxPixels) {
        r.zuGross = true;
        return r;
    }
    decodeWhole(reader, kMaxPixels, r);
    return r;
}

QSize vorschauGroesse(const QSize &size, const QSize &box)
{
    const QSizeF fitted = Dateiauswahl::fitPreview(QSizeF(size), QSizeF(box));
    return {qMax(1, Numbers::roundHalfEven(fitted.width())), qMax(1, Numbers::roundHalfEven(fitted.height()))};
}

Gelesen leseVorschau(const QString &path, const QSize &box, bool gedreht)
{
    Gelesen r;
    QImageReader reader(path);
    reader.setAutoTransform(gedreht);
    r.size = declaredSize(reader);
    if (r.size.isValid() && r.size.isEmpty())
        return r;
    if (r.size.isValid() && pixels(r.size) > decodeBound(reader)) {
        r.zuGross = true;
        return r;
    }
    if (decodesScaled(reader) && r.size.isValid()) {
        // The reader turns the picture after decoding it at the scaled size.
        const bool quer = gedreht && (reader.transformation() & QImageIOHandler::TransformationRotate90);
        const QSize stored = r.size;
        if (quer)
            r.size.transpose();
        QSize shown = vorschauGroesse(r.size, box);
        if (quer)
            shown.transpose();
        if (shown != stored)
            reader.setScaledSize(shown);
        r.image = reader.read();
        return r;
    }
    // Qt too decodes these formats whole before it scales them.
    decodeWhole(reader, kMaxPreviewDecodePixels, r);
    const QSize shown = r.image.isNull() ? QSize() : vorschauGroesse(r.size, box);
    if (shown.isValid() && shown != r.image.size())
        r.image = r.image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return r;
}

QSize langsameVorschau(const QString &path)
{
    QImageReader reader(path);
    const QSize size = declaredSize(reader);
    const qint64 n = size.isValid() ? pixels(size) : 0;
    return n > kQuickPreviewPixels && n <= decodeBound(reader) ? size : QSize();
}

QFuture<Gelesen> leseVorschauNebenher(const QString &path, const QSize &box)
{
    auto promise = std::make_shared<QPromise<Gelesen>>();
    QFuture<Gelesen> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, box] {
        // A preview asked for again before its turn came is not decoded at all: quick
        // switching through photographs queues no work before the picture last asked for.
        if (!promise->isCanceled())
            promise->addResult(leseVorschau(path, box));
        promise->finish();
    });
    return future;
}

QString zuGrossText(const QSize &size)
{
    return QStringLiteral("Das Bild hat %1 x %2 Pixel; bearbeitet werden Bilder bis %3 Megapixel.")
        .arg(size.width())
        .arg(size.height())
        .arg(kMaxPixels / 1'000'000);
}

} // namespace vcm::Bilddatei
