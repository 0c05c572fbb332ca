#pragma once

#include <QString>
#include <optional>

namespace scrivane {

/// Converts a text to a 32-bit signed integer as the size box reads it: blanks
/// in front are skipped; an optional "-" or "+"; then decimal digits, or
/// hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing may follow.
/// A decimal value must fit in 32 bits; a hexadecimal one is taken as a 32-bit
/// pattern. Returns nothing when the text is not such a number.
std::optional<qint32> integerFromText(const QString &text);

} // namespace scrivane
