#include "Writer.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <charconv>

namespace scrivane::rtf {

namespace {

// Appends a control word and its number without building temporaries.
void word(QByteArray &out, const char *name, qint64 value)
{
    out += name;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

class Writer {
public:
    Writer(const Document &document, const QString &defaultFont) : m_document(document) { fontIndex(defaultFont); }

    QByteArray write();

private:
    int fontIndex(const QString &name)
    {
        if (m_lastFont >= 0 && m_fonts.at(m_lastFont) == name && (m_lastFont > 0 || !name.isEmpty()))
            return m_lastFont;
        const qsizetype i = m_fonts.indexOf(name, name.isEmpty() ? 1 : 0);
        if (i >= 0)
            return m_lastFont = static_cast<int>(i);
        m_fonts << name;
        return m_lastFont = static_cast<int>(m_fonts.size() - 1);
    }
    int colorIndex(const std::optional<Rgb> &color)
    {
        if (!color)
            return 0;
        const qsizetype i = m_colors.indexOf(*color);
        if (i >= 0)
            return static_cast<int>(i + 1);
        m_colors << *color;
        return static_cast<int>(m_colors.size());
    }
    void text(QByteArray &out, const QString &text);
    void picture(QByteArray &out, const Picture &picture);
    void rowDefinition(QByteArray &out, const CellEdges &cellEdges);
    void paragraphEnd(QByteArray &out, const Paragraph &p, int level, bool last);
    const Paragraph *endOfRow(qsizetype from) const;

    const Document &m_document;
    QStringList m_fonts;
    int m_lastFont = -1;
    QList<Rgb> m_colors;
    qsizetype m_lineStart = 0;
};

namespace {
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
} // namespace

void Writer::text(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    const auto &cp1252 = cp1252Bytes();
    // Written straight into the array, grown once for the longest form each
    // character can take ("\\u-12345?" and a line break).
    constexpr qsizetype MostPerCharacter = 12;
    const qsizetype start = out.size();
    out.resize(start + text.size() * MostPerCharacter);
    char *const begin = out.data();
    char *to = begin + start;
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
    out.truncate(to - begin);
}

void Writer::picture(QByteArray &out, const Picture &picture)
{
    out += "{\\pict\\" + (picture.type == "jpeg" ? QByteArray("jpegblip") : QByteArray("pngblip"));
    if (picture.widthTwips > 0)
        out += "\\picwgoal" + QByteArray::number(picture.widthTwips);
    if (picture.heightTwips > 0)
        out += "\\pichgoal" + QByteArray::number(picture.heightTwips);
    out += "\r\n";
    const QByteArray hex = picture.data.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + "\r\n";
    out += '}';
    m_lineStart = out.size();
}

void Writer::rowDefinition(QByteArray &out, const CellEdges &cellEdges)
{
    out += "\\trowd";
    for (int edge : cellEdges)
        word(out, "\\cellx", edge);
}

// The paragraph that ends the row of the outermost table which the paragraph
// at `from` starts, if that row is ended.
const Paragraph *Writer::endOfRow(qsizetype from) const
{
    for (qsizetype i = from; i < m_document.paragraphs.size(); ++i) {
        const Paragraph &p = m_document.paragraphs.at(i);
        if (p.format.tableLevel <= 0)
            return nullptr;
        if (p.format.tableLevel == 1 && p.end == ParagraphEnd::Row)
            return &p;
    }
    return nullptr;
}

void Writer::paragraphEnd(QByteArray &out, const Paragraph &p, int level, bool last)
{
    switch (level == 0 ? ParagraphEnd::Mark : p.end) {
    case ParagraphEnd::Mark:
        if (!last)
            out += "\\par\r\n";
        return;
    case ParagraphEnd::Cell: out += level <= 1 ? "\\cell\r\n" : "\\nestcell\r\n"; return;
    case ParagraphEnd::Row:
        if (level <= 1) {
            out += "\\cell\\row\r\n";
        } else {
            // Nested rows as their properties group, with what readers without
            // nested tables show instead.
            out += "\\nestcell{\\*\\nesttableprops";
            rowDefinition(out, p.cellEdges);
            out += "\\nestrow}{\\nonesttables\\par}\r\n";
        }
        return;
    }
}

QByteArray Writer::write()
{
    // The font and colour tables come first and hold exactly what the body
    // uses, in the order it uses them.
    qsizetype estimate = 1024;
    for (const Paragraph &p : m_document.paragraphs) {
        estimate += 64;
        for (const Run &run : p.runs) {
            fontIndex(run.format.font);
            colorIndex(run.format.color);
            estimate +=
                run.text.size() + 32 + (run.picture ? run.picture->data.size() * 2 + run.picture->data.size() / 32 : 0);
        }
    }
    QByteArray out;
    out.reserve(estimate + estimate / 4);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        m_lineStart = 0;
        QByteArray name;
        text(name, m_fonts.at(i));
        out += name + ";}";
    }
    out += "}\r\n";
    if (!m_colors.isEmpty()) {
        out += "{\\colortbl ;";
        for (Rgb c : m_colors)
            out += "\\red" + QByteArray::number((c >> 16) & 0xFF) + "\\green" + QByteArray::number((c >> 8) & 0xFF) +
                   "\\blue" + QByteArray::number(c & 0xFF) + ';';
        out += "}\r\n";
    }
    out += "\\viewkind4\\uc1\r\n";

    QByteArray &body = out;
    m_lineStart = body.size();
    const qsizetype count = m_document.paragraphs.size();
    bool inRow = false; // inside a row of an outermost table
    for (qsizetype i = 0; i < count; ++i) {
        const Paragraph &p = m_document.paragraphs.at(i);
        const int level = std::clamp(p.format.tableLevel, 0, MaxTableLevel);
        if (level == 0) {
            inRow = false;
        } else if (!inRow) {
            inRow = true;
            if (const Paragraph *rowEnd = endOfRow(i)) {
                rowDefinition(body, rowEnd->cellEdges);
                body += "\r\n";
            }
        }
        body += "\\pard";
        if (level > 0)
            body += "\\intbl";
        if (level > 1)
            word(body, "\\itap", level);
        switch (p.format.alignment) {
        case Alignment::Left: body += "\\ql"; break;
        case Alignment::Centre: body += "\\qc"; break;
        case Alignment::Right: body += "\\qr"; break;
        case Alignment::Justify: body += "\\qj"; break;
        }
        if (p.format.leftIndent != 0)
            body += "\\li" + QByteArray::number(p.format.leftIndent);
        if (p.format.rightIndent != 0)
            body += "\\ri" + QByteArray::number(p.format.rightIndent);
        if (p.format.firstIndent != 0)
            body += "\\fi" + QByteArray::number(p.format.firstIndent);
        if (p.format.bullet)
            body += "{\\pntext\\f0\\'95\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'95}}";
        for (const Run &run : p.runs) {
            const CharFormat &f = run.format;
            // A run without a face name gets a table entry without a name, so
            // that reading it back gives no face name again.
            word(body, "\\plain\\f", fontIndex(f.font));
            word(body, "\\fs", f.halfPoints);
            const int color = colorIndex(f.color);
            if (color != 0)
                word(body, "\\cf", color);
            if (f.bold)
                body += "\\b";
            if (f.italic)
                body += "\\i";
            if (f.underline)
                body += "\\ul";
            if (f.strikeOut)
                body += "\\strike";
            body += ' ';
            m_lineStart = body.size() - 1;
            if (run.picture)
                picture(body, *run.picture);
            else
                text(body, run.text);
        }
        paragraphEnd(body, p, level, i + 1 == count);
        if (level == 1 && p.end == ParagraphEnd::Row)
            inRow = false;
        m_lineStart = body.size();
    }

    out += "\r\n}\r\n";
    return out;
}

} // namespace

QByteArray writeRtf(const Document &document, const QString &defaultFont)
{
    return Writer(document, defaultFont).write();
}

} // namespace scrivane::rtf
