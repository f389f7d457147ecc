#pragma once

// Picture files made in tests: a PNG that only declares its size (as a decompression bomb
// does; nothing is decoded before its size is checked), files that decode to more than they
// declare (a GIF's screen, an icon's PNG) and a plain JPEG of a given size.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace vcm::test {

inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray body = type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + body + crc;
}

inline QByteArray pngHeader(int width, int height, char bitDepth, char colourType)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(quint32(width), ihdr.data());
    qToBigEndian<quint32>(quint32(height), ihdr.data() + 4);
    ihdr[8] = bitDepth;
    ihdr[9] = colourType;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

// A PNG declaring an 8-bit RGB picture of that size with the data of one row only: readers
// report the size, decoding fails.
inline QByteArray pngDeclaring(int width, int height)
{
    const QByteArray row(qsizetype(width) * 3 + 1, '\0');
    return pngHeader(width, height, 8, 2) + pngChunk("IDAT", qCompress(row).mid(4)) + pngChunk("IEND", {});
}

// A whole black 8-bit grey PNG: small on disk, width x height bytes once decoded.
inline QByteArray pngBlack(int width, int height)
{
    const QByteArray rows(qsizetype(width + 1) * height, '\0'); // each row: filter byte 0, pixels
    const QByteArray zlib = qCompress(rows).mid(4);               // without Qt's length prefix
    return pngHeader(width, height, 8, 0) + pngChunk("IDAT", zlib) + pngChunk("IEND", {});
}

// A whole black 1-bit PNG: a few kilobytes on disk, width x height bits once decoded.
inline QByteArray pngMono(int width, int height)
{
    const QByteArray rows(qsizetype((width + 7) / 8 + 1) * height, '\0');
    return pngHeader(width, height, 1, 0) + pngChunk("IDAT", qCompress(rows).mid(4)) + pngChunk("IEND", {});
}

// A GIF whose logical screen is width x height and whose only frame is 1 x 1 pixel: readers
// report the frame's size, Qt decodes the screen.
inline QByteArray gifScreen(int width, int height)
{
    QByteArray b("GIF89a");
    auto le16 = [&b](int v) {
        b.append(char(v & 0xff));
        b.append(char((v >> 8) & 0xff));
    };
    le16(width);
    le16(height);
    b.append(QByteArray("\x80\0\0" "\0\0\0\xff\xff\xff", 9)); // two-colour table
    b.append(',');
    le16(0);
    le16(0);
    le16(1);
    le16(1);
    b.append('\0');
    b.append(QByteArray("\x02\x02\x44\x01\0;", 6)); // LZW: clear, pixel 0, end
    return b;
}

// An icon whose one entry declares 16 x 16 and holds `png`.
inline QByteArray icoHolding(const QByteArray &png)
{
    QByteArray b("\0\0\x01\0\x01\0" "\x10\x10\0\0\x01\0\x20\0", 14);
    QByteArray le(8, '\0');
    qToLittleEndian<quint32>(quint32(png.size()), le.data());
    qToLittleEndian<quint32>(quint32(b.size() + 8), le.data() + 4);
    return b + le + png;
}

// A JPEG of the given size: two colour fields, so it encodes fast whatever its size.
inline QByteArray jpegOf(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(qRgb(40, 90, 160));
    for (int y = 0; y < height / 3; ++y)
        std::fill_n(reinterpret_cast<QRgb *>(img.scanLine(y)), width / 2, qRgb(220, 180, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 60);
    return bytes;
}

} // namespace vcm::test
