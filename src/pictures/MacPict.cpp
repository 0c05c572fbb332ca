/*
 * Draws the bitmaps and embedded JPEGs of a Macintosh picture into a target box; its other
 * opcodes, such as shapes and text, are measured and stepped over. Both entry points start by
 * finding a valid header, which gives the frame and the place of the first opcode. The play loop
 * then carries one byte offset through the data: a bitmap opcode goes to a reader that hands back
 * an image and the next offset, the others to a length table. As opcodes carry no common length
 * field, one unknown length or failed bitmap ends the drawing, and what was drawn so far stays.
 */
#include "MacPict.h"

#include "BigEndian.h"
#include "Bitmaps.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

namespace scrivane::pictures {

namespace {

// Counts only when `valid` is set: the version was recognised and the frame has an area. The frame
// is in the picture's own coordinates, and its corner need not be at zero.
struct Header {
    QRectF frame;
    qsizetype opcodesAt = 0;
    bool version2 = false;
    bool valid = false;
};

QRectF rectAt(const BigEndian &b, qsizetype at) // top, left, bottom, right
{
    return QRectF(QPointF(b.s16(at + 2), b.s16(at)), QPointF(b.s16(at + 6), b.s16(at + 4)));
}

// The first two bytes at `start` are passed over; the frame takes the next eight and the version
// follows at 10. Version 1 is the byte pair 11 01, version 2 the words 0011 02FF, so opcodes begin
// at 12 or 14.
Header readHeader(const BigEndian &b, qsizetype start)
{
    Header header;
    header.frame = rectAt(b, start + 2).normalized();
    if (b.u16(start + 10) == 0x1101) {
        header.opcodesAt = start + 12;
    } else if (b.u16(start + 10) == 0x0011 && b.u16(start + 12) == 0x02FF) {
        header.opcodesAt = start + 14;
        header.version2 = true;
    } else {
        return header;
    }
    // The rectangle was normalized, so swapped edges are accepted and only a zero width or height
    // fails. playPict divides by both.
    header.valid = !header.frame.isEmpty();
    return header;
}

// A picture as a file holds it starts after 512 bytes of the file's own.
Header findHeader(const BigEndian &b)
{
    // Offset 0 is tried first, so bare picture data without the file's 512 bytes is found too.
    const Header header = readHeader(b, 0);
    return header.valid ? header : readHeader(b, 512);
}

// The length of the data after an opcode that draws nothing here; -1 when
// it cannot be known (the picture is then drawn up to it).
qsizetype dataLength(const BigEndian &b, quint16 op, qsizetype at, bool version2)
{
    // Text opcodes: `before` bytes of position, a count byte, then that many characters. With 4
    // bytes before and 5 characters the length is 4 + 1 + 5 = 10.
    auto counted = [&](qsizetype before) { return before + 1 + b.u8(at + before); };
    if (op >= 0x8100)
        return 4 + qsizetype(b.u32(at));
    if (op >= 0x8000)
        return 0;
    // The high byte gives the number of data words: 0x0206 has 2 * 2 = 4 bytes.
    if (op >= 0x0100)
        return op == 0x0C00 ? 24 : qsizetype(op >> 8) * 2;
    switch (op) {
    case 0x0000:
    case 0x001C:
    case 0x001E: return 0;
    case 0x0001:
    case 0x0070:
    case 0x0071:
    case 0x0072:
    case 0x0073:
    case 0x0074:
    case 0x0080:
    case 0x0081:
    case 0x0082:
    case 0x0083:
    // The size word counts itself, so nothing is added to it, unlike the ranges below that return
    // 2 plus their count.
    case 0x0084: return b.u16(at); // a region or polygon says its size
    case 0x0004: return 1;
    case 0x0003:
    case 0x0005:
    case 0x0008:
    case 0x000D:
    case 0x0015:
    case 0x0016:
    case 0x0023:
    case 0x00A0: return 2;
    case 0x0006:
    case 0x0007:
    case 0x000B:
    case 0x000C:
    case 0x000E:
    case 0x000F:
    case 0x0021: return 4;
    case 0x001A:
    case 0x001B:
    case 0x001D:
    case 0x001F:
    case 0x0022: return 6;
    case 0x0002:
    case 0x0009:
    case 0x000A:
    case 0x0010:
    case 0x0020: return 8;
    case 0x0011: return version2 ? 2 : 1;
    case 0x0028: return counted(4);
    case 0x0029:
    case 0x002A: return counted(1);
    case 0x002B: return counted(2);
    // Two bytes of kind, two of size, then the data; the size covers the data alone.
    case 0x00A1: return 4 + b.u16(at + 2);
    default: break;
    }
    if ((op >= 0x0024 && op <= 0x0027) || (op >= 0x002C && op <= 0x002F) || (op >= 0x009C && op <= 0x009F) ||
        (op >= 0x00A2 && op <= 0x00AF))
        return 2 + b.u16(at);
    if ((op >= 0x0030 && op <= 0x0037) || (op >= 0x0040 && op <= 0x0047) || (op >= 0x0050 && op <= 0x0057))
        return 8;
    if ((op >= 0x0038 && op <= 0x003F) || (op >= 0x0048 && op <= 0x004F) || (op >= 0x0058 && op <= 0x005F) ||
        (op >= 0x0078 && op <= 0x007F) || (op >= 0x0088 && op <= 0x008F) || (op >= 0x00B0 && op <= 0x00CF) ||
        (op >= 0x0017 && op <= 0x0019))
        return 0;
    if (op >= 0x0060 && op <= 0x0067)
        return 12;
    if (op >= 0x0068 && op <= 0x006F)
        return 4;
    if (op >= 0x00D0 && op <= 0x00FE)
        return 4 + qsizetype(b.u32(at));
    return -1; // patterns of pixels and the like: their length takes parsing
}

// PackBits: a count byte, then that many bytes plus one, or one unit repeated.
QByteArray unpack(QByteArrayView packed, qsizetype expected, int unit)
{
    QByteArray out;
    out.reserve(expected);
    qsizetype i = 0;
    while (i < packed.size() && out.size() < expected) {
        const int byte = quint8(packed[i++]);
        const int n = byte > 127 ? byte - 256 : byte;
        if (n >= 0) {
            const qsizetype count = qsizetype(n + 1) * unit;
            out.append(packed.sliced(i, std::min(count, packed.size() - i)));
            i += count;
        } else if (n != -128) {
            // A negative count repeats the unit 1 - n times: the byte 0xFE is n = -2, so 3 copies.
            // -128 is skipped as a filler that has no data.
            if (i + unit > packed.size())
                break;
            const QByteArrayView repeated = packed.sliced(i, unit);
            for (int k = 0; k < 1 - n; ++k)
                out.append(repeated);
            i += unit;
        }
    }
    out.resize(expected, '\0');
    return out;
}

struct BitmapOp {
    QImage image;
    QRectF source, target;
    qsizetype next = -1; // where the next opcode starts; -1 when the data ran out
};

// Reads the fields in file order, moving `at` past each block, so the order of the steps matters.
// `image` and `next` are set only at the very end; any earlier return leaves a null image and -1,
// which makes playPict stop.
BitmapOp readBitmap(const BigEndian &b, qsizetype at, quint16 op)
{
    BitmapOp result;
    const bool direct = op == 0x009A || op == 0x009B;
    if (direct)
        at += 4; // the pixel map's base address
    const quint16 rowField = b.u16(at);
    // The row field's high bit marks a pixel map, which has 36 more bytes of description; the low
    // 14 bits are the bytes in a row.
    const bool pixmap = direct || (rowField & 0x8000);
    const int rowBytes = rowField & 0x3FFF;
    const QRectF bounds = rectAt(b, at + 2);
    at += 10;
    int pixelSize = 1, packType = 0, components = 1;
    if (pixmap) {
        packType = b.u16(at + 2);
        pixelSize = b.u16(at + 18);
        components = b.u16(at + 20);
        at += 36;
    }
    // A plain one-bit bitmap has no colour table: a 0 bit is white, a 1 bit black.
    QList<QRgb> colors{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    if (pixmap && !direct) {
        const bool byPosition = b.u16(at + 4) & 0x8000;
        // The table stores its entry count less one. Entries it leaves out stay black, and the
        // mask on the index below keeps it within the 256 colours.
        const int count = std::min<int>(b.u16(at + 6) + 1, 256);
        at += 8;
        colors = QList<QRgb>(256, qRgb(0, 0, 0));
        for (int i = 0; i < count; ++i, at += 8) {
            const int index = byPosition ? i : b.u16(at) & 0xFF;
            // Components are 16 bits wide; only their high bytes are read.
            colors[index] = qRgb(b.u8(at + 2), b.u8(at + 4), b.u8(at + 6));
        }
    }
    // The source rectangle is in the bitmap's own coordinates; less the corner of its bounds, it
    // becomes pixels of the image.
    result.source = rectAt(b, at).translated(-bounds.topLeft());
    result.target = rectAt(b, at + 8);
    at += 18;
    if (op == 0x0091 || op == 0x0099 || op == 0x009B)
        at += b.u16(at); // the mask's region
    const int width = int(bounds.width()), height = int(bounds.height());
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide ||
        qint64(width) * height > MaxBitmapPixels || rowBytes == 0 || !b.has(at, 0))
        return result;
    if (pixelSize != 1 && pixelSize != 2 && pixelSize != 4 && pixelSize != 8 && pixelSize != 16 && pixelSize != 32)
        return result;
    if (pixelSize == 32 && packType == 0)
        packType = 4;
    // A plane a component: red, green, blue and perhaps alpha. A count beyond
    // that would make each row thousands of times the picture's width.
    if (pixelSize == 32 && packType == 4 && components > 4)
        return result;
    const int unit = pixelSize == 16 ? 2 : 1;
    // The length of a row once unpacked, which can differ from `rowBytes`: 100 pixels in four
    // planes take 400 bytes, in packed triples 300.
    const qsizetype rowLength = pixelSize == 32 && packType == 4   ? qsizetype(width) * std::max(components, 3)
                                : pixelSize == 32 && packType == 2 ? qsizetype(width) * 3
                                                                   : rowBytes;
    // What a row's pixels take: a header whose row is shorter is no picture.
    const qsizetype needed = pixelSize == 32 && packType == 4   ? qsizetype(width) * (components == 4 ? 4 : 3)
                             : pixelSize == 32 && packType == 2 ? qsizetype(width) * 3
                                                                : (qsizetype(width) * pixelSize + 7) / 8;
    if (rowLength < needed)
        return result;
    // Each row takes at least its bytes, or the count of its packed bytes:
    // a picture whose data cannot hold them is no picture, and gets no image
    // of the size its header claims.
    const bool unpacked = rowBytes < 8 || packType == 1 || packType == 2;
    if (!b.has(at, qsizetype(height) * (unpacked ? rowLength : rowBytes > 250 ? 2 : 1)))
        return result;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return result;
    for (int y = 0; y < height; ++y) {
        QByteArray row;
        if (unpacked) {
            row = b.bytes(at, rowLength).toByteArray();
            at += rowLength;
        } else {
            // Rows of more than 250 bytes have a two-byte packed count, shorter ones a single
            // byte.
            const qsizetype count = rowBytes > 250 ? b.u16(at) : b.u8(at);
            at += rowBytes > 250 ? 2 : 1;
            row = unpack(b.bytes(at, count), rowLength, unit);
            at += count;
        }
        // An unpacked row can come back short. A packed one is always filled to its length, so
        // there it is the offset past the end that reveals missing data.
        if (row.size() < rowLength || !b.has(at, 0))
            return result;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *in = reinterpret_cast<const uchar *>(row.constData());
        for (qsizetype x = 0; x < width; ++x) {
            switch (pixelSize) {
            case 16: {
                const int v = in[2 * x] << 8 | in[2 * x + 1];
                // Five bits a component, the top bit ignored; * 255 / 31 spreads 0..31 over
                // 0..255, so 16 becomes 131.
                out[x] = qRgb((v >> 10 & 31) * 255 / 31, (v >> 5 & 31) * 255 / 31, (v & 31) * 255 / 31);
                break;
            }
            case 32:
                if (packType == 4) {
                    // With four planes of width 100, red starts at 100, green at 200 and blue at
                    // 300; with three planes red starts at 0.
                    const qsizetype skip = components == 4 ? width : 0; // the alpha plane first
                    out[x] = qRgb(in[skip + x], in[skip + width + x], in[skip + 2 * qsizetype(width) + x]);
                } else if (packType == 2) {
                    out[x] = qRgb(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
                } else {
                    out[x] = qRgb(in[4 * x + 1], in[4 * x + 2], in[4 * x + 3]);
                }
                break;
            default: {
                const int perByte = 8 / pixelSize;
                // The leftmost pixel is in the highest bits. At 2 bits a pixel, x = 5 is in byte 1
                // with shift 8 - 2 * 2 = 4.
                const int shift = 8 - pixelSize * (x % perByte + 1);
                const int index = (in[x / perByte] >> shift) & ((1 << pixelSize) - 1);
                out[x] = colors.value(index, qRgb(0, 0, 0));
            }
            }
        }
    }
    result.image = image;
    result.next = at;
    return result;
}

// The JPEG a QuickTime picture holds, found by its signature.
QImage quickTimeImage(QByteArrayView data)
{
    const qsizetype start = data.indexOf(QByteArrayView("\xFF\xD8\xFF", 3));
    if (start < 0)
        return {};
    return decodeCompressed(data.sliced(start));
}

} // namespace

QRectF pictFrame(QByteArrayView bytes)
{
    const Header header = findHeader(BigEndian(bytes));
    return header.valid ? header.frame : QRectF();
}

// False means only that no header was found; a picture cut short by its data or the limits still
// returns true. Of the limits, the record count and the time apply here.
bool playPict(QPainter &painter, const QRectF &target, QByteArrayView bytes, const PlayLimits &limits)
{
    const BigEndian b(bytes);
    const Header header = findHeader(b);
    if (!header.valid)
        return false;
    // The factors apply from left to right: frame corner to zero, scale, then move to the target.
    // With a frame at 10 of width 200 and a target at 50 of width 100, x = 110 goes to 100, 50 and
    // finally 100.
    const QTransform toTarget =
        QTransform::fromTranslate(-header.frame.left(), -header.frame.top()) *
        QTransform::fromScale(target.width() / header.frame.width(), target.height() / header.frame.height()) *
        QTransform::fromTranslate(target.left(), target.top());
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QElapsedTimer clock;
    clock.start();
    qsizetype at = header.opcodesAt;
    const int opSize = header.version2 ? 2 : 1;
    // The clock is looked at between opcodes, so a bitmap that has been started is finished. The
    // loop is left by breaks, not returns, so that the painter's state is restored below.
    for (qint64 count = 0; count < limits.records && clock.elapsed() <= limits.milliseconds; ++count) {
        if (header.version2)
            at += at & 1; // opcodes start on even bytes
        if (!b.has(at, opSize))
            break;
        const quint16 op = header.version2 ? b.u16(at) : b.u8(at);
        at += opSize;
        if (op == 0x00FF)
            break;
        if ((op >= 0x0090 && op <= 0x0091) || (op >= 0x0098 && op <= 0x009B)) {
            const BitmapOp bitmap = readBitmap(b, at, op);
            if (!bitmap.image.isNull())
                painter.drawImage(toTarget.mapRect(bitmap.target), bitmap.image, bitmap.source);
            if (bitmap.next < 0)
                break;
            at = bitmap.next;
            continue;
        }
        const qsizetype length = dataLength(b, op, at, header.version2);
        if (length < 0)
            break;
        // The data follows a four-byte length, which dataLength counts as well, so the step below
        // passes over the data whether or not a JPEG was found. The image fills the whole target.
        if (op == 0x8200) {
            const QImage image = quickTimeImage(b.bytes(at + 4, b.u32(at)));
            if (!image.isNull())
                painter.drawImage(target, image);
        }
        at += length;
    }
    painter.restore();
    return true;
}

} // namespace scrivane::pictures
