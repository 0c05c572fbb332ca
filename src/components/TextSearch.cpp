/*
 * Finds a pattern in a text and lists the places a replace-all changes. Both entry points build a
 * Searcher, which folds the case of text and pattern once, then walks the candidates down or up
 * and passes each to accepts(). The character before a candidate comes from the caller's callback,
 * not from the folded copy. Nothing here alters the text: results are indexes into it, or -1.
 */
#include "TextSearch.h"

namespace scrivane {

bool isWordCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

namespace {

QString capitals(const QString &s)
{
    // Character by character, so that positions stay the same.
    QString out = s;
    // A sharp s stays one character here, where QString::toUpper() would make it "SS" and shift
    // every later position.
    for (QChar &c : out)
        c = c.toUpper();
    return out;
}

// The search over one view of the text. `before(p)` gives the character
// before position p as the text now stands.
class Searcher {
public:
    Searcher(const QString &text, const QString &find, const SearchOptions &options)
        : m_find(options.matchCase ? find : capitals(find)), m_options(options)
    {
        m_text = options.matchCase ? text : capitals(text);
    }

    template <typename Before> qsizetype down(qsizetype from, Before before) const
    {
        const qsizetype length = m_find.size();
        if (length == 0 || m_text.isEmpty())
            return -1;
        qsizetype p = from;
        bool first = true;
        while (p >= 0 && p + length <= m_text.size()) {
            const qsizetype hit = QStringView(m_text).indexOf(m_find, p);
            if (hit < 0)
                return -1;
            if (accepts(hit, first && hit == from, before))
                return hit;
            first = false;
            // One past the refused hit, not past its end, so that overlapping candidates are tried
            // too.
            p = hit + 1;
        }
        return -1;
    }

    template <typename Before> qsizetype up(qsizetype from, Before before) const
    {
        const qsizetype length = m_find.size();
        // A negative start has to end here: lastIndexOf() would count it from the end of the text.
        if (length == 0 || m_text.isEmpty() || from < 0)
            return -1;
        // A pattern longer than the text makes this negative, and the loop is not entered.
        qsizetype p = std::min(from, m_text.size() - length);
        while (p >= 0) {
            const qsizetype hit = QStringView(m_text).lastIndexOf(m_find, p);
            if (hit < 0)
                return -1;
            if (accepts(hit, hit == from, before))
                return hit;
            p = hit - 1;
        }
        return -1;
    }

private:
    template <typename Before> bool accepts(qsizetype p, bool firstTried, Before before) const
    {
        if (!m_options.wholeWord)
            return true;
        if (!firstTried) {
            // A pattern that begins with a separator therefore matches only at the first position
            // tried.
            const bool wordStart = isWordCharacter(m_text.at(p)) && (p == 0 || !isWordCharacter(before(p)));
            if (!wordStart)
                return false;
        }
        // The end of the text counts as a separator: "cat" is accepted in "a cat", refused in
        // "cats".
        const qsizetype end = p + m_find.size();
        return end >= m_text.size() || !isWordCharacter(m_text.at(end));
    }

    QString m_text;
    QString m_find;
    SearchOptions m_options;
};

} // namespace

qsizetype searchText(const QString &text, qsizetype selectionStart, qsizetype selectionLength, const QString &find,
                     const SearchOptions &options)
{
    const Searcher searcher(text, find, options);
    auto before = [&text](qsizetype p) { return text.at(p - 1); };
    if (options.down)
        return searcher.down(selectionStart + selectionLength, before);
    // A match must end at or before the selection: with "abcabc", the second "abc" selected and
    // "abc" sought, the start is 3 - 3 = 0.
    return searcher.up(selectionStart - find.size(), before);
}

QList<qsizetype> replaceAllPositions(const QString &text, qsizetype selectionStart, qsizetype selectionLength,
                                     const QString &find, const QString &replacement, const SearchOptions &options)
{
    QList<qsizetype> positions;
    if (find.isEmpty())
        return positions;
    qsizetype from = selectionStart + selectionLength;
    // Case counts here even without match case: a selected "Cat" is passed over when "cat" is
    // sought, as the search starts behind it.
    if (selectionLength > 0 && QStringView(text).mid(selectionStart, selectionLength) == find) {
        positions << selectionStart;
        from = selectionStart + selectionLength;
    }
    SearchOptions down = options;
    down.down = true;
    const Searcher searcher(text, find, down);
    qsizetype lastEnd = positions.isEmpty() ? -1 : from;
    auto before = [&](qsizetype p) {
        // Right after a replacement the text shows the replacement's end.
        if (p == lastEnd && !replacement.isEmpty())
            return replacement.back();
        if (p == lastEnd && positions.size() > 0 && replacement.isEmpty()) {
            const qsizetype start = positions.back();
            return start > 0 ? text.at(start - 1) : QChar(u' ');
        }
        return text.at(p - 1);
    };
    for (;;) {
        const qsizetype hit = searcher.down(from, before);
        if (hit < 0)
            break;
        positions << hit;
        // Matches never overlap: "aa" in "aaaa", from 0, gives 0 and 2.
        from = hit + find.size();
        lastEnd = from;
    }
    return positions;
}

} // namespace scrivane
