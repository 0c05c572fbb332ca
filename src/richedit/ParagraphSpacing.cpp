#include "ParagraphSpacing.h"

#include "EditorDocumentFormats.h"
#include "ParagraphIndents.h"
#include "typography/LineHeight.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <vector>

namespace scrivane {

namespace {

// The RTF values, as they came.
constexpr int SpaceBeforeTwips = QTextFormat::UserProperty + 23;
constexpr int SpaceAfterTwips = QTextFormat::UserProperty + 24;
constexpr int SpacingFlags = QTextFormat::UserProperty + 25;
constexpr int LineSpacingTwips = QTextFormat::UserProperty + 26;
constexpr int TabStopsProperty = QTextFormat::UserProperty + 27; // QList<int>: position, kind, leader …
constexpr int FrameProperty = QTextFormat::UserProperty + 29;    // QList<int>: see frameOf()

// Bits of the one integer kept under SpacingFlags: automatic space before with a multiple line
// spacing is 1 + 4 = 5.
enum Flag { BeforeAuto = 1, AfterAuto = 2, LineMultiple = 4, Contextual = 8 };

constexpr char PageFormatProperty[] = "scrivanePageFormat";

double pixels(int twips) { return twips / TwipsPerPixel; }

QTextOption::Tab editorTab(const rtf::TabStop &stop)
{
    switch (stop.kind) {
    case rtf::TabKind::Centre: return {pixels(stop.position), QTextOption::CenterTab};
    case rtf::TabKind::Right: return {pixels(stop.position), QTextOption::RightTab};
    case rtf::TabKind::Decimal: return {pixels(stop.position), QTextOption::DelimiterTab, QLatin1Char('.')};
    default: return {pixels(stop.position), QTextOption::LeftTab};
    }
}

// The extra margin, in pixels, that keeps a border clear of the neighbouring paragraph. A line
// thinner than 15 twips counts as 15, and a double one as three widths, for its two lines and the
// gap. A single line of width 10 with no space takes 15 + 20 = 35 twips, a double one 45 + 20 =
// 65.
double borderRoom(const std::optional<rtf::ParagraphFrame> &frame, rtf::BorderSide side)
{
    if (!frame)
        return 0;
    const rtf::BorderLine &line = frame->sides[size_t(side)];
    if (line.style == rtf::BorderStyle::None)
        return 0;
    // The line, its space from the text and a point around it.
    return pixels(line.space + std::max(line.width, 15) * (line.style == rtf::BorderStyle::Double ? 3 : 1) + 20);
}

// A line spacing Qt lays out as RTF means it; 0 is single, Qt's own.
void setLineHeight(QTextBlockFormat &format, int lineSpacing, bool multiple)
{
    if (lineSpacing == 0)
        return;
    // A multiple is in 240ths of a line, so 360 is 150 percent and its sign is ignored. Otherwise
    // the sign chooses: 360 means at least 18 points, -360 exactly 18.
    if (multiple)
        format.setLineHeight(std::abs(lineSpacing) * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
    else if (lineSpacing > 0)
        format.setLineHeight(pixels(lineSpacing), QTextBlockFormat::MinimumHeight);
    else
        format.setLineHeight(pixels(-lineSpacing), QTextBlockFormat::FixedHeight);
}

} // namespace

void setSpacing(QTextBlockFormat &format, const rtf::ParaFormat &p)
{
    const std::optional<rtf::ParagraphFrame> frame =
        p.frame ? std::optional<rtf::ParagraphFrame>(*p.frame) : std::nullopt;
    const double top = pixels(p.shownSpaceBefore()) + borderRoom(frame, rtf::TopBorder);
    const double bottom = pixels(p.shownSpaceAfter()) + borderRoom(frame, rtf::BottomBorder);
    if (top != 0)
        format.setTopMargin(top);
    if (bottom != 0)
        format.setBottomMargin(bottom);
    setLineHeight(format, p.lineSpacing, p.lineMultiple);

    QList<int> kept;
    for (const rtf::TabStop &stop : p.tabs)
        kept << stop.position << static_cast<int>(stop.kind) << static_cast<int>(stop.leader);

    // Only what differs from a plain paragraph is kept, so that plain
    // paragraphs keep formats equal to Qt's own.
    if (p.spaceBefore != 0)
        format.setProperty(SpaceBeforeTwips, p.spaceBefore);
    if (p.spaceAfter != 0)
        format.setProperty(SpaceAfterTwips, p.spaceAfter);
    if (p.lineSpacing != 0)
        format.setProperty(LineSpacingTwips, p.lineSpacing);
    const int flags = (p.spaceBeforeAuto ? BeforeAuto : 0) | (p.spaceAfterAuto ? AfterAuto : 0) |
                      (p.lineMultiple ? LineMultiple : 0) | (p.contextualSpacing ? Contextual : 0);
    if (flags != 0)
        format.setProperty(SpacingFlags, flags);
    if (!kept.isEmpty()) {
        format.setProperty(TabStopsProperty, QVariant::fromValue(kept));
        placeTabStops(format);
    }

    if (p.frame) {
        // Each side's style, width, colour (-1 for the automatic one) and
        // space, then the background (-1 for none).
        QList<int> frame;
        for (const rtf::BorderLine &line : p.frame->sides)
            frame << static_cast<int>(line.style) << line.width << (line.color ? int(*line.color) : -1) << line.space;
        frame << (p.frame->background ? int(*p.frame->background) : -1);
        format.setProperty(FrameProperty, QVariant::fromValue(frame));
        if (p.frame->background)
            format.setBackground(QColor(QRgb(*p.frame->background)));
    }
}

void makeRoomForPictures(QTextBlockFormat &format, double tallestPicture)
{
    if (tallestPicture <= 0)
        return;
    // An exact height below the picture's would cut it off, so it becomes a least height that lets
    // the line grow. A proportion under 100 would squeeze the picture's line too and is raised to
    // 100.
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight && format.lineHeight() < tallestPicture)
        format.setLineHeight(format.lineHeight(), QTextBlockFormat::MinimumHeight);
    else if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight && format.lineHeight() < 100)
        format.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
}

