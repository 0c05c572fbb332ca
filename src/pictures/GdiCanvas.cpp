/*
 * Plays the drawing calls of a Windows metafile onto a QPainter, keeping a GDI-style device
 * context beside it. Setters change the context, and those that affect coordinates go through
 * updateTransform, so shapes can be handed to the painter in the file's own logical units. Line,
 * curve and figure methods build a QPainterPath and hand it to drawShape, which either paints it
 * with the current pen and brush or, between beginPath and the call that ends the path, collects
 * it. Objects live in a table by index and take effect only when selected. The constructor saves
 * the painter's state and the destructor gives it back, so the painter must outlive the canvas.
 */
#include "GdiCanvas.h"

#include "rtf/CodePage.h"

#include <QFontMetricsF>

#include <cmath>

namespace scrivane::pictures {

namespace {

constexpr int SymbolCharset = 2;
// The horizontal and vertical settings are fields of two bits, not single flags: centre (6)
// contains the bit of right (2), and baseline (24) that of bottom (8). They must be masked and
// compared whole, as text() does.
constexpr int AlignUpdatePosition = 1, AlignHorizontal = 6, AlignRight = 2, AlignCenter = 6;
constexpr int AlignVertical = 24, AlignBottom = 8, AlignBaseline = 24;
// Text is laid out at this size and scaled to the font's: a font's pixel size
// is a whole number, logical units may be any size.
constexpr double LayoutSize = 100;
// A dashed line longer than this (device pixels) is drawn whole: dashing
// it would cost a segment per dash.
constexpr double LongestDashedLine = 20000;
// Glyphs taller than this many device pixels are drawn as outlines.
constexpr double LargestGlyph = 1000;
// How much narrower or flatter than their face letters may be drawn as glyphs.
constexpr double LargestSqueeze = 16;

// Symbol's characters (Greek and mathematical signs at Latin positions) as
// the characters they are.
char16_t symbolCharacter(uchar byte)
{
    static constexpr char16_t upper[26] = {u'Α', u'Β', u'Χ', u'Δ', u'Ε', u'Φ', u'Γ', u'Η', u'Ι',
                                           u'ϑ', u'Κ', u'Λ', u'Μ', u'Ν', u'Ο', u'Π', u'Θ', u'Ρ',
                                           u'Σ', u'Τ', u'Υ', u'ς', u'Ω', u'Ξ', u'Ψ', u'Ζ'};
    static constexpr char16_t lower[26] = {u'α', u'β', u'χ', u'δ', u'ε', u'φ', u'γ', u'η', u'ι',
                                           u'ϕ', u'κ', u'λ', u'μ', u'ν', u'ο', u'π', u'θ', u'ρ',
                                           u'σ', u'τ', u'υ', u'ϖ', u'ω', u'ξ', u'ψ', u'ζ'};
    // Letters are found by their distance from the start of the alphabet: 'W' is 22 places after
    // 'A', which gives Ω.
    if (byte >= 'A' && byte <= 'Z')
        return upper[byte - 'A'];
    if (byte >= 'a' && byte <= 'z')
        return lower[byte - 'a'];
    switch (byte) {
    case 0x22: return u'∀';
    case 0x24: return u'∃';
    case 0x27: return u'∋';
    case 0x2A: return u'∗';
    case 0x2D: return u'−';
    case 0x40: return u'≅';
    case 0x5C: return u'∴';
    case 0x5E: return u'⊥';
    case 0x7E: return u'∼';
    case 0xA2: return u'′';
    case 0xA3: return u'≤';
    case 0xA5: return u'∞';
    case 0xAB: return u'↔';
    case 0xAC: return u'←';
    case 0xAD: return u'↑';
    case 0xAE: return u'→';
    case 0xAF: return u'↓';
    case 0xB0: return u'°';
    case 0xB1: return u'±';
    case 0xB2: return u'″';
    case 0xB3: return u'≥';
    case 0xB4: return u'×';
    case 0xB5: return u'∝';
    case 0xB6: return u'∂';
    case 0xB7: return u'•';
    case 0xB8: return u'÷';
    case 0xB9: return u'≠';
    case 0xBA: return u'≡';
    case 0xBB: return u'≈';
    case 0xBC: return u'…';
    case 0xC4: return u'⊗';
    case 0xC5: return u'⊕';
    case 0xC6: return u'∅';
    case 0xC7: return u'∩';
    case 0xC8: return u'∪';
    case 0xC9: return u'⊃';
    case 0xCC: return u'⊂';
    case 0xCE: return u'∈';
    case 0xCF: return u'∉';
    case 0xD0: return u'∠';
    case 0xD1: return u'∇';
    case 0xD5: return u'∏';
    case 0xD6: return u'√';
    case 0xD7: return u'⋅';
    case 0xD8: return u'¬';
    case 0xD9: return u'∧';
    case 0xDA: return u'∨';
    case 0xDB: return u'⇔';
    case 0xDE: return u'⇒';
    case 0xE1: return u'〈';
    case 0xE5: return u'∑';
    case 0xF1: return u'〉';
    case 0xF2: return u'∫';
    // Digits, common punctuation and whatever else is not listed keep their number as the
    // character code, so 0x31 stays '1'.
    default: return byte;
    }
}

// Checks all nine elements, because file values can overflow to infinity or end as "not a number",
// and such a matrix must not reach the painter.
bool finite(const QTransform &t)
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22()) &&
           std::isfinite(t.dx()) && std::isfinite(t.dy()) && std::isfinite(t.m13()) && std::isfinite(t.m23()) &&
           std::isfinite(t.m33());
}

