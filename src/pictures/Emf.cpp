/*
 * Replays an enhanced metafile's drawing records on a QPainter through a GdiCanvas. playEmf checks
 * the header, works out the transform from the metafile's device units to the target box and calls
 * play, which walks the records and turns those it knows into canvas calls. Objects, clips and
 * transforms are set on the canvas and used by later records, so file order matters. Reader gives
 * access to one record at a time, with offsets counted from that record's start.
 */
#include "Emf.h"

#include "Bitmaps.h"
#include "LittleEndian.h"

#include <algorithm>
#include <climits>

namespace scrivane::pictures {

namespace {

constexpr quint32 Signature = 0x464D4520; // " EMF"
constexpr quint32 StockObject = 0x80000000;
constexpr quint32 SourceCopy = 0x00CC0020;
// Besides points, this bounds the counts of polygons, characters and clip rectangles that a record
// may claim, so a wild number is turned away before memory is reserved for it.
constexpr qsizetype MaxPoints = 1 << 20;

// These are the type numbers stored in the file, so they must not be renumbered. A type without a
// case in play is stepped over by its size.
enum Record : quint32 {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    Eof = 14,
    SetPixelV = 15,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    MoveToEx = 27,
    ExcludeClipRect = 29,
    IntersectClipRect = 30,
    ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32,
    SaveDc = 33,
    RestoreDc = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    LineTo = 54,
    ArcTo = 55,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    SelectClipPath = 67,
    AbortPath = 68,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    SetDiBitsToDevice = 80,
    StretchDiBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    CreateMonoBrush = 93,
    CreateDibPatternBrushPt = 94,
    ExtCreatePen = 95,
};

struct Frame {
    QRectF bounds; // device units
    QRectF frame;  // hundredths of a millimetre
    double unitsPerMillimetre = 0;
    bool valid = false;
};

// Leaves `valid` false, and the other fields at their defaults, unless the first record is a
// header with the right signature. The fields read here reach up to byte 83, within the 88 bytes
// demanded.
Frame readHeader(const LittleEndian &file)
{
    Frame header;
    if (file.u32(0) != Header || file.u32(4) < 88 || file.u32(40) != Signature)
        return header;
    // The right and bottom edges are inclusive, hence the added one: edges 0 and 99 give a width
    // of 100. The sum is made in double because an edge may be the largest 32-bit integer.
    header.bounds =
        QRectF(QPointF(file.s32(8), file.s32(12)), QPointF(double(file.s32(16)) + 1, double(file.s32(20)) + 1));
    header.frame = QRectF(QPointF(file.s32(24), file.s32(28)), QPointF(file.s32(32), file.s32(36)));
    const double pixels = file.s32(72), millimetres = file.s32(80);
    // The reference device's width in pixels over its width in millimetres: 1920 over 480 gives 4.
    // If either is not positive, 96 units per inch are assumed. The horizontal figure serves both
    // directions.
    header.unitsPerMillimetre = pixels > 0 && millimetres > 0 ? pixels / millimetres : 96 / 25.4;
    header.valid = true;
    return header;
}

// A view of one record, which starts with its type and size, so the first field of its own is at
// offset 8. It copies nothing: the file's bytes must outlive it.
class Reader {
public:
    explicit Reader(QByteArrayView record) : r(record) {}
    QPointF pointL(qsizetype at) const { return QPointF(r.s32(at), r.s32(at + 4)); }
    QRectF rectL(qsizetype at) const { return QRectF(pointL(at), pointL(at + 8)); }
    QSizeF sizeL(qsizetype at) const { return QSizeF(r.s32(at), r.s32(at + 4)); }
    // All or nothing: a count that is zero, above MaxPoints or larger than the record can hold
    // gives an empty polygon. The small form stores each point as two 16-bit numbers, 4 bytes in
    // place of 8.
    QPolygonF points(qsizetype at, qint64 count, bool small) const
    {
        QPolygonF polygon;
        const int step = small ? 4 : 8;
        if (count <= 0 || count > MaxPoints || !r.has(at, count * step))
            return polygon;
        polygon.reserve(count);
        for (qint64 i = 0; i < count; ++i, at += step)
            polygon << (small ? QPointF(r.s16(at), r.s16(at + 2)) : pointL(at));
        return polygon;
    }
    QList<QPolygonF> polygons(bool small) const
    {
        // bounds, the number of polygons, of points, each polygon's count, the points
        const qint64 count = r.u32(24);
        QList<QPolygonF> list;
        if (count > MaxPoints || !r.has(32, count * 4))
            return list;
        // The points of all polygons follow the counts without gaps. Two small polygons of 3 and 4
        // points have their counts at 32 and 36 and their points at 40 and 52.
        qsizetype at = 32 + count * 4;
        for (qint64 i = 0; i < count; ++i) {
            const qint64 n = r.u32(32 + 4 * i);
            QPolygonF polygon = points(at, n, small);
            // A zero count or one that does not fit ends the list, since the next polygon's place
            // depends on this one; those already read are kept.
            if (polygon.isEmpty())
                break;
            list << polygon;
            at += n * (small ? 4 : 8);
        }
        return list;
    }
    QTransform transform(qsizetype at) const
    {
        // The file stores the six numbers in the order that this constructor takes them, the
        // translation last.
        return QTransform(r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12), r.f32(at + 16), r.f32(at + 20));
    }
    // A bitmap the record holds at the offsets given at `at` (header offset
    // and size, pixels offset and size).
    QImage bitmap(qsizetype at) const
    {
        const QByteArrayView header = r.bytes(r.u32(at), r.u32(at + 4));
        const QByteArrayView bits = r.bytes(r.u32(at + 8), r.u32(at + 12));
        // Both parts are required: given empty bits, decodeDib would look for the pixels behind
        // the header's colours instead.
        if (header.isEmpty() || bits.isEmpty())
            return {};
        return decodeDib(header, bits);
    }
    // Tells whether the bottom row is stored first. The 12-byte header cannot say otherwise, as
    // its height has no sign; in the longer ones a positive height means so.
    bool bottomUp(qsizetype at) const
    {
        const LittleEndian header(r.bytes(r.u32(at), r.u32(at + 4)));
        return header.u32(0) == 12 || header.s32(8) > 0;
    }
    LittleEndian r;
};

// Moves the source rectangle into QImage's coordinates, which count from the top row. In a
// bottom-up bitmap 100 rows high, y = 10 with h = 30 becomes 100 - 10 - 30 = 60.
QRectF source(const Reader &rec, qsizetype bitmapAt, const QImage &image, double x, double y, double w, double h)
{
    if (rec.bottomUp(bitmapAt))
        y = image.height() - y - h;
    return QRectF(x, y, w, h);
}

// The font description starts at offset 12, after the type, the size and the object's index.
LogFont fontFrom(const Reader &rec)
{
    LogFont font;
    font.height = rec.r.s32(12);
    font.escapement = rec.r.s32(20);
    font.weight = rec.r.s32(28);
    font.italic = rec.r.u8(32);
    font.underline = rec.r.u8(33);
    font.strikeOut = rec.r.u8(34);
    font.charset = rec.r.u8(35);
    const QByteArrayView face = rec.r.bytes(40, 64);
    QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(face.data()), face.size() / 2);
    // The face is a fixed field of 32 UTF-16 units, so what follows the first null is not part of
    // the name. Without a null the whole field is used.
    const qsizetype end = name.indexOf(QChar(0));
    font.face = end >= 0 ? name.left(end) : name;
    return font;
}

