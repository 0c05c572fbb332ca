// The reader's lists: the list table, its overrides, the old numbering, and
// how items are numbered.
#include "ReaderMachine.h"

namespace scrivane::rtf::reading {

namespace {

// What a number's text keeps, and is written back with: printable Latin-1,
// a bullet, the dashes and the euro sign.
bool keptInNumberText(char16_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF) || c == 0x2022 || c == 0x2013 || c == 0x2014 ||
           c == 0x20AC;
}

// A bullet as a file gives it, as the character it shows. Word writes a
// bullet of a symbol face as that face's private code (Symbol's dot is
// U+F0B7, Wingdings' square U+F0A7), older writers as the byte the face
// draws it at ("\\'b7" in Symbol).
QString signOf(char16_t unicode, const QString &decoded)
{
    static constexpr std::array<std::pair<char16_t, char16_t>, 12> Symbols = {{
        {0xF0B7, 0x2022}, // Symbol: bullet
        {0xF0A7, 0x25AA}, // Wingdings: small square
        {0xF0A8, 0x25FB}, // Wingdings: white square
        {0xF06C, 0x25CF}, // Wingdings: black circle
        {0xF06E, 0x25A0}, // Wingdings: black square
        {0xF071, 0x2751}, // Wingdings: shadowed square
        {0xF076, 0x2756}, // Wingdings: diamond of four
        {0xF0D8, 0x27A2}, // Wingdings: arrowhead
        {0xF0E0, 0x2192}, // Wingdings: arrow
        {0xF0FC, 0x2713}, // Wingdings: check mark
        {0xF02D, 0x2013}, // Symbol: dash
        {0xF0B0, 0x00B0}, // Symbol: degree
    }};
    const char16_t c = unicode != 0 ? unicode : (decoded.isEmpty() ? u'\0' : decoded.at(0).unicode());
    for (const auto &[code, shown] : Symbols)
        if (c == code)
            return QString(QChar(shown));
    if (c == 0x00B7)
        return QString(QChar(0x2022)); // Symbol's bullet, read as Latin-1's middle dot
    if (c == 0x00A7)
        return QString(QChar(0x25AA)); // Wingdings' square, read as a section sign
    if (c >= 0xF000 && c <= 0xF0FF)
        return QString(QChar(0x2022)); // another symbol face's sign: a bullet
    // Another character given as \\u: kept if it is one a sign is written back with.
    if (unicode != 0) {
        const bool kept =
            keptInNumberText(unicode) ||
            std::any_of(Symbols.begin(), Symbols.end(), [unicode](const auto &s) { return s.second == unicode; });
        return kept ? QString(QChar(unicode)) : QString();
    }
    return decoded;
}

} // namespace

// The default bullet ("•") is none given: every writer's plain bullet reads
// as the editor's own.
QString bulletCharacter(char16_t unicode, const QString &decoded)
{
    QString sign = signOf(unicode, decoded);
    return sign == QStringView(u"\u2022") ? QString() : sign;
}

void Reader::numberList(ParaFormat &format)
{
    if (!format.bullet) {
        m_oldRun = 0;
        return;
    }
    // A bullet of another sign starts another list, as writing makes it.
    const SeenLevel wanted{format.listStyle, format.levelText(), format.numberAfter, format.listStart};
    const size_t level = std::min<size_t>(format.listLevel, MaxListLevel);
    const int fileId = format.listId;
    int number = 0;
    if (fileId > 0) {
        m_oldRun = 0;
        number = m_listNumbers.value(fileId);
    } else if (m_oldRun != 0 && m_oldRunNumbering == wanted) {
        number = m_oldRun;
    }
    if (number != 0) {
        const std::optional<SeenLevel> &seen = m_seenLevels[number][level];
        if (seen && !(*seen == wanted))
            number = 0;
    }
    if (number == 0) {
        number = ++m_lastListNumber;
        if (fileId > 0) {
            if (m_listNumbers.size() < 100000 || m_listNumbers.contains(fileId))
                m_listNumbers.insert(fileId, number);
        } else {
            m_oldRun = number;
            m_oldRunNumbering = wanted;
        }
    }
    m_seenLevels[number][level] = wanted;
    format.listId = number;
}

Reader::ListLevelFormat Reader::listLevelOf(int override, int level) const
{
    const auto list = m_overrideList.constFind(override);
    const auto levels = list != m_overrideList.cend() ? m_listLevels.constFind(*list) : m_listLevels.cend();
    ListLevelFormat format;
    if (levels != m_listLevels.cend() && !levels->empty())
        format = levels->at(static_cast<size_t>(std::clamp(level, 0, int(levels->size()) - 1)));
    // An override's level may give the whole format, or only where it starts.
    const auto own = m_overrideLevels.constFind(override);
    if (own != m_overrideLevels.cend() && level >= 0 && size_t(level) < own->size()) {
        const ListLevelFormat &replacing = own->at(size_t(level));
        if (replacing.replaces)
            return replacing;
        if (replacing.startGiven)
            format.start = replacing.start;
    }
    return format;
}

