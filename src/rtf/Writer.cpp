#include "Writer.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace scrivane::rtf {

namespace {

// Appends a control word and its number without building temporaries.
void word(WriteBuffer &out, std::string_view name, qint64 value)
{
    out += name;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

// The control words that open a paragraph or a run, gathered on the stack and
// added to the output at once.
class Words {
public:
    Words &operator<<(std::string_view text)
    {
        // Never past the end: what the words hold is bounded, this only guards it.
        const size_t room = size_t(m_data.data() + m_data.size() - MaxDigits - m_end);
        m_end = std::copy_n(text.begin(), std::min(text.size(), room), m_end);
        return *this;
    }
    void add(std::string_view name, int value)
    {
        *this << name;
        m_end = std::to_chars(m_end, m_end + MaxDigits, value).ptr;
    }
    void appendTo(WriteBuffer &out) const { out.append(m_data.data(), m_end - m_data.data()); }

private:
    static constexpr int MaxDigits = 11;
    // Enough for every word a paragraph or a run opens with.
    std::array<char, 512> m_data;
    char *m_end = m_data.data();
};

// A paragraph's spaces and line spacing.
void spacing(Words &words, const ParaFormat &f)
{
    if (f.spaceBefore != 0)
        words.add("\\sb", f.spaceBefore);
    if (f.spaceAfter != 0)
        words.add("\\sa", f.spaceAfter);
    if (f.spaceBeforeAuto)
        words << "\\sbauto1";
    if (f.spaceAfterAuto)
        words << "\\saauto1";
    if (f.lineSpacing != 0) {
        words.add("\\sl", f.lineSpacing);
        words.add("\\slmult", f.lineMultiple ? 1 : 0);
    }
    if (f.contextualSpacing)
        words << "\\contextualspace";
}

// A paragraph's tab stops, each with its kind and leader before its position.
void tabStops(WriteBuffer &out, const QList<TabStop> &tabs)
{
    static constexpr std::array<std::string_view, 5> KindWords = {"", "\\tqc", "\\tqr", "\\tqdec", ""};
    static constexpr std::array<std::string_view, 7> LeaderWords = {"",       "\\tldot", "\\tlmdot", "\\tlhyph",
                                                                    "\\tlul", "\\tlth",  "\\tleq"};
    for (const TabStop &tab : tabs) {
        Words words;
        if (tab.kind == TabKind::Bar) {
            words.add("\\tb", tab.position);
        } else {
            words << KindWords.at(static_cast<size_t>(tab.kind)) << LeaderWords.at(static_cast<size_t>(tab.leader));
            words.add("\\tx", tab.position);
        }
        words.appendTo(out);
    }
}

// What follows HYPERLINK for a link target as the reader gives it: the address,
// then \l and the place in the document after its first '#' (a '#' with nothing
// after it stays in the address).
QString hyperlinkArguments(const QString &link)
{
    auto quoted = [](QString text) {
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("%22")) + QLatin1Char('"');
    };
    qsizetype place = link.indexOf(QLatin1Char('#'));
    if (place == link.size() - 1)
        place = -1;
    const QString address = place < 0 ? link : link.left(place);
    QString arguments = address.isEmpty() ? QString() : quoted(address);
    if (place >= 0)
        arguments += QLatin1String(address.isEmpty() ? "\\l " : " \\l ") + quoted(link.mid(place + 1));
    return arguments;
}

// The word of the old paragraph numbering for each numbered style.
const char *numberingWord(ListStyle style)
{
    switch (style) {
    case ListStyle::LowerLetter: return "\\pnlcltr";
    case ListStyle::UpperLetter: return "\\pnucltr";
    case ListStyle::LowerRoman: return "\\pnlcrm";
    case ListStyle::UpperRoman: return "\\pnucrm";
    default: return "\\pndec";
    }
}

// The scripts whose face and size Word and LibreOffice take from a run's
// associated font rather than from \f: East Asian text (Hangul, CJK and kana,
// their compatibility and full-width forms, and the characters beyond the
// first plane, mostly CJK), and the complex scripts (Hebrew, Arabic and the
// others of the right-to-left block, the Indic scripts, Thai, Lao, Tibetan,
// Myanmar, Khmer, and the Hebrew and Arabic presentation forms).
struct Scripts {
    bool eastAsian = false;
    bool complex = false;
};

Scripts scriptsOf(const QString &text)
{
    Scripts found;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x0590)
            continue;
        if ((u <= 0x109F) || (u >= 0x1780 && u <= 0x17FF) || (u >= 0xFB1D && u <= 0xFDFF) ||
            (u >= 0xFE70 && u <= 0xFEFE))
            found.complex = true;
        else if ((u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0xDBFF) || (u >= 0xF900 && u <= 0xFAFF) ||
                 (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF))
            found.eastAsian = true;
    }
    return found;
}

// \levelnfcN for a list style.
int levelNumbering(ListStyle style)
{
    switch (style) {
    case ListStyle::Bullet: return 23;
    case ListStyle::Decimal: return 0;
    case ListStyle::UpperRoman: return 1;
    case ListStyle::LowerRoman: return 2;
    case ListStyle::UpperLetter: return 3;
    case ListStyle::LowerLetter: return 4;
    case ListStyle::None: return 255;
    }
    return 0;
}

