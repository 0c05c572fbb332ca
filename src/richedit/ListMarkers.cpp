#include "ListMarkers.h"

#include "DocumentCopy.h"
#include "EditorDocumentFormats.h"
#include "ParagraphIndents.h"
#include "TextObjects.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>

namespace scrivane {

namespace {

// The character format the marker takes: the first letters' face, size and
// colour. Lines under or through them belong to the words, not to the marker
// (the block's own format cannot tell the paragraph's mark apart: the editor
// gives it the first letters' format).
QTextCharFormat markerFormat(const QTextBlock &block)
{
    QTextCharFormat format = block.charFormat();
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().objectType() == QTextFormat::NoObject) {
            format = it.fragment().charFormat();
            break;
        }
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    return format;
}

} // namespace

QString markerText(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (list == nullptr)
        return {};
    const QTextListFormat format = list->format();
    switch (const QTextListFormat::Style style = markerStyleOf(format)) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare: {
        QString sign = format.stringProperty(ListBulletProperty);
        if (!sign.isEmpty())
            return sign;
        return QString(QChar(style == QTextListFormat::ListCircle   ? 0x25E6
                             : style == QTextListFormat::ListSquare ? 0x25AA
                                                                    : 0x2022));
    }
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        // Qt's lists have a full stop after their numbers unless told otherwise.
        const QString after =
            format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
        // A part of a document printed apart numbers on from its items before.
        const int start = (format.hasProperty(ListStartProperty) ? format.intProperty(ListStartProperty) : 1) +
                          format.intProperty(ListItemsBeforeProperty);
        return format.numberPrefix() + rtf::numberLabel(rtfListStyle(style), list->itemNumber(block) + start) + after;
    }
    default: return {};
    }
}

void drawListMarker(QPainter &painter, const QTextBlock &block, const QRectF &box, double scale)
{
    const QTextLayout *layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0)
        return;
    const QString text = markerText(block);
    if (text.isEmpty())
        return;
    const QTextCharFormat format = markerFormat(block);
    const QFont font(format.font(), painter.device());
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    const double gap = metrics.horizontalAdvance(QLatin1Char(' '));
    const QTextLine first = layout->lineAt(0);
    const QRectF line = first.naturalTextRect().translated(box.topLeft());
    const QTextBlockFormat paragraph = block.blockFormat();
    double x = 0;
    if (block.textDirection() == Qt::RightToLeft) {
        x = line.right() + gap;
    } else {
        // Where the first line would start, as the file's indents give it;
        // into the page's margin only on paper, where the file hangs it there.
        const ParagraphIndents indents = indentsOf(paragraph);
        const double furthest = box.left() + (paragraph.boolProperty(MarkerInTheMarginProperty)
                                                  ? std::min(0, indents.left + indents.first) / TwipsPerPixel * scale
                                                  : 0.0);
        x = std::max(furthest, box.left() + (indents.left + indents.first) / TwipsPerPixel * scale);
        const bool leftAligned = !(paragraph.alignment() & (Qt::AlignHCenter | Qt::AlignRight)) ||
                                 (paragraph.alignment() & Qt::AlignJustify);
        if (!leftAligned || x + width + gap / 2 > line.left())
            x = std::max(furthest, line.left() - width - gap);
    }
    painter.save();
    painter.setFont(font);
    const QBrush brush = format.foreground();
    painter.setPen(brush.style() != Qt::NoBrush ? brush.color() : QColor(Qt::black));
    painter.drawText(QPointF(x, box.top() + first.y() + first.ascent()), text);
    painter.restore();
}

} // namespace scrivane
