#include "TextObjects.h"

#include "KeptGroupHandler.h"

#include "pictures/Picture.h"
#include "rtf/Document.h"

#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QFontMetricsF>
#include <QMutex>
#include <QPaintEngine>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace scrivane {

namespace {

// A picture without a size shows as a frame of this many pixels.
constexpr double UnknownPictureSide = 48;

// Pictures drawn on the screen, at the size they were last drawn at (in
// kilobytes): a metafile with a photo inside costs its decoding once.
constexpr int DrawnPicturesKilobytes = 64 * 1024;

// The mere presence of a width marks a picture, even a width of 0; other groups are shown by their
// mark.
bool isPicture(const QTextFormat &format) { return format.hasProperty(KeptWidthProperty); }

pictures::PictureData pictureData(const QTextFormat &format)
{
    pictures::PictureData picture;
    picture.format = pictures::PictureFormat(format.intProperty(KeptPictureFormatProperty));
    picture.bytes = format.property(KeptPictureBytesProperty).toByteArray();
    const QList<int> layout = format.property(KeptPictureLayoutProperty).value<QList<int>>();
    // The four numbers count only together; with any other number of them the fields stay as they
    // were constructed.
    if (layout.size() == 4) {
        picture.width = layout[0];
        picture.height = layout[1];
        picture.bitsPerPixel = layout[2];
        picture.bytesPerLine = layout[3];
    }
    return picture;
}

// Qt draws a small capital in a face it makes at the screen's resolution,
// whatever the device: on a printer the small letters came out a twelfth of
// their size. A printed copy spells them out instead, one character for
// each, so nothing moves: capitals of 0.8 the size, as word processors set
// them (LibreOffice's proportion; Qt's own on the screen is 0.7).
constexpr double SmallCapitalsSize = 0.8;
void spellOutSmallCaps(QTextDocument &document)
{
    struct Run {
        int position;
        QString text;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.fontCapitalization() != QFont::SmallCaps || format.isImageFormat() ||
                format.objectType() != QTextFormat::NoObject)
                continue;
            QTextCharFormat capitals = format;
            capitals.setFontCapitalization(QFont::MixedCase);
            QTextCharFormat small = capitals;
            small.setFontPointSize(format.font().pointSizeF() * SmallCapitalsSize);
            const QString text = fragment.text();
            for (qsizetype i = 0; i < text.size();) {
                const bool lower = text.at(i).isLower();
                qsizetype end = i;
                QString spelt;
                while (end < text.size() && text.at(end).isLower() == lower) {
                    const QChar upper = text.at(end).toUpper();
                    spelt += upper.isNull() ? text.at(end) : upper;
                    ++end;
                }
                runs.push_back({fragment.position() + int(i), spelt, lower ? small : capitals});
                i = end;
            }
        }
    }
    QTextCursor cursor(&document);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        cursor.setPosition(run->position);
        cursor.setPosition(run->position + int(run->text.size()), QTextCursor::KeepAnchor);
        cursor.insertText(run->text, run->format);
    }
}

// Qt sets a superscript or a subscript at 2/3 of its size in whole points
// (2/3 of the whole points of its size, 8 for 12), word processors at 58 %
// (LibreOffice's proportion): on paper, where a line of verse numbers or
// ordinals breaks as theirs do, the run's size is made such that Qt's
// proportion of it is the whole points nearest 58 % of its own.
void superAndSubscriptsAtTheirSize(QTextDocument &document)
{
    constexpr double QtsProportion = 2.0 / 3;
    constexpr double WordProcessorsProportion = 0.58;
    struct Run {
        int position, length;
        QFont font;
        bool raised;
    };
    std::vector<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QTextCharFormat::VerticalAlignment position = format.verticalAlignment();
            const double size = format.font().pointSizeF();
            if ((position == QTextCharFormat::AlignSuperScript || position == QTextCharFormat::AlignSubScript) &&
                size > 0 && !format.isImageFormat() && format.objectType() == QTextFormat::NoObject)
                runs.push_back({fragment.position(), fragment.length(), format.font(),
                                position == QTextCharFormat::AlignSuperScript});
        }
    QTextCursor cursor(&document);
    for (const Run &run : runs) {
        QTextCharFormat smaller;
        const double shown = std::max(1.0, std::round(run.font.pointSizeF() * WordProcessorsProportion));
        smaller.setFontPointSize(std::ceil(shown / QtsProportion));
        if (run.raised) {
            // Raised until its top is the text's (Qt raises it by half its
            // height, which leaves the smaller size a little low).
            // (Measured a hundred times larger: the screen rounds a face's
            // size to whole pixels.)
            QFont large = run.font, small = run.font;
            large.setPointSizeF(run.font.pointSizeF() * 100);
            small.setPointSizeF(shown * 100);
            const QFontMetricsF normal(large), raised(small);
            if (raised.height() > 0)
                smaller.setSuperScriptBaseline(100 * (normal.ascent() - raised.ascent()) / raised.height());
        }
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(smaller);
    }
}

} // namespace