// Opens an item of a numbered list. Apart from the paragraph's opening, which
// then needs no temporaries and stays fast for the many paragraphs that are no such item.
// A number's text before or after it as RTF: ASCII as it is (braces and
// backslashes escaped), Windows-1252 as \'hh, anything else as \uN with "?"
// for readers without Unicode; a few characters at most.
QByteArray numberText(const QString &text);

constexpr qsizetype MaxLabel = 16;

[[gnu::noinline]] void numberedItem(Words &opening, const ParaFormat &format, int number)
{
    // The number as readers without lists show it: a letter numbering's
    // label grows with the number ("zzz…"), and a few letters say it.
    const QByteArray label = numberLabel(format.listStyle, number).toLatin1().left(MaxLabel);
    const QByteArray before = numberText(format.numberBefore);
    const QByteArray after = numberText(format.numberAfter);
    auto view = [](const QByteArray &b) { return std::string_view(b.constData(), size_t(b.size())); };
    opening << "{\\pntext\\f0 " << view(before) << view(label) << view(after) << "\\tab}"
            << "{\\*\\pn\\pnlvlbody" << numberingWord(format.listStyle);
    opening.add("\\pnstart", format.listStart);
    opening << "\\pnindent0";
    if (!before.isEmpty())
        opening << "{\\pntxtb " << view(before) << "}";
    if (!after.isEmpty())
        opening << "{\\pntxta " << view(after) << "}";
    opening << "}";
}

// A bullet item's sign, written for readers that do not number, and in its
// old numbering (a bullet of the writer's own where the item has no sign).
template <typename Opening> void bulletItem(Opening &opening, const QString &sign)
{
    if (sign.isEmpty()) {
        opening << "{\\pntext\\f0\\'95\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'95}}";
        return;
    }
    const QByteArray text = numberText(sign.left(8));
    const std::string_view view(text.constData(), size_t(text.size()));
    opening << "{\\pntext\\f0 " << view << "\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb " << view << "}}";
}

// Windows-1252's byte for each character it holds beyond ASCII, 0 elsewhere.
const std::array<unsigned char, 65536> &cp1252Bytes()
{
    static const std::array<unsigned char, 65536> table = [] {
        std::array<unsigned char, 65536> t{};
        QStringDecoder decoder("windows-1252");
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = static_cast<char>(b);
            const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
            if (decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter)
                t[decoded.at(0).unicode()] = static_cast<unsigned char>(b);
        }
        return t;
    }();
    return table;
}

QByteArray numberText(const QString &text)
{
    QByteArray out;
    for (const QChar c : QStringView(text).left(8)) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (const unsigned char byte = cp1252Bytes()[u]; byte != 0) {
            static const char hex[] = "0123456789abcdef";
            out += "\\'";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + " ?";
        }
    }
    return out;
}

} // namespace

void appendHexLines(QByteArray &out, const QByteArray &data)
{
    const QByteArray hex = data.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + "\r\n";
}

struct RtfWriter::Tables {
    QStringList fonts;
    std::vector<SymbolFace> symbolFaces; // of each font
    int lastFont = -1;
    QList<Rgb> colors;

    int fontIndex(const QString &name)
    {
        if (lastFont >= 0 && fonts.at(lastFont) == name && (lastFont > 0 || !name.isEmpty()))
            return lastFont;
        // Runs read from one font entry share its name's characters: found
        // without comparing them.
        if (!name.isEmpty()) {
            for (qsizetype i = 0; i < fonts.size(); ++i)
                if (fonts.at(i).constData() == name.constData() && fonts.at(i).size() == name.size())
                    return lastFont = static_cast<int>(i);
        }
        const qsizetype i = fonts.indexOf(name, name.isEmpty() ? 1 : 0);
        if (i >= 0)
            return lastFont = static_cast<int>(i);
        fonts << name;
        symbolFaces.push_back(symbolFaceOf(name));
        return lastFont = static_cast<int>(fonts.size() - 1);
    }
    int colorIndex(const std::optional<Rgb> &color)
    {
        if (!color)
            return 0;
        const qsizetype i = colors.indexOf(*color);
        if (i >= 0)
            return static_cast<int>(i + 1);
        colors << *color;
        return static_cast<int>(colors.size());
    }
};

void RtfWriter::text(WriteBuffer &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const auto &cp1252 = cp1252Bytes();
    // Written straight into the array, grown once for the longest form each
    // character can take ("\\u-12345?" and a line break).
    constexpr qsizetype MostPerCharacter = 12;
    char *to = out.room(text.size() * MostPerCharacter);
    const char *const begin = out.begin();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x80 && u != '\\' && u != '{' && u != '}') {
            *to++ = static_cast<char>(u);
        } else if (u == '\\' || u == '{' || u == '}') {
            *to++ = '\\';
            *to++ = static_cast<char>(u);
        } else if (u == '\t') {
            to = std::copy_n("\\tab ", 5, to);
        } else if (u == 0x2028) {
            to = std::copy_n("\\line ", 6, to);
        } else if (const unsigned char b = cp1252[u]; b != 0) {
            *to++ = '\\';
            *to++ = '\'';
            *to++ = hex[b >> 4];
            *to++ = hex[b & 0xF];
        } else {
            *to++ = '\\';
            *to++ = 'u';
            to = std::to_chars(to, to + 8, static_cast<qint16>(u)).ptr;
            *to++ = '?';
        }
        // Keep lines of moderate length; a line break in RTF is not text.
        if (to - begin - m_lineStart > 200) {
            *to++ = '\r';
            *to++ = '\n';
            m_lineStart = to - begin;
        }
    }
    out.commit(to);
}