// Serves both text records, which differ only in how the characters are stored: UTF-16 units, or
// single bytes that the canvas decodes. The string and its advances are found through offsets held
// in the record.
void text(GdiCanvas &canvas, const Reader &rec, bool wide)
{
    const QPointF at = rec.pointL(36);
    const qint64 count = rec.r.u32(44);
    const quint32 options = rec.r.u32(52);
    if (count > MaxPoints)
        return;
    const QByteArrayView bytes = rec.r.bytes(rec.r.u32(48), count * (wide ? 2 : 1));
    if (bytes.isEmpty())
        return;
    const QString string =
        wide ? QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.data()), count) : canvas.textOf(bytes);
    QList<double> advances;
    // With vertical advances each character has a pair of numbers, 8 bytes, of which only the
    // first is read.
    const int step = options & 0x2000 ? 8 : 4; // with vertical advances too
    const qsizetype dxAt = rec.r.u32(72);
    // An offset of 0, or a table that does not fit in the record, leaves the advances empty; the
    // text is still drawn.
    if (dxAt != 0 && rec.r.has(dxAt, count * step))
        for (qint64 i = 0; i < count; ++i)
            advances << rec.r.s32(dxAt + i * step);
    const QRectF box = rec.rectL(56);
    canvas.text(at, string, advances, box, options & 0x2, options & 0x4);
}