// A device of 600 dots to the inch gives 6.25. Without a paint device the factor is 1.
double layoutScale(const QTextDocument &document)
{
    const QPaintDevice *device = document.documentLayout()->paintDevice();
    return device != nullptr ? device->logicalDpiX() / 96.0 : 1.0;
}

void layOutFor(QTextDocument &document, QPaintDevice *device)
{
    document.documentLayout()->setPaintDevice(device);
    const double scale = layoutScale(document);
    QTextCursor cursor(&document);
    // One change for the layout: each paragraph's new format would otherwise
    // lay the whole document out again.
    cursor.beginEditBlock();
    if (scale != 1.0) {
        spellOutSmallCaps(document);
        superAndSubscriptsAtTheirSize(document);
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const bool hanging = format.hasProperty(PaperTextIndentProperty);
        const bool markerHangs = format.hasProperty(PaperLeftMarginProperty);
        if (!hanging && !markerHangs &&
            (scale == 1.0 || (format.leftMargin() == 0 && format.rightMargin() == 0 && format.textIndent() == 0)))
            continue;
        const double indent = hanging ? format.doubleProperty(PaperTextIndentProperty) : format.textIndent();
        const double screenStart = format.leftMargin() + format.textIndent();
        if (markerHangs) {
            format.setLeftMargin(format.doubleProperty(PaperLeftMarginProperty));
            format.clearProperty(PaperLeftMarginProperty);
            format.setProperty(MarkerInTheMarginProperty, true);
        }
        format.setLeftMargin(format.leftMargin() * scale);
        format.setRightMargin(format.rightMargin() * scale);
        format.setTextIndent(indent * scale);
        format.clearProperty(PaperTextIndentProperty);
        // Qt counts the stops from where the first line starts: from where
        // it starts on paper now.
        if (const double moved = format.leftMargin() / scale + indent - screenStart; std::abs(moved) > 0.01) {
            QList<QTextOption::Tab> tabs = format.tabPositions();
            for (QTextOption::Tab &tab : tabs)
                tab.position -= moved;
            if (!tabs.isEmpty())
                format.setTabPositions(tabs);
        }
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

bool isKeptPicture(const QTextFormat &format)
{
    return format.objectType() == KeptGroupObject &&
           format.intProperty(KeptKindProperty) == int(rtf::KeptGroup::Kind::Picture);
}

int noteNumberingOf(const QTextFormat &format)
{
    return std::clamp(format.intProperty(KeptNumberingProperty), 0, int(rtf::NoteNumbering::Symbols));
}

QSizeF keptPictureSize(const QTextFormat &format)
{
    double width = format.intProperty(KeptWidthProperty) / TwipsPerPixel;
    double height = format.intProperty(KeptHeightProperty) / TwipsPerPixel;
    // Each missing side is filled on its own: a stored width of 100 pixels without a height, for a
    // picture of 200 × 80, gives 100 × 80. What is still missing falls back to 48.
    if ((width <= 0 || height <= 0) && format.hasProperty(KeptPictureBytesProperty)) {
        const QSizeF natural = pictures::naturalSizeTwips(pictureData(format)) / TwipsPerPixel;
        if (!natural.isEmpty()) {
            width = width > 0 ? width : natural.width();
            height = height > 0 ? height : natural.height();
        }
    }
    return {width > 0 ? width : UnknownPictureSide, height > 0 ? height : UnknownPictureSide};
}

void fitPicturesInto(QTextDocument &document, const QSizeF &room)
{
    const auto shrinking = [&room](const QSizeF &size) {
        double scale = 1;
        if (room.width() > 0 && size.width() > room.width())
            scale = room.width() / size.width();
        if (room.height() > 0 && size.height() * scale > room.height())
            scale = room.height() / size.height();
        return scale;
    };
    std::vector<std::tuple<int, int, QTextCharFormat>> fitted; // where, how many, and at what size
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                QTextImageFormat image = format.toImageFormat();
                const double scale = shrinking(QSizeF(image.width(), image.height()));
                if (scale >= 1)
                    continue;
                image.setWidth(image.width() * scale);
                image.setHeight(image.height() * scale);
                fitted.emplace_back(fragment.position(), fragment.length(), image);
            } else if (isKeptPicture(format)) {
                const QSizeF size = keptPictureSize(format);
                const double scale = shrinking(size);
                if (scale >= 1)
                    continue;
                format.setProperty(KeptWidthProperty, int(size.width() * scale * TwipsPerPixel));
                format.setProperty(KeptHeightProperty, int(size.height() * scale * TwipsPerPixel));
                fitted.emplace_back(fragment.position(), fragment.length(), format);
            }
        }
    QTextCursor cursor(&document);
    for (const auto &[position, length, format] : fitted) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

namespace {

// The picture drawn into its place: on the screen from an image drawn once
// at the screen's size, on paper and in PDF files as it is made (lines stay
// lines). False when it cannot be drawn.
bool drawPicture(QPainter &painter, const QRectF &place, const QTextFormat &format, double scale)
{
    if (!format.hasProperty(KeptPictureBytesProperty))
        return false;
    const pictures::PictureData picture = pictureData(format);
    // A cropped picture is drawn whole around its place, which shows a part.
    const QList<int> crop = format.property(KeptPictureCropProperty).value<QList<int>>();
    // The crop is in twips, in the order left, top, right, bottom. A positive value pushes its
    // edge out beyond the place, and the clip below hides what sticks out.
    const double twips = scale / TwipsPerPixel;
    const QRectF rect =
        crop.size() == 4 ? place.adjusted(-crop[0] * twips, -crop[1] * twips, crop[2] * twips, crop[3] * twips) : place;
    if (rect.width() <= 0 || rect.height() <= 0)
        return false;
    painter.setClipRect(place, Qt::IntersectClip); // the caller restores the painter
    const QPaintEngine *engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster)
        return pictures::drawPicture(painter, rect, picture);

    static QMutex lock;
    static QCache<QString, QImage> drawn(DrawnPicturesKilobytes);
    // The root of the determinant is the painter's zoom, whatever its rotation. At zoom 1.5 and a
    // pixel ratio of 2 the factor is 3, so a place of 100 × 80 is rendered at 300 × 240.
    const double deviceScale =
        painter.device()->devicePixelRatioF() * std::sqrt(std::abs(painter.transform().determinant()));
    const QSize pixels = (rect.size() * deviceScale).toSize().expandedTo(QSize(1, 1));
    // Bytes are not compared: two pictures with the same KeptPictureKeyProperty and pixel size
    // share one image, so the property must differ wherever the picture does.
    const QString key = QStringLiteral("%1 %2x%3")
                            .arg(format.property(KeptPictureKeyProperty).toLongLong())
                            .arg(pixels.width())
                            .arg(pixels.height());
    QImage image;
    {
        // The lock covers the look-up and the insertion but not the rendering between them. Two
        // threads may thus render the same picture, and the later image replaces the earlier.
        const QMutexLocker locked(&lock);
        if (const QImage *cached = drawn.object(key))
            image = *cached;
    }
    if (image.isNull()) {
        image = pictures::renderPicture(picture, pixels);
        if (image.isNull())
            return false;
        const QMutexLocker locked(&lock);
        // The cost is in kilobytes like the cache's limit, and at least 1 so that tiny images
        // count too. QCache owns the new object and may delete it at once if it exceeds the limit,
        // so drawing goes on with the local image.
        drawn.insert(key, new QImage(image), int(std::max<qint64>(image.sizeInBytes() / 1024, 1)));
    }
    painter.drawImage(rect, image);
    return true;
}

QFont markFont(const QTextFormat &format)
{
    QFont font = format.toCharFormat().font();
    // Text of 12 points gets a mark of 7.2; small text stops at 5.
    font.setPointSizeF(std::max(font.pointSizeF() * 0.6, 5.0));
    return font;
}

} // namespace

