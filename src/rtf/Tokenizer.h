#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace scrivane::rtf {

/// One piece of RTF as the tokenizer splits it.
struct Token {
    enum class Kind { GroupStart, GroupEnd, ControlWord, ControlSymbol, Text, HexByte, Binary, End };
    Kind kind = Kind::End;
    QByteArrayView word; // control word (without "\"), or the text run: a view into the input
    int parameter = 0;   // control word parameter, clamped to 32 bits
    bool hasParameter = false;
    char symbol = 0;        // control symbol
    unsigned char byte = 0; // \'hh
    QByteArrayView binary;  // \binN data, a view into the input
};

/// Splits RTF bytes into groups, control words, symbols, hex bytes, binary
/// data and text. It never fails: malformed pieces come out as text, and a
/// \bin longer than the input ends the input (reported by binaryOverrun()).
class Tokenizer {
public:
    explicit Tokenizer(const QByteArray &input, qsizetype start = 0);

    Token next();
    bool binaryOverrun() const { return m_binaryOverrun; }
    qsizetype position() const { return m_pos; }

private:
    Token controlWord();
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos;
    bool m_binaryOverrun = false;
};

} // namespace scrivane::rtf
