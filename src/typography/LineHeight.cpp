#include "typography/LineHeight.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <algorithm>

namespace scrivane::typography {
namespace {

int signed16(const QByteArray &table, int at) { return qint16((quint8(table.at(at)) << 8) | quint8(table.at(at + 1))); }

// The face's line, in its design units, or 0 when its tables do not say.
int declaredLine(const QRawFont &face)
{
    const QByteArray os2 = face.fontTable("OS/2");
    constexpr int UseTypoMetrics = 1 << 7;
    if (os2.size() >= 74 && (signed16(os2, 62) & UseTypoMetrics) != 0) {
        const int line = signed16(os2, 68) - signed16(os2, 70);
        if (line > 0)
            return line + std::max(signed16(os2, 72), 0);
    }
    const QByteArray hhea = face.fontTable("hhea");
    if (hhea.size() >= 10) {
        const int line = signed16(hhea, 4) - signed16(hhea, 6);
        if (line > 0)
            return line + std::max(signed16(hhea, 8), 0);
    }
    return 0;
}

double measureRatio(const QFont &font)
{
    // Measured large, so that hinting rounds nothing that matters.
    QFont large(font);
    large.setPixelSize(1000);
    const QRawFont face = QRawFont::fromFont(large);
    const qreal unitsPerEm = face.isValid() ? face.unitsPerEm() : 0;
    const int line = face.isValid() ? declaredLine(face) : 0;
    const double laidOut = laidOutLineHeight(large);
    if (line <= 0 || unitsPerEm <= 0 || laidOut <= 0)
        return 1.0;
    const double ratio = line * 1000.0 / unitsPerEm / laidOut;
    // A face whose tables are nonsense keeps Qt's line.
    return ratio > 0.5 && ratio < 2.0 ? ratio : 1.0;
}

} // namespace

double laidOutLineHeight(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent() + std::max(metrics.leading(), 0.0);
}

double lineHeightRatio(const QFont &font)
{
    // Paragraphs mostly follow one in the same font.
    thread_local QFont last;
    thread_local double lastRatio = 0;
    if (lastRatio > 0 && font == last)
        return lastRatio;
    last = font;
    // Documents use a handful of faces: each is measured once per thread.
    thread_local QHash<QString, double> ratios;
    const QString key = font.family() + QLatin1Char('\n') + QString::number(font.weight()) +
                        (font.italic() ? QLatin1Char('i') : QLatin1Char('r')) + font.styleName();
    const auto found = ratios.constFind(key);
    if (found != ratios.constEnd())
        return lastRatio = *found;
    const double ratio = measureRatio(font);
    ratios.insert(key, ratio);
    return lastRatio = ratio;
}

} // namespace scrivane::typography
