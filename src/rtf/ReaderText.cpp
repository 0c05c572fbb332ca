// The reader's text: bytes decoded by their code page, gathered and handed on
// in their format.
#include "ReaderMachine.h"

namespace scrivane::rtf::reading {

int Reader::currentCodePage()
{
    const Font *f = font(currentFontNumber());
    if (f != nullptr && f->symbol != SymbolFace::None)
        return symbolCodePage(f->symbol);
    if (f != nullptr && f->codePage != 0)
        return f->codePage;
    return m_documentCodePage;
}

CodePageDecoder &Reader::decoderFor(int codePage)
{
    return m_decoders.try_emplace(codePage, codePage).first->second; // made the first time only
}

void Reader::decodePendingBytes()
{
    if (m_pendingBytes.empty())
        return;
    m_text.append(m_textDecoder->decode(QByteArrayView(m_pendingBytes.data(), qsizetype(m_pendingBytes.size()))));
    m_pendingBytes.clear();
}

void Reader::handOnText()
{
    decodePendingBytes();
    appendText(m_text.view());
    m_text.clear();
    m_textDecoder = nullptr;
    m_symbolForm = CharFormat::SymbolForm::Signs; // the next text says its own
}

void Reader::appendText(QStringView text)
{
    const Destination d = state().destination;
    if (isDocumentText(d)) {
        if (text.isEmpty())
            return;
        m_noteMarkBefore = false;
        m_symbolShown = false;
        beginParagraph();
        if (m_pageField != 0 && d == Destination::FieldResult) {
            // The result's text is the page number when it was written: its
            // first character stands for the number, in its format.
            if (!std::exchange(m_pageFieldShown, true))
                m_sink.text(QStringView(&m_pageField, 1), formatForText());
            return;
        }
        if (m_symbolForm != CharFormat::SymbolForm::Signs) {
            // Kept for a face the writer knows by the run's face name, as it writes it.
            CharFormat format = formatForText();
            if (symbolFaceOf(format.font) != SymbolFace::None)
                format.symbolForm = m_symbolForm;
            m_sink.text(text, format);
            return;
        }
        m_sink.text(text, formatForText());
        return;
    }
    if (d == Destination::FontEntry) {
        m_fontEntryName += text;
        return;
    }
    if (d == Destination::FieldInstruction) {
        if (m_fieldInstruction.size() < MaxFieldInstruction)
            m_fieldInstruction += text;
        return;
    }
    if (d == Destination::Kept)
        appendEscaped(m_kept, text);
}

void Reader::appendCharacter(char16_t c)
{
    if (state().destination == Destination::LevelText) {
        if (m_levelUnicode == 0)
            m_levelUnicode = c;
        if (m_levelText.size() < 256)
            m_levelText.append('\x7f'); // one character of the text's length, no text of a number
        return;
    }
    if (!takesText(state().destination))
        return;
    decodePendingBytes(); // they come before it
    *m_text.extend(1) = c;
}

void Reader::textBytes(QByteArrayView bytes)
{
    const Destination d = state().destination;
    if (d == Destination::LevelText) {
        const qsizetype fallback = std::min<qsizetype>(m_skipAfterUnicode, bytes.size());
        m_skipAfterUnicode -= int(fallback);
        if (m_levelText.size() < 256)
            m_levelText.append(bytes.sliced(fallback));
        return;
    }
    if (d == Destination::Skip || d == Destination::ColorTable || d == Destination::BulletText ||
        d == Destination::Object || d == Destination::ListTable || d == Destination::StyleSheet ||
        d == Destination::StyleEntry)
        return;
    qsizetype start = 0;
    while (m_skipAfterUnicode > 0 && start < bytes.size()) {
        ++start;
        --m_skipAfterUnicode;
    }
    if (start == bytes.size() || !takesText(d))
        return;
    bytes = bytes.sliced(start);
    if (m_textDecoder == nullptr && d == Destination::FontEntry) {
        // A face name is in its own font's code page ("\fcharset134 \'cb\'ce\'cc\'e5;").
        m_textDecoder = &decoderFor(m_fontEntryCodePage != 0 ? m_fontEntryCodePage : m_documentCodePage);
    } else if (m_textDecoder == nullptr) {
        State &s = state();
        if (s.decoder == nullptr)
            s.decoder = fontDecoder(currentFontNumber());
        CodePageDecoder *decoder = s.decoder;
        // Only the document's text is in its face: a field's instruction is
        // words of the field's own, and a group kept as read is written back
        // as it was read, never as a symbol face's signs.
        if (!isDocumentText(d) && decoder->isSymbolFace())
            decoder = &decoderFor(m_documentCodePage);
        // How the signs of a face known by its name are given, to be given back so.
        const Font *f = decoder->isSymbolFace() ? font(currentFontNumber()) : nullptr;
        symbolFormOfText(f != nullptr && f->symbolByName ? CharFormat::SymbolForm::Bytes
                                                         : CharFormat::SymbolForm::Signs);
        m_textDecoder = decoder;
    }
    if (m_textDecoder->isSingleByte()) {
        const CodePageDecoder &decoder = *m_textDecoder;
        std::transform(bytes.begin(), bytes.end(), m_text.extend(bytes.size()),
                       [&decoder](char byte) { return decoder.character(byte); });
        // A long run goes on in pieces, which the sink joins, rather than
        // growing the buffer; it ends here in a whole character.
        if (m_text.size() >= LongRun)
            handOnText();
    } else {
        m_pendingBytes.append(bytes.data(), size_t(bytes.size()));
    }
}

void Reader::applyColor()
{
    State &s = state();
    // Set in place: an optional built on the stack and copied over stalls the
    // processor (its flag byte is stored, then read back as part of a word).
    auto set = [this](std::optional<Rgb> &target, int index) {
        if (index >= 0 && index < m_colors.size() && m_colors.at(index))
            target = *m_colors.at(index);
        else
            target.reset();
    };
    s.madeIndex = -1;
    // The first entry is the automatic colour when it is empty, as most writers
    // leave it; some give it a colour, which \cf0 then means.
    set(s.chars.color, s.colorIndex);
    set(s.chars.highlight, s.highlightIndex > 0 ? s.highlightIndex : -1);
    set(s.chars.shading, s.shadingIndex > 0 ? s.shadingIndex : -1);
}

const CharFormat &Reader::formatForText()
{
    State &s = state();
    // Most text comes in a format its group used before: no comparing then.
    if (s.madeIndex >= 0 && m_textFormats[size_t(s.madeIndex)].stamp == s.madeStamp)
        return m_textFormats[size_t(s.madeIndex)].format;
    const CharFormat &c = s.chars;
    const int number = currentFontNumber();
    for (size_t i = 0; i < m_textFormats.size(); ++i) {
        const TextFormat &made = m_textFormats[i];
        if (made.stamp != 0 && made.fontNumber == number && c.sameButFont(made.format)) {
            s.madeIndex = int(i);
            s.madeStamp = made.stamp;
            return made.format;
        }
    }
    const size_t i = m_nextTextFormat;
    TextFormat &made = m_textFormats[i];
    m_nextTextFormat = (m_nextTextFormat + 1) % m_textFormats.size();
    made.fontNumber = number;
    made.format = c;
    made.stamp = ++m_lastStamp;
    if (const Font *f = font(number))
        made.format.font = f->name;
    s.madeIndex = int(i);
    s.madeStamp = made.stamp;
    return made.format;
}

} // namespace scrivane::rtf::reading
