/*
 * Sends each picture to the decoder or player for its format. Metafiles are played straight onto
 * the painter, while bitmap formats are first decoded to a QImage by bitmapOf, which measuring and
 * drawing share. A picture of unknown format has an empty size and draws nothing.
 */
#include "Picture.h"

#include "Bitmaps.h"
#include "Emf.h"
#include "MacPict.h"
#include "Wmf.h"

#include <QPainter>

namespace scrivane::pictures {

namespace {

constexpr double TwipsPerInch = 1440;
// An inch is 2540 hundredths of a millimetre, so an EMF frame 2540 wide comes to 1440 twips.
constexpr double TwipsPerHundredthMillimetre = 1440 / 2540.0;
constexpr double TwipsPerPixel = 15; // at 96 pixels an inch
constexpr double TwipsPerPoint = 20;

QImage bitmapOf(const PictureData &picture)
{
    if (picture.format == PictureFormat::Dib)
        return decodeDib(picture.bytes);
    if (picture.format == PictureFormat::Compressed)
        return decodeCompressed(picture.bytes);
    if (picture.format == PictureFormat::Ddb)
        return decodeDdb(picture.bytes, picture.width, picture.height, picture.bitsPerPixel, picture.bytesPerLine);
    return {};
}

} // namespace

PictureFormat formatNamed(QByteArrayView name)
{
    if (name == "wmf")
        return PictureFormat::Wmf;
    if (name == "emf")
        return PictureFormat::Emf;
    if (name == "dib")
        return PictureFormat::Dib;
    if (name == "ddb")
        return PictureFormat::Ddb;
    if (name == "pict")
        return PictureFormat::MacPict;
    if (name == "png" || name == "jpeg")
        return PictureFormat::Compressed;
    return PictureFormat::Unknown;
}

QSizeF naturalSizeTwips(const PictureData &picture)
{
    switch (picture.format) {
    case PictureFormat::Wmf: {
        const WmfBounds bounds = wmfBounds(picture.bytes);
        // Without units per inch the box has no physical size. With them, 1000 units at 500 an
        // inch are 1000 * 1440 / 500 = 2880 twips.
        if (bounds.unitsPerInch > 0)
            return bounds.box.size() * (TwipsPerInch / bounds.unitsPerInch);
        return {};
    }
    case PictureFormat::Emf: return emfFrame(picture.bytes).size() * TwipsPerHundredthMillimetre;
    case PictureFormat::MacPict: return pictFrame(picture.bytes).size() * TwipsPerPoint;
    case PictureFormat::Dib:
    case PictureFormat::Ddb:
    case PictureFormat::Compressed: {
        // The whole bitmap is decoded just to learn its size; drawing it later decodes it again.
        const QImage image = bitmapOf(picture);
        return image.isNull() ? QSizeF() : QSizeF(image.size()) * TwipsPerPixel;
    }
    case PictureFormat::Unknown: break;
    }
    return {};
}

bool drawPicture(QPainter &painter, const QRectF &target, const PictureData &picture, const PlayLimits &limits)
{
    switch (picture.format) {
    case PictureFormat::Wmf: return playWmf(painter, target, picture.bytes, limits);
    case PictureFormat::Emf: return playEmf(painter, target, picture.bytes, limits);
    case PictureFormat::MacPict: return playPict(painter, target, picture.bytes, limits);
    case PictureFormat::Dib:
    case PictureFormat::Ddb:
    case PictureFormat::Compressed: {
        const QImage image = bitmapOf(picture);
        if (image.isNull())
            return false;
        painter.save();
        // Measured in device pixels, as the painter may be scaled. A 100 by 100 image is smoothed
        // at 150 by 150, but at 250 by 150 one side is more than doubled and the pixels keep hard
        // edges.
        const QRectF onDevice = painter.transform().mapRect(target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              onDevice.width() < image.width() * 2 && onDevice.height() < image.height() * 2);
        painter.drawImage(target, image);
        painter.restore();
        return true;
    }
    case PictureFormat::Unknown: break;
    }
    return false;
}

QImage renderPicture(const PictureData &picture, QSize size, const PlayLimits &limits)
{
    // The product is taken in 64 bits: 50000 by 50000 would overflow an int and could slip under
    // the limit.
    if (size.isEmpty() || qint64(size.width()) * size.height() > MaxBitmapPixels)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new QImage's pixels are uninitialised, and a picture need not cover them all.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const bool drawn = drawPicture(painter, QRectF(QPointF(), QSizeF(size)), picture, limits);
    // The painter must be done with the image before it is handed on.
    painter.end();
    return drawn ? image : QImage();
}

} // namespace scrivane::pictures