// A scale factor that can always be multiplied with: a zero denominator, a zero result or one that
// is not finite becomes 1, so an extent is never scaled to nothing.
double ratio(double numerator, double denominator)
{
    const double r = denominator != 0 ? numerator / denominator : 1;
    return std::isfinite(r) && r != 0 ? r : 1;
}

// The angle of a point seen from an ellipse's centre, as QPainterPath's arcs
// count it (on the ellipse's own parameter).
double arcAngle(const QRectF &rect, QPointF point)
{
    // Dividing by the half axes turns the ellipse into a unit circle, and y is negated because Qt
    // counts angles anticlockwise while y grows downwards. A point straight above the centre gives
    // 90 degrees, one to the right gives 0. A flat ellipse has no angle and gives 0.
    const QPointF centre = rect.center();
    const double a = rect.width() / 2, b = rect.height() / 2;
    if (a == 0 || b == 0)
        return 0;
    return std::atan2(-(point.y() - centre.y()) / b, (point.x() - centre.x()) / a) * 180 / M_PI;
}

} // namespace

// Red is in the lowest byte, then green, then blue; the top byte is ignored. 0x00FF8000 is red 0,
// green 128, blue 255.
QColor colorFromRef(quint32 ref) { return QColor(ref & 0xFF, ref >> 8 & 0xFF, ref >> 16 & 0xFF); }

