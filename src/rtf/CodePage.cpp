/*
 * Turns the bytes of RTF text into Unicode, by code page number. A decoder tries at construction
 * to fill a table with one character for each byte value; where that works, decode() only looks
 * bytes up, and otherwise it calls Qt's decoder. Negative numbers stand for symbol faces, whose
 * table comes ready made.
 */
#include "CodePage.h"

#include <QStringDecoder>
#include <algorithm>

namespace scrivane::rtf {

namespace {
// A number not listed becomes "windows-N": 1252 gives "windows-1252". One that no codec has still
// gets a name, so callers must test isValid().
QByteArray codecName(int codePage)
{
    switch (codePage) {
    case 10000: return "macintosh";
    case 10001: return "Shift_JIS";
    case 10007: return "x-mac-cyrillic";
    case 437: return "IBM437";
    case 20127: return "US-ASCII";
    case 28591: return "ISO-8859-1";
    case 65001: return "UTF-8";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    default: return "windows-" + QByteArray::number(codePage);
    }
}
} // namespace

bool isKnownCodePage(int codePage)
{
    QStringDecoder decoder(codecName(codePage).constData());
    return decoder.isValid();
}

QStringDecoder decoderForCodePage(int codePage)
{
    // Stateless: a character cut in two between calls is not put together, so callers pass whole
    // characters.
    QStringDecoder decoder(codecName(codePage).constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252", QStringDecoder::Flag::Stateless);
    return decoder;
}

CodePageDecoder::CodePageDecoder(int codePage) : m_decoder(decoderForCodePage(codePage))
{
    if (codePage < 0) {
        m_table = symbolCharacters(SymbolFace(-codePage));
        m_singleByte = true;
        m_symbolFace = true;
        return;
    }
    switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 10001:
    case 65001: return; // characters of more than one byte
    default: break;
    }
    // Decoding each byte alone gives the table, if each makes one character.
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString one = m_decoder.decode(QByteArrayView(&byte, 1));
        // Returning here leaves the table half filled and m_singleByte false, so character() means
        // something only when isSingleByte() is true.
        if (one.size() != 1)
            return;
        m_table[static_cast<size_t>(b)] = one.at(0).unicode();
    }
    m_singleByte = true;
}

QString CodePageDecoder::decode(QByteArrayView bytes)
{
    if (m_singleByte) {
        QString text(bytes.size(), Qt::Uninitialized);
        std::transform(bytes.begin(), bytes.end(), text.begin(), [this](char byte) { return QChar(character(byte)); });
        return text;
    }
    // ASCII reads the same in every code page RTF uses.
    if (std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte >= 0; }))
        return QString::fromLatin1(bytes);
    return m_decoder.decode(bytes);
}

// Charset 204 gives 1251, for example. The 0 for a charset not listed is no code page: the caller
// must choose one.
int codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 78: return 10001;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    default: return 0;
    }
}

} // namespace scrivane::rtf