// Ends quietly at the end record, at a damaged record or when the canvas reports its limits
// reached; what has been drawn by then stays. Records of unknown type count towards the limit too.
void play(GdiCanvas &canvas, const LittleEndian &file)
{
    qsizetype at = 0;
    qint64 count = 0;
    while (file.has(at, 8) && canvas.withinLimits(++count)) {
        const quint32 type = file.u32(at), size = file.u32(at + 4);
        // A record must at least hold its own type and size. A size of 0 would leave `at` on the
        // same record again and again.
        if (size < 8 || !file.has(at, size))
            break;
        const Reader rec(file.bytes(at, size));
        const LittleEndian &r = rec.r;
        // Moving on before the switch means that no case has to care for the position, however
        // little of its record it reads.
        at += size;
        switch (type) {
        case Eof: return;
        // In these records a bounding box fills offsets 8 to 23, so the count is at 24 and the
        // points start at 28. The forms ending in 16 read small points, and the To forms, which go
        // on from the current position, pass true as the last argument.
        case PolyBezier: canvas.polyBezier(rec.points(28, r.u32(24), false), false); break;
        case PolyBezier16: canvas.polyBezier(rec.points(28, r.u32(24), true), false); break;
        case PolyBezierTo: canvas.polyBezier(rec.points(28, r.u32(24), false), true); break;
        case PolyBezierTo16: canvas.polyBezier(rec.points(28, r.u32(24), true), true); break;
        case Polygon: canvas.polygon(rec.points(28, r.u32(24), false)); break;
        case Polygon16: canvas.polygon(rec.points(28, r.u32(24), true)); break;
        case Polyline: canvas.polyline(rec.points(28, r.u32(24), false)); break;
        case Polyline16: canvas.polyline(rec.points(28, r.u32(24), true)); break;
        case PolylineTo: canvas.polyline(rec.points(28, r.u32(24), false), true); break;
        case PolylineTo16: canvas.polyline(rec.points(28, r.u32(24), true), true); break;
        case PolyPolyline: canvas.polyPolyline(rec.polygons(false)); break;
        case PolyPolyline16: canvas.polyPolyline(rec.polygons(true)); break;
        case PolyPolygon: canvas.polyPolygon(rec.polygons(false)); break;
        case PolyPolygon16: canvas.polyPolygon(rec.polygons(true)); break;
        case SetWindowExtEx: canvas.setWindowExt(rec.sizeL(8)); break;
        case SetWindowOrgEx: canvas.setWindowOrg(rec.pointL(8)); break;
        case SetViewportExtEx: canvas.setViewportExt(rec.sizeL(8)); break;
        case SetViewportOrgEx: canvas.setViewportOrg(rec.pointL(8)); break;
        case ScaleViewportExtEx: canvas.scaleViewportExt(r.s32(8), r.s32(12), r.s32(16), r.s32(20)); break;
        case ScaleWindowExtEx: canvas.scaleWindowExt(r.s32(8), r.s32(12), r.s32(16), r.s32(20)); break;
        case SetPixelV: canvas.setPixel(rec.pointL(8), colorFromRef(r.u32(16))); break;
        case SetMapMode: canvas.setMapMode(r.s32(8)); break;
        case SetBkMode: canvas.setBackgroundOpaque(r.u32(8) == 2); break;
        case SetPolyFillMode: canvas.setWindingFill(r.u32(8) == 2); break;
        case SetTextAlign: canvas.setTextAlign(int(r.u32(8))); break;
        case SetTextColor: canvas.setTextColor(colorFromRef(r.u32(8))); break;
        case SetBkColor: canvas.setBackgroundColor(colorFromRef(r.u32(8))); break;
        case MoveToEx: canvas.moveTo(rec.pointL(8)); break;
        case LineTo: canvas.lineTo(rec.pointL(8)); break;
        case ExcludeClipRect: canvas.excludeClip(rec.rectL(8)); break;
        case IntersectClipRect: canvas.intersectClip(rec.rectL(8)); break;
        case SaveDc: canvas.save(); break;
        // Read as signed, because a negative number counts back from the latest save.
        case RestoreDc: canvas.restore(r.s32(8)); break;
        case SetWorldTransform: canvas.setWorldTransform(rec.transform(8)); break;
        // In Qt's product the left transform applies first. Mode 2 therefore puts the new
        // transform before the current one and mode 3 after it, so the operands must not be
        // swapped.
        case ModifyWorldTransform: {
            const QTransform by = rec.transform(8);
            switch (r.u32(32)) {
            case 1: canvas.setWorldTransform(QTransform()); break;
            case 2: canvas.setWorldTransform(by * canvas.worldTransform()); break;
            case 3: canvas.setWorldTransform(canvas.worldTransform() * by); break;
            case 4: canvas.setWorldTransform(by); break;
            default: break;
            }
            break;
        }
        case SelectObject: {
            // The top bit separates stock objects from those the metafile made: 0x80000005 is
            // stock object 5, while plain 5 is whatever a create record stored under 5.
            const quint32 index = r.u32(8);
            if (index & StockObject)
                canvas.selectStockObject(int(index & ~StockObject));
            else
                canvas.selectObject(index);
            break;
        }
        case DeleteObject: canvas.deleteObject(r.u32(8)); break;
        case CreatePen: {
            GdiObject pen{GdiObject::Kind::Pen};
            // The width is stored as a point, of which only x at offset 16 is used; that is why
            // the colour is at 24 and not at 20.
            pen.pen = penFrom(r.u32(12), r.s32(16), colorFromRef(r.u32(24)));
            canvas.setObject(r.u32(8), pen);
            break;
        }
        case ExtCreatePen: {
            GdiObject pen{GdiObject::Kind::Pen};
            const quint32 style = r.u32(28);
            // Only a geometric pen takes the width stored in the record; another kind gets 0. A 1
            // at offset 36 gives a pen that draws nothing, whatever its style says.
            const bool geometric = style & 0x10000;
            pen.pen = r.u32(36) == 1 ? QPen(Qt::NoPen)
                                     : penFrom(style, geometric ? double(r.u32(32)) : 0, colorFromRef(r.u32(40)));
            canvas.setObject(r.u32(8), pen);
            break;
        }
        case CreateBrushIndirect: {
            GdiObject brush{GdiObject::Kind::Brush};
            brush.brush = brushFrom(r.u32(12), colorFromRef(r.u32(16)), r.u32(20));
            canvas.setObject(r.u32(8), brush);
            break;
        }
        case CreateMonoBrush:
        case CreateDibPatternBrushPt: {
            GdiObject brush{GdiObject::Kind::Brush};
            // The pattern is reduced to one colour. If its bitmap cannot be decoded, the null
            // image makes the brush black.
            brush.brush = QBrush(meanColor(rec.bitmap(16)));
            canvas.setObject(r.u32(8), brush);
            break;
        }
        case ExtCreateFontIndirectW: {
            GdiObject font{GdiObject::Kind::Font};
            font.font = fontFrom(rec);
            canvas.setObject(r.u32(8), font);
            break;
        }
        case Ellipse: canvas.ellipse(rec.rectL(8)); break;
        case Rectangle: canvas.rectangle(rec.rectL(8)); break;
        case RoundRect: canvas.roundRectangle(rec.rectL(8), rec.sizeL(24)); break;
        // The four arc records share one layout: the ellipse's box, then the two points that set
        // where the arc starts and ends.
        case Arc: canvas.arc(rec.rectL(8), rec.pointL(24), rec.pointL(32), GdiCanvas::ArcKind::Arc); break;
        case ArcTo: canvas.arc(rec.rectL(8), rec.pointL(24), rec.pointL(32), GdiCanvas::ArcKind::ArcTo); break;
        case Chord: canvas.arc(rec.rectL(8), rec.pointL(24), rec.pointL(32), GdiCanvas::ArcKind::Chord); break;
        case Pie: canvas.arc(rec.rectL(8), rec.pointL(24), rec.pointL(32), GdiCanvas::ArcKind::Pie); break;
        case BeginPath: canvas.beginPath(); break;
        case EndPath: canvas.endPath(); break;
        case CloseFigure: canvas.closeFigure(); break;
        case FillPath: canvas.fillPath(); break;
        case StrokeAndFillPath: canvas.strokeAndFillPath(); break;
        case StrokePath: canvas.strokePath(); break;
        case AbortPath: canvas.abortPath(); break;
        case SelectClipPath: canvas.clipToPath(r.u32(8) == 5); break;
        case ExtSelectClipRgn: {
            // in device units: the rectangles of a RGNDATA
            const quint32 mode = r.u32(12);
            const qint64 rects = r.u32(24);
            // Passing no region is not the same as passing an empty one, which is what a record
            // whose rectangles are all invalid produces below. Too many rectangles are treated
            // like no region data.
            if (r.u32(8) == 0 || rects > MaxPoints) {
                canvas.setDeviceClip(std::nullopt, true);
                break;
            }
            QRegion region;
            // The rectangles start at 48, after 16 bytes of record fields and a 32-byte region
            // header. If the count promises more than the record holds, those that fit are used.
            for (qint64 i = 0; i < rects && r.has(48 + i * 16, 16); ++i) {
                // The region's rectangles exclude their right and bottom edges;
                // an edge at the least integer has nothing left of it.
                const auto inside = [](qint32 edge) { return int(std::max<qint64>(qint64(edge) - 1, INT_MIN)); };
                const QRect rect(QPoint(r.s32(48 + i * 16), r.s32(52 + i * 16)),
                                 QPoint(inside(r.s32(56 + i * 16)), inside(r.s32(60 + i * 16))));
                // An edge pair of 10 and 20 has become 10 to 19, ten units wide. A pair of 10 and
                // 10 has become 10 to 9, which is not valid and adds nothing.
                if (rect.isValid())
                    region += rect;
            }
            canvas.setDeviceClip(region, mode == 5);
            break;
        }
        case ExtTextOutA: text(canvas, rec, false); break;
        case ExtTextOutW: text(canvas, rec, true); break;
        case BitBlt:
        case StretchBlt: {
            const QRectF target(rec.pointL(24), rec.sizeL(32));
            // A header size of 0 means that the record has no bitmap, so the target is filled by a
            // raster operation alone.
            if (r.u32(88) == 0) {
                canvas.patternBlit(target, r.u32(40));
                break;
            }
            const QImage image = rec.bitmap(84);
            // BitBlt does not scale and stores no source size, so the target's size stands in for
            // it; StretchBlt has its own at offset 100.
            const QSizeF sourceSize = type == StretchBlt ? rec.sizeL(100) : target.size();
            canvas.bitmap(target, image,
                          source(rec, 84, image, r.s32(44), r.s32(48), sourceSize.width(), sourceSize.height()),
                          r.u32(40));
            break;
        }
        case StretchDiBits: {
            const QImage image = rec.bitmap(48);
            canvas.bitmap(QRectF(rec.pointL(24), rec.sizeL(72)), image,
                          source(rec, 48, image, r.s32(32), r.s32(36), r.s32(40), r.s32(44)), r.u32(68));
            break;
        }
        case SetDiBitsToDevice: {
            const QImage image = rec.bitmap(48);
            // One size serves source and target, as this record does not stretch. It has no raster
            // operation either, so the pixels are simply copied.
            const QSizeF size = rec.sizeL(40);
            canvas.bitmap(QRectF(rec.pointL(24), size), image,
                          source(rec, 48, image, r.s32(32), r.s32(36), size.width(), size.height()), SourceCopy);
            break;
        }
        default: break; // comments (EMF+), palettes, modes without an equivalent
        }
    }
}

} // namespace

