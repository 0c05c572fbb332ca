#pragma once

#include "GdiCanvas.h"

#include <QByteArrayView>
#include <QRectF>

class QPainter;

namespace scrivane::pictures {

/// A Mac picture's frame, in points (72 an inch); null when the bytes are not one.
QRectF pictFrame(QByteArrayView bytes);

/// Draws what a Mac picture (QuickDraw PICT, as RTF carries it: without the
/// 512 bytes of a file's header) holds as bitmaps, each into its place in
/// `target`: bitmaps and pixel maps, packed or not, indexed or direct, and
/// JPEG pictures it holds through QuickTime. Its lines, shapes and text are
/// not drawn. False when the bytes are not a picture.
bool playPict(QPainter &painter, const QRectF &target, QByteArrayView bytes, const PlayLimits &limits = {});

} // namespace scrivane::pictures
