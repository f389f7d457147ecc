#include "common/Bilddatei.h"

#include "common/Dateiauswahl.h"
#include "common/Numbers.h"

#include <QImageReader>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace vcm::Bilddatei {

namespace {

qint64 pixels(const QSize &size)
{
    return qint64(size.width()) * qint64(size.height());
}

// Qt refuses to allocate pictures above 128 MB by default (about 33 megapixels at 32 bits).
// While the editor reads a picture the limit covers kMaxPixels at up to 8 bytes a pixel
// (16-bit PNG); every other reader in the program keeps the default.
class AllocationLimit
{
public:
    AllocationLimit() : m_old(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(int((kMaxPixels * 8 + (1 << 20) - 1) >> 20));
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(m_old); }
    AllocationLimit(const AllocationLimit &) = delete;
    AllocationLimit &operator=(const AllocationLimit &) = delete;

private:
    int m_old;
};

// The most pixels a preview decodes: JPEG is decoded at a reduced size, other formats whole.
qint64 decodeBound(QImageReader &reader)
{
    const QByteArray format = reader.format();
    return format == "jpeg" || format == "jpg" ? kMaxPixels : kMaxPreviewDecodePixels;
}

} // namespace

Gelesen leseBild(const QString &path)
{
    Gelesen r;
    QImageReader reader(path);
    reader.setAutoTransform(false);
    r.size = reader.size();
    if (r.size.isValid() && pixels(r.size) > kMaxPixels) {
        r.zuGross = true;
        return r;
    }
    const AllocationLimit limit;
    r.image = reader.read();
    if (!r.image.isNull())
        r.size = r.image.size();
    return r;
}

QSize vorschauGroesse(const QSize &size, const QSize &box)
{
    const QSizeF fitted = Dateiauswahl::fitPreview(QSizeF(size), QSizeF(box));
    return {qMax(1, Numbers::roundHalfEven(fitted.width())), qMax(1, Numbers::roundHalfEven(fitted.height()))};
}

Gelesen leseVorschau(const QString &path, const QSize &box)
{
    Gelesen r;
    QImageReader reader(path);
    reader.setAutoTransform(false);
    r.size = reader.size();
    if (!r.size.isValid()) {
        // A format that does not tell its size up front is decoded once, within Qt's
        // allocation limit, and scaled here.
        const QImage whole = reader.read();
        if (whole.isNull())
            return r;
        r.size = whole.size();
        const QSize shown = vorschauGroesse(r.size, box);
        r.image = shown == whole.size() ? whole
                                        : whole.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return r;
    }
    if (r.size.isEmpty())
        return r;
    if (pixels(r.size) > decodeBound(reader)) {
        r.zuGross = true;
        return r;
    }
    const QSize shown = vorschauGroesse(r.size, box);
    if (shown != r.size)
        reader.setScaledSize(shown);
    r.image = reader.read();
    return r;
}

QSize langsameVorschau(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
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

} // namespace Bilddatei
