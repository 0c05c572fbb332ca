#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace scrivane::rtf {

/// Decodes 8-bit text in a Windows code page (1252, 1251, 932 …). A code page
/// that the system cannot decode falls back to Windows-1252.
QString decodeCodePage(int codePage, const QByteArray &bytes);

/// A decoder for a code page, Windows-1252 when the system cannot decode it.
QStringDecoder decoderForCodePage(int codePage);

/// True when text in this code page can be decoded here.
bool isKnownCodePage(int codePage);

/// The Windows code page that a font's character set (\fcharsetN) implies, or 0.
int codePageForCharset(int charset);

} // namespace scrivane::rtf
