/*
 * Renders an SVG resource to a pixmap at the device's real pixel size and recolours it when the
 * palette is dark. Painting and plain pixmap requests both end in scaledPixmap, which reads the
 * palette, looks in the shared pixmap cache and, on a miss, renders, reinks, greys for the
 * disabled mode and stores the result.
 */
#include "InkedIconEngine.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace scrivane {

namespace {

// Pixels this dark and this grey are ink; coloured ones are not.
constexpr int InkLightness = 112;
constexpr int InkGreyness = 40;

bool isDark(const QColor &colour) { return colour.lightness() < 128; }

} // namespace

void reink(QImage &image, const QColor &ink)
{
    // Unpremultiplied 32-bit pixels let the colour be replaced without touching the opacity, so
    // antialiased edges stay smooth.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) == 0)
                continue;
            const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int lightness = (high + low) / 2;
            // Mid grey 120 is too light for ink and falls to the next branch, while black and grey
            // 112 become ink.
            if (high - low <= InkGreyness && lightness <= InkLightness) {
                line[x] = qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(pixel));
            } else if (lightness < 128) {
                // A dark colour (a blue arrow, a brown outline) keeps its
                // hue and takes the mirrored lightness, as on a light face.
                QColor colour = QColor::fromRgb(pixel);
                // For example, blue (0, 0, 160) has a spread of 160 and lightness 80, so it is no
                // ink and gets lightness 175.
                colour.setHsl(colour.hslHue(), colour.hslSaturation(), 255 - lightness, qAlpha(pixel));
                line[x] = colour.rgba();
            }
        }
    }
}

QSize InkedIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State) { return size; }

QPixmap InkedIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap InkedIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    Q_UNUSED(state);
    const QPalette palette = QGuiApplication::palette();
    const QColor ink = palette.color(QPalette::ButtonText);
    // Both tests must hold: dark ink on a dark button would gain nothing from the change.
    const bool reinked = isDark(palette.color(QPalette::Button)) && !isDark(ink);
    const QSize pixels = (QSizeF(size) * scale).toSize();
    // The ink is part of the key, so a new text colour does not find pictures made with the old
    // one.
    const QString cacheKey = QStringLiteral("inked:%1:%2x%3:%4:%5")
                                 .arg(m_path)
                                 .arg(pixels.width())
                                 .arg(pixels.height())
                                 .arg(int(mode))
                                 .arg(reinked ? ink.rgba() : 0u);
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached))
        return cached;

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is changed and moved from.
        QSvgRenderer renderer(m_path);
        QPainter painter(&image);
        renderer.render(&painter);
    }
    if (reinked)
        reink(image, ink);
    QPixmap picture = QPixmap::fromImage(std::move(image));
    // The style exists only under a QApplication; with a plain QGuiApplication the picture stays
    // ungreyed.
    if (mode == QIcon::Disabled && qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr) {
        QStyleOption option;
        option.palette = palette;
        picture = QApplication::style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
    }
    // At scale 2 a 16 × 16 icon has 32 × 32 pixels, and this ratio makes it still measure 16 × 16.
    picture.setDevicePixelRatio(scale);
    QPixmapCache::insert(cacheKey, picture);
    return picture;
}

void InkedIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
}

} // namespace scrivane
