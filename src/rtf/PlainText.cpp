#include "PlainText.h"

#include <QStringDecoder>
#include <array>
#include <string_view>

namespace scrivane::rtf {

namespace {

using namespace std::string_view_literals;

// The first bytes of files that are never text, though they may hold no NUL
// byte near their start: pictures, archives, documents in binary formats and
// programs.
constexpr std::array BinarySignatures = {
    "\x89PNG\r\n\x1a\n"sv, // PNG
    "\xff\xd8\xff"sv,      // JPEG
    "GIF87a"sv,
    "GIF89a"sv,     // GIF
    "%PDF-"sv,      // PDF
    "PK\x03\x04"sv, // ZIP, and the office formats inside one
    "\x1f\x8b"sv,   // gzip
    "\x7f"
    "ELF"sv,                // a Linux program
    "7z\xbc\xaf\x27\x1c"sv, // 7-Zip
    "Rar!\x1a\x07"sv,       // RAR
    "\xfd"
    "7zXZ"sv,                             // xz
    "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"sv, // a Word 97 document, and other compound files
};

bool startsWith(const QByteArray &bytes, std::string_view prefix)
{
    return bytes.startsWith(QByteArrayView(prefix.data(), static_cast<qsizetype>(prefix.size())));
}

// The text of the bytes, or nothing when they are not text.
std::optional<QString> decode(const QByteArray &input)
{
    if (startsWith(input, "\xff\xfe"sv))
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless).decode(input.mid(2));
    if (startsWith(input, "\xfe\xff"sv))
        return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless).decode(input.mid(2));
    if (startsWith(input, "\xef\xbb\xbf"sv))
        return QStringDecoder(QStringDecoder::Utf8).decode(input.mid(3));
    if (input.contains('\0'))
        return std::nullopt;
    for (std::string_view signature : BinarySignatures)
        if (startsWith(input, signature))
            return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(input);
    if (utf8.hasError())
        return QStringDecoder("windows-1252").decode(input);
    return text;
}

} // namespace

std::optional<Document> readPlainText(const QByteArray &input, const CharFormat &format)
{
    std::optional<QString> decoded = decode(input);
    if (!decoded)
        return std::nullopt;
    QString &text = *decoded;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    Document document;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        Paragraph paragraph;
        paragraph.addText(line, format);
        document.paragraphs.append(paragraph);
    }
    return document;
}

} // namespace scrivane::rtf
