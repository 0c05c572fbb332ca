// The reader's fields: links, SYMBOL fields and page numbers.
#include "ReaderMachine.h"

#include <QRegularExpression>

namespace scrivane::rtf::reading {

namespace {

// A SYMBOL field's character, face and size in half points ("SYMBOL 74 \f "Wingdings" \s 12").
struct Symbol {
    char16_t character = 0;
    QString font;
    int halfPoints = 0;
};
std::optional<Symbol> symbolOf(const QString &instruction)
{
    static const QRegularExpression field(QStringLiteral("^\\s*SYMBOL\\s+(0[xX][0-9A-Fa-f]+|\\d+)(.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression face(QStringLiteral("\\\\f\\s+(?:\"([^\"]*)\"|(\\S+))"));
    static const QRegularExpression size(QStringLiteral("\\\\s\\s+(\\d+)"));
    const QRegularExpressionMatch m = field.match(instruction);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const uint code = m.captured(1).toUInt(&ok, 0);
    if (!ok || code == 0 || code > 0xFFFF)
        return std::nullopt;
    Symbol symbol;
    symbol.character = static_cast<char16_t>(code);
    const QString rest = m.captured(2);
    if (const QRegularExpressionMatch f = face.match(rest); f.hasMatch())
        symbol.font = f.captured(1).isNull() ? f.captured(2) : f.captured(1);
    if (const QRegularExpressionMatch z = size.match(rest); z.hasMatch())
        symbol.halfPoints = std::clamp(z.captured(1).toInt() * 2, 2, 3276);
    return symbol;
}

} // namespace

// The target of a HYPERLINK field's instruction ("HYPERLINK "url" \l "place" \o "tip""):
// the address, "#place" for a place in the document, or both; empty for any other field.
QString linkOf(const QString &instruction)
{
    static const QRegularExpression word(QStringLiteral("\"([^\"]*)\"|(\\\\?[^\\s\"]+)"));
    QString address, place;
    bool first = true, placeNext = false, skipNext = false;
    for (auto it = word.globalMatch(instruction); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString token = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
        const bool quoted = !m.captured(1).isNull();
        if (first) {
            if (quoted || token.compare(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) != 0)
                return {};
            first = false;
        } else if (!quoted && token.startsWith(QLatin1Char('\\'))) {
            placeNext = token == QLatin1String("\\l");
            skipNext = !placeNext && token.size() == 2 && QStringLiteral("\\o\\t\\m\\n").contains(token);
        } else if (placeNext) {
            place = token;
            placeNext = false;
        } else if (skipNext) {
            skipNext = false;
        } else if (address.isEmpty()) {
            address = token;
        }
    }
    return place.isEmpty() ? address : address + QLatin1Char('#') + place;
}

// The character a page number field stands for (ReadOptions::pageFields), or 0.
char16_t pageFieldOf(const QString &instruction)
{
    const QString kind = instruction.simplified().section(QLatin1Char(' '), 0, 0).toUpper();
    if (kind == QLatin1String("PAGE"))
        return PageNumberCharacter;
    if (kind == QLatin1String("NUMPAGES") || kind == QLatin1String("SECTIONPAGES"))
        return PageCountCharacter;
    return 0;
}

// A SYMBOL field shows its character in its face, as Word and LibreOffice do
// whatever its result holds; it is kept as that character.
void Reader::showSymbol()
{
    const std::optional<Symbol> symbol = symbolOf(m_fieldInstruction);
    if (!symbol)
        return;
    beginParagraph();
    CharFormat format = formatForText();
    // Its face named without quotes, as a field's instruction can name it
    // again (a quote would end the name).
    format.font = cleanFontName(symbol->font.isEmpty() ? format.font : symbol->font);
    if (symbol->halfPoints > 0)
        format.halfPoints = symbol->halfPoints;
    // The code is a byte of a symbol face, or its private code.
    const Font *current = font(currentFontNumber());
    const SymbolFace face = !symbol->font.isEmpty() ? symbolFaceOf(format.font)
                            : current != nullptr    ? current->symbol
                                                    : SymbolFace::None;
    char16_t code = symbol->character;
    if (face != SymbolFace::None && code >= 0x20 && code <= 0xFF)
        code = char16_t(0xF000 + code);
    const QChar character(symbolCharacter(face, code));
    format.symbolForm = CharFormat::SymbolForm::Field;
    m_sink.text(QStringView(&character, 1), format);
    m_noteMarkBefore = false;
    m_symbolShown = true;
}

} // namespace scrivane::rtf::reading
