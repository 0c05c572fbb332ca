#pragma once

#include <QByteArrayView>
#include <QImage>

namespace scrivane::pictures {

/// The largest bitmap drawn: a header may claim any size, and a picture is
/// not worth more memory than this (a 16384-pixel side, 32 million pixels).
inline constexpr int MaxBitmapSide = 16384;
inline constexpr qint64 MaxBitmapPixels = qint64(32) << 20;

/// A device-independent bitmap as metafiles and RTF carry it: a header
/// (BITMAPCOREHEADER, BITMAPINFOHEADER or a later one), its colours and its
/// pixels, one after the other. `bits`, when given, holds the pixels apart
/// from the header (as enhanced metafiles store them). A null image when the
/// bytes are not a bitmap or claim more pixels than the bounds above allow.
QImage decodeDib(QByteArrayView header, QByteArrayView bits = {});

/// A compressed picture (JPEG, PNG) held in another, read when its header
/// promises no more pixels than the bounds allow.
QImage decodeCompressed(QByteArrayView bytes);

/// A device-dependent bitmap (RTF's \wbitmap): rows of `bytesPerLine` bytes,
/// top row first, `bitsPerPixel` deep (1, 4, 8, 16, 24 or 32; the deeper
/// kinds as blue, green, red; 4 and 8 as grey levels, having no palette).
QImage decodeDdb(QByteArrayView bytes, int width, int height, int bitsPerPixel, int bytesPerLine);

/// The colour a small pattern looks like from afar: a pattern brush is
/// drawn as its mean colour.
QColor meanColor(const QImage &image);

} // namespace scrivane::pictures