// The style packs three choices: the low four bits are the line kind, the 0xF00 bits the cap and
// the 0xF000 bits the join. Round is used for a cap or join that is zero or not known.
QPen penFrom(quint32 style, double width, QColor color)
{
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                              Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    // Kind 5 returns before the table is read; its entry there only keeps kind 6 at the right
    // place.
    const quint32 kind = style & 0xF;
    if (kind == 5)
        return QPen(Qt::NoPen);
    // A width of 0 makes a cosmetic pen in Qt, one device pixel wide at any scale. A width that is
    // not finite ends as such a hairline too, and a negative one loses its sign.
    QPen pen(color, std::isfinite(width) ? std::abs(width) : 0);
    pen.setStyle(kind < std::size(styles) ? styles[kind] : Qt::SolidLine); // a style of the file's own: solid
    switch (style & 0xF00) {
    case 0x100: pen.setCapStyle(Qt::SquareCap); break;
    case 0x200: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (style & 0xF000) {
    case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
    case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    return pen;
}

// Style 0 is solid, 1 is empty and 2 is hatched. A hatch number beyond the six in the table, or
// another style, falls back to a solid fill in the given colour.
QBrush brushFrom(quint32 style, QColor color, quint32 hatch)
{
    static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    switch (style) {
    case 0: return QBrush(color);
    case 1: return QBrush(Qt::NoBrush);
    case 2: return QBrush(color, hatch < std::size(hatches) ? hatches[hatch] : Qt::SolidPattern);
    default: return QBrush(color);
    }
}

GdiCanvas::GdiCanvas(QPainter &painter, const PlayLimits &limits) : m_painter(painter), m_limits(limits)
{
    m_clock.start();
    m_painter.save();
    // The caller's transform is kept because each later transform is built on top of it, and the
    // caller's clip because resetClip returns to it. The clip path is in the coordinates of this
    // transform and means something else under another one.
    m_initial = m_painter.transform();
    m_initialClip = m_painter.hasClipping() ? m_painter.clipPath() : QPainterPath();
    m_hadClip = m_painter.hasClipping();
    m_dc.pen = QPen(Qt::black, 0);
    m_dc.brush = QBrush(Qt::white);
    m_dc.font.face = QStringLiteral("Arial");
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    updateTransform();
}

GdiCanvas::~GdiCanvas()
{
    // Undoes the saves that the file left open first, then the constructor's own. The painter's
    // stack must be unwound in this order for the caller to get its state back.
    for (; m_painterSaves > 0; --m_painterSaves)
        m_painter.restore();
    m_painter.restore();
}

// The two values are checked apart: an unusable one is ignored and leaves the earlier value
// standing, while the other is still taken.
void GdiCanvas::setDeviceToTarget(const QTransform &transform, double unitsPerMillimetre)
{
    if (finite(transform))
        m_deviceToTarget = transform;
    if (std::isfinite(unitsPerMillimetre) && unitsPerMillimetre > 0)
        m_unitsPerMillimetre = unitsPerMillimetre;
    updateTransform();
}

// Rebuilds the painter's transform from the context. It must run after each change to the map
// mode, origins, extents, world transform or device mapping, since drawing relies on the painter's
// transform alone.
void GdiCanvas::updateTransform()
{
    double sx = 1, sy = 1;
    const double mm = m_unitsPerMillimetre;
    switch (m_dc.mapMode) {
    // The metric, English and twips modes have a fixed physical size and y growing upwards, hence
    // the negative sy. With 4 device units to the millimetre, 1440 twips (one inch) become 25.4 *
    // 4 = 101.6 units.
    case LoMetric: sx = 0.1 * mm, sy = -sx; break;
    case HiMetric: sx = 0.01 * mm, sy = -sx; break;
    case LoEnglish: sx = 0.254 * mm, sy = -sx; break;
    case HiEnglish: sx = 0.0254 * mm, sy = -sx; break;
    case Twips: sx = 25.4 / 1440 * mm, sy = -sx; break;
    case Isotropic:
    case Anisotropic:
        sx = ratio(m_dc.viewportExt.width(), m_dc.windowExt.width());
        sy = ratio(m_dc.viewportExt.height(), m_dc.windowExt.height());
        if (m_dc.mapMode == Isotropic) {
            // Both axes take the smaller scale, each with its own sign, so the proportions hold
            // and the picture still fits: 2 and -0.5 become 0.5 and -0.5.
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        break;
    default: break;
    }
    // Places the window origin on the viewport origin. With window x origin 100, viewport x origin
    // 10 and scale 0.5, x = 100 lands on 10 and x = 300 on 110.
    const QTransform page(sx, 0, 0, sy, m_dc.viewportOrg.x() - m_dc.windowOrg.x() * sx,
                          m_dc.viewportOrg.y() - m_dc.windowOrg.y() * sy);
    const QTransform pageToDevice = page * m_deviceToTarget;
    // Notes which axes the page mapping mirrors, so that text() can turn its letters upright
    // again.
    m_flipX = pageToDevice.m11() < 0;
    m_flipY = pageToDevice.m22() < 0;
    // Qt applies the left factor first: world, then page, then device to target, then the caller's
    // transform. When the product is not finite the painter keeps the transform it had.
    const QTransform all = m_dc.world * pageToDevice * m_initial;
    if (finite(all))
        m_painter.setTransform(all);
}

// The mean scale from logical units to device pixels, as the root of the area scale: 2 across and
// 8 down give 4. A collapsed transform gives 1, so callers may divide by it.
double GdiCanvas::deviceScale() const
{
    const double scale = std::sqrt(std::abs(m_painter.transform().determinant()));
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

void GdiCanvas::setMapMode(int mode)
{
    if (mode >= Text && mode <= Anisotropic) {
        m_dc.mapMode = mode;
        updateTransform();
    }
}

void GdiCanvas::setWindowOrg(QPointF origin)
{
    m_dc.windowOrg = origin;
    updateTransform();
}

void GdiCanvas::setWindowExt(QSizeF extent)
{
    // An extent of zero would leave that axis without a scale, so the call is ignored. Negative
    // extents are accepted and mirror the axis.
    if (extent.width() == 0 || extent.height() == 0)
        return;
    m_dc.windowExt = extent;
    m_windowExtSet = true;
    updateTransform();
}

void GdiCanvas::setViewportOrg(QPointF origin)
{
    m_dc.viewportOrg = origin;
    updateTransform();
}

void GdiCanvas::setViewportExt(QSizeF extent)
{
    if (extent.width() == 0 || extent.height() == 0)
        return;
    m_dc.viewportExt = extent;
    updateTransform();
}

void GdiCanvas::offsetWindowOrg(QPointF by) { setWindowOrg(m_dc.windowOrg + by); }
void GdiCanvas::offsetViewportOrg(QPointF by) { setViewportOrg(m_dc.viewportOrg + by); }

void GdiCanvas::scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
    setWindowExt({m_dc.windowExt.width() * ratio(xNum, xDenom), m_dc.windowExt.height() * ratio(yNum, yDenom)});
}

void GdiCanvas::scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom)
{
    setViewportExt({m_dc.viewportExt.width() * ratio(xNum, xDenom), m_dc.viewportExt.height() * ratio(yNum, yDenom)});
}

void GdiCanvas::setWorldTransform(const QTransform &transform)
{
    // A matrix without an inverse is refused, since it would flatten the drawing and excludeClip
    // has to map the window back through the transform.
    if (!finite(transform) || !transform.isInvertible())
        return;
    m_dc.world = transform;
    updateTransform();
}

void GdiCanvas::save()
{
    if (int(m_saved.size()) >= m_limits.savedStates)
        return;
    // The context and the painter are saved as a pair, because the clip lives only in the painter.
    // restore() relies on one painter state for each saved context; at the limit neither stack
    // grows.
    m_saved.push_back(m_dc);
    m_painter.save();
    ++m_painterSaves;
}

// A negative number counts back from the newest state, a positive one names a state from the
// oldest. With three saved, -1 returns to depth 2 and drops one; 1 returns to depth 0 and drops
// all three. Zero and numbers out of range do nothing.
void GdiCanvas::restore(int which)
{
    const int depth = int(m_saved.size());
    const int target = which < 0 ? depth + which : which - 1; // the depth to return to
    if (target < 0 || target >= depth)
        return;
    while (int(m_saved.size()) > target) {
        m_dc = m_saved.back();
        m_saved.pop_back();
        m_painter.restore();
        --m_painterSaves;
    }
    // The painter's restored transform dates from the save, and the device mapping, which is not
    // part of the context, may have changed since.
    updateTransform();
}

void GdiCanvas::setObject(qint64 index, GdiObject object)
{
    if (!checkedIndex(index))
        return;
    // Grows the table up to the index and leaves the slots between empty: setting index 5 in a
    // table of two makes six slots, with 2 to 4 free for freeIndex to find. An object already at
    // the index is replaced.
    if (index >= qint64(m_objects.size()))
        m_objects.resize(index + 1);
    m_objects[index] = std::move(object);
}

// The lowest empty slot, or one past the end when the table is full; setObject then grows the
// table by one.
qint64 GdiCanvas::freeIndex() const
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (!m_objects[i])
            return qint64(i);
    return qint64(m_objects.size());
}

void GdiCanvas::deleteObject(qint64 index)
{
    // The slot is emptied but not removed, so the indexes of the other objects stay valid.
    if (index >= 0 && index < qint64(m_objects.size()))
        m_objects[index].reset();
}

const GdiObject *GdiCanvas::object(qint64 index) const
{
    if (index < 0 || index >= qint64(m_objects.size()) || !m_objects[index])
        return nullptr;
    // Points into the table itself, so it should not be kept across setObject or deleteObject.
    return &*m_objects[index];
}

// Copies the object's value into the context, so deleting or replacing the object later does not
// change what is selected. A region acts at once by replacing the clip. An empty or unknown index
// leaves the selection alone.
void GdiCanvas::selectObject(qint64 index)
{
    const GdiObject *o = object(index);
    if (o == nullptr)
        return;
    switch (o->kind) {
    case GdiObject::Kind::Pen: m_dc.pen = o->pen; break;
    case GdiObject::Kind::Brush: m_dc.brush = o->brush; break;
    case GdiObject::Kind::Font: m_dc.font = o->font; break;
    case GdiObject::Kind::Region: setClipRegion(o->region); break;
    case GdiObject::Kind::Other: break;
    }
}

// Numbers 0 to 4 are solid brushes from white to black. Numbers without a branch, such as 9 and
// 15, leave the selection as it is.
void GdiCanvas::selectStockObject(int which)
{
    static constexpr int greys[] = {255, 192, 128, 64, 0};
    if (which >= 0 && which <= 4)
        m_dc.brush = QBrush(QColor(greys[which], greys[which], greys[which]));
    else if (which == 5)
        m_dc.brush = Qt::NoBrush;
    else if (which == 6)
        m_dc.pen = QPen(Qt::white, 0);
    else if (which == 7 || which == 19)
        m_dc.pen = QPen(Qt::black, 0);
    else if (which == 8)
        m_dc.pen = Qt::NoPen;
    else if (which >= 10 && which <= 17 && which != 15)
        m_dc.font = LogFont{0, 0, 400, false, false, false, 1, QStringLiteral("Arial")};
    else if (which == 18)
        m_dc.brush = QBrush(Qt::white);
}

void GdiCanvas::drawShape(const QPainterPath &path, bool fill, bool stroke)
{
    // While a path is being collected only the outline counts; the fill and stroke arguments are
    // ignored, as the call that ends the path decides them.
    if (m_inPath) {
        m_path.addPath(path);
        return;
    }
    QPen pen = stroke ? m_dc.pen : QPen(Qt::NoPen);
    if (pen.style() != Qt::SolidLine && pen.style() != Qt::NoPen) {
        // Measures the bounding box of the control points in device pixels, which is cheap and
        // needs no walk along the line. A box of 15000 by 6000 adds up to 21000 and loses its
        // dashes.
        const QRectF onDevice = m_painter.transform().mapRect(path.controlPointRect());
        if (onDevice.width() + onDevice.height() > LongestDashedLine)
            pen.setStyle(Qt::SolidLine);
    }
    m_painter.setPen(pen);
    m_painter.setBrush(fill ? m_dc.brush : QBrush(Qt::NoBrush));
    QPainterPath filled = path;
    filled.setFillRule(m_dc.fillRule);
    m_painter.drawPath(filled);
}

void GdiCanvas::moveTo(QPointF to)
{
    m_dc.position = to;
    if (m_inPath)
        m_path.moveTo(to);
}

void GdiCanvas::lineTo(QPointF to)
{
    if (m_inPath) {
        // The path's end can differ from the current position, for instance after closeFigure,
        // which takes the path back to the figure's start. A new figure is then begun at the
        // current position.
        if (m_path.elementCount() == 0 || m_path.currentPosition() != m_dc.position)
            m_path.moveTo(m_dc.position);
        m_path.lineTo(to);
    } else {
        QPainterPath line(m_dc.position);
        line.lineTo(to);
        drawShape(line, false, true);
    }
    m_dc.position = to;
}

void GdiCanvas::polyline(const QPolygonF &points, bool fromPosition)
{
    if (points.isEmpty())
        return;
    QPainterPath path(fromPosition ? m_dc.position : points.first());
    // When drawing from the current position that position is the start, so the first point is
    // already a line's end; otherwise the first point is the start and is skipped.
    for (qsizetype i = fromPosition ? 0 : 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    // Adding to the open figure directly keeps it in one piece. Through drawShape the points would
    // arrive as a separate figure, without a join and with its own start for closeFigure.
    if (m_inPath && fromPosition && m_path.elementCount() > 0 && m_path.currentPosition() == m_dc.position) {
        for (const QPointF &p : points)
            m_path.lineTo(p);
    } else {
        drawShape(path, false, true);
    }
    if (fromPosition)
        m_dc.position = points.last();
}

void GdiCanvas::polyBezier(const QPolygonF &points, bool fromPosition)
{
    if (points.isEmpty())
        return;
    qsizetype i = fromPosition ? 0 : 1;
    QPainterPath path(fromPosition ? m_dc.position : points.first());
    // Each curve takes two control points and an end point; points left over are ignored. Seven
    // points give a start and two curves, or, from the current position, two curves and one unused
    // point.
    for (; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (m_inPath && fromPosition && m_path.elementCount() > 0 && m_path.currentPosition() == m_dc.position) {
        for (i = 0; i + 2 < points.size(); i += 3)
            m_path.cubicTo(points[i], points[i + 1], points[i + 2]);
    } else {
        drawShape(path, false, true);
    }
    // The end of the last complete curve, which is not the last point when some were left over.
    if (fromPosition)
        m_dc.position = path.currentPosition();
}

void GdiCanvas::polygon(const QPolygonF &points)
{
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    drawShape(path, true, true);
}

void GdiCanvas::polyPolygon(const QList<QPolygonF> &polygons)
{
    // All polygons go into one path so that the fill rule works across them and an inner one can
    // cut a hole in an outer one.
    QPainterPath path;
    for (const QPolygonF &polygon : polygons) {
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    drawShape(path, true, true);
}

void GdiCanvas::polyPolyline(const QList<QPolygonF> &polylines)
{
    QPainterPath path;
    for (const QPolygonF &line : polylines)
        path.addPolygon(line);
    drawShape(path, false, true);
}

void GdiCanvas::rectangle(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect.normalized());
    drawShape(path, true, true);
}

void GdiCanvas::roundRectangle(const QRectF &rect, QSizeF corner)
{
    QPainterPath path;
    // The corner is given as the full width and height of its ellipse while Qt wants radii: 20 by
    // 10 becomes 10 and 5.
    path.addRoundedRect(rect.normalized(), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
    drawShape(path, true, true);
}

void GdiCanvas::ellipse(const QRectF &rect)
{
    QPainterPath path;
    path.addEllipse(rect.normalized());
    drawShape(path, true, true);
}

void GdiCanvas::arc(const QRectF &box, QPointF start, QPointF end, ArcKind kind)
{
    const QRectF rect = box.normalized();
    const double from = arcAngle(rect, start);
    // The arc runs anticlockwise from start to end. From 90 to 0 degrees the difference is -90, so
    // the sweep becomes 270; equal angles give the whole ellipse.
    double sweep = arcAngle(rect, end) - from;
    if (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    if (kind == ArcKind::Pie) {
        path.moveTo(rect.center());
        path.arcTo(rect, from, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(rect, from);
        if (kind == ArcKind::ArcTo) {
            // Starts afresh at the current position and joins it by a line to the arc's first
            // point, which the probe path works out. The position must be read here, before it is
            // moved to the arc's end below.
            path = QPainterPath(m_dc.position);
            QPainterPath probe;
            probe.arcMoveTo(rect, from);
            path.lineTo(probe.currentPosition());
        }
        path.arcTo(rect, from, sweep);
        if (kind == ArcKind::Chord)
            path.closeSubpath();
    }
    if (kind == ArcKind::ArcTo)
        m_dc.position = path.currentPosition();
    drawShape(path, kind == ArcKind::Chord || kind == ArcKind::Pie, true);
}

void GdiCanvas::setPixel(QPointF at, QColor color)
{
    // The pixel is one logical unit square, so it scales with the picture.
    if (!m_inPath)
        m_painter.fillRect(QRectF(at, QSizeF(1, 1)), color);
}

void GdiCanvas::text(QPointF at, const QString &text, const QList<double> &advances, const QRectF &box, bool opaque,
                     bool clipped)
{
    if (m_inPath)
        return;
    const bool fromPosition = m_dc.textAlign & AlignUpdatePosition;
    if (fromPosition)
        at = m_dc.position;
    QFont font(m_dc.font.face.isEmpty() ? QStringLiteral("Arial") : m_dc.font.face);
    font.setPixelSize(int(LayoutSize));
    font.setWeight(QFont::Weight(std::clamp(m_dc.font.weight == 0 ? 400 : m_dc.font.weight, 1, 1000)));
    font.setItalic(m_dc.font.italic);
    font.setUnderline(m_dc.font.underline);
    font.setStrikeOut(m_dc.font.strikeOut);
    const QFontMetricsF metrics(font);
    // A negative height is the letter size itself; a positive one is the height of the whole line
    // and is reduced by the font's own proportion. If the line is 115 high at layout size 100, a
    // height of 24 gives about 20.9.
    double em = m_dc.font.height < 0 ? -m_dc.font.height : m_dc.font.height * LayoutSize / metrics.height();
    // A height of zero or one that cannot be used becomes about 12 device pixels, whatever the
    // logical units are.
    if (!(em > 0) || !std::isfinite(em))
        em = 12 / deviceScale();
    // Converts logical units to layout units: at a letter size of 20 the factor is 5, and an
    // advance of 12 becomes 60.
    const double toLayout = LayoutSize / em;

    double width = 0;
    // The file's advances are used only when there is one for each character; otherwise the font's
    // own widths serve, here and in the drawing below.
    if (advances.size() >= text.size()) {
        for (qsizetype i = 0; i < text.size(); ++i)
            width += advances[i] * toLayout;
    } else {
        width = metrics.horizontalAdvance(text);
    }
    if (!std::isfinite(width))
        return;
    double x = 0;
    switch (m_dc.textAlign & AlignHorizontal) {
    case AlignRight: x = -width; break;
    case AlignCenter: x = -width / 2; break;
    default: break;
    }
    // Qt draws from the baseline. By default the given point is the top of the line, so the
    // baseline lies one ascent below it.
    double y = metrics.ascent();
    switch (m_dc.textAlign & AlignVertical) {
    case AlignBottom: y = -metrics.descent(); break;
    case AlignBaseline: y = 0; break;
    default: break;
    }

    m_painter.save();
    // The box is in logical units, so clipping and filling it must come before the painter is
    // moved and scaled for the letters.
    if (clipped && box.isValid())
        m_painter.setClipRect(box.normalized(), Qt::IntersectClip);
    if (opaque && box.isValid())
        m_painter.fillRect(box.normalized(), m_dc.backgroundColor);
    m_painter.translate(at);
    // A mirrored mapping would draw mirrored letters, so the flip is undone around the text's own
    // point. The escapement counts tenths of a degree anticlockwise and Qt turns clockwise, hence
    // the minus: 900 reads upwards.
    m_painter.scale(m_flipX ? -1 : 1, m_flipY ? -1 : 1);
    m_painter.rotate(-m_dc.font.escapement / 10);
    m_painter.scale(1 / toLayout, 1 / toLayout);
    if (m_dc.opaqueBackground && !opaque)
        m_painter.fillRect(QRectF(x, y - metrics.ascent(), width, metrics.height()), m_dc.backgroundColor);
    // Letters far larger than any picture shows, or squeezed far flatter or
    // narrower than they are, are filled as outlines: Qt renders glyphs into
    // bitmaps, and fails on huge ones and on ones a fraction of a pixel high.
    const QTransform onDevice = m_painter.transform();
    const double across = QLineF(onDevice.map(QPointF()), onDevice.map(QPointF(LayoutSize, 0))).length();
    const double down = QLineF(onDevice.map(QPointF()), onDevice.map(QPointF(0, LayoutSize))).length();
    const double deviceSize = std::max(across, down);
    const double squeeze = std::min(across, down);
    // The tests are negated so that a size that is not a number also chooses outlines, which are
    // then not filled. Letters 400 across and 20 down exceed 20 * 16 = 320 and become outlines;
    // 300 across stays with glyphs.
    const bool outlines = !(deviceSize <= LargestGlyph) || !(squeeze >= 1 && deviceSize <= squeeze * LargestSqueeze);
    QPainterPath outline;
    auto draw = [&](QPointF at, const QString &letters) {
        if (outlines)
            outline.addText(at, font, letters);
        else
            m_painter.drawText(at, letters);
    };
    m_painter.setFont(font);
    m_painter.setPen(m_dc.textColor);
    if (advances.size() >= text.size()) {
        double pen = x;
        for (qsizetype i = 0; i < text.size(); ++i) {
            draw(QPointF(pen, y), QString(text[i]));
            pen += advances[i] * toLayout;
        }
    } else {
        draw(QPointF(x, y), text);
    }
    if (outlines && std::isfinite(deviceSize))
        m_painter.fillPath(outline, m_dc.textColor);
    m_painter.restore();
    // The width goes back to logical units before it moves the current position; on a mirrored x
    // axis the text runs towards smaller x.
    if (fromPosition)
        m_dc.position.rx() += (m_flipX ? -width : width) / toLayout;
}

void GdiCanvas::bitmap(const QRectF &target, const QImage &image, QRectF source, quint32 rasterOperation)
{
    if (m_inPath || image.isNull())
        return;
    QImage shown = image;
    // A source without a positive width and height stands for the whole image.
    if (source.isEmpty())
        source = QRectF(image.rect());
    source = source.normalized().intersected(QRectF(image.rect()));
    if (source.isEmpty())
        return;
    QRectF box = target;
    // A negative width or height asks for a mirrored picture. The image is mirrored and the source
    // moved to match: in an image 100 wide, columns 10 to 30 become 70 to 90.
    if (box.width() < 0 || box.height() < 0) {
        shown = shown.mirrored(box.width() < 0, box.height() < 0);
        if (box.width() < 0)
            source.moveLeft(image.width() - source.right());
        if (box.height() < 0)
            source.moveTop(image.height() - source.bottom());
        box = box.normalized();
    }
    m_painter.save();
    // A bitmap drawn larger than it is keeps its pixels square, as Windows
    // stretches it; smoothed, a small one turns to a blur.
    const QRectF onDevice = m_painter.transform().mapRect(box);
    // Smoothing stays on only while both directions are enlarged less than twice: 16 pixels drawn
    // 40 wide are past the bound of 32 and keep hard edges.
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform,
                            onDevice.width() < source.width() * 2 && onDevice.height() < source.height() * 2);
    // Multiply, lighten and difference equal and, or and xor where channels are fully on or off,
    // as in black and white masks; between those they only come near. Other operations are drawn
    // as a plain copy.
    switch (rasterOperation) {
    case 0x008800C6: m_painter.setCompositionMode(QPainter::CompositionMode_Multiply); break;   // and
    case 0x00EE0086: m_painter.setCompositionMode(QPainter::CompositionMode_Lighten); break;    // or
    case 0x00660046: m_painter.setCompositionMode(QPainter::CompositionMode_Difference); break; // xor
    case 0x00330008: shown.invertPixels(); break;                                               // inverted copy
    default: break;
    }
    m_painter.drawImage(box, shown, source);
    m_painter.restore();
}

void GdiCanvas::patternBlit(const QRectF &target, quint32 rasterOperation)
{
    if (m_inPath)
        return;
    switch (rasterOperation) {
    case 0x00000042: m_painter.fillRect(target.normalized(), Qt::black); break;
    case 0x00FF0062: m_painter.fillRect(target.normalized(), Qt::white); break;
    case 0x00550009:        // inverting what is there has no equivalent on paper
    case 0x00AA0029: break; // leaves what is there
    default:
        if (m_dc.brush.style() != Qt::NoBrush)
            m_painter.fillRect(target.normalized(), m_dc.brush);
        break;
    }
}

void GdiCanvas::fillRegion(const QRegion &region, const QBrush &brush)
{
    if (m_inPath)
        return;
    for (const QRect &rect : region)
        m_painter.fillRect(QRectF(rect), brush);
}

void GdiCanvas::frameRegion(const QRegion &region, const QBrush &brush, QSizeF width)
{
    if (m_inPath)
        return;
    QPainterPath outline;
    outline.addRegion(region);
    // Simplifying merges the region's rectangles, so that only the outer edge is stroked and not
    // the seams between them. A pen has one width, so the larger of the two is used.
    m_painter.strokePath(outline.simplified(),
                         QPen(brush, std::max(std::abs(width.width()), std::abs(width.height()))));
}

void GdiCanvas::intersectClip(const QRectF &rect) { m_painter.setClipRect(rect.normalized(), Qt::IntersectClip); }

void GdiCanvas::excludeClip(const QRectF &rect)
{
    // Qt can only intersect clips, so the rectangle is cut out of an area covering the whole
    // window, mapped back to logical units, and the clip is intersected with what is left.
    const QRectF everywhere = m_painter.transform().inverted().mapRect(QRectF(m_painter.window()));
    QPainterPath kept;
    kept.addRect(everywhere.united(rect.normalized()));
    QPainterPath hole;
    hole.addRect(rect.normalized());
    m_painter.setClipPath(kept.subtracted(hole), Qt::IntersectClip);
}

// Goes back to the clip the painter had at construction rather than to none. The other clip
// methods only intersect, so drawing stays within the caller's clip.
void GdiCanvas::resetClip()
{
    const QTransform current = m_painter.transform();
    m_painter.setTransform(m_initial);
    if (m_hadClip)
        m_painter.setClipPath(m_initialClip, Qt::ReplaceClip);
    else
        m_painter.setClipping(false);
    m_painter.setTransform(current);
}

void GdiCanvas::setClipRegion(const std::optional<QRegion> &region)
{
    // The region replaces the present clip and is read in logical units; without a region only the
    // reset remains.
    resetClip();
    if (region)
        m_painter.setClipRegion(*region, Qt::IntersectClip);
}

void GdiCanvas::setDeviceClip(const std::optional<QRegion> &region, bool replace)
{
    if (replace || !region)
        resetClip();
    if (!region)
        return;
    const QTransform current = m_painter.transform();
    // This region is in device units, so the page and world transforms are left out while it is
    // set. The clip stays where it was put when the drawing transform returns.
    m_painter.setTransform(m_deviceToTarget * m_initial);
    m_painter.setClipRegion(*region, Qt::IntersectClip);
    m_painter.setTransform(current);
}

void GdiCanvas::beginPath()
{
    m_path = QPainterPath();
    // The figure starts at the current position, so a line drawn without a move first joins on
    // there. A path begun earlier is dropped.
    m_path.moveTo(m_dc.position);
    m_inPath = true;
}

void GdiCanvas::closeFigure()
{
    if (m_inPath)
        m_path.closeSubpath();
}

void GdiCanvas::abortPath()
{
    m_inPath = false;
    m_path = QPainterPath();
}

void GdiCanvas::fillPath()
{
    // Collecting must end before drawShape is called, or the path would be added to itself instead
    // of painted. The same order holds for the two methods that follow.
    m_inPath = false;
    drawShape(m_path, true, false);
    m_path = QPainterPath();
}

void GdiCanvas::strokePath()
{
    m_inPath = false;
    drawShape(m_path, false, true);
    m_path = QPainterPath();
}

void GdiCanvas::strokeAndFillPath()
{
    m_inPath = false;
    drawShape(m_path, true, true);
    m_path = QPainterPath();
}

void GdiCanvas::clipToPath(bool replace)
{
    m_inPath = false;
    if (replace)
        resetClip();
    QPainterPath path = m_path;
    path.setFillRule(m_dc.fillRule);
    m_painter.setClipPath(path, Qt::IntersectClip);
    m_path = QPainterPath();
}

bool GdiCanvas::withinLimits(qint64 records) const
{
    // Tells the player whether to go on. The count is tested each time, the clock only when it is
    // a multiple of 256, so a time limit may be noticed up to 255 records late.
    if (records > m_limits.records)
        return false;
    return (records & 255) != 0 || m_clock.elapsed() <= m_limits.milliseconds;
}

QString GdiCanvas::decodeText(QByteArrayView bytes, int charset)
{
    // Symbol fonts have no code page, so their bytes are mapped one by one; other character sets
    // go through their code page, with 1252 when none is known.
    if (charset == SymbolCharset) {
        QString text;
        text.reserve(bytes.size());
        for (char byte : bytes)
            text += QChar(symbolCharacter(uchar(byte)));
        return text;
    }
    const int codePage = rtf::codePageForCharset(charset);
    rtf::CodePageDecoder decoder(codePage != 0 ? codePage : 1252);
    return decoder.decode(bytes);
}

} // namespace scrivane::pictures