void placeTabStops(QTextBlockFormat &format, double defaultTab, double lineWidth)
{
    if (!format.hasProperty(TabStopsProperty) && defaultTab <= 0) {
        format.clearProperty(QTextFormat::TabPositions); // Qt's own, from the line's start
        return;
    }
    // Qt measures a paragraph's stops from where its first line starts, RTF
    // from the margin whatever the indents: a right stop of a table of
    // contents' indented entry would go past the margin by its indent.
    const double firstLineStart = format.leftMargin() + format.textIndent();
    std::vector<QTextOption::Tab> stops; // from the margin
    for (const rtf::TabStop &stop : tabStopsOf(format))
        if (stop.kind != rtf::TabKind::Bar) // a bar moves no text
            stops.push_back(editorTab(stop));
    if (defaultTab > 0) {
        // A hanging first line goes on at the paragraph's indent, then at the
        // default stops after the last stop.
        if (indentsOf(format).first < 0 && std::none_of(stops.begin(), stops.end(), [&](const QTextOption::Tab &tab) {
                return std::abs(tab.position - format.leftMargin()) < 0.5;
            }))
            stops.emplace_back(format.leftMargin(), QTextOption::LeftTab);
        std::sort(stops.begin(), stops.end(), [](const auto &a, const auto &b) { return a.position < b.position; });
        const double last = std::max(firstLineStart, stops.empty() ? 0.0 : stops.back().position);
        constexpr int MostDefaultStops = 64;
        double at = (std::floor(last / defaultTab + 1e-6) + 1) * defaultTab;
        for (int n = 0; n < MostDefaultStops && at <= std::max(lineWidth, last) + defaultTab; ++n, at += defaultTab)
            stops.emplace_back(at, QTextOption::LeftTab);
    }
    // Stops left of where the first line starts are kept: they are not
    // reached, except on paper by a first line that hangs into the margin
    // (which Qt's paragraph on screen cannot).
    QList<QTextOption::Tab> tabs;
    for (QTextOption::Tab tab : stops) {
        tab.position -= firstLineStart;
        tabs << tab;
    }
    format.setTabPositions(tabs);
}

