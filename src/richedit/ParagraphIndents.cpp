#include "ParagraphIndents.h"

#include "EditorDocumentFormats.h"
#include "ParagraphSpacing.h"
#include "TextObjects.h"

#include <QTextCursor>
#include <QTextList>
#include <cmath>

namespace scrivane {

namespace {
constexpr int LeftTwips = QTextFormat::UserProperty + 1;
constexpr int FirstTwips = QTextFormat::UserProperty + 2;

// A list item whose text stands nearer the margin than the editor's own
// bullets (10 points) has no room for its marker: its text goes half an inch
// in, as LibreOffice places it, with the marker before it.
constexpr int LeastMarkerRoom = 200;
constexpr int MarkerRoom = 720;
} // namespace

ParagraphIndents indentsOf(const QTextBlockFormat &format)
{
    ParagraphIndents indents;
    // A format that never went through setIndents has only Qt's margins, which are rounded back to
    // whole twips.
    indents.left = format.hasProperty(LeftTwips) ? format.intProperty(LeftTwips)
                                                 : static_cast<int>(std::lround(format.leftMargin() * TwipsPerPixel));
    indents.first = format.hasProperty(FirstTwips) ? format.intProperty(FirstTwips)
                                                   : static_cast<int>(std::lround(format.textIndent() * TwipsPerPixel));
    indents.right = static_cast<int>(std::lround(format.rightMargin() * TwipsPerPixel));
    return indents;
}

void setIndents(QTextBlockFormat &format, const ParagraphIndents &indents, bool bulleted)
{
    // The indents are kept as given, for saving; what is drawn may differ.
    format.setProperty(LeftTwips, indents.left);
    format.setProperty(FirstTwips, indents.first);
    format.setRightMargin(indents.right / TwipsPerPixel);
    // The list draws the bullet just left of the text, so the text of a
    // bulleted paragraph starts at the left indent on every line. An item
    // without room for its marker gets the room, so that the marker is
    // never drawn off the screen's page; on paper, an item whose marker the
    // file hangs into the margin has its text at its own indent.
    int shownLeft = indents.left;
    format.clearProperty(PaperLeftMarginProperty);
    if (bulleted && indents.left < LeastMarkerRoom) {
        shownLeft = MarkerRoom;
        if (indents.left + indents.first < 0)
            format.setProperty(PaperLeftMarginProperty, std::max(0, indents.left) / TwipsPerPixel);
    }
    const double left = std::max(0, shownLeft) / TwipsPerPixel;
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
    // Only the style decides whether the list is joined; the level counts just for a new one.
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
    // The whole format is compared, so a different prefix, suffix or start is enough to begin a
    // new list.
    if (list != nullptr && list->format() == wanted) {
        list->add(cursor.block());
        return list;
    }
    return cursor.createList(wanted);
}

} // namespace scrivane
