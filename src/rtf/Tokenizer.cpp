#include "Tokenizer.h"

#include <array>
#include <limits>

namespace scrivane::rtf {

namespace {
// The bytes that end a run of plain text.
constexpr std::array<bool, 256> textEnds = [] {
    std::array<bool, 256> ends{};
    for (const unsigned char c : {'{', '}', '\\', '\r', '\n', '\0'})
        ends[c] = true;
    return ends;
}();

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

Tokenizer::Tokenizer(const QByteArray &input, qsizetype start)
    : m_data(input.constData()), m_size(input.size()), m_pos(start)
{
}

Token Tokenizer::next()
{
    Token token;
    while (m_pos < m_size) {
        const char c = m_data[m_pos];
        if (c == '{') {
            ++m_pos;
            token.kind = Token::Kind::GroupStart;
            return token;
        }
        if (c == '}') {
            ++m_pos;
            token.kind = Token::Kind::GroupEnd;
            return token;
        }
        if (c == '\\')
            return controlWord();
        if (c == '\r' || c == '\n' || c == '\0') {
            ++m_pos; // line breaks in the file are not text
            continue;
        }
        // A run of plain text up to the next special character.
        const qsizetype start = m_pos;
        while (m_pos < m_size && !textEnds[static_cast<unsigned char>(m_data[m_pos])])
            ++m_pos;
        token.kind = Token::Kind::Text;
        token.word = QByteArrayView(m_data + start, m_pos - start);
        return token;
    }
    token.kind = Token::Kind::End;
    return token;
}

Token Tokenizer::controlWord()
{
    Token token;
    ++m_pos; // the backslash
    if (m_pos >= m_size) {
        token.kind = Token::Kind::End;
        return token;
    }
    const char c = m_data[m_pos];
    if (!isLetter(c)) {
        ++m_pos;
        if (c == '\'') {
            const int high = m_pos < m_size ? hexValue(m_data[m_pos]) : -1;
            const int low = m_pos + 1 < m_size ? hexValue(m_data[m_pos + 1]) : -1;
            if (high >= 0 && low >= 0) {
                m_pos += 2;
                token.kind = Token::Kind::HexByte;
                token.byte = static_cast<unsigned char>(high * 16 + low);
                return token;
            }
            // Bad hex digits: read what can be read, drop the escape.
            token.kind = Token::Kind::Text;
            return token;
        }
        if (c == '\r' || c == '\n') {
            token.kind = Token::Kind::ControlWord; // "\" + line break means \par
            token.word = "par";
            return token;
        }
        token.kind = Token::Kind::ControlSymbol;
        token.symbol = c;
        return token;
    }
    const qsizetype start = m_pos;
    while (m_pos < m_size && isLetter(m_data[m_pos]) && m_pos - start < 32)
        ++m_pos;
    token.kind = Token::Kind::ControlWord;
    token.word = QByteArrayView(m_data + start, m_pos - start);
    bool negative = false;
    if (m_pos < m_size && m_data[m_pos] == '-' && m_pos + 1 < m_size && isDigit(m_data[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < m_size && isDigit(m_data[m_pos])) {
        qint64 value = 0;
        while (m_pos < m_size && isDigit(m_data[m_pos])) {
            if (value < (qint64(1) << 40))
                value = value * 10 + (m_data[m_pos] - '0');
            ++m_pos;
        }
        if (negative)
            value = -value;
        value = std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        token.parameter = static_cast<int>(value);
        token.hasParameter = true;
    }
    if (m_pos < m_size && m_data[m_pos] == ' ')
        ++m_pos; // the delimiting space belongs to the word
    if (token.hasParameter && token.parameter > 0 && token.word.size() == 3 && token.word == "bin") {
        const qsizetype length = token.parameter;
        if (length > m_size - m_pos) {
            m_binaryOverrun = true;
            m_pos = m_size;
            token.kind = Token::Kind::End;
            return token;
        }
        token.kind = Token::Kind::Binary;
        token.binary = QByteArrayView(m_data + m_pos, length);
        m_pos += length;
    }
    return token;
}

} // namespace scrivane::rtf
