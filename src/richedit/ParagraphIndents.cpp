#include "ParagraphIndents.h"

#include "EditorDocumentFormats.h"
#include "ParagraphSpacing.h"

#include <QTextCursor>
#include <QTextList>
#include <cmath>

namespace scrivane {

namespace {
constexpr int LeftTwips = QTextFormat::UserProperty + 1;
constexpr int FirstTwips = QTextFormat::UserProperty + 2;
} // namespace

ParagraphIndents indentsOf(const QTextBlockFormat &format)
{
    ParagraphIndents indents;
    indents.left = format.hasProperty(LeftTwips) ? format.intProperty(LeftTwips)
                                                 : static_cast<int>(std::lround(format.leftMargin() * TwipsPerPixel));
    indents.first = format.hasProperty(FirstTwips) ? format.intProperty(FirstTwips)
                                                   : static_cast<int>(std::lround(format.textIndent() * TwipsPerPixel));
    indents.right = static_cast<int>(std::lround(format.rightMargin() * TwipsPerPixel));
    return indents;
}

void setIndents(QTextBlockFormat &format, const ParagraphIndents &indents, bool bulleted)
{
    format.setProperty(LeftTwips, indents.left);
    format.setProperty(FirstTwips, indents.first);
    format.setRightMargin(indents.right / TwipsPerPixel);
    // The list draws the bullet just left of the text, so the text of a
    // bulleted paragraph starts at the left indent on every line.
    const double left = std::max(0, indents.left) / TwipsPerPixel;
    const double first = bulleted ? 0.0 : indents.first / TwipsPerPixel;
    format.setLeftMargin(left);
    format.setTextIndent(std::max(first, -left));
    if (first < -left)
        format.setProperty(PaperTextIndentProperty, first);
    else
        format.clearProperty(PaperTextIndentProperty);
    placeTabStops(format);
}

QTextList *addToBulletList(QTextCursor &cursor, QTextList *list, QTextListFormat::Style style, int level)
{
    if (list != nullptr && markerStyleOf(list->format()) == style) {
        list->add(cursor.block());
        return list;
    }
    QTextListFormat bullets;
    setMarkerStyle(bullets, style);
    bullets.setIndent(0); // the paragraph's own indents place it
    if (level > 0)
        bullets.setProperty(ListLevelProperty, level);
    return cursor.createList(bullets);
}

QTextList *addToList(QTextCursor &cursor, QTextList *list, const QTextListFormat &wanted)
{
    if (list != nullptr && list->format() == wanted) {
        list->add(cursor.block());
        return list;
    }
    return cursor.createList(wanted);
}

} // namespace scrivane
