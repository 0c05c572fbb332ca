#pragma once

#include <QIconEngine>
#include <QString>

namespace scrivane {

/// Draws an SVG picture whose ink (its grey and black strokes and letters)
/// follows the palette: as drawn on a light palette, in the palette's button
/// text colour on a dark one, so that B, I, U and the alignment lines stay
/// visible on any desktop. Coloured parts keep their hue, the dark ones made
/// as light as they were dark (a blue arrow stays blue). The palette
/// is read when the picture is drawn, so a change of desktop colours while
/// the program runs is followed.
class InkedIconEngine : public QIconEngine {
public:
    explicit InkedIconEngine(QString svgPath) : m_path(std::move(svgPath)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override { return new InkedIconEngine(m_path); }
    QString key() const override { return QStringLiteral("InkedIconEngine"); }

private:
    QString m_path;
};

/// For a dark face: a grey or black pixel of the drawing's ink is given the
/// ink colour, a dark coloured one its mirrored lightness (both keeping their
/// opacity); light pixels stay as they are.
void reink(QImage &image, const QColor &ink);

} // namespace scrivane
