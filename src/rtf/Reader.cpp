#include "Reader.h"

#include "CodePage.h"
#include "Sink.h"
#include "Tokenizer.h"

#include <QHash>
#include <QVector>

namespace scrivane::rtf {

namespace {

constexpr int MaxDepth = 10000;

enum class Destination { Text, Skip, FontTable, FontEntry, ColorTable, FieldResult, BulletText, Picture };

struct State {
    CharFormat chars;
    ParaFormat para;
    int fontNumber = -1;
    int colorIndex = 0;
    int uc = 1;
    Destination destination = Destination::Text;
    bool optionalNext = false; // after "\*"
};

struct Font {
    QString name;
    int codePage = 0;
};

class Reader {
public:
    Reader(const QByteArray &input, Sink &sink) : m_input(input), m_sink(sink) {}
    ReadError run();

private:
    void controlWord(const Token &token);
    void controlSymbol(char symbol);
    void textBytes(const QByteArray &bytes);
    void flushBytes();
    void appendText(const QString &text);
    void endParagraph();
    int currentCodePage() const;
    void applyCharFormat();

    State &state() { return m_stack.back(); }
    const State &state() const { return m_stack.back(); }

    void endPicture();

    const QByteArray &m_input;
    Sink &m_sink;
    QVector<State> m_stack;
    // The picture being read: its type (empty when not one we show), size and data.
    QByteArray m_pictureType;
    QByteArray m_pictureHex;
    QByteArray m_pictureBinary;
    int m_pictureWidthGoal = 0;
    int m_pictureHeightGoal = 0;
    int m_pictureScaleX = 100;
    int m_pictureScaleY = 100;
    QByteArray m_pendingBytes;
    QHash<int, Font> m_fonts;
    int m_defaultFont = 0;
    int m_documentCodePage = 1252;
    QList<std::optional<Rgb>> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    int m_skipAfterUnicode = 0;
    int m_fontEntryNumber = -1;
    int m_fontEntryCodePage = 0;
    QString m_fontEntryName;
    std::optional<ParaFormat> m_finalParagraph;
};

int Reader::currentCodePage() const
{
    const auto it = m_fonts.constFind(state().fontNumber >= 0 ? state().fontNumber : m_defaultFont);
    if (it != m_fonts.cend() && it->codePage != 0)
        return it->codePage;
    return m_documentCodePage;
}

void Reader::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    const QString text = decodeCodePage(currentCodePage(), m_pendingBytes);
    m_pendingBytes.clear();
    if (state().destination == Destination::FontEntry)
        m_fontEntryName += text;
    else
        appendText(text);
}

void Reader::appendText(const QString &text)
{
    const Destination d = state().destination;
    if (d == Destination::FontEntry) {
        m_fontEntryName += text;
        return;
    }
    if (d != Destination::Text && d != Destination::FieldResult)
        return;
    m_sink.text(text, state().chars);
}

void Reader::textBytes(const QByteArray &bytes)
{
    const Destination d = state().destination;
    if (d == Destination::Skip || d == Destination::ColorTable || d == Destination::BulletText)
        return;
    qsizetype start = 0;
    while (m_skipAfterUnicode > 0 && start < bytes.size()) {
        ++start;
        --m_skipAfterUnicode;
    }
    if (start < bytes.size())
        m_pendingBytes += bytes.mid(start);
}

void Reader::endParagraph()
{
    flushBytes();
    m_sink.endParagraph(state().para);
}

void Reader::endPicture()
{
    QByteArray data = m_pictureBinary.isEmpty() ? QByteArray::fromHex(m_pictureHex) : m_pictureBinary;
    if (!m_pictureType.isEmpty() && !data.isEmpty()) {
        Picture picture;
        picture.data = std::move(data);
        picture.type = m_pictureType;
        picture.widthTwips = static_cast<int>(qint64(m_pictureWidthGoal) * m_pictureScaleX / 100);
        picture.heightTwips = static_cast<int>(qint64(m_pictureHeightGoal) * m_pictureScaleY / 100);
        m_sink.picture(picture, state().chars);
    }
    m_pictureType.clear();
    m_pictureHex.clear();
    m_pictureBinary.clear();
}

void Reader::applyCharFormat()
{
    State &s = state();
    const auto it = m_fonts.constFind(s.fontNumber >= 0 ? s.fontNumber : m_defaultFont);
    s.chars.font = it != m_fonts.cend() ? it->name : QString();
    s.chars.color = s.colorIndex > 0 && s.colorIndex < m_colors.size() ? m_colors.at(s.colorIndex) : std::nullopt;
}

void Reader::controlSymbol(char symbol)
{
    switch (symbol) {
    case '\\': case '{': case '}':
        textBytes(QByteArray(1, symbol));
        return;
    case '~': flushBytes(); appendText(QString(QChar(0x00A0))); return;
    case '_': flushBytes(); appendText(QString(QChar(0x2011))); return;
    case '-': return; // optional hyphen: not shown
    case '*': state().optionalNext = true; return;
    case '|': case ':': return;
    case '\t': flushBytes(); appendText(QStringLiteral("\t")); return;
    default: return;
    }
}

void Reader::controlWord(const Token &token)
{
    const QByteArray &w = token.word;
    const int p = token.parameter;
    const bool on = !token.hasParameter || p != 0;
    State &s = state();

    // Skipping the fallback of a \u counts a control word as one character.
    if (m_skipAfterUnicode > 0 && w != "u") {
        --m_skipAfterUnicode;
        return;
    }

    if (s.optionalNext) {
        s.optionalNext = false;
        // Destinations we know keep their meaning; any other \* group is skipped whole.
        if (w == "shppict")
            return; // the picture inside is the one to show
        if (w != "fldinst" && w != "fldrslt" && w != "pn") {
            flushBytes();
            s.destination = Destination::Skip;
            return;
        }
    }

    // Destinations.
    if (w == "fonttbl") { flushBytes(); s.destination = Destination::FontTable; return; }
    if (w == "colortbl") { flushBytes(); s.destination = Destination::ColorTable; m_colors.clear(); return; }
    if (w == "fldrslt") { flushBytes(); s.destination = Destination::FieldResult; return; }
    if (w == "pntext" || w == "listtext") { flushBytes(); s.destination = Destination::BulletText; return; }
    if (w == "pn") {
        // The bullet belongs to the paragraph around the {\pn …} group.
        flushBytes();
        s.para.bullet = true;
        if (m_stack.size() > 1)
            m_stack[m_stack.size() - 2].para.bullet = true;
        s.destination = Destination::BulletText;
        return;
    }
    if (w == "pict") {
        flushBytes();
        s.destination = Destination::Picture;
        m_pictureType.clear();
        m_pictureHex.clear();
        m_pictureBinary.clear();
        m_pictureWidthGoal = m_pictureHeightGoal = 0;
        m_pictureScaleX = m_pictureScaleY = 100;
        return;
    }
    if (s.destination == Destination::Picture) {
        if (w == "pngblip")
            m_pictureType = "png";
        else if (w == "jpegblip")
            m_pictureType = "jpeg";
        else if (w == "picwgoal")
            m_pictureWidthGoal = std::clamp(p, 0, 31680 * 20);
        else if (w == "pichgoal")
            m_pictureHeightGoal = std::clamp(p, 0, 31680 * 20);
        else if (w == "picscalex")
            m_pictureScaleX = std::clamp(p, 1, 1000);
        else if (w == "picscaley")
            m_pictureScaleY = std::clamp(p, 1, 1000);
        return;
    }
    static const QList<QByteArray> skipped = {
        "stylesheet", "info", "fldinst", "header", "footer", "headerl", "headerr", "headerf", "footerl",
        "footerr", "footerf", "footnote", "annotation", "object", "objdata", "shp", "shpinst", "nonshppict",
        "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "filetbl", "bkmkstart", "bkmkend", "template",
        "company", "author", "title", "operator", "doccomm", "keywords", "subject", "mmathPr", "background",
        "pgdsctbl", "userprops", "docvar", "txe", "xe", "tc", "atnid", "atnauthor", "fchars", "lchars"};
    if (skipped.contains(w)) { flushBytes(); s.destination = Destination::Skip; return; }

    if (w == "uc") { s.uc = std::clamp(p, 0, 16); return; }
    if (w == "u") {
        flushBytes();
        int code = p < 0 ? p + 65536 : p;
        appendText(QString(QChar(static_cast<char16_t>(code & 0xFFFF))));
        m_skipAfterUnicode = s.uc;
        return;
    }

    if (s.destination == Destination::ColorTable) {
        if (w == "red") { m_red = p; m_colorSet = true; }
        else if (w == "green") { m_green = p; m_colorSet = true; }
        else if (w == "blue") { m_blue = p; m_colorSet = true; }
        return;
    }
    if (s.destination == Destination::FontTable || s.destination == Destination::FontEntry) {
        if (w == "f") {
            s.destination = Destination::FontEntry;
            m_fontEntryNumber = p;
            m_fontEntryName.clear();
            m_fontEntryCodePage = 0;
        } else if (w == "fcharset") {
            m_fontEntryCodePage = codePageForCharset(p);
        } else if (w == "cpg") {
            m_fontEntryCodePage = p;
        }
        return;
    }
    if (s.destination == Destination::Skip || s.destination == Destination::BulletText) {
        if (s.destination == Destination::BulletText && (w == "pnlvlblt" || w == "pnlvlbody"))
            s.para.bullet = true;
        return;
    }

    if (w == "ansicpg") { m_documentCodePage = isKnownCodePage(p) ? p : 1252; return; }
    if (w == "mac") { m_documentCodePage = 10000; return; }
    if (w == "pc") { m_documentCodePage = 437; return; }
    if (w == "pca") { m_documentCodePage = 850; return; }
    if (w == "deff") { m_defaultFont = p; return; }

    // Text.
    static const QHash<QByteArray, char16_t> specials = {
        {"emdash", 0x2014}, {"endash", 0x2013}, {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"tab", u'\t'}, {"line", 0x2028}, {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005}, {"zwj", 0x200D}, {"zwnj", 0x200C}, {"cell", u'\t'}};
    if (const auto it = specials.constFind(w); it != specials.cend()) {
        flushBytes();
        appendText(QString(QChar(*it)));
        return;
    }
    if (w == "par" || w == "page" || w == "sect" || w == "row") {
        endParagraph();
        return;
    }

    // Character formatting: a change ends the bytes decoded in the old format.
    flushBytes();
    if (w == "plain") {
        s.chars = CharFormat{};
        s.fontNumber = -1;
        s.colorIndex = 0;
        applyCharFormat();
    } else if (w == "f") {
        s.fontNumber = p;
        applyCharFormat();
    } else if (w == "fs") {
        s.chars.halfPoints = token.hasParameter && p > 0 ? p : 24;
    } else if (w == "cf") {
        s.colorIndex = p;
        applyCharFormat();
    } else if (w == "b") {
        s.chars.bold = on;
    } else if (w == "i") {
        s.chars.italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "uldash" || w == "uldashd" || w == "uldashdd"
               || w == "ulth" || w == "ulw" || w == "ulwave" || w == "uldouble") {
        s.chars.underline = on;
    } else if (w == "ulnone") {
        s.chars.underline = false;
    } else if (w == "strike" || w == "striked") {
        s.chars.strikeOut = on;
    } else if (w == "pard") {
        s.para = ParaFormat{};
    } else if (w == "ql") {
        s.para.alignment = Alignment::Left;
    } else if (w == "qc") {
        s.para.alignment = Alignment::Centre;
    } else if (w == "qr") {
        s.para.alignment = Alignment::Right;
    } else if (w == "qj") {
        s.para.alignment = Alignment::Justify;
    } else if (w == "li") {
        s.para.leftIndent = p;
    } else if (w == "ri") {
        s.para.rightIndent = p;
    } else if (w == "fi") {
        s.para.firstIndent = p;
    } else if (w == "ls") {
        s.para.bullet = true;
    }
}

ReadError Reader::run()
{
    if (!looksLikeRtf(m_input))
        return ReadError::NotRtf;
    Tokenizer tokens(m_input, m_input.indexOf("{\\rtf"));
    m_stack.reserve(64);
    m_stack.append(State{});
    int depth = 0;
    bool started = false;
    for (;;) {
        const Token token = tokens.next();
        switch (token.kind) {
        case Token::Kind::End:
            break;
        case Token::Kind::GroupStart:
            flushBytes();
            m_skipAfterUnicode = 0;
            if (++depth > MaxDepth)
                return ReadError::TooDeep;
            m_stack.append(m_stack.back());
            m_stack.back().optionalNext = false;
            started = true;
            continue;
        case Token::Kind::GroupEnd: {
            flushBytes();
            m_skipAfterUnicode = 0;
            if (depth == 0)
                continue; // surplus closing brace
            const Destination closing = state().destination;
            if (closing == Destination::Picture && m_stack.at(m_stack.size() - 2).destination != Destination::Picture) {
                m_stack.removeLast();
                --depth;
                endPicture();
                if (depth == 0 && started)
                    break;
                continue;
            }
            if (closing == Destination::FontEntry && m_stack.at(m_stack.size() - 2).destination != Destination::FontEntry) {
                QString name = m_fontEntryName.trimmed();
                if (name.endsWith(QLatin1Char(';')))
                    name.chop(1);
                if (!name.trimmed().isEmpty()) // else the name was complete at its ";"
                    m_fonts.insert(m_fontEntryNumber, Font{name.trimmed(), m_fontEntryCodePage});
                m_fontEntryName.clear();
            }
            if (depth == 1)
                m_finalParagraph = state().para; // the document's group is closing
            m_stack.removeLast();
            --depth;
            if (closing == Destination::FontTable || closing == Destination::FontEntry || closing == Destination::ColorTable)
                applyCharFormat();
            if (depth == 0 && started)
                break; // the end of the document; anything after it is junk
            continue;
        }
        case Token::Kind::ControlWord:
            controlWord(token);
            continue;
        case Token::Kind::ControlSymbol:
            if (m_skipAfterUnicode > 0) {
                --m_skipAfterUnicode;
                continue;
            }
            controlSymbol(token.symbol);
            continue;
        case Token::Kind::HexByte:
            if (m_skipAfterUnicode > 0) {
                --m_skipAfterUnicode;
                continue;
            }
            textBytes(QByteArray(1, static_cast<char>(token.byte)));
            continue;
        case Token::Kind::Text:
            if (state().destination == Destination::Picture) {
                if (m_pictureHex.size() < (qsizetype(256) << 20))
                    m_pictureHex += token.word;
                continue;
            }
            if (state().destination == Destination::ColorTable) {
                for (char c : token.word) {
                    if (c == ';') {
                        m_colors.append(m_colorSet ? std::optional<Rgb>(makeRgb(m_red, m_green, m_blue)) : std::nullopt);
                        m_red = m_green = m_blue = 0;
                        m_colorSet = false;
                    }
                }
                continue;
            }
            if (state().destination == Destination::FontEntry || state().destination == Destination::FontTable) {
                if (state().destination == Destination::FontTable) {
                    // A font table without groups: "\f0 Name;\f1 Other;"
                    m_fontEntryName.clear();
                }
                textBytes(token.word);
                flushBytes();
                if (state().destination == Destination::FontEntry && m_fontEntryName.contains(QLatin1Char(';'))) {
                    QString name = m_fontEntryName.left(m_fontEntryName.indexOf(QLatin1Char(';'))).trimmed();
                    m_fonts.insert(m_fontEntryNumber, Font{name, m_fontEntryCodePage});
                    m_fontEntryName.clear();
                }
                continue;
            }
            textBytes(token.word);
            continue;
        case Token::Kind::Binary:
            if (state().destination == Destination::Picture)
                m_pictureBinary += token.binary;
            continue; // anywhere else, data skipped with its group
        }
        break;
    }
    if (tokens.binaryOverrun())
        return ReadError::BinaryOverrun;
    flushBytes();
    m_sink.endParagraph(m_finalParagraph.value_or(state().para));
    return ReadError::None;
}

} // namespace

bool looksLikeRtf(const QByteArray &input)
{
    qsizetype i = 0;
    while (i < input.size() && (input.at(i) == ' ' || input.at(i) == '\t' || input.at(i) == '\r' || input.at(i) == '\n'))
        ++i;
    return input.mid(i, 5) == "{\\rtf";
}

ReadError readRtf(const QByteArray &input, Sink &sink) { return Reader(input, sink).run(); }

ReadResult readRtf(const QByteArray &input)
{
    DocumentSink sink;
    ReadResult result;
    result.error = readRtf(input, sink);
    if (result.ok())
        result.document = sink.take();
    return result;
}

QString Paragraph::text() const
{
    QString t;
    for (const Run &run : runs)
        t += run.text;
    return t;
}

QString Document::plainText() const
{
    QStringList lines;
    for (const Paragraph &p : paragraphs)
        lines << p.text();
    return lines.join(QLatin1Char('\n'));
}

} // namespace scrivane::rtf
