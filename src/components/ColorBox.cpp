/*
 * Fills a combo box with named colours, each item keeping its QColor as item data, which is where
 * the selection is read back from. A pick from the list and a typed prefix both end in changed().
 */
#include "ColorBox.h"

#include "DropDownList.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace scrivane {

const QList<ColorBox::Entry> &ColorBox::standardEntries()
{
    static const QList<Entry> entries = {
        {"Noir", 0x000000},        {"Marron", 0x800000},    {"Vert", 0x008000},       {"Olive", 0x808000},
        {"Bleu marine", 0x000080}, {"Pourpre", 0x800080},   {"Cyan", 0x008080},       {"Gris", 0x808080},
        {"Argent", 0xC0C0C0},      {"Rouge", 0xFF0000},     {"Vert clair", 0x00FF00}, {"Jaune", 0xFFFF00},
        {"Bleu", 0x0000FF},        {"Fuchsia", 0xFF00FF},   {"Turquoise", 0x00FFFF},  {"Blanc", 0xFFFFFF},
        {"Vert foncé", 0xC0DCC0},  {"Bleu ciel", 0xA6CAF0}, {"Crème", 0xFFFBF0},      {"Gris moyen", 0xA0A0A4},
    };
    return entries;
}

ColorBox::ColorBox(QWidget *parent) : QComboBox(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    setEditable(false);
    for (const Entry &entry : standardEntries()) {
        // fromRgb ignores the alpha byte, so 0x000000 gives opaque black.
        const QColor color = QColor::fromRgb(entry.rgb);
        QPixmap swatch(12, 12);
        swatch.fill(color);
        QPainter painter(&swatch);
        painter.setPen(Qt::black);
        // A one-pixel outline reaches one past the given size: 11 covers pixels 0 to 11 of the 12.
        painter.drawRect(0, 0, 11, 11);
        painter.end();
        addItem(QIcon(swatch), QString::fromUtf8(entry.name), color);
    }
    setCurrentIndex(0);
    // activated comes only from the user's choices, so setCurrentIndex() in code stays silent.
    connect(this, &QComboBox::activated, this, &ColorBox::changed);
}

void ColorBox::showPopup()
{
    prepareDropDownList(this);
    QComboBox::showPopup();
}

QColor ColorBox::selectedColor() const { return currentData().value<QColor>(); }

void ColorBox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() != 1 || !text.at(0).isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QComboBox::keyPressEvent(event);
        return;
    }
    const qint64 now = m_clock();
    if (now - m_lastKeyAt >= 500)
        m_typed.clear();
    m_lastKeyAt = now;
    m_typed += text;
    // The first match in list order wins: "bl" selects "Bleu marine", and "bla" moves on to
    // "Blanc".
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(m_typed, Qt::CaseInsensitive)) {
            setCurrentIndex(i);
            emit changed();
            break;
        }
    }
    // Taken even without a match; the unmatched text stays in the prefix until a 500 ms pause.
    event->accept();
}

} // namespace scrivane
