#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <array>

#include "SymbolFaces.h"

namespace scrivane::rtf {

/// A decoder for a code page, Windows-1252 when the system cannot decode it.
QStringDecoder decoderForCodePage(int codePage);

/// The code page a symbol face's bytes are read in: none of the system's,
/// each byte one of the face's signs.
constexpr int symbolCodePage(SymbolFace face) { return -int(face); }

/// Decodes text of one code page: single-byte code pages through a table of
/// their 256 characters, the others through Qt's decoder.
class CodePageDecoder {
public:
    explicit CodePageDecoder(int codePage);
    /// True when each byte makes one character, given by character().
    bool isSingleByte() const { return m_singleByte; }
    /// True when its bytes are a symbol face's signs.
    bool isSymbolFace() const { return m_symbolFace; }
    char16_t character(char byte) const { return m_table[static_cast<unsigned char>(byte)]; }
    /// Decodes bytes of any code page.
    QString decode(QByteArrayView bytes);

private:
    QStringDecoder m_decoder;
    std::array<char16_t, 256> m_table{};
    bool m_singleByte = false;
    bool m_symbolFace = false;
};

/// True when text in this code page can be decoded here.
bool isKnownCodePage(int codePage);

/// The Windows code page that a font's character set (\fcharsetN) implies, or 0.
int codePageForCharset(int charset);

} // namespace scrivane::rtf
