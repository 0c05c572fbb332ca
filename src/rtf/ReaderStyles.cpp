// The reader's style sheet: each style's words, replayed where a text names it.
#include "ReaderMachine.h"

#include <iterator>

namespace scrivane::rtf::reading {

namespace {

// The words a style may set: character formatting, alignment and indents.
bool isStyleFormatting(Keyword k)
{
    return k == Keyword::Font || (k > Keyword::Plain && k < Keyword::ParagraphDefault) ||
           (k > Keyword::ParagraphDefault && k <= Keyword::ParagraphShading);
}

// Space around a paragraph and between its lines.
bool isParagraphSpacing(Keyword k)
{
    return k == Keyword::SpaceBefore || k == Keyword::SpaceAfter || k == Keyword::SpaceBeforeAuto ||
           k == Keyword::SpaceAfterAuto || k == Keyword::LineSpacing || k == Keyword::LineMultiple;
}

} // namespace

void Reader::styleEntryWord(const Token &token, Keyword k, const FormatWord &w)
{
    if (state().destination == Destination::StyleSheet)
        return; // an entry without a group of its own ("\s1 Titre;"): not read
    switch (k) {
    case Keyword::ParagraphStyle: m_styleNumber = w.parameter; return;
    case Keyword::StyleReference:
        m_styleNumber = w.parameter;
        m_styleKept = token.bytes == "cs"; // table and section styles are not for text
        m_styleCharacter = true;
        return;
    case Keyword::BasedOn:
        // Writers put \sbasedon anywhere in the entry: the base's words go
        // first. Not its spacing: a style's entry repeats what it keeps of
        // it (LibreOffice reads it so), and Word's Normal of \sa160 would
        // space out every paragraph of a style based on it that says none.
        if (const auto base = m_styles.constFind(styleKey(w.parameter, m_styleCharacter)); base != m_styles.cend()) {
            std::vector<FormatWord> inherited;
            std::copy_if(base->begin(), base->end(), std::back_inserter(inherited),
                         [](const FormatWord &word) { return !isParagraphSpacing(word.keyword); });
            m_readingStyle.insert(m_readingStyle.begin(), inherited.begin(), inherited.end());
        }
        return;
    default:
        if (isStyleFormatting(k) && m_readingStyle.size() < 256)
            m_readingStyle.push_back(w);
        return;
    }
}

void Reader::takeNormalLineSpacing(const std::vector<FormatWord> &words)
{
    // A paragraph of no style is of the Normal style (\s0), and keeps its
    // line spacing unless it says its own, as LibreOffice lays it out (and
    // Word's Normal of \sl259\slmult1 is everywhere). Not its spaces
    // before and after, which \pard sets to none.
    ParaFormat normal = *m_defaultParagraph;
    for (const FormatWord &w : words) {
        if (w.keyword == Keyword::LineSpacing)
            normal.lineSpacing =
                w.parameter == 1000 ? 0 : std::clamp(w.parameter, -MaxParagraphSpace, MaxParagraphSpace);
        else if (w.keyword == Keyword::LineMultiple)
            normal.lineMultiple = !w.hasParameter || w.parameter != 0;
    }
    if (normal.lineSpacing == m_defaultParagraph->lineSpacing &&
        normal.lineMultiple == m_defaultParagraph->lineMultiple)
        return;
    m_defaultParagraph.edit() = normal;
    for (State &s : m_stack) {
        s.para.edit().lineSpacing = normal.lineSpacing;
        s.para.edit().lineMultiple = normal.lineMultiple;
    }
}

void Reader::applyStyle(int number, bool character)
{
    const auto style = m_styles.constFind(styleKey(number, character));
    if (!character && number != 0) {
        // Another style's paragraphs have its own spacing, not Normal's.
        ParaFormat &para = state().para.edit();
        para.lineSpacing = 0;
        para.lineMultiple = false;
    }
    if (style == m_styles.cend())
        return;
    for (const FormatWord &w : *style)
        replayFormatWord(w);
}

} // namespace scrivane::rtf::reading
