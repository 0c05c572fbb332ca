#include "TextObjects.h"

#include "KeptGroupHandler.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>

namespace scrivane {

namespace {

// A picture without a size shows as a frame of this many pixels.
constexpr double UnknownPictureSide = 48;

bool isPicture(const QTextFormat &format) { return format.hasProperty(KeptWidthProperty); }

QSizeF pictureSize(const QTextFormat &format)
{
    const double width = format.intProperty(KeptWidthProperty) / TwipsPerPixel;
    const double height = format.intProperty(KeptHeightProperty) / TwipsPerPixel;
    return {width > 0 ? width : UnknownPictureSide, height > 0 ? height : UnknownPictureSide};
}

QFont markFont(const QTextFormat &format)
{
    QFont font = format.toCharFormat().font();
    font.setPointSizeF(std::max(font.pointSizeF() * 0.6, 5.0));
    return font;
}

} // namespace

QSizeF KeptGroupHandler::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    if (isPicture(format))
        return pictureSize(format);
    const QString mark = format.stringProperty(KeptMarkProperty);
    if (mark.isEmpty())
        return {0, 0};
    const QFontMetricsF metrics(markFont(format), document->documentLayout()->paintDevice());
    return {metrics.horizontalAdvance(mark) + 1, QFontMetricsF(format.toCharFormat().font()).height()};
}

void KeptGroupHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                  const QTextFormat &format)
{
    painter->save();
    if (isPicture(format)) {
        // The picture's place: a quiet frame with a cross, as for a picture not found.
        painter->setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
        painter->setBrush(QColor(245, 245, 245));
        painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->drawLine(rect.topLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomLeft());
    } else {
        const QString mark = format.stringProperty(KeptMarkProperty);
        painter->setFont(markFont(format));
        const QBrush ink = format.toCharFormat().foreground();
        painter->setPen(ink.style() != Qt::NoBrush ? ink.color() : QColor(Qt::black));
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop, mark);
    }
    painter->restore();
}

void installTextObjects(QTextDocument &document)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    if (layout->handlerForObject(KeptGroupObject) != nullptr)
        return;
    layout->registerHandler(KeptGroupObject, new KeptGroupHandler(layout));
}

} // namespace scrivane
