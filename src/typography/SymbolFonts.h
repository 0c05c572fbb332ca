#pragma once

#include <QByteArray>
#include <QString>
#include <array>

namespace scrivane::typography {

/// Makes text in Symbol and Zapf Dingbats draw as those faces mean it. The
/// reader gives such text as the Unicode signs the faces show (α, ∑, ✓);
/// Debian's metric twins of the two faces (URW's Standard Symbols PS and
/// D050000L) hold the right glyphs and line, but map them at the faces'
/// bytes ("a" for α), so Qt would draw a Greek letter in them as nothing
/// and write "a" into a PDF's text. A copy of each twin, its glyphs mapped
/// at the signs they show, is added to the program's fonts under the face's
/// own name. Once, before such text is laid out; without the twins, nothing
/// changes.
void installSymbolFonts();

/// A copy of an OpenType font (`font`'s bytes) whose glyph for each byte b
/// is mapped at `signs[b]` instead of at b, named `family`. A private code
/// among the signs maps only that glyph: another symbol face's private code
/// must not find it. Empty when the font cannot be read as such.
QByteArray remappedFont(const QByteArray &font, const std::array<char16_t, 256> &signs, const QString &family);

} // namespace scrivane::typography
