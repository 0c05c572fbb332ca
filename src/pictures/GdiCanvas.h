#pragma once

#include <QBrush>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>

#include <optional>
#include <vector>

namespace scrivane::pictures {

/// What a metafile may cost: beyond these, the rest of it is not drawn.
struct PlayLimits {
    qint64 records = 1'000'000;
    int objects = 65535;   // object table entries
    int savedStates = 256; // nested saves of the drawing state
    qint64 milliseconds = 2000;
};

/// A font as a metafile describes it (a LOGFONT), in logical units.
struct LogFont {
    double height = 0;     // < 0: the characters' height; > 0: the cell's; 0: a default
    double escapement = 0; // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    int charset = 1;
    QString face;
};

/// A COLORREF (red, green, blue in its low bytes).
QColor colorFromRef(quint32 ref);
/// A pen and a brush as their LOGPEN and LOGBRUSH describe them; a width
/// of 0 is one device pixel.
QPen penFrom(quint32 style, double width, QColor color);
QBrush brushFrom(quint32 style, QColor color, quint32 hatch);

/// An entry of a metafile's object table.
struct GdiObject {
    enum class Kind { Pen, Brush, Font, Region, Other } kind = Kind::Other;
    GdiObject() = default;
    explicit GdiObject(Kind k) : kind(k) {}
    QPen pen;
    QBrush brush;
    LogFont font;
    QRegion region;
};

/// Windows' drawing state (a device context) played onto a QPainter: the
/// mapping of logical coordinates to the picture's box, the selected pen,
/// brush and font, text settings, the current position, paths and clipping.
/// Both metafile kinds are programs for this state; each reader decodes its
/// records and calls these.
class GdiCanvas {
public:
    enum MapMode { Text = 1, LoMetric, HiMetric, LoEnglish, HiEnglish, Twips, Isotropic, Anisotropic };

    GdiCanvas(QPainter &painter, const PlayLimits &limits);
    ~GdiCanvas();

    /// Maps device units of the picture (its reference device's pixels) to
    /// the target box, and says how many device units make a millimetre.
    void setDeviceToTarget(const QTransform &transform, double unitsPerMillimetre);

    // The mapping of logical coordinates to device units.
    void setMapMode(int mode);
    void setWindowOrg(QPointF origin);
    void setWindowExt(QSizeF extent);
    void setViewportOrg(QPointF origin);
    void setViewportExt(QSizeF extent);
    void offsetWindowOrg(QPointF by);
    void offsetViewportOrg(QPointF by);
    void scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void setWorldTransform(const QTransform &transform);
    const QTransform &worldTransform() const { return m_dc.world; }
    bool windowExtSet() const { return m_windowExtSet; }

    // Settings.
    void setTextColor(QColor color) { m_dc.textColor = color; }
    void setBackgroundColor(QColor color) { m_dc.backgroundColor = color; }
    void setBackgroundOpaque(bool opaque) { m_dc.opaqueBackground = opaque; }
    void setTextAlign(int align) { m_dc.textAlign = align; }
    void setWindingFill(bool winding) { m_dc.fillRule = winding ? Qt::WindingFill : Qt::OddEvenFill; }

    // The drawing state's stack.
    void save();
    void restore(int which); // < 0: that many back; > 0: the state saved at that depth

    // Objects.
    bool checkedIndex(qint64 index) const { return index >= 0 && index < m_limits.objects; }
    void setObject(qint64 index, GdiObject object);
    /// The lowest free entry (where a WMF record creates its object).
    qint64 freeIndex() const;
    void deleteObject(qint64 index);
    void selectObject(qint64 index);
    void selectStockObject(int which);
    const GdiObject *object(qint64 index) const;
    const QPen &pen() const { return m_dc.pen; }
    const QBrush &brush() const { return m_dc.brush; }

    // Drawing, in logical coordinates.
    void moveTo(QPointF to);
    QPointF position() const { return m_dc.position; }
    void lineTo(QPointF to);
    void polyline(const QPolygonF &points, bool fromPosition = false);
    void polyBezier(const QPolygonF &points, bool fromPosition);
    void polygon(const QPolygonF &points);
    void polyPolygon(const QList<QPolygonF> &polygons);
    void polyPolyline(const QList<QPolygonF> &polylines);
    void rectangle(const QRectF &rect);
    void roundRectangle(const QRectF &rect, QSizeF corner);
    void ellipse(const QRectF &rect);
    enum class ArcKind { Arc, Chord, Pie, ArcTo };
    void arc(const QRectF &rect, QPointF start, QPointF end, ArcKind kind);
    void setPixel(QPointF at, QColor color);
    /// Text at a point, each character at its own advance when `advances`
    /// holds them; `box` is filled first (`opaque`) or clips it (`clipped`).
    void text(QPointF at, const QString &text, const QList<double> &advances, const QRectF &box, bool opaque,
              bool clipped);
    /// A bitmap into `target`, from the part `source` of it (pixels).
    void bitmap(const QRectF &target, const QImage &image, QRectF source, quint32 rasterOperation);
    /// A box filled with the brush, white or black as the operation says.
    void patternBlit(const QRectF &target, quint32 rasterOperation);
    void fillRegion(const QRegion &region, const QBrush &brush);
    void frameRegion(const QRegion &region, const QBrush &brush, QSizeF width);

    // Clipping.
    void intersectClip(const QRectF &rect);
    void excludeClip(const QRectF &rect);
    void setClipRegion(const std::optional<QRegion> &region); // none: no clipping
    /// A region in device units: replacing the clipping, or within it; none: no clipping.
    void setDeviceClip(const std::optional<QRegion> &region, bool replace);

    // Paths.
    void beginPath();
    void endPath() { m_inPath = false; }
    void closeFigure();
    void abortPath();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();
    void clipToPath(bool replace); // replacing the clipping, or within it

    /// False once the picture took all the time or records it may.
    bool withinLimits(qint64 records) const;
    /// The logical font's face decoded from bytes of its character set.
    static QString decodeText(QByteArrayView bytes, int charset);
    /// Bytes of text in the selected font's character set.
    QString textOf(QByteArrayView bytes) const { return decodeText(bytes, m_dc.font.charset); }

private:
    struct DrawingState {
        int mapMode = Text;
        QPointF windowOrg, viewportOrg;
        QSizeF windowExt{1, 1}, viewportExt{1, 1};
        QTransform world;
        QPen pen;
        QBrush brush;
        LogFont font;
        QColor textColor = Qt::black;
        QColor backgroundColor = Qt::white;
        bool opaqueBackground = true;
        int textAlign = 0;
        Qt::FillRule fillRule = Qt::OddEvenFill;
        QPointF position;
    };

    void updateTransform();
    void resetClip();
    void drawShape(const QPainterPath &path, bool fill, bool stroke);
    double deviceScale() const;

    QPainter &m_painter;
    PlayLimits m_limits;
    QElapsedTimer m_clock;
    QTransform m_initial;
    QPainterPath m_initialClip;
    bool m_hadClip = false;
    bool m_flipX = false, m_flipY = false;
    QTransform m_deviceToTarget;
    double m_unitsPerMillimetre = 96 / 25.4;
    DrawingState m_dc;
    std::vector<DrawingState> m_saved;
    std::vector<std::optional<GdiObject>> m_objects;
    bool m_windowExtSet = false;
    bool m_inPath = false;
    QPainterPath m_path;
    int m_painterSaves = 0;
};

} // namespace scrivane::pictures
