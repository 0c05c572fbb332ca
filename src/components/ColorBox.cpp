#include "ColorBox.h"

#include <QPainter>
#include <QPixmap>

namespace scrivane {

const QList<ColorBox::Entry> &ColorBox::standardEntries()
{
    static const QList<Entry> entries = {
        {"Noir", qRgb(0, 0, 0)},          {"Marron", qRgb(128, 0, 0)},       {"Vert", qRgb(0, 128, 0)},
        {"Olive", qRgb(128, 128, 0)},     {"Bleu marine", qRgb(0, 0, 128)},  {"Pourpre", qRgb(128, 0, 128)},
        {"Cyan", qRgb(0, 128, 128)},      {"Gris", qRgb(128, 128, 128)},     {"Argent", qRgb(192, 192, 192)},
        {"Rouge", qRgb(255, 0, 0)},       {"Vert clair", qRgb(0, 255, 0)},   {"Jaune", qRgb(255, 255, 0)},
        {"Bleu", qRgb(0, 0, 255)},        {"Fuchsia", qRgb(255, 0, 255)},    {"Turquoise", qRgb(0, 255, 255)},
        {"Blanc", qRgb(255, 255, 255)},   {"Vert foncé", qRgb(192, 220, 192)}, {"Bleu ciel", qRgb(166, 202, 240)},
        {"Crème", qRgb(255, 251, 240)},   {"Gris moyen", qRgb(160, 160, 164)},
    };
    return entries;
}

ColorBox::ColorBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    for (const Entry &entry : standardEntries()) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor(entry.rgb));
        QPainter painter(&swatch);
        painter.setPen(Qt::black);
        painter.drawRect(0, 0, 11, 11);
        painter.end();
        addItem(QIcon(swatch), QString::fromUtf8(entry.name), QColor(entry.rgb));
    }
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, &ColorBox::changed);
}

QColor ColorBox::selectedColor() const { return currentData().value<QColor>(); }

} // namespace scrivane
