// The reader's frames: where a paragraph placed by itself stands (\absw,
// \posx …), on the paragraph's format, as the file says it.
#include "ReaderMachine.h"

namespace scrivane::rtf::reading {

// Changes only the current group's paragraph format. The frame is compared whole after each word,
// so a later word can also undo an earlier one: X 500 followed by X 0, with nothing else set,
// leaves no frame.
void Reader::setFrameWord(FrameWord which, const Token &token)
{
    // Enclosing groups may share this format until it is changed; edit() gives this state its own
    // copy first, so theirs stay as they were.
    ParaFormat &para = state().para.edit();
    setFrameWord(para.positioned.edit(), which, token);
    // A word that leaves it as it would be unsaid ("\posx0") places nothing.
    if (*para.positioned == PositionedFrame())
        para.positioned = std::nullopt;
}

// A place across (or down) is a distance or an alignment, whichever the
// file says last.
void Reader::setFrameWord(PositionedFrame &frame, FrameWord which, const Token &token)
{
    // A word without a number counts as 0. The limit on both sides also keeps the negations below
    // from overflowing.
    const int value = std::clamp(token.hasParameter ? token.parameter : 0, -MaxParagraphSpace, MaxParagraphSpace);
    // For what cannot be negative: -300 becomes 0 here, while value stays -300.
    const int distance = std::clamp(value, 0, MaxParagraphSpace);
    // Clearing the distance makes X 500 then XCentre equal to XCentre alone; the X words clear the
    // alignment in turn.
    const auto across = [&frame](FrameAlign align) {
        frame.x = 0;
        frame.alignX = align;
    };
    const auto down = [&frame](FrameAlign align) {
        frame.y = 0;
        frame.alignY = align;
    };
    using F = FrameWord;
    switch (which) {
    case F::Width: frame.width = distance; break;
    // Unlike the width, the height keeps its sign: in RTF a negative height is exact, a positive
    // one a minimum.
    case F::Height: frame.height = value; break;
    case F::X:
        frame.x = value;
        frame.alignX = FrameAlign::None;
        break;
    case F::Y:
        frame.y = value;
        frame.alignY = FrameAlign::None;
        break;
    // The number is a magnitude: 300 gives -300, and a negative number gives 0.
    case F::XNegative:
        frame.x = -distance;
        frame.alignX = FrameAlign::None;
        break;
    case F::YNegative:
        frame.y = -distance;
        frame.alignY = FrameAlign::None;
        break;
    case F::XLeft: across(FrameAlign::Start); break;
    case F::XCentre: across(FrameAlign::Centre); break;
    case F::XRight: across(FrameAlign::End); break;
    case F::XInside: across(FrameAlign::Inside); break;
    case F::XOutside: across(FrameAlign::Outside); break;
    case F::YTop: down(FrameAlign::Start); break;
    case F::YCentre: down(FrameAlign::Centre); break;
    case F::YBottom: down(FrameAlign::End); break;
    case F::YInside: down(FrameAlign::Inside); break;
    case F::YOutside: down(FrameAlign::Outside); break;
    case F::YInline: down(FrameAlign::Inline); break;
    // The anchor is kept apart from the place, so either may come first.
    case F::AcrossFromColumn: frame.horizontal = FrameAnchor::Column; break;
    case F::AcrossFromMargin: frame.horizontal = FrameAnchor::Margin; break;
    case F::AcrossFromPage: frame.horizontal = FrameAnchor::Page; break;
    case F::DownFromParagraph: frame.vertical = FrameAnchor::Paragraph; break;
    case F::DownFromMargin: frame.vertical = FrameAnchor::Margin; break;
    case F::DownFromPage: frame.vertical = FrameAnchor::Page; break;
    case F::Distance: frame.distance = distance; break;
    case F::DistanceX: frame.distanceX = distance; break;
    case F::DistanceY: frame.distanceY = distance; break;
    case F::NoWrap: frame.wrap = FrameWrap::None; break;
    case F::WrapAround: frame.wrap = FrameWrap::Around; break;
    case F::WrapTight: frame.wrap = FrameWrap::Tight; break;
    case F::WrapThrough: frame.wrap = FrameWrap::Through; break;
    }
}

} // namespace scrivane::rtf::reading
