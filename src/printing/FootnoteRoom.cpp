/*
 * Finds the notes marked in a paragraph, lays them out, and keeps account of the height they take
 * on each page. The placed notes and the heights by page change together, so that placing can be
 * undone from a paragraph on and done again. Split positions are kept apart from both and are not
 * undone with them.
 */
#include "FootnoteRoom.h"

#include "FootnoteNumbers.h"
#include "Notes.h"
#include "TextObjects.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace scrivane {

FootnoteRoom::FootnoteRoom(LayOutNote layOut, double separator) : m_layOut(std::move(layOut)), m_separator(separator) {}

std::vector<FootnoteRoom::Mark> FootnoteRoom::marksIn(const QTextBlock &block)
{
    std::vector<Mark> marks;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!isNote(format))
            continue;
        // One note laid out once, however often its piece is laid out again.
        const QString key = format.stringProperty(KeptMarkProperty) + QChar(0) +
                            QString::fromLatin1(format.property(KeptRtfProperty).toByteArray());
        // A null result is stored too, so a mark without a note at the foot is not tried again.
        auto found = m_laidOut.find(key);
        if (found == m_laidOut.end()) {
            found = m_laidOut.insert(key, m_layOut(format));
            if (*found != nullptr)
                (*found)->setProperty(ReadMarkProperty, format.stringProperty(KeptMarkProperty));
        }
        if (*found != nullptr)
            for (int i = 0; i < fragment.length(); ++i)
                marks.push_back({fragment.position() + i, *found});
    }
    return marks;
}

double FootnoteRoom::heightOf(const QTextDocument &note) { return note.documentLayout()->documentSize().height(); }

double FootnoteRoom::roomOn(int page) const
{
    // The rule is added once a page, not per note: notes 10 and 20 high with a separator of 5 take
    // 35.
    return page >= 0 && size_t(page) < m_room.size() && m_room.at(size_t(page)) > 0
               ? m_room.at(size_t(page)) + m_separator
               : 0.0;
}

void FootnoteRoom::place(int page, int block, std::shared_ptr<QTextDocument> note)
{
    if (page < 0 || note == nullptr)
        return;
    const double height = heightOf(*note);
    if (m_room.size() <= size_t(page))
        m_room.resize(size_t(page) + 1, 0.0);
    // Leaves the separator out; the height is stored with the note so that the same amount is
    // taken off later.
    m_room.at(size_t(page)) += height;
    m_placed.push_back({page, block, std::move(note), height});
}

void FootnoteRoom::forgetFrom(int block)
{
    // Stable, because the order of placing is the order of the notes on their page, which their
    // numbers follow.
    const auto later = std::stable_partition(m_placed.begin(), m_placed.end(),
                                             [block](const Placed &placed) { return placed.block < block; });
    for (auto it = later; it != m_placed.end(); ++it)
        m_room.at(size_t(it->page)) -= it->height;
    m_placed.erase(later, m_placed.end());
}

void FootnoteRoom::splitAt(int position)
{
    // The paragraph end put in pushes later ones along by one: with splits at 10 and 20, a split
    // at 15 gives 10, 15 and 21. The list stays sorted, as the binary searches in it need.
    for (int &split : m_splits)
        if (split >= position)
            ++split;
    m_splits.insert(std::lower_bound(m_splits.begin(), m_splits.end(), position), position);
}

std::vector<std::vector<std::shared_ptr<QTextDocument>>> FootnoteRoom::notesByPage() const
{
    std::vector<std::vector<std::shared_ptr<QTextDocument>>> pages(m_room.size());
    for (const Placed &placed : m_placed)
        pages.at(size_t(placed.page)).push_back(placed.note);
    return pages;
}

} // namespace scrivane
