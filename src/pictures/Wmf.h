#pragma once

#include "GdiCanvas.h"

#include <QByteArrayView>
#include <QRectF>

namespace scrivane::pictures {

/// A Windows metafile's header: the box its drawing fills, in its logical
/// units, and how many of them make an inch (a placeable header's, or the
/// window the records set). Null box when the bytes are not a metafile.
struct WmfBounds {
    QRectF box;
    double unitsPerInch = 0; // 0 when the file does not say
};
WmfBounds wmfBounds(QByteArrayView bytes);

/// Plays a Windows metafile into `target` (in the painter's coordinates).
/// False when the bytes are not a metafile.
bool playWmf(QPainter &painter, const QRectF &target, QByteArrayView bytes, const PlayLimits &limits = {});

} // namespace scrivane::pictures
