#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace scrivane::rtf {

/// A decoder for a code page, Windows-1252 when the system cannot decode it.
QStringDecoder decoderForCodePage(int codePage);

/// True when text in this code page can be decoded here.
bool isKnownCodePage(int codePage);

/// The Windows code page that a font's character set (\fcharsetN) implies, or 0.
int codePageForCharset(int charset);

} // namespace scrivane::rtf
