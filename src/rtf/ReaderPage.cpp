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
    case PageWord::DefaultTab:
        if (clamped > 0)
            m_page.defaultTab = clamped;
        break;
    }
}

} // namespace scrivane::rtf::reading
