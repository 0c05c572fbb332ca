/*
 * Reads a number in one pass from left to right: blanks, sign, base prefix, then digits, each
 * stage moving the same index on. Either the whole text is used up or nothing is returned.
 */
#include "IntegerText.h"

namespace scrivane {

std::optional<qint32> integerFromText(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    int base = 10;
    if (i < text.size() &&
        (text.at(i) == QLatin1Char('$') || text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text.at(i) == QLatin1Char('0') &&
               (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // An empty text, blanks alone, a lone sign and a bare prefix such as "0x" all end here.
    if (i >= text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = text.at(i).isDigit() && text.at(i).unicode() < 128
                              ? text.at(i).unicode() - '0'
                              : (base == 16 && QStringLiteral("abcdef").contains(text.at(i).toLower())
                                     ? 10 + QStringLiteral("abcdef").indexOf(text.at(i).toLower())
                                     : -1);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so the 64-bit value cannot wrap before the text is refused.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 10) {
        // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
        if (value > (negative ? 2147483648ull : 2147483647ull))
            return std::nullopt;
        return static_cast<qint32>(negative ? -static_cast<qint64>(value) : static_cast<qint64>(value));
    }
    // "$FFFFFFFF" gives -1, and "-$FFFFFFFF" gives 1.
    const auto pattern = static_cast<qint32>(static_cast<quint32>(value));
    return negative ? -pattern : pattern;
}

} // namespace scrivane