bool stopsNeedPlacing(const QTextBlockFormat &format)
{
    const ParagraphIndents indents = indentsOf(format); // as written: the screen may draw a hanging line at the margin
    return indents.left + indents.first != 0 || indents.first < 0 ||
           std::abs(format.leftMargin() + format.textIndent()) > 0.01;
}

void endStopsAtTheMargin(QTextDocument &document, double lineWidth)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        QList<QTextOption::Tab> tabs = format.tabPositions();
        if (tabs.isEmpty() || document.frameAt(block.position()) != document.rootFrame())
            continue;
        // Stops count from where the first line starts, left of the text's
        // edge where it hangs.
        const double room = lineWidth - format.leftMargin() - format.rightMargin() - format.textIndent();
        bool changed = false;
        for (QTextOption::Tab &tab : tabs)
            if (tab.type != QTextOption::LeftTab && tab.position > room && room > 0) {
                tab.position = room;
                changed = true;
            }
        if (!changed)
            continue;
        format.setTabPositions(tabs);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

QList<rtf::TabStop> tabStopsOf(const QTextBlockFormat &format)
{
    QList<rtf::TabStop> tabs;
    const QList<int> kept = format.property(TabStopsProperty).value<QList<int>>();
    // Three numbers to a stop; an incomplete group at the end is passed over, and a format without
    // the property gives no stops.
    for (qsizetype i = 0; i + 2 < kept.size(); i += 3)
        tabs << rtf::TabStop{kept.at(i), static_cast<rtf::TabKind>(kept.at(i + 1)),
                             static_cast<rtf::TabLeader>(kept.at(i + 2))};
    return tabs;
}

std::optional<rtf::ParagraphFrame> frameOf(const QTextBlockFormat &format)
{
    const QList<int> kept = format.property(FrameProperty).value<QList<int>>();
    // A format without the property gives an empty list and so ends here as well.
    if (kept.size() != 17)
        return std::nullopt;
    rtf::ParagraphFrame frame;
    for (size_t side = 0; side < 4; ++side) {
        rtf::BorderLine &line = frame.sides[side];
        const qsizetype at = qsizetype(side) * 4;
        // A number outside the enumeration is brought to its nearest end, so a style past Thick
        // reads as Thick.
        line.style = static_cast<rtf::BorderStyle>(std::clamp(kept.at(at), 0, int(rtf::BorderStyle::Thick)));
        line.width = kept.at(at + 1);
        if (kept.at(at + 2) >= 0)
            line.color = rtf::Rgb(kept.at(at + 2));
        line.space = kept.at(at + 3);
    }
    if (kept.at(16) >= 0)
        frame.background = rtf::Rgb(kept.at(16));
    return frame;
}

void fitLineSpacingToFont(QTextBlockFormat &format, const QFont &font, bool oneLineHeight)
{
    // The ratio is the face's wanted line height against the one Qt lays out; a difference under
    // 0.2 percent leaves the format untouched.
    const double ratio = typography::lineHeightRatio(font);
    if (std::abs(ratio - 1.0) < 0.002)
        return;
    if (format.lineHeightType() == QTextBlockFormat::SingleHeight) {
        format.setLineHeight(100.0 * ratio, QTextBlockFormat::ProportionalHeight);
    } else if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight) {
        // The ratio multiplies what is there: 150 percent at a ratio of 1.1 becomes 165. A second
        // call would multiply again, so a format is fitted once.
        format.setLineHeight(format.lineHeight() * ratio, QTextBlockFormat::ProportionalHeight);
    } else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight && oneLineHeight) {
        // At least so high: the face's declared line where that is higher,
        // the least height where Qt's line alone would pass it. Qt grows a
        // line only from its own height, so the line is given as its own
        // height less what Qt adds (a line in a larger face typed later then
        // grows with it).
        const double laidOut = typography::laidOutLineHeight(font);
        // With Qt's line at 20, a ratio of 0.9 and a least height of 15, the line wanted is 18,
        // given as a distance of -2. A least height of 24 already passes Qt's line and stays as it
        // is.
        const double wanted = std::max(format.lineHeight(), laidOut * ratio);
        if (wanted < laidOut)
            format.setLineHeight(wanted - laidOut, QTextBlockFormat::LineDistanceHeight);
    }
}

