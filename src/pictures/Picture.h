#pragma once

#include "GdiCanvas.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>

class QPainter;

namespace scrivane::pictures {

/// The picture formats drawn here besides those Qt reads itself.
enum class PictureFormat : quint8 { Unknown, Wmf, Emf, Dib, Ddb, MacPict, Compressed };

/// A picture's bytes as a document carries them.
struct PictureData {
    PictureFormat format = PictureFormat::Unknown;
    QByteArray bytes;
    // A device-dependent bitmap's layout, which its bytes do not hold.
    int width = 0, height = 0, bitsPerPixel = 1, bytesPerLine = 0;
};

/// The format named by this word ("wmf", "emf", "dib", "ddb", "pict"; "png" and
/// "jpeg" are compressed pictures).
PictureFormat formatNamed(QByteArrayView name);

/// The size the picture says it has, in twips; empty when it says none.
QSizeF naturalSizeTwips(const PictureData &picture);

/// Draws the picture to fill `target`; false, drawing nothing, when it is not
/// a picture of its format or cannot be drawn here.
bool drawPicture(QPainter &painter, const QRectF &target, const PictureData &picture, const PlayLimits &limits = {});

/// The picture drawn on a transparent image of `size` pixels; a null image
/// when it cannot be drawn.
QImage renderPicture(const PictureData &picture, QSize size, const PlayLimits &limits = {});

} // namespace scrivane::pictures
