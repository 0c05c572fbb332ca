/*
 * Plays a Windows metafile by walking its records and turning those it knows into calls on a
 * GdiCanvas. Each record is wrapped in a Params, which keeps reads within that record and finds
 * parameters by word number, often in the reverse of the order GDI's functions take them. The
 * canvas carries the window, colours and object table from one record to the next, so records must
 * run in file order. wmfBounds walks the same records without drawing, and playWmf sets the window
 * from its box before the walk starts.
 */
#include "Wmf.h"

#include "Bitmaps.h"
#include "LittleEndian.h"

namespace scrivane::pictures {

namespace {

// The first four bytes of a file that puts a placeable header, with a box and units per inch,
// before the ordinary one.
constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableSize = 22;
// In bytes. The header states its own length in 16-bit words, so readHeader compares that with 18
// / 2 = 9.
constexpr int HeaderSize = 18;

// Function numbers as the records store them. play passes over a number it has no case for, so a
// name added here does nothing until it gets one.
enum Record : quint16 {
    Eof = 0x0000,
    SetBkColor = 0x0201,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetPolyFillMode = 0x0106,
    SetTextColor = 0x0209,
    SetTextAlign = 0x012E,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    OffsetWindowOrg = 0x020F,
    ScaleWindowExt = 0x0410,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Arc = 0x0817,
    Ellipse = 0x0418,
    Pie = 0x081A,
    Rectangle = 0x041B,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    SaveDc = 0x001E,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    Polygon = 0x0324,
    Polyline = 0x0325,
    RestoreDc = 0x0127,
    FillRegion = 0x0228,
    FrameRegion = 0x0429,
    PaintRegion = 0x012B,
    SelectClipRegion = 0x012C,
    SelectObject = 0x012D,
    Chord = 0x0830,
    ExtTextOut = 0x0A32,
    SetDibToDev = 0x0D33,
    PolyPolygon = 0x0538,
    DibBitBlt = 0x0940,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
    DeleteObject = 0x01F0,
    CreatePalette = 0x00F7,
    CreatePatternBrush = 0x01F9,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    DibCreatePatternBrush = 0x0142,
    CreateRegion = 0x06FF,
};

// bounds comes from the placeable header alone, and may be filled even when valid is false because
// the ordinary header after it did not pass.
struct Header {
    qsizetype recordsAt = 0;
    WmfBounds bounds;
    bool valid = false;
};

Header readHeader(const LittleEndian &file)
{
    Header header;
    qsizetype at = 0;
    if (file.u32(0) == PlaceableKey) {
        // These corners are stored x first, unlike the points of most records.
        const QRectF box(QPointF(file.s16(6), file.s16(8)), QPointF(file.s16(10), file.s16(12)));
        header.bounds.box = box.normalized();
        header.bounds.unitsPerInch = file.u16(14);
        at = PlaceableSize;
    }
    const quint16 type = file.u16(at), words = file.u16(at + 2);
    if ((type != 1 && type != 2) || words != HeaderSize / 2 || !file.has(at, HeaderSize))
        return header;
    header.recordsAt = at + HeaderSize;
    header.valid = true;
    return header;
}

// A record's parameters: 16-bit words after its size and function.
class Params {
public:
    // When the record is not all in the file, the view is empty and every value read from it is
    // zero.
    Params(const LittleEndian &file, qsizetype at, qsizetype size) : m_record(file.bytes(at, size)) {}
    // Word 0 lies 6 bytes into the record, after the 32-bit size and the 16-bit function, so word
    // 3 is at byte 12.
    qint16 s16(int word) const { return m_record.s16(6 + 2 * word); }
    quint16 u16(int word) const { return m_record.u16(6 + 2 * word); }
    quint32 u32(int word) const { return m_record.u32(6 + 2 * word); }
    QPointF point(int word) const { return QPointF(s16(word + 1), s16(word)); } // y first
    // left, top, right, bottom stored backwards from `word`
    QRectF rectBackwards(int word) const
    {
        return QRectF(QPointF(s16(word + 3), s16(word + 2)), QPointF(s16(word + 1), s16(word)));
    }
    QByteArrayView bytesFrom(int word) const { return m_record.from(6 + 2 * word); }
    QByteArrayView bytes(int word, qsizetype count) const { return m_record.bytes(6 + 2 * word, count); }
    QPolygonF points(int word, int count) const
    {
        QPolygonF polygon;
        // Tested before anything is reserved, so a count the record cannot back gives an empty
        // polygon and not a large allocation. A point here is x first, unlike in point().
        if (count <= 0 || !m_record.has(6 + 2 * word, qsizetype(count) * 4))
            return polygon;
        polygon.reserve(count);
        for (int i = 0; i < count; ++i)
            polygon << QPointF(s16(word + 2 * i), s16(word + 2 * i + 1));
        return polygon;
    }
    // Reads past the end only give zeros, so loops need this count to know where the record stops.
    qsizetype words() const { return (m_record.size() - 6) / 2; }

private:
    LittleEndian m_record;
};

LogFont fontFrom(const Params &p)
{
    LogFont font;
    font.height = p.s16(0);
    font.escapement = p.s16(2);
    font.weight = p.s16(4);
    // Each word holds two one-byte fields, the first in the low byte: 0x0100 in word 5 means
    // underlined and not italic.
    const quint16 italicUnderline = p.u16(5), strikeCharset = p.u16(6);
    font.italic = italicUnderline & 0xFF;
    font.underline = italicUnderline >> 8;
    font.strikeOut = strikeCharset & 0xFF;
    font.charset = strikeCharset >> 8;
    // The name's field is 32 bytes, but a record may end sooner, and then what is left is taken.
    // The name stops at its first zero byte. The charset must be read before this, as it decides
    // how the name is decoded.
    const QByteArrayView face = p.bytes(9, 32).isEmpty() ? p.bytesFrom(9) : p.bytes(9, 32);
    const qsizetype end = face.indexOf('\0');
    font.face = GdiCanvas::decodeText(end >= 0 ? face.first(end) : face, font.charset);
    return font;
}

QRegion regionFrom(const Params &p)
{
    // scans: count, top, bottom, count / 2 pairs of left and right, count
    QRegion region;
    const int scans = p.u16(5);
    int word = 11;
    for (int i = 0; i < scans && word < p.words(); ++i) {
        const int count = p.u16(word);
        const int top = p.s16(word + 1), bottom = p.s16(word + 2);
        // A count larger than the record holds does no harm to the region: left and right then
        // both read as zero, and the test below drops the pair.
        for (int k = 0; k + 1 < count; k += 2) {
            const int left = p.s16(word + 3 + k), right = p.s16(word + 4 + k);
            if (right > left && bottom > top)
                region += QRect(left, top, right - left, bottom - top);
        }
        // Besides its pairs a scan takes four words: the count, top, bottom and the count again.
        // Two pairs make a count of 4 and a scan of 8 words.
        word += 4 + count;
    }
    return region;
}

QRectF source(double x, double y, double width, double height, QByteArrayView dib, const QImage &image)
{
    // A bottom-up bitmap counts its rows from the bottom.
    const LittleEndian header(dib);
    // The 12-byte header keeps no 32-bit height at offset 8, and its rows run from the bottom, so
    // its size alone settles it. In the longer headers a positive height means bottom-up.
    const bool bottomUp = header.u32(0) == 12 || header.s32(8) > 0;
    // QImage counts from the top: a part 30 high at y = 0 of an image 100 high starts at row 100 -
    // 0 - 30 = 70.
    if (bottomUp)
        y = image.height() - y - height;
    return QRectF(x, y, width, height);
}

// A bitmap drawn stretched: from word `at`, the source's height, width, y
// and x, the target's height, width, y and x, then the bitmap.
void stretchedBitmap(GdiCanvas &canvas, const Params &p, int at)
{
    const QByteArrayView dib = p.bytesFrom(at + 8);
    const QImage image = decodeDib(dib);
    // The raster operation is in words 0 and 1 of both records drawn through here, whatever `at`
    // is.
    canvas.bitmap(QRectF(p.s16(at + 7), p.s16(at + 6), p.s16(at + 5), p.s16(at + 4)), image,
                  source(p.s16(at + 3), p.s16(at + 2), p.s16(at + 1), p.s16(at), dib, image), p.u32(0));
}

void play(GdiCanvas &canvas, const LittleEndian &file, qsizetype at)
{
    qint64 count = 0;
    while (file.has(at, 6) && canvas.withinLimits(++count)) {
        // The size counts 16-bit words, including those of the size and function. Doubled in 64
        // bits, it cannot overflow.
        const qint64 size = qint64(file.u32(at)) * 2;
        const quint16 function = file.u16(at + 4);
        // A record of fewer than three words cannot hold its own size and function, and a size of
        // zero would keep the loop on the same record.
        if (size < 6 || !file.has(at, size))
            break;
        const Params p(file, at, size);
        // Moved on before the switch, so a case may break off anywhere; p keeps its own view of
        // the record.
        at += size;
        switch (function) {
        case Eof: return;
        case SetBkColor: canvas.setBackgroundColor(colorFromRef(p.u32(0))); break;
        case SetBkMode: canvas.setBackgroundOpaque(p.u16(0) == 2); break;
        case SetPolyFillMode: canvas.setWindingFill(p.u16(0) == 2); break;
        case SetTextColor: canvas.setTextColor(colorFromRef(p.u32(0))); break;
        case SetTextAlign: canvas.setTextAlign(p.u16(0)); break;
        case SetWindowOrg: canvas.setWindowOrg(p.point(0)); break;
        // The height is stored before the width, as y is before x.
        case SetWindowExt: canvas.setWindowExt(QSizeF(p.s16(1), p.s16(0))); break;
        case OffsetWindowOrg: canvas.offsetWindowOrg(p.point(0)); break;
        case ScaleWindowExt: canvas.scaleWindowExt(p.s16(3), p.s16(2), p.s16(1), p.s16(0)); break;
        case MoveTo: canvas.moveTo(p.point(0)); break;
        case LineTo: canvas.lineTo(p.point(0)); break;
        case ExcludeClipRect: canvas.excludeClip(p.rectBackwards(0)); break;
        case IntersectClipRect: canvas.intersectClip(p.rectBackwards(0)); break;
        case Arc:
        case Pie:
        case Chord:
            // Stored backwards: the end point at word 0, the start point at word 2, the box at
            // word 4.
            canvas.arc(p.rectBackwards(4), p.point(2), p.point(0),
                       function == Arc   ? GdiCanvas::ArcKind::Arc
                       : function == Pie ? GdiCanvas::ArcKind::Pie
                                         : GdiCanvas::ArcKind::Chord);
            break;
        case Ellipse: canvas.ellipse(p.rectBackwards(0)); break;
        case Rectangle: canvas.rectangle(p.rectBackwards(0)); break;
        // The corners' height and width come first, so the rectangle starts at word 2.
        case RoundRect: canvas.roundRectangle(p.rectBackwards(2), QSizeF(p.s16(1), p.s16(0))); break;
        case PatBlt: canvas.patternBlit(QRectF(p.s16(5), p.s16(4), p.s16(3), p.s16(2)), p.u32(0)); break;
        case SaveDc: canvas.save(); break;
        case RestoreDc: canvas.restore(p.s16(0)); break;
        case SetPixel: canvas.setPixel(p.point(2), colorFromRef(p.u32(0))); break;
        case TextOut: {
            const int length = std::max<int>(p.s16(0), 0);
            // The position follows the text, which is padded to a whole word: 5 characters take 3
            // words, so the point is at word 1 + 3 = 4.
            const int after = 1 + (length + 1) / 2;
            canvas.text(p.point(after), canvas.textOf(p.bytes(1, length)), {}, {}, false, false);
            break;
        }
        case ExtTextOut: {
            const int length = std::max<int>(p.s16(2), 0);
            const quint16 options = p.u16(3);
            int word = 4;
            QRectF box;
            // Either flag means that a box of four words, here in plain left, top, right, bottom
            // order, stands between the options and the text.
            if (options & 0x6) {
                box = QRectF(QPointF(p.s16(4), p.s16(5)), QPointF(p.s16(6), p.s16(7)));
                word += 4;
            }
            QList<double> advances;
            const int dxAt = word + (length + 1) / 2;
            // The advances may be missing, so they are taken only when there is one for every
            // byte. With a box and 5 bytes of text they start at word 8 + 3 = 11, and the record
            // needs 16 words.
            if (dxAt + length <= p.words())
                for (int i = 0; i < length; ++i)
                    advances << p.s16(dxAt + i);
            canvas.text(p.point(0), canvas.textOf(p.bytes(word, length)), advances, box, options & 0x2, options & 0x4);
            break;
        }
        case Polygon: canvas.polygon(p.points(1, p.s16(0))); break;
        case Polyline: canvas.polyline(p.points(1, p.s16(0))); break;
        case PolyPolygon: {
            const int polygons = std::max<int>(p.s16(0), 0);
            QList<QPolygonF> list;
            // All the point counts come before the first point: for polygons of 3 and 4 points,
            // the points start at word 3 and word 3 + 2 * 3 = 9.
            int word = 1 + polygons;
            for (int i = 0; i < polygons && word < p.words(); ++i) {
                const int n = std::max<int>(p.s16(1 + i), 0);
                list << p.points(word, n);
                word += 2 * n;
            }
            canvas.polyPolygon(list);
            break;
        }
        case FillRegion:
        case FrameRegion:
        case PaintRegion: {
            const GdiObject *region = canvas.object(p.u16(0));
            const GdiObject *brush = function == PaintRegion ? nullptr : canvas.object(p.u16(1));
            if (region == nullptr || region->kind != GdiObject::Kind::Region)
                break;
            // PaintRegion names no brush, so it uses the canvas's current one, as does an index
            // that finds no object.
            const QBrush fill = brush != nullptr ? brush->brush : canvas.brush();
            if (function == FrameRegion)
                canvas.frameRegion(region->region, fill, QSizeF(p.s16(3), p.s16(2)));
            else
                canvas.fillRegion(region->region, fill);
            break;
        }
        case SelectClipRegion: {
            const GdiObject *region = canvas.object(p.u16(0));
            // An index that does not name a region is passed on as no region.
            canvas.setClipRegion(region != nullptr && region->kind == GdiObject::Kind::Region
                                     ? std::optional<QRegion>(region->region)
                                     : std::nullopt);
            break;
        }
        case SelectObject: canvas.selectObject(p.u16(0)); break;
        case DeleteObject: canvas.deleteObject(p.u16(0)); break;
        case CreatePenIndirect: {
            GdiObject pen{GdiObject::Kind::Pen};
            pen.pen = penFrom(p.u16(0), p.s16(1), colorFromRef(p.u32(3)));
            // The record does not say which index its object gets. Later records name it by the
            // entry freeIndex gives here, so each creating record has to take exactly one entry,
            // in file order.
            canvas.setObject(canvas.freeIndex(), pen);
            break;
        }
        case CreateBrushIndirect: {
            GdiObject brush{GdiObject::Kind::Brush};
            brush.brush = brushFrom(p.u16(0), colorFromRef(p.u32(1)), p.u16(3));
            canvas.setObject(canvas.freeIndex(), brush);
            break;
        }
        case DibCreatePatternBrush: {
            GdiObject brush{GdiObject::Kind::Brush};
            // The pattern is replaced by one flat colour, the mean of its pixels.
            brush.brush = QBrush(meanColor(decodeDib(p.bytesFrom(2))));
            canvas.setObject(canvas.freeIndex(), brush);
            break;
        }
        case CreateFontIndirect: {
            GdiObject font{GdiObject::Kind::Font};
            font.font = fontFrom(p);
            canvas.setObject(canvas.freeIndex(), font);
            break;
        }
        case CreateRegion: {
            GdiObject region{GdiObject::Kind::Region};
            region.region = regionFrom(p);
            canvas.setObject(canvas.freeIndex(), region);
            break;
        }
        case CreatePalette:
        case CreatePatternBrush:
            // They take an entry of the table, which later records count on.
            canvas.setObject(canvas.freeIndex(), GdiObject{});
            break;
        case StretchDib: stretchedBitmap(canvas, p, 3); break; // after the operation and the colours' use
        case DibStretchBlt: stretchedBitmap(canvas, p, 2); break;
        case DibBitBlt: {
            const QByteArrayView dib = p.bytesFrom(8);
            const QImage image = decodeDib(dib);
            const double width = p.s16(5), height = p.s16(4);
            // This record does not stretch, so one width and height serve both source and target.
            canvas.bitmap(QRectF(p.s16(7), p.s16(6), width, height), image,
                          source(p.s16(3), p.s16(2), width, height, dib, image), p.u32(0));
            break;
        }
        case SetDibToDev: {
            const QByteArrayView dib = p.bytesFrom(9);
            const QImage image = decodeDib(dib);
            const double width = p.s16(6), height = p.s16(5);
            // This record holds no raster operation, so a fixed one is passed.
            canvas.bitmap(QRectF(p.s16(8), p.s16(7), width, height), image,
                          source(p.s16(4), p.s16(3), width, height, dib, image), 0x00CC0020);
            break;
        }
        default: break; // escapes, palettes, modes without an equivalent
        }
    }
}

} // namespace

WmfBounds wmfBounds(QByteArrayView bytes)
{
    const LittleEndian file(bytes);
    const Header header = readHeader(file);
    if (!header.valid)
        return {};
    // A placeable box without area cannot serve as a window, so the records are searched in that
    // case too.
    if (!header.bounds.box.isEmpty())
        return header.bounds;
    // No placeable header: the window the records set is the picture's box.
    QPointF origin;
    qsizetype at = header.recordsAt;
    // The cap bounds the search in a long file whose records set no window.
    for (int i = 0; i < 10000 && file.has(at, 6); ++i) {
        const qint64 size = qint64(file.u32(at)) * 2;
        const quint16 function = file.u16(at + 4);
        if (size < 6 || function == Eof)
            break;
        const Params p(file, at, size);
        if (function == SetWindowOrg)
            origin = p.point(0);
        // The first extent found decides, together with the last origin set before it, or (0, 0)
        // when there was none.
        if (function == SetWindowExt) {
            WmfBounds bounds;
            bounds.box = QRectF(origin, QSizeF(p.s16(1), p.s16(0)));
            return bounds;
        }
        at += size;
    }
    return {};
}

bool playWmf(QPainter &painter, const QRectF &target, QByteArrayView bytes, const PlayLimits &limits)
{
    const LittleEndian file(bytes);
    const Header header = readHeader(file);
    if (!header.valid)
        return false;
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    {
        // The braces end the canvas before painter.restore(), so that whatever it does to the
        // painter is over when the state is put back.
        GdiCanvas canvas(painter, limits);
        // Played into a box, the box is the viewport: the window the records set
        // (or the placeable header's box, or the box itself) fills it.
        canvas.setMapMode(GdiCanvas::Anisotropic);
        canvas.setViewportOrg(target.topLeft());
        canvas.setViewportExt(target.size());
        // With a box 1000 wide and a target 200 wide, one unit is drawn 0.2 wide. This is only the
        // starting window: the records may set their own while they play.
        const QRectF box = wmfBounds(bytes).box;
        if (!box.isEmpty()) {
            canvas.setWindowOrg(box.topLeft());
            canvas.setWindowExt(box.size());
        } else {
            // With no box to go by, one window unit is one unit of the target.
            canvas.setWindowExt(target.size());
        }
        // play reports nothing back: once the header is valid the result is true, even if the
        // records break off early, and what was drawn until then stays.
        play(canvas, file, header.recordsAt);
    }
    painter.restore();
    return true;
}

} // namespace scrivane::pictures
