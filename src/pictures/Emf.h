#pragma once

#include "GdiCanvas.h"

#include <QByteArrayView>
#include <QRectF>

namespace scrivane::pictures {

/// An enhanced metafile's frame, in hundredths of a millimetre; null when
/// the bytes are not an enhanced metafile.
QRectF emfFrame(QByteArrayView bytes);

/// Plays an enhanced metafile into `target` (in the painter's coordinates).
/// An EMF+ file is drawn from the plain records it carries beside its own.
/// False when the bytes are not an enhanced metafile.
bool playEmf(QPainter &painter, const QRectF &target, QByteArrayView bytes, const PlayLimits &limits = {});

} // namespace scrivane::pictures