// Follows the height types set above, so it gives the fitted height when called after
// fitLineSpacingToFont: a line of 20 with a distance of -2 gives 18. An exact height ignores the
// font.
double firstLineHeight(const QTextBlockFormat &format, const QFont &font)
{
    const double line = typography::laidOutLineHeight(font);
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight: return line * format.lineHeight() / 100.0;
    case QTextBlockFormat::FixedHeight: return format.lineHeight();
    case QTextBlockFormat::MinimumHeight: return std::max(line, format.lineHeight());
    case QTextBlockFormat::LineDistanceHeight: return line + format.lineHeight();
    default: return line;
    }
}

void readSpacing(const QTextBlockFormat &format, rtf::ParaFormat &p)
{
    // A missing property reads as 0, which is just the value setSpacing leaves out.
    p.spaceBefore = format.intProperty(SpaceBeforeTwips);
    p.spaceAfter = format.intProperty(SpaceAfterTwips);
    p.lineSpacing = format.intProperty(LineSpacingTwips);
    const int flags = format.intProperty(SpacingFlags);
    p.spaceBeforeAuto = (flags & BeforeAuto) != 0;
    p.spaceAfterAuto = (flags & AfterAuto) != 0;
    p.lineMultiple = (flags & LineMultiple) != 0;
    p.contextualSpacing = (flags & Contextual) != 0;
    p.tabs = tabStopsOf(format);
    if (const std::optional<rtf::ParagraphFrame> frame = frameOf(format))
        p.frame = *frame;
    else
        p.frame = std::nullopt;
}

bool hasContextualSpacing(const QTextBlockFormat &format)
{
    return (format.intProperty(SpacingFlags) & Contextual) != 0;
}

void dropSpaceBetween(QTextBlockFormat &before, QTextBlockFormat &after)
{
    // The space goes but the border's room stays, or the line would run into the next paragraph.
    before.setBottomMargin(borderRoom(frameOf(before), rtf::BottomBorder));
    after.setTopMargin(borderRoom(frameOf(after), rtf::TopBorder));
}

// Paragraphs with equal frames are drawn as one box with no line between them, so the room for
// that line is taken off and their spacing stays. It belongs after dropSpaceBetween, which would
// put the room back, and is done once for a pair, as each call subtracts again.
void joinBoxes(QTextBlockFormat &before, QTextBlockFormat &after)
{
    const std::optional<rtf::ParagraphFrame> frame = frameOf(after);
    if (!frame || frameOf(before) != frame)
        return;
    before.setBottomMargin(std::max(0.0, before.bottomMargin() - borderRoom(frame, rtf::BottomBorder)));
    after.setTopMargin(std::max(0.0, after.topMargin() - borderRoom(frame, rtf::TopBorder)));
}

void endBox(QTextBlockFormat &last, const QTextBlockFormat &removed)
{
    const std::optional<rtf::ParagraphFrame> frame = frameOf(last);
    if (frame && frameOf(removed) == frame)
        last.setBottomMargin(last.bottomMargin() + borderRoom(frame, rtf::BottomBorder));
}

void setPageFormat(QTextDocument &document, const rtf::PageFormat &page)
{
    document.setProperty(PageFormatProperty, QVariant::fromValue(page));
    // The option is read, changed and set again so that the document's other text options survive.
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(pixels(page.defaultTab));
    document.setDefaultTextOption(option);
}

rtf::PageFormat pageFormatOf(const QTextDocument &document)
{
    const QVariant page = document.property(PageFormatProperty);
    // A document that was never given a page format yields the default one.
    return page.canConvert<rtf::PageFormat>() ? page.value<rtf::PageFormat>() : rtf::PageFormat{};
}

} // namespace scrivane