// Gives the frame in hundredths of a millimetre from the header alone, without playing a record.
// Swapped edges are put in order; an invalid header gives an empty rectangle.
QRectF emfFrame(QByteArrayView bytes)
{
    const Frame header = readHeader(LittleEndian(bytes));
    return header.valid ? header.frame.normalized() : QRectF();
}

// False comes only from the header checks, before the painter is touched. A metafile that breaks
// off halfway still returns true, with its first part drawn.
bool playEmf(QPainter &painter, const QRectF &target, QByteArrayView bytes, const PlayLimits &limits)
{
    const LittleEndian file(bytes);
    const Frame header = readHeader(file);
    if (!header.valid)
        return false;
    // The frame, in the reference device's units, fills the box.
    const double perHundredth = header.unitsPerMillimetre / 100;
    // At 4 units per millimetre, a frame 10000 hundredths wide becomes 400 units.
    QRectF frame(header.frame.topLeft() * perHundredth, header.frame.bottomRight() * perHundredth);
    frame = frame.normalized();
    // A frame less than one unit wide or high is replaced by the header's bounds. If those are no
    // better the picture is refused, which also keeps the divisions below from a zero size.
    if (frame.width() < 1 || frame.height() < 1)
        frame = header.bounds.normalized();
    if (frame.width() < 1 || frame.height() < 1)
        return false;
    // Applied from left to right: the frame's corner goes to the origin, is scaled, then moves to
    // the target. With a frame at 100, 400 wide, and a target at 50, 200 wide, x = 300 goes to
    // 200, 100 and then 150. The two directions scale separately, so the picture may be stretched.
    const QTransform deviceToTarget =
        QTransform::fromTranslate(-frame.left(), -frame.top()) *
        QTransform::fromScale(target.width() / frame.width(), target.height() / frame.height()) *
        QTransform::fromTranslate(target.left(), target.top());
    painter.save();
    // Intersecting keeps a clip that the caller has already set; the save and restore around it
    // undo this one.
    painter.setClipRect(target, Qt::IntersectClip);
    {
        // The inner block ends the canvas's life before the painter is restored, so the canvas
        // never outlasts the painter state it was given.
        GdiCanvas canvas(painter, limits);
        canvas.setDeviceToTarget(deviceToTarget, header.unitsPerMillimetre);
        play(canvas, file);
    }
    painter.restore();
    return true;
}

} // namespace scrivane::pictures