namespace {
// A frame's words, as they were read.
QByteArray positionWords(const PositionedFrame &frame)
{
    QByteArray out;
    auto add = [&out](const char *word, int value) {
        out += word;
        out += QByteArray::number(value);
    };
    if (frame.width != 0)
        add("\\absw", frame.width);
    if (frame.height != 0)
        add("\\absh", frame.height);
    static const char *const across[] = {"", "\\phcol", "\\phmrg", "\\phpg", ""};
    static const char *const down[] = {"", "", "\\pvmrg", "\\pvpg", "\\pvpara"};
    out += across[int(frame.horizontal)];
    static const char *const alignedAcross[] = {"", "\\posxl", "\\posxc", "\\posxr", "\\posxi", "\\posxo", ""};
    static const char *const alignedDown[] = {"", "\\posyt", "\\posyc", "\\posyb", "\\posyin", "\\posyout", "\\posyil"};
    if (frame.alignX != FrameAlign::None)
        out += alignedAcross[int(frame.alignX)];
    else if (frame.x != 0)
        frame.x < 0 ? add("\\posnegx", -frame.x) : add("\\posx", frame.x);
    out += down[int(frame.vertical)];
    if (frame.alignY != FrameAlign::None)
        out += alignedDown[int(frame.alignY)];
    else if (frame.y != 0)
        frame.y < 0 ? add("\\posnegy", -frame.y) : add("\\posy", frame.y);
    if (frame.distance != 0)
        add("\\dxfrtext", frame.distance);
    if (frame.distanceX >= 0)
        add("\\dfrmtxtx", frame.distanceX);
    if (frame.distanceY >= 0)
        add("\\dfrmtxty", frame.distanceY);
    static const char *const wraps[] = {"", "\\nowrap", "\\wraparound", "\\wraptight", "\\wrapthrough"};
    out += wraps[int(frame.wrap)];
    return out;
}
} // namespace

void RtfWriter::symbolText(WriteBuffer &out, QStringView text, SymbolFace face, CharFormat::SymbolForm form)
{
    static const char hex[] = "0123456789abcdef";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A tab among the face's bytes is one of them, to be read back so.
        const bool bytes = form == CharFormat::SymbolForm::Bytes;
        const int b = (u == '\t' && !bytes) || u == 0x2028 ? -1 : symbolByte(face, u);
        if (b >= 0 && form != CharFormat::SymbolForm::Bytes) {
            // The sign or its private code, as the file gave it, and the
            // face's byte for readers that know no \u.
            word(out, "\\u", qint16(form == CharFormat::SymbolForm::PrivateCodes ? 0xF000 + b : u));
            out += "\\'";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else if (b == '\\' || b == '{' || b == '}') {
            out += '\\';
            out += char(b);
        } else if (b >= 0x20 && b < 0x7F) {
            out += char(b);
        } else if (b >= 0) {
            out += "\\'";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == 0x2028) {
            out += "\\line ";
        } else if (const char *symbol = u == 0xA0 ? "\\~" : u == 0xAD ? "\\-" : u == 0x2011 ? "\\_" : nullptr) {
            out += symbol; // read as it is, in whatever form the text around it is given
        } else {
            // A character the face has no byte for, a letter too, stays itself.
            word(out, "\\u", qint16(u));
            out += '?';
        }
        if (out.size() - m_lineStart > 200) {
            out += "\r\n";
            m_lineStart = out.size();
        }
    }
}

void RtfWriter::symbolFields(WriteBuffer &out, QStringView text, SymbolFace face, const QString &fontName)
{
    for (const QChar c : text) {
        const int b = symbolByte(face, c.unicode());
        word(out, "{\\field{\\*\\fldinst SYMBOL ", b >= 0 ? b : c.unicode());
        if (!fontName.isEmpty()) {
            out += " \\\\f \"";
            WriteBuffer name;
            this->text(name, fontName);
            out += name.take();
            out += '"';
        }
        out += "}{\\fldrslt }}";
    }
    m_lineStart = out.size();
}

void RtfWriter::picture(WriteBuffer &out, const Picture &picture)
{
    out += picture.type == "jpeg" ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
    if (picture.widthTwips > 0)
        word(out, "\\picwgoal", picture.widthTwips);
    if (picture.heightTwips > 0)
        word(out, "\\pichgoal", picture.heightTwips);
    QByteArray data = "\r\n";
    appendHexLines(data, picture.data);
    out += data;
    out += '}';
    m_lineStart = out.size();
}

namespace {
// The sides of a padding that are given, each in twips: `word` and the
// side's letter (in the order top, left, bottom, right), then its unit word.
void paddingWords(QByteArray &out, const CellPadding &padding, const char *word, const char (&letters)[5])
{
    for (size_t side = 0; side < padding.size(); ++side)
        if (padding.at(side) >= 0) {
            out += word;
            out += letters[side];
            out += QByteArray::number(padding.at(side));
            out += word;
            out += 'f';
            out += letters[side];
            out += '3';
        }
}
} // namespace

