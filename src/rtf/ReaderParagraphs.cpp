// The reader's paragraphs: their format as the state gives it, their ends,
// their tab stops.
#include "ReaderMachine.h"

namespace scrivane::rtf::reading {

ParaFormat Reader::paragraphFormat(const State &s) const
{
    ParaFormat format = *s.para;
    if (!format.bullet) {
        format.listStyle = ListStyle::Bullet; // a numbering word outside a list item means nothing
        format.numberBefore = format.numberAfter = QString();
    } else if (s.listOverride >= 0) {
        const ListLevelFormat level = listLevelOf(s.listOverride, s.listLevel);
        format.listStyle = level.style;
        format.listLevel = static_cast<quint8>(std::clamp(s.listLevel, 0, MaxListLevel));
        // The file's number, made positive; numbered anew by numberList().
        format.listId = std::min(s.listOverride, std::numeric_limits<int>::max() - 1) + 1;
        // An item of the list table is numbered as its level says, whatever
        // an old numbering beside it says; a full stop after it by default.
        format.numberBefore = level.textGiven ? level.before : QString();
        format.numberAfter = level.textGiven ? level.after : QStringLiteral(".");
        format.bulletText = level.bullet;
        format.listStart = level.start;
        if (level.indentGiven && !s.indentGiven) {
            format.leftIndent = level.left;
            format.firstIndent = level.first;
        }
    }
    if (format.listStyle == ListStyle::Bullet) {
        // An old-style bullet is the text before its number.
        if (s.listOverride < 0 && format.bulletText.isEmpty())
            format.bulletText = bulletCharacter(0, format.numberBefore);
        format.numberBefore = format.numberAfter = QString(); // a bullet has no number to frame
        format.listStart = 1;
    } else if (format.listStyle == ListStyle::None) {
        format.numberBefore = format.numberAfter = format.bulletText = QString();
        format.listStart = 1;
    } else {
        format.bulletText.clear();
    }
    if (format.lineSpacing == 0)
        format.lineMultiple = false; // \slmult without \sl: single spacing all the same
    if (s.backgroundIndex > 0 || s.shadingPercent > 0) {
        if (const std::optional<Rgb> shade = shadingOf(s))
            format.frame.edit().background = shade;
    }
    if (format.frame && format.frame->isEmpty())
        format.frame = std::nullopt;
    else if (format.frame)
        for (BorderLine &line : format.frame.edit().sides)
            if (line.style == BorderStyle::None)
                line = BorderLine{}; // a side without a line has no width, colour or space
    return format;
}

std::optional<Rgb> Reader::shadingOf(const State &s) const
{
    return shadingOf(s.backgroundIndex, s.patternIndex, s.shadingPercent);
}

std::optional<Rgb> Reader::shadingOf(int backgroundIndex, int patternIndex, int percent) const
{
    auto color = [this](int index) -> std::optional<Rgb> {
        return index > 0 && index < m_colors.size() ? m_colors.at(index) : std::nullopt;
    };
    const std::optional<Rgb> background = color(backgroundIndex);
    if (percent == 0)
        return background;
    const Rgb under = background.value_or(0xFFFFFF);
    const Rgb over = color(patternIndex).value_or(0x000000);
    auto mix = [&](int shift) {
        const int a = int((over >> shift) & 0xFF), b = int((under >> shift) & 0xFF);
        return (a * percent + b * (10000 - percent)) / 10000;
    };
    return makeRgb(mix(16), mix(8), mix(0));
}

void Reader::beginParagraph()
{
    if (m_paragraphLevel >= 0)
        return;
    m_paragraphLevel = state().para->tableLevel;
    m_paragraphInShape = m_shapeTextDepth > 0 && m_shapes.size() == 1;
    m_sink.beginParagraph(m_paragraphLevel);
}

ParaFormat Reader::finishParagraph()
{
    flushBytes();
    beginParagraph();
    ParaFormat format = paragraphFormat(state());
    numberList(format);
    m_pageSettled = true;
    format.tableLevel = m_paragraphLevel; // a \pard inside the paragraph does not move it out of its table
    if (m_breakBeforeNext) {
        format.pageBreakBefore = true; // the page that a \page before it began
        m_breakBeforeNext = false;
    }
    if (m_columnBreakNext) {
        format.columnBreakBefore = true;
        m_columnBreakNext = false;
    }
    markSectionStart(format);
    // A paragraph of a text box (of a shape of its own, not of a group),
    // begun and ended in it, outside tables.
    if (m_paragraphInShape && m_shapeTextDepth > 0 && m_shapes.size() == 1 && format.tableLevel == 0 &&
        !format.section && !format.columnBreakBefore) {
        const ShapeFrame &frame = m_shapes.back().frame;
        if (frame.right > frame.left && frame.bottom > frame.top)
            format.shape = frame;
    }
    m_paragraphInShape = false;
    m_paragraphLevel = -1;
    return format;
}

void Reader::endParagraph()
{
    const ParaFormat format = finishParagraph();
    m_sink.paragraphMark(formatForText());
    m_sink.endParagraph(format);
    m_lastEnd = {ParagraphEnd::Mark, format.tableLevel};
}

void Reader::addTab(QList<TabStop> &tabs, const TabStop &tab)
{
    // In the order of their positions; a stop given again replaces the first.
    auto at = std::lower_bound(tabs.begin(), tabs.end(), tab.position,
                               [](const TabStop &t, int position) { return t.position < position; });
    if (at != tabs.end() && at->position == tab.position)
        *at = tab;
    else if (tabs.size() < MaxTabStops)
        tabs.insert(at, tab);
}

} // namespace scrivane::rtf::reading
