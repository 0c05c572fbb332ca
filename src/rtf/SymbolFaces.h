#pragma once

#include <QStringView>
#include <array>
#include <cstdint>

namespace scrivane::rtf {

/// The faces whose bytes are signs of their own rather than letters of a
/// code page (RTF's symbol character set, \fcharset2).
enum class SymbolFace : std::uint8_t {
    None,
    Symbol,    // Greek letters and mathematical signs
    Dingbats,  // Zapf Dingbats
    Wingdings, // Microsoft's pictures and arrows
    Unknown,   // another face of the symbol set: its signs have no Unicode names here
};

/// The symbol face of a font entry: by its name (a file may give Symbol the
/// Latin set), or any face of the symbol set.
SymbolFace symbolFaceOf(QStringView name, bool symbolCharset = false);

/// The 256 characters a symbol face shows for its bytes: the Unicode sign
/// drawn at each, or the face's private code (U+F000 plus the byte, as Word
/// writes them) where Unicode has no sign for it in its first plane; a
/// control byte is itself.
const std::array<char16_t, 256> &symbolCharacters(SymbolFace face);

/// What a private code of a symbol face (U+F020–U+F0FF) shows; any other
/// character is itself.
char16_t symbolCharacter(SymbolFace face, char16_t c);

/// The byte a symbol face shows `c` at, or -1.
int symbolByte(SymbolFace face, char16_t c);

} // namespace scrivane::rtf