void RtfWriter::rowDefinition(WriteBuffer &out, const RowFormat &row)
{
    static constexpr std::array<const char *, 6> RowSides = {"\\trbrdrt", "\\trbrdrl", "\\trbrdrb",
                                                             "\\trbrdrr", "\\trbrdrh", "\\trbrdrv"};
    static constexpr std::array<const char *, 4> CellSides = {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"};
    QByteArray words = "\\trowd";
    auto add = [&words](const char *name, qint64 value) { words += name + QByteArray::number(value); };
    add("\\trgaph", row.gap);
    if (row.left != 0)
        add("\\trleft", row.left);
    if (row.alignment == Alignment::Centre)
        words += "\\trqc";
    else if (row.alignment == Alignment::Right)
        words += "\\trqr";
    if (row.height != 0)
        add("\\trrh", row.height);
    if (row.header)
        words += "\\trhdr";
    if (row.keepTogether)
        words += "\\trkeep";
    paddingWords(words, row.padding, "\\trpadd", "tlbr");
    for (size_t side = 0; side < row.borders.size(); ++side)
        if (row.borders[side].style != BorderStyle::None) {
            words += RowSides.at(side);
            borderLineWords(words, row.borders[side]);
        }
    for (const CellFormat &cell : row.cells) {
        if (cell.vertical != CellMerge::None)
            words += cell.vertical == CellMerge::First ? "\\clvmgf" : "\\clvmrg";
        if (cell.horizontal != CellMerge::None)
            words += cell.horizontal == CellMerge::First ? "\\clmgf" : "\\clmrg";
        if (cell.alignment == CellAlignment::Centre)
            words += "\\clvertalc";
        else if (cell.alignment == CellAlignment::Bottom)
            words += "\\clvertalb";
        for (size_t side = 0; side < cell.borders.size(); ++side)
            if (cell.borders[side].style != BorderStyle::None) {
                words += CellSides.at(side);
                borderLineWords(words, cell.borders[side]);
            } else if ((cell.sidesWithoutLine & (1U << side)) != 0) {
                words += CellSides.at(side);
                words += "\\brdrnone";
            }
        if (cell.background)
            add("\\clcbpat", m_tables->colorIndex(*cell.background));
        if (cell.verticalText)
            words += "\\cltxbtlr";
        // Top and left as Word swaps them (see the reader's keywords).
        paddingWords(words, cell.padding, "\\clpad", "ltbr");
        add("\\cellx", cell.rightEdge);
    }
    out += words;
}

void RtfWriter::borderLineWords(QByteArray &out, const BorderLine &line)
{
    static constexpr std::array<const char *, 6> Styles = {"\\brdrnone", "\\brdrs",    "\\brdrdb",
                                                           "\\brdrdot",  "\\brdrdash", "\\brdrth"};
    auto add = [&out](const char *name, qint64 value) { out += name + QByteArray::number(value); };
    out += Styles.at(static_cast<size_t>(line.style));
    if (line.width != 0)
        add("\\brdrw", line.width);
    if (line.color)
        add("\\brdrcf", m_tables->colorIndex(*line.color));
    if (line.space != 0)
        add("\\brsp", line.space);
}

void RtfWriter::noteNumbering(WriteBuffer &out, const KeptGroup &note)
{
    const bool endnote = isEndnoteGroup(note.rtf);
    NoteNumbering &inEffect = m_noteNumbering[endnote ? 1 : 0];
    if (note.numbering == inEffect)
        return;
    inEffect = note.numbering;
    static constexpr const char *words[] = {"ftnnar", "ftnnalc", "ftnnauc", "ftnnrlc", "ftnnruc", "ftnnchi"};
    out += endnote ? "\\a" : "\\";
    out += words[std::clamp(int(note.numbering), 0, 5)];
    out += ' ';
}

void RtfWriter::paragraphEnd(WriteBuffer &out, const Paragraph &p, int level)
{
    switch (level == 0 ? ParagraphEnd::Mark : p.end) {
    case ParagraphEnd::Mark:
        m_parPending = true; // written when another paragraph follows
        m_pendingIsEmpty = p.runs.isEmpty() && level == 0;
        return;
    case ParagraphEnd::Cell: out += level <= 1 ? "\\cell\r\n" : "\\nestcell\r\n"; return;
    case ParagraphEnd::Row:
        if (level <= 1) {
            out += "\\cell\\row\r\n";
        } else {
            // Nested rows as their properties group, with what readers without
            // nested tables show instead.
            out += "\\nestcell{\\*\\nesttableprops";
            rowDefinition(out, p.row());
            out += "\\nestrow}{\\nonesttables\\par}\r\n";
        }
        return;
    }
}

RtfWriter::RtfWriter(const QString &defaultFont, qsizetype sizeHint)
    : m_tables(std::make_unique<Tables>()), m_body(sizeHint + sizeHint / 4 + 1024)
{
    m_tables->fontIndex(defaultFont);
}

RtfWriter::~RtfWriter() = default;

bool RtfWriter::startsRow(const Paragraph &p) const { return p.format.tableLevel > 0 && !m_inRow; }

void RtfWriter::paragraph(const Paragraph &p, const RowFormat *rowEdges)
{
    WriteBuffer &body = m_body;
    // The paragraph before ends with the break this one starts after (an
    // empty one outside tables with its mark first: a section break right
    // after such a mark ends no paragraph of its own).
    if (m_parPending) {
        if (p.format.section && p.format.columnBreakBefore)
            body += "\\column\\sect\r\n"; // the column break ends the paragraph before, even an empty one
        else if (p.format.section)
            body += m_pendingIsEmpty ? "\\par\\sect\r\n" : "\\sect\r\n";
        else
            body += p.format.columnBreakBefore ? "\\column\r\n" : "\\par\r\n";
        m_parPending = false;
    } else if (p.format.section && body.size() > 0) {
        body += "\\sect\r\n"; // after a table
    }
    // A text box's paragraphs in its shape's group, its last ended in it.
    const bool inBox = p.format.shape && p.format.tableLevel <= 0;
    if (m_shapeOpen && !(inBox && *p.format.shape == m_openShape)) {
        body += "}}}\r\n";
        m_shapeOpen = false;
    }
    if (p.format.section)
        sectionWords(body, *p.format.section);
    if (inBox && !m_shapeOpen) {
        shapeWords(body, *p.format.shape, "{\\shptxt ");
        m_openShape = *p.format.shape;
        m_shapeOpen = true;
    }
    m_lineStart = body.size();
    const int level = std::clamp(p.format.tableLevel, 0, MaxTableLevel);
    if (level == 0) {
        m_inRow = false;
    } else if (!m_inRow) {
        m_inRow = true;
        if (rowEdges != nullptr) {
            if (m_levelInEffect > 1) {
                // After a nested table's paragraph left in effect, the
                // outermost row's definition is read at its level only once
                // that is set again.
                Words reset;
                reset << "\\pard"
                      << "\\intbl";
                reset.appendTo(body);
            }
            rowDefinition(body, *rowEdges);
            body += "\r\n";
        }
    }
    Words opening;
    opening << "\\pard";
    if (level > 0)
        opening << "\\intbl";
    if (level > 1)
        opening.add("\\itap", level);
    switch (p.format.alignment) {
    case Alignment::Left: opening << "\\ql"; break;
    case Alignment::Centre: opening << "\\qc"; break;
    case Alignment::Right: opening << "\\qr"; break;
    case Alignment::Justify: opening << "\\qj"; break;
    }
    if (p.format.leftIndent != 0)
        opening.add("\\li", p.format.leftIndent);
    if (p.format.rightIndent != 0)
        opening.add("\\ri", p.format.rightIndent);
    if (p.format.firstIndent != 0)
        opening.add("\\fi", p.format.firstIndent);
    if (p.format.pageBreakBefore)
        opening << "\\pagebb";
    if (p.format.keepWithNext)
        opening << "\\keepn";
    if (p.format.keepTogether)
        opening << "\\keep";
    if (p.format.widowControl)
        opening << "\\widctlpar";
    spacing(opening, p.format);
    // Items of a numbered list are numbered as they follow each other; the
    // number is written for readers that do not number (\pntext).
    // Readers that know list tables take the list and level from \ls and
    // \ilvl; older ones number by the paragraph's own \pn.
    if (p.format.bullet) {
        const int level = std::clamp(int(p.format.listLevel), 0, MaxListLevel);
        const auto [number, list] = nextListItem(p.format, level);
        // An item that shows no marker has none in the old numbering either.
        if (isNumbered(p.format.listStyle))
            numberedItem(opening, p.format, number);
        else if (p.format.listStyle == ListStyle::Bullet)
            bulletItem(opening, p.format.bulletText);
        opening.add("\\ls", list);
        opening.add("\\ilvl", level);
    } else {
        m_inList = false;
    }
    opening.appendTo(body);
    if (!inBox)
        m_levelInEffect = level;
    if (p.format.frame)
        body += frameWords(*p.format.frame);
    if (p.format.positioned)
        body += positionWords(*p.format.positioned);
    if (!p.format.tabs.isEmpty())
        tabStops(body, p.format.tabs);
    // Runs of a link are the result of a HYPERLINK field, one field a link.
    const QString *openLink = nullptr;
    for (const Run &run : p.runs) {
        const CharFormat &f = run.format;
        if (openLink != nullptr && *openLink != f.link) {
            body += "}}"; // the result, the field
            openLink = nullptr;
        }
        if (openLink == nullptr && !f.link.isEmpty()) {
            openLink = &f.link;
            body += "{\\field{\\*\\fldinst{HYPERLINK ";
            text(body, hyperlinkArguments(f.link));
            body += "}}{\\fldrslt ";
        }
        // Raised text stands in a group of its own: LibreOffice takes a \super
        // outside one for the start of a note's text.
        const bool grouped = f.vertical == VerticalPosition::Super;
        Words words;
        if (grouped)
            words << "{";
        // A run without a face name gets a table entry without a name, so
        // that reading it back gives no face name again.
        // A SYMBOL field names its face itself: LibreOffice shows none of one
        // that stands in a symbol face.
        const bool symbolField = f.symbolForm == CharFormat::SymbolForm::Field;
        const int font = symbolField ? 0 : m_tables->fontIndex(f.font);
        words.add("\\plain\\f", font);
        // \f and \fs alone are the face and size of Latin text to LibreOffice
        // and Word, which take East Asian text's face from the associated font
        // of double-byte text, and complex scripts' face and size from that
        // of right-to-left text: a run holding such text gives them as both.
        const Scripts scripts = scriptsOf(run.text);
        if (scripts.eastAsian) {
            words.add("\\dbch\\af", font);
            words.add("\\loch\\f", font);
        }
        words.add("\\fs", f.halfPoints);
        if (scripts.complex) {
            words.add("\\rtlch\\af", font);
            words.add("\\afs", f.halfPoints);
            words << "\\ltrch";
        }
        const int color = m_tables->colorIndex(f.color);
        if (color != 0)
            words.add("\\cf", color);
        if (f.bold)
            words << "\\b";
        if (f.italic)
            words << "\\i";
        if (f.underline)
            words << "\\" << UnderlineWords.at(static_cast<std::size_t>(f.underlineStyle));
        if (f.strikeOut)
            words << "\\strike";
        // Most runs have none of these: one test passes them all by.
        if (f.doubleStrike || f.allCaps || f.smallCaps || f.hidden || f.vertical != VerticalPosition::Normal ||
            f.raise != 0 || f.spacing != 0 || f.highlight || f.shading) {
            if (f.doubleStrike)
                words << "\\striked1";
            if (f.allCaps)
                words << "\\caps";
            if (f.smallCaps)
                words << "\\scaps";
            if (f.hidden)
                words << "\\v";
            if (f.vertical == VerticalPosition::Super)
                words << "\\super";
            else if (f.vertical == VerticalPosition::Sub)
                words << "\\sub";
            if (f.raise > 0)
                words.add("\\up", f.raise);
            else if (f.raise < 0)
                words.add("\\dn", -f.raise);
            if (f.spacing != 0)
                words.add("\\expndtw", f.spacing);
            if (f.highlight)
                words.add("\\highlight", m_tables->colorIndex(f.highlight));
            if (f.shading)
                words.add("\\chcbpat", m_tables->colorIndex(f.shading));
        }
        words << " ";
        words.appendTo(body);
        m_lineStart = body.size() - 1;
        if (run.picture && run.picture->floating) {
            // A picture shape, its picture its only property read back.
            shapeWords(body, *run.picture->floating, "{\\sp{\\sn pib}{\\sv ");
            picture(body, *run.picture);
            body += "}}}}";
        } else if (run.picture) {
            picture(body, *run.picture);
        } else if (run.kept && run.kept->floating) {
            shapeWords(body, *run.kept->floating, "{\\sp{\\sn pib}{\\sv ");
            body += run.kept->rtf;
            body += "}}}}";
            m_lineStart = body.size();
        } else if (run.kept) {
            if (run.kept->kind == KeptGroup::Kind::Note)
                noteNumbering(body, *run.kept);
            body += run.kept->rtf;
            m_lineStart = body.size();
        } else if (symbolField) {
            symbolFields(body, run.text, symbolFaceOf(f.font), f.font);
        } else if (const SymbolFace face = m_tables->symbolFaces[size_t(font)]; face != SymbolFace::None) {
            symbolText(body, run.text, face, f.symbolForm);
        } else {
            text(body, run.text);
        }
        if (grouped)
            body += '}';
    }
    if (openLink != nullptr)
        body += "}}";
    paragraphEnd(body, p, level);
    if (level == 1 && p.end == ParagraphEnd::Row)
        m_inRow = false;
}

void RtfWriter::shapeWords(WriteBuffer &out, const ShapeFrame &frame, const char *content)
{
    Words words;
    words << "{\\shp{\\*\\shpinst";
    words.add("\\shpleft", frame.left);
    words.add("\\shptop", frame.top);
    words.add("\\shpright", frame.right);
    words.add("\\shpbottom", frame.bottom);
    static const char *const horizontal[] = {"\\shpbxmargin", "\\shpbxpage", "\\shpbxcolumn"};
    static const char *const vertical[] = {"\\shpbymargin", "\\shpbypage", "\\shpbypara"};
    words << horizontal[int(frame.horizontal)] << vertical[int(frame.vertical)];
    if (frame.wrap != 0)
        words.add("\\shpwr", frame.wrap);
    if (!frame.line)
        words << "{\\sp{\\sn fLine}{\\sv 0}}";
    words << content;
    words.appendTo(out);
}

void RtfWriter::sectionWords(WriteBuffer &out, const SectionFormat &section)
{
    static const SectionFormat defaults;
    Words words;
    words << "\\sectd";
    switch (section.start) {
    case SectionBreak::Page: break;
    case SectionBreak::None: words << "\\sbknone"; break;
    case SectionBreak::Column: words << "\\sbkcol"; break;
    case SectionBreak::OddPage: words << "\\sbkodd"; break;
    case SectionBreak::EvenPage: words << "\\sbkeven"; break;
    }
    if (section.columns != defaults.columns)
        words.add("\\cols", section.columns);
    if (section.columnSpace != defaults.columnSpace)
        words.add("\\colsx", section.columnSpace);
    if (section.lineBetween)
        words << "\\linebetcol";
    if (section.restartPageNumbers)
        words << "\\pgnrestart";
    if (section.firstPageNumber != defaults.firstPageNumber)
        words.add("\\pgnstarts", section.firstPageNumber);
    if (section.titlePage)
        words << "\\titlepg";
    // In the order of SectionPageFields.
    static constexpr const char *pageWords[] = {"\\pgwsxn",   "\\pghsxn",   "\\marglsxn",
                                                "\\margrsxn", "\\margtsxn", "\\margbsxn"};
    for (size_t i = 0; i < SectionPageFields.size(); ++i)
        if (const std::optional<int> &value = section.*SectionPageFields.at(i).first)
            words.add(pageWords[i], *value);
    words.appendTo(out);
    out += "\r\n";
}

QByteArray RtfWriter::frameWords(const ParagraphFrame &frame)
{
    static constexpr std::array<const char *, 4> Sides = {"\\brdrt", "\\brdrl", "\\brdrb", "\\brdrr"};
    QByteArray out;
    auto add = [&out](const char *name, qint64 value) { out += name + QByteArray::number(value); };
    for (size_t side = 0; side < frame.sides.size(); ++side) {
        const BorderLine &line = frame.sides[side];
        if (line.style == BorderStyle::None)
            continue;
        out += Sides.at(side);
        borderLineWords(out, line);
    }
    if (frame.background)
        add("\\cbpat", m_tables->colorIndex(*frame.background));
    return out;
}

std::pair<int, int> RtfWriter::nextListItem(const ParaFormat &format, int level)
{
    // Items with another sign are another list, as reading takes them.
    const ListLevel wanted{format.listStyle, format.levelText(), format.numberAfter, format.listStart};
    const auto known = std::find_if(m_listOfId.begin(), m_listOfId.end(),
                                    [&](const auto &idList) { return idList.first == format.listId; });
    // An item goes on the list of its id, or else on the items right before
    // it; a level numbered another way than before is another list.
    std::optional<size_t> list;
    if (format.listId > 0 && known != m_listOfId.end())
        list = size_t(known->second);
    else if (format.listId == 0 && m_inList)
        list = m_lists.size() - 1;
    if (list && m_lists[*list].levels[size_t(level)] && *m_lists[*list].levels[size_t(level)] != wanted)
        list.reset();
    if (!list) {
        m_lists.emplace_back();
        list = m_lists.size() - 1;
        if (format.listId > 0) {
            if (known != m_listOfId.end())
                known->second = int(*list);
            else
                m_listOfId.emplace_back(format.listId, int(*list));
        }
    }
    m_inList = true;
    WrittenList &written = m_lists[*list];
    written.levels[size_t(level)] = wanted;
    std::fill(written.itemNumbers.begin() + level + 1, written.itemNumbers.end(), 0);
    return {++written.itemNumbers[size_t(level)] + format.listStart - 1, int(*list) + 1};
}

void RtfWriter::writeListTables(WriteBuffer &out) const
{
    if (m_lists.empty())
        return;
    out += "{\\*\\listtable";
    for (size_t i = 0; i < m_lists.size(); ++i) {
        const auto &levels = m_lists[i].levels;
        const auto used = std::find_if(levels.rbegin(), levels.rend(), [](const auto &l) { return l.has_value(); });
        const auto count = std::distance(used, levels.rend());
        word(out, "{\\list\\listtemplateid", qint64(i) + 1);
        for (qsizetype level = 0; level < count; ++level) {
            const ListLevel written = levels[size_t(level)].value_or(ListLevel{ListStyle::Decimal, {}, {}});
            const ListStyle style = written.style;
            const int numbering = levelNumbering(style);
            word(out, "\r\n{\\listlevel\\levelnfc", numbering);
            word(out, "\\levelnfcn", numbering);
            word(out, "\\leveljc0\\levelstartat", written.start);
            if (style == ListStyle::None) {
                out += "{\\leveltext\\'00;}{\\levelnumbers;}}";
            } else if (style == ListStyle::Bullet) {
                static const char hex[] = "0123456789abcdef";
                const QString &sign = written.before;
                const qsizetype length = sign.isEmpty() ? 1 : std::min<qsizetype>(sign.size(), 8);
                out += "{\\leveltext\\'";
                out += hex[length >> 4];
                out += hex[length & 15];
                out += sign.isEmpty() ? QByteArray("\\'95") : numberText(sign.left(8));
                out += ";}{\\levelnumbers;}}";
            } else {
                // The text's length, what comes before the number, the number (a
                // placeholder byte holding the level), what comes after it; then
                // where the number stands.
                static const char hex[] = "0123456789abcdef";
                const QString &after = written.after;
                const qsizetype before = std::min<qsizetype>(written.before.size(), 8);
                const qsizetype length = before + 1 + std::min<qsizetype>(after.size(), 8);
                out += "{\\leveltext\\'";
                out += hex[length >> 4];
                out += hex[length & 15];
                out += numberText(written.before);
                out += "\\'0";
                out += hex[level];
                out += numberText(after);
                out += ";}{\\levelnumbers\\'";
                out += hex[(before + 1) >> 4];
                out += hex[(before + 1) & 15];
                out += ";}}";
            }
        }
        word(out, "\\listid", qint64(i) + 1);
        out += '}';
    }
    out += "}\r\n{\\*\\listoverridetable";
    for (size_t i = 0; i < m_lists.size(); ++i) {
        word(out, "{\\listoverride\\listid", qint64(i) + 1);
        word(out, "\\listoverridecount0\\ls", qint64(i) + 1);
        out += '}';
    }
    out += "}\r\n";
}

QByteArray RtfWriter::finish()
{
    if (m_shapeOpen) {
        m_body += "}}}";
        m_shapeOpen = false;
    }
    // The tables come first but hold exactly what the body used, in the
    // order it used them.
    qsizetype groupsSize = 0;
    for (QByteArray &group : m_documentGroups) {
        // The faces a header names, in this file's table.
        group = faceWordsFor(group, [this](const QString &name) { return m_tables->fontIndex(name); });
        groupsSize += group.size() + 2;
    }
    WriteBuffer out(m_body.size() + groupsSize + 4096);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl";
    for (qsizetype i = 0; i < m_tables->fonts.size(); ++i) {
        word(out, "{\\f", i);
        out += m_tables->symbolFaces[size_t(i)] != SymbolFace::None ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ";
        m_lineStart = 0;
        WriteBuffer written;
        text(written, m_tables->fonts.at(i));
        QByteArray name = written.take();
        // A ';' of the name itself must not end it: written as hex, it is a
        // character of the name to every reader.
        name.replace(';', "\\'3b");
        out += name;
        out += ";}";
    }
    out += "}\r\n";
    if (!m_tables->colors.isEmpty()) {
        out += "{\\colortbl ;";
        for (Rgb c : m_tables->colors) {
            word(out, "\\red", (c >> 16) & 0xFF);
            word(out, "\\green", (c >> 8) & 0xFF);
            word(out, "\\blue", c & 0xFF);
            out += ';';
        }
        out += "}\r\n";
    }
    writeListTables(out);
    // The page a document came laid out on goes back with it; a document of
    // the editor's own has none but the default.
    static const PageFormat defaults;
    if (m_page.defaultTab != defaults.defaultTab)
        word(out, "\\deftab", m_page.defaultTab);
    if (m_page.width != defaults.width || m_page.height != defaults.height) {
        word(out, "\\paperw", m_page.width);
        word(out, "\\paperh", m_page.height);
    }
    if (m_page.marginLeft != defaults.marginLeft || m_page.marginRight != defaults.marginRight ||
        m_page.marginTop != defaults.marginTop || m_page.marginBottom != defaults.marginBottom) {
        word(out, "\\margl", m_page.marginLeft);
        word(out, "\\margr", m_page.marginRight);
        word(out, "\\margt", m_page.marginTop);
        word(out, "\\margb", m_page.marginBottom);
    }
    if (m_page.headerDistance != defaults.headerDistance || m_page.footerDistance != defaults.footerDistance) {
        word(out, "\\headery", m_page.headerDistance);
        word(out, "\\footery", m_page.footerDistance);
    }
    if (m_page.titlePage)
        out += "\\titlepg";
    if (m_page.notesAtTheEnd)
        out += "\\enddoc";
    if (m_page.footnotesRestart == PageFormat::NoteRestart::EachSection)
        out += "\\ftnrestart";
    else if (m_page.footnotesRestart == PageFormat::NoteRestart::EachPage)
        out += "\\ftnrstpg";
    if (!(m_page == defaults))
        out += "\r\n";
    for (const QByteArray &group : std::as_const(m_documentGroups)) {
        out += group;
        out += "\r\n";
    }
    out += "\\viewkind4\\uc1\r\n";
    out.append(m_body.begin(), m_body.size());
    out += "\r\n}\r\n";
    m_body = WriteBuffer();
    return out.take();
}

namespace {
// The paragraph that ends the row of the outermost table which the paragraph
// at `from` starts, if that row is ended.
const RowFormat *edgesOfRow(const Document &document, qsizetype from)
{
    for (qsizetype i = from; i < document.paragraphs.size(); ++i) {
        const Paragraph &p = document.paragraphs.at(i);
        if (p.format.tableLevel <= 0)
            return nullptr;
        if (p.format.tableLevel == 1 && p.end == ParagraphEnd::Row)
            return &p.row();
    }
    return nullptr;
}
} // namespace

QByteArray writeRtf(const Document &document, const QString &defaultFont)
{
    qsizetype estimate = 0;
    for (const Paragraph &p : document.paragraphs) {
        estimate += 64;
        for (const Run &run : p.runs)
            estimate += run.text.size() + 32 + (run.picture ? run.picture->data.size() * 2 : 0) +
                        (run.kept ? run.kept->rtf.size() : 0);
    }
    RtfWriter writer(defaultFont, estimate);
    for (const QByteArray &group : document.documentGroups)
        writer.documentGroup(group);
    writer.pageFormat(document.page);
    for (qsizetype i = 0; i < document.paragraphs.size(); ++i) {
        const Paragraph &p = document.paragraphs.at(i);
        writer.paragraph(p, writer.startsRow(p) ? edgesOfRow(document, i) : nullptr);
    }
    return writer.finish();
}

} // namespace scrivane::rtf