namespace {

// The numbering of an RTF list level (\levelnfcN) as the editor has it.
ListStyle listStyleOfNumbering(int n)
{
    switch (n) {
    case 1: return ListStyle::UpperRoman;
    case 2: return ListStyle::LowerRoman;
    case 3: return ListStyle::UpperLetter;
    case 4: return ListStyle::LowerLetter;
    case 23:
    case 255: return ListStyle::Bullet; // a bullet, or no number at all
    default: return ListStyle::Decimal; // the many kinds of arabic figures
    }
}

} // namespace

void Reader::listTableWord(Keyword k, int p)
{
    switch (k) {
    case Keyword::List: m_readingLevels.clear(); return;
    case Keyword::ListLevel:
        if (!m_readingOverrides && m_readingLevels.size() <= size_t{MaxListLevel})
            m_readingLevels.emplace_back();
        else if (m_readingOverrides && !m_readingLevels.empty())
            m_readingLevels.back().replaces = true;
        return;
    case Keyword::OverrideLevel:
        if (m_readingOverrides && m_readingLevels.size() <= size_t{MaxListLevel})
            m_readingLevels.emplace_back();
        return;
    case Keyword::LevelNumbering:
        if (!m_readingLevels.empty() && m_readingLevels.back().style != ListStyle::None)
            m_readingLevels.back().style = listStyleOfNumbering(p);
        return;
    case Keyword::NumberStart:
        if (!m_readingLevels.empty()) {
            m_readingLevels.back().start = std::clamp(p, 0, MaxListStart);
            m_readingLevels.back().startGiven = true;
        }
        return;
    case Keyword::LevelText:
        state().destination = Destination::LevelText;
        m_levelTextOf = LevelTextOf::Level;
        m_levelText.clear();
        m_levelUnicode = 0;
        return;
    case Keyword::LeftIndent:
    case Keyword::FirstIndent:
        if (!m_readingLevels.empty()) {
            (k == Keyword::LeftIndent ? m_readingLevels.back().left : m_readingLevels.back().first) = p;
            m_readingLevels.back().indentGiven = true;
        }
        return;
    case Keyword::ListId:
        // A list's id follows its levels; an override's comes before its number.
        m_overrideListId = p;
        if (!m_readingOverrides && !m_readingLevels.empty() && m_listLevels.size() < 10000)
            m_listLevels.insert(p, std::exchange(m_readingLevels, {}));
        return;
    case Keyword::ListBullet:
        if (m_overrideList.size() < 10000) {
            m_overrideList.insert(p, m_overrideListId);
            if (!m_readingLevels.empty())
                m_overrideLevels.insert(p, std::exchange(m_readingLevels, {}));
        }
        m_readingLevels.clear();
        return;
    default: return;
    }
}

void Reader::endLevelText()
{
    // The text's length comes first; bytes below 9 stand for the numbers of
    // the levels. What comes before the first and after the last frames the number.
    // The ";" that ends it is cut where the length leaves it over, or where
    // there is no length (or one past the text) to go by.
    QByteArray text = m_levelTextOf == LevelTextOf::Level ? m_levelText.mid(1) : m_levelText;
    const qsizetype length = m_levelTextOf == LevelTextOf::Level && !m_levelText.isEmpty()
                                 ? static_cast<unsigned char>(m_levelText.at(0))
                                 : text.size();
    if (text.size() > length)
        text.truncate(length);
    else if (text.endsWith(';'))
        text.chop(1);
    CodePageDecoder &decoder = decoderFor(m_documentCodePage);
    // Only what a number's text is written back with, at most eight characters.
    auto decode = [&decoder](QByteArrayView bytes) {
        QString out;
        const QString decoded = decoder.isSingleByte() ? QString() : decoder.decode(bytes);
        for (qsizetype i = 0; i < (decoder.isSingleByte() ? bytes.size() : decoded.size()) && out.size() < 8; ++i) {
            const char16_t c = decoder.isSingleByte() ? decoder.character(bytes[i]) : decoded.at(i).unicode();
            if (keptInNumberText(c))
                out += QChar(c);
        }
        return out;
    };
    if (m_levelTextOf == LevelTextOf::Level) {
        if (m_readingLevels.empty())
            return;
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (static_cast<unsigned char>(text.at(i)) <= MaxListLevel) {
                if (first < 0)
                    first = i;
                last = i;
            }
        if (first < 0) {
            // A text without a number is a bullet, whatever numbering the
            // level names; an empty one marks nothing.
            m_readingLevels.back().style = text.isEmpty() ? ListStyle::None : ListStyle::Bullet;
            m_readingLevels.back().bullet = bulletCharacter(m_levelUnicode, decode(text));
            return;
        }
        ListLevelFormat &level = m_readingLevels.back();
        level.before = decode(QByteArrayView(text).first(first));
        level.after = decode(QByteArrayView(text).sliced(last + 1));
        level.textGiven = true;
        return;
    }
    // The old numbering's text belongs to the paragraph around its {\pn …} group.
    const QString decoded = decode(text);
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        (m_levelTextOf == LevelTextOf::Before ? it->para.edit().numberBefore : it->para.edit().numberAfter) = decoded;
        if (it->destination != Destination::BulletText && it->destination != Destination::LevelText)
            break;
    }
}

} // namespace scrivane::rtf::reading
