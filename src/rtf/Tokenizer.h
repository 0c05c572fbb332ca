#pragma once

#include "Keywords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace scrivane::rtf {

/// One piece of RTF as the tokenizer splits it.
struct Token {
    enum class Kind : std::uint8_t { GroupStart, GroupEnd, ControlWord, ControlSymbol, Text, HexByte, Binary, End };
    Kind kind = Kind::End;
    bool hasParameter = false;
    char symbol = 0;        // control symbol, or the byte of \'hh
    int parameter = 0;      // control word parameter, clamped to 32 bits
    std::uint32_t hash = 0; // of the control word, for keywordOf()
    // The control word (without "\"), the run of text or the \binN data: a
    // view into the input.
    QByteArrayView bytes;
};

/// Splits RTF bytes into groups, control words, symbols, hex bytes, binary
/// data and text. It never fails: malformed pieces come out as text, and a
/// \bin longer than the input ends the input (reported by binaryOverrun()).
/// It reads bytes held whole, or a device a piece at a time; a token's bytes
/// stay valid until the next token. Every byte of a file passes through here,
/// so it lives in this header where the reader's loop can take it in, and its
/// loops stop at the NUL that ends a QByteArray's data rather than counting.
class Tokenizer {
public:
    explicit Tokenizer(const QByteArray &input);
    /// Reads the device as it goes, `pieceSize` bytes at a time.
    explicit Tokenizer(QIODevice &device, qsizetype pieceSize = qsizetype(1) << 20);

    /// Passes the blanks that may come first and tells whether the input
    /// starts like RTF; the next token is then its first "{".
    bool startsLikeRtf();
    /// The next token; the fields its kind does not use keep old values.
    void next(Token &token);
    Token next()
    {
        Token token;
        next(token);
        return token;
    }
    bool binaryOverrun() const { return m_binaryOverrun; }

private:
    void controlWord(Token &token);
    void readControlWord(Token &token);
    // Reading a device: keeps the bytes from the current position, reads at
    // least `wanted` more if there are, and tells whether it read any.
    bool readMore(qsizetype wanted = 0);
    void binary(Token &token, qsizetype length);
    // The longest control word read without checking where the bytes end.
    static constexpr qsizetype Lookahead = 64;
    QByteArray m_input;
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    QIODevice *m_device = nullptr;
    qsizetype m_pieceSize = 0;
    bool m_deviceEnded = true;
    bool m_binaryOverrun = false;
};

namespace tokens {
enum Class : std::uint8_t { TextByte, Open, Close, Backslash, Ignored };
// What each byte starts: text runs end at any byte that is not TextByte.
constexpr std::array<Class, 256> classes = [] {
    std::array<Class, 256> c{};
    c['{'] = Open;
    c['}'] = Close;
    c['\\'] = Backslash;
    c['\r'] = c['\n'] = c['\0'] = Ignored; // line breaks in the file are not text
    return c;
}();
inline Class classOf(char c) { return classes[static_cast<unsigned char>(c)]; }
inline bool isLetter(char c) { return static_cast<unsigned char>((c | 0x20) - 'a') < 26; }
inline bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
inline int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    const auto lower = static_cast<unsigned char>((c | 0x20) - 'a');
    return lower < 6 ? lower + 10 : -1;
}
constexpr int MaxWordLength = 32;
} // namespace tokens

// Always taken into the reading loop, where most of the reading happens.
[[gnu::always_inline]] inline void Tokenizer::next(Token &token)
{
    for (;;) {
        switch (tokens::classOf(m_data[m_pos])) {
        case tokens::Open:
            ++m_pos;
            token.kind = Token::Kind::GroupStart;
            return;
        case tokens::Close:
            ++m_pos;
            token.kind = Token::Kind::GroupEnd;
            return;
        case tokens::Backslash: controlWord(token); return;
        case tokens::Ignored:
            if (m_pos < m_size) {
                ++m_pos;
                continue;
            }
            if (readMore())
                continue;
            token.kind = Token::Kind::End;
            return;
        case tokens::TextByte: {
            // A run cut where the bytes read so far end goes on as the next token.
            const qsizetype start = m_pos++;
            while (tokens::classOf(m_data[m_pos]) == tokens::TextByte)
                ++m_pos;
            token.kind = Token::Kind::Text;
            token.bytes = QByteArrayView(m_data + start, m_pos - start);
            return;
        }
        }
    }
}

inline void Tokenizer::controlWord(Token &token)
{
    if (m_device != nullptr && m_size - m_pos < Lookahead) [[unlikely]]
        readMore(Lookahead);
    qsizetype start = m_pos;
    readControlWord(token);
    // A word that reached the end of the bytes read so far may go on: read
    // it again with more of them.
    while (m_pos >= m_size && !m_deviceEnded) {
        m_pos = start;
        readMore(m_size - start + m_pieceSize);
        start = m_pos; // the bytes kept begin with the word
        readControlWord(token);
    }
    if (token.kind == Token::Kind::ControlWord && token.bytes.size() == 3 && token.hasParameter &&
        token.parameter > 0 && token.bytes == "bin")
        binary(token, token.parameter);
}

inline void Tokenizer::readControlWord(Token &token)
{
    ++m_pos; // the backslash
    if (m_pos >= m_size) {
        token.kind = Token::Kind::End;
        return;
    }
    const char c = m_data[m_pos];
    if (!tokens::isLetter(c)) {
        ++m_pos;
        if (c == '\'') {
            const int high = tokens::hexValue(m_data[m_pos]);
            const int low = high >= 0 ? tokens::hexValue(m_data[m_pos + 1]) : -1;
            if (low >= 0) {
                m_pos += 2;
                token.kind = Token::Kind::HexByte;
                token.symbol = static_cast<char>(high * 16 + low);
                return;
            }
            // Bad hex digits: read what can be read, drop the escape.
            token.kind = Token::Kind::Text;
            token.bytes = {};
            return;
        }
        if (c == '\r' || c == '\n') {
            token.kind = Token::Kind::ControlWord; // "\" + line break means \par
            token.bytes = "par";
            token.hash = keywordHash("par");
            token.hasParameter = false;
            token.parameter = 0;
            return;
        }
        token.kind = Token::Kind::ControlSymbol;
        token.symbol = c;
        return;
    }
    const qsizetype start = m_pos;
    const qsizetype end = start + tokens::MaxWordLength;
    std::uint32_t hash = KeywordHashStart;
    do
        hash = keywordHashStep(hash, m_data[m_pos++]);
    while (m_pos < end && tokens::isLetter(m_data[m_pos]));
    token.kind = Token::Kind::ControlWord;
    token.bytes = QByteArrayView(m_data + start, m_pos - start);
    token.hash = hash;
    token.hasParameter = false;
    token.parameter = 0;
    const bool negative = m_data[m_pos] == '-' && tokens::isDigit(m_data[m_pos + 1]);
    m_pos += negative;
    if (tokens::isDigit(m_data[m_pos])) {
        qint64 value = 0;
        do {
            if (value < (qint64(1) << 40))
                value = value * 10 + (m_data[m_pos] - '0');
            ++m_pos;
        } while (tokens::isDigit(m_data[m_pos]));
        if (negative)
            value = -value;
        value = std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        token.parameter = static_cast<int>(value);
        token.hasParameter = true;
    }
    if (m_data[m_pos] == ' ')
        ++m_pos; // the delimiting space belongs to the word
}

} // namespace scrivane::rtf