QSizeF KeptGroupHandler::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    if (isPicture(format))
        return keptPictureSize(format) * layoutScale(*document);
    const QString mark = format.stringProperty(KeptMarkProperty);
    // A group without a mark takes no room in the line.
    if (mark.isEmpty())
        return {0, 0};
    QPaintDevice *device = document->documentLayout()->paintDevice();
    const QFontMetricsF metrics(markFont(format), device);
    // The height comes from the full text font, not from the mark's smaller one; as the mark is
    // drawn at the top of this room, it stands raised. The width includes one scaled pixel of
    // space after it.
    return {metrics.horizontalAdvance(mark) + layoutScale(*document),
            QFontMetricsF(format.toCharFormat().font(), device).height()};
}

void KeptGroupHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int,
                                  const QTextFormat &format)
{
    // The clip, pen, brush and font set below would otherwise carry over to the text drawn next.
    painter->save();
    if (isPicture(format)) {
        if (!drawPicture(*painter, rect, format, layoutScale(*document))) {
            // The picture's place: a quiet frame with a cross, as for a picture not found.
            painter->setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
            painter->setBrush(QColor(245, 245, 245));
            painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
            painter->drawLine(rect.topLeft(), rect.bottomRight());
            painter->drawLine(rect.topRight(), rect.bottomLeft());
        }
    } else {
        const QString mark = format.stringProperty(KeptMarkProperty);
        painter->setFont(markFont(format));
        const QBrush ink = format.toCharFormat().foreground();
        // Text without a colour of its own has no foreground brush and is drawn in black.
        painter->setPen(ink.style() != Qt::NoBrush ? ink.color() : QColor(Qt::black));
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop, mark);
    }
    painter->restore();
}

void installTextObjects(QTextDocument &document)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    // A second call on the same layout does nothing. The handler is the layout's child and dies
    // with it, so a document given another layout needs a new call.
    if (layout->handlerForObject(KeptGroupObject) != nullptr)
        return;
    layout->registerHandler(KeptGroupObject, new KeptGroupHandler(layout));
}

} // namespace scrivane
