// The reader's page: paper, margins and their words.
#include "ReaderMachine.h"

namespace scrivane::rtf::reading {

void Reader::setPageWord(PageWord which, int value)
{
    // Sizes of nothing, or of more than a few metres, are no page.
    const int clamped = std::clamp(value, 0, MaxParagraphSpace);
    switch (which) {
    case PageWord::Width:
        if (clamped > 0)
            m_page.width = clamped;
        break;
    case PageWord::Height:
        if (clamped > 0)
            m_page.height = clamped;
        break;
    case PageWord::MarginLeft: m_page.marginLeft = clamped; break;
    case PageWord::MarginRight: m_page.marginRight = clamped; break;
    case PageWord::MarginTop: m_page.marginTop = clamped; break;
    case PageWord::MarginBottom: m_page.marginBottom = clamped; break;
    case PageWord::HeaderDistance: m_page.headerDistance = clamped; break;
    case PageWord::FooterDistance: m_page.footerDistance = clamped; break;
    case PageWord::TitlePage: m_page.titlePage = value != 0; break;
    case PageWord::NotesAtTheEnd:
        if (value != 0)
            m_page.notesAtTheEnd = true;
        break;
    case PageWord::NotesAtTheFoot:
        if (value != 0)
            m_page.notesAtTheEnd = false;
        break;
    case PageWord::EndnotesOnly:
        if (value == 1)
            m_page.notesAtTheEnd = true;
        break;
    case PageWord::FootnotesOn: m_page.footnotesRestart = PageFormat::NoteRestart::Never; break;
    case PageWord::FootnotesAnewBySection: m_page.footnotesRestart = PageFormat::NoteRestart::EachSection; break;
    case PageWord::FootnotesAnewByPage: m_page.footnotesRestart = PageFormat::NoteRestart::EachPage; break;
    case PageWord::DefaultTab:
        if (clamped > 0)
            m_page.defaultTab = clamped;
        break;
    }
}

void Reader::setSectionWord(SectionWord which, const Token &token)
{
    SectionFormat &section = m_section;
    const int value = token.hasParameter ? token.parameter : -1;
    switch (which) {
    case SectionWord::BreakPage: section.start = SectionBreak::Page; break;
    case SectionWord::BreakNone: section.start = SectionBreak::None; break;
    case SectionWord::BreakColumn: section.start = SectionBreak::Column; break;
    case SectionWord::BreakOdd: section.start = SectionBreak::OddPage; break;
    case SectionWord::BreakEven: section.start = SectionBreak::EvenPage; break;
    case SectionWord::Columns: section.columns = std::clamp(value, 1, MaxColumns); break;
    case SectionWord::ColumnSpace:
        if (value >= 0)
            section.columnSpace = std::min(value, MaxParagraphSpace);
        break;
    case SectionWord::LineBetween: section.lineBetween = value != 0; break;
    case SectionWord::RestartNumbers: section.restartPageNumbers = value != 0; break;
    case SectionWord::NumbersGoOn: section.restartPageNumbers = false; break;
    case SectionWord::FirstNumber:
        if (value >= 0)
            section.firstPageNumber = std::min(value, 32767);
        break;
    case SectionWord::PageWidth: sectionPage(section.pageWidth, PageWord::Width, token); break;
    case SectionWord::PageHeight: sectionPage(section.pageHeight, PageWord::Height, token); break;
    case SectionWord::MarginLeft: sectionPage(section.marginLeft, PageWord::MarginLeft, token); break;
    case SectionWord::MarginRight: sectionPage(section.marginRight, PageWord::MarginRight, token); break;
    case SectionWord::MarginTop: sectionPage(section.marginTop, PageWord::MarginTop, token); break;
    case SectionWord::MarginBottom: sectionPage(section.marginBottom, PageWord::MarginBottom, token); break;
    }
}

void Reader::sectionPage(std::optional<int> &field, PageWord word, const Token &token)
{
    if (!token.hasParameter)
        return;
    const int value = std::clamp(token.parameter, 0, MaxParagraphSpace);
    if ((word == PageWord::Width || word == PageWord::Height) && value <= 0)
        return;
    field = value;
}

void Reader::markSectionStart(ParaFormat &format)
{
    // A section's words come before its first paragraph ends (writers give
    // them right after the \sect): that paragraph carries them. Its paper
    // and margins are its own where they are not the document's (the first
    // section's are the document's).
    SectionFormat section = m_section;
    for (const auto &[own, documents] : SectionPageFields) {
        std::optional<int> &field = section.*own;
        int &page = m_page.*documents;
        // The first section's page is the document's, as it shows.
        if (m_firstSection && !m_sectionBegins)
            page = field.value_or(page);
        if (field == page)
            field.reset();
    }
    // The first section's title page is the document's, as it is written.
    if (!m_sectionBegins && m_firstSection)
        section.titlePage = false;
    if (m_sectionBegins || (m_firstSection && !(section == SectionFormat())))
        format.section = section;
    if (m_sectionBegins) {
        // A section that starts on a page of its own starts it with its first paragraph.
        const SectionBreak start = m_section.start;
        if (start == SectionBreak::Page || start == SectionBreak::OddPage || start == SectionBreak::EvenPage)
            format.pageBreakBefore = true;
        m_sectionBegins = false;
    }
    m_firstSection = false;
}

} // namespace scrivane::rtf::reading
