/*
 * Turns bitmap bytes held in other pictures into QImages, and averages an image into one colour.
 * decodeDib checks the header, then either hands JPEG or PNG data to decodeCompressed or builds a
 * BMP file in memory for Qt to read. decodeDdb has no header to go by, so it converts the pixels
 * itself from the caller's measures. The decoders share one size check and answer a failure with a
 * null image.
 */
#include "Bitmaps.h"

#include "LittleEndian.h"

#include <QBuffer>
#include <QImageReader>

namespace scrivane::pictures {

namespace {

constexpr quint32 CoreHeaderSize = 12;
constexpr quint32 InfoHeaderSize = 40;
constexpr quint32 BitFields = 3, Jpeg = 4, Png = 5, AlphaBitFields = 6;

// Signs are dropped because a negative height only means that the top row comes first. Side and
// area are both tested: 8192 x 4096 is exactly the 33,554,432 pixels allowed, while 16384 x 16384
// passes the side test and fails on area.
bool withinBounds(qint64 width, qint64 height)
{
    width = std::abs(width);
    height = std::abs(height);
    return width > 0 && height > 0 && width <= MaxBitmapSide && height <= MaxBitmapSide &&
           width * height <= MaxBitmapPixels;
}

} // namespace

QImage decodeCompressed(QByteArrayView bytes)
{
    QByteArray data = bytes.toByteArray();
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return {};
    const QSize size = reader.size();
    if (!withinBounds(size.width(), size.height()))
        return {};
    return reader.read();
}

QImage decodeDib(QByteArrayView header, QByteArrayView bits)
{
    const LittleEndian dib(header);
    const quint32 headerSize = dib.u32(0);
    qint64 width = 0, height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0, colorsUsed = 0;
    // The 12-byte header has unsigned 16-bit sides and no fields for compression or colour count,
    // so those two stay 0.
    if (headerSize == CoreHeaderSize) {
        width = dib.u16(4);
        height = dib.u16(6);
        bitsPerPixel = dib.u16(10);
    } else if (headerSize >= InfoHeaderSize && headerSize <= 4096) {
        width = dib.s32(4);
        height = dib.s32(8);
        bitsPerPixel = dib.u16(14);
        compression = dib.u32(16);
        colorsUsed = dib.u32(32);
    } else {
        return {};
    }
    if (!withinBounds(width, height))
        return {};
    if (compression == Jpeg || compression == Png)
        return decodeCompressed(bits.isEmpty() ? dib.from(headerSize) : bits);
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 &&
        bitsPerPixel != 32)
        return {};

    // Qt reads bitmaps as files: give the header a file header, which says
    // where the pixels start (after the colours, and the masks of a bit-field
    // bitmap whose header does not hold them).
    const qint64 colorSize = headerSize == CoreHeaderSize ? 3 : 4;
    // A colour count of 0 means a full palette for depths up to 8: 4 bits give 16 colours, or 64
    // bytes at 4 bytes each. With a 40-byte header the pixels then start at 14 + 40 + 64 = 118.
    qint64 colors = colorsUsed != 0 ? colorsUsed : (bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0);
    // The count comes from the file, so the cap keeps the colour table at 1024 bytes or less.
    colors = std::min<qint64>(colors, 256);
    qint64 tableSize = colors * colorSize;
    if (headerSize == InfoHeaderSize && compression == BitFields)
        tableSize += 12;
    if (headerSize == InfoHeaderSize && compression == AlphaBitFields)
        tableSize += 16;
    const qint64 pixelsAt = 14 + headerSize + tableSize;
    if (!dib.has(headerSize, tableSize))
        return {};

    QByteArray file;
    const QByteArrayView pixels = bits.isEmpty() ? dib.from(headerSize + tableSize) : bits;
    file.reserve(pixelsAt + pixels.size());
    const qint64 fileSize = pixelsAt + pixels.size();
    // Both numbers are stored lowest byte first: a pixel offset of 118 becomes 0x76, 0, 0, 0.
    const char fileHeader[14] = {
        'B', 'M', char(fileSize), char(fileSize >> 8), char(fileSize >> 16), char(fileSize >> 24), 0, 0,
        0,   0,   char(pixelsAt), char(pixelsAt >> 8), char(pixelsAt >> 16), char(pixelsAt >> 24)};
    file.append(fileHeader, sizeof fileHeader);
    file.append(dib.bytes(0, headerSize + tableSize));
    file.append(pixels);
    QImage image;
    if (!image.loadFromData(file, "BMP"))
        return {};
    return image;
}

QImage decodeDdb(QByteArrayView bytes, int width, int height, int bitsPerPixel, int bytesPerLine)
{
    if (!withinBounds(width, height) || bytesPerLine <= 0)
        return {};
    // These checks let the loop below index rows freely. At 4 bits, a width of 10 needs 40 bits,
    // so 5 bytes per line are enough. The products are 64-bit so that they cannot overflow.
    const qint64 rowBits = qint64(width) * bitsPerPixel;
    if (bytesPerLine * qint64(8) < rowBits || qint64(bytesPerLine) * height > bytes.size())
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    // The size check ignores signs, so a negative width or height gets this far and ends here as a
    // null image.
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const uchar *>(bytes.data()) + qint64(y) * bytesPerLine;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (qsizetype x = 0; x < width; ++x) {
            switch (bitsPerPixel) {
            // The leftmost pixel is the highest bit: x = 10 reads bit 5 of the second byte.
            case 1: out[x] = (row[x / 8] >> (7 - x % 8) & 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0); break;
            case 4: {
                // Even pixels are in the upper half of the byte; 17 spreads 0 to 15 over 0 to 255.
                const int level = (x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4) * 17;
                out[x] = qRgb(level, level, level);
                break;
            }
            case 8: out[x] = qRgb(row[x], row[x], row[x]); break;
            case 16: {
                const int v = row[2 * x] | row[2 * x + 1] << 8; // five bits each, blue lowest
                out[x] = qRgb((v >> 10 & 31) * 255 / 31, (v >> 5 & 31) * 255 / 31, (v & 31) * 255 / 31);
                break;
            }
            case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
            case 32: out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
            default: return {};
            }
        }
    }
    return image;
}

// Averages at most the 64 x 64 pixels at the top left, which bounds the work on a large image.
// Null gives black, and turning it away first keeps the divisor above zero.
QColor meanColor(const QImage &image)
{
    if (image.isNull())
        return Qt::black;
    const QImage small = image.convertToFormat(QImage::Format_RGB32);
    qint64 r = 0, g = 0, b = 0;
    const int width = std::min(small.width(), 64), height = std::min(small.height(), 64);
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            r += qRed(row[x]);
            g += qGreen(row[x]);
            b += qBlue(row[x]);
        }
    }
    const qint64 n = qint64(width) * height;
    return QColor(int(r / n), int(g / n), int(b / n));
}

} // namespace scrivane::pictures
