#pragma once

#include <QColor>
#include <QComboBox>

namespace scrivane {

/// A drop-down list of named colours, each drawn as a swatch and its name,
/// that cannot be typed into.
class ColorBox : public QComboBox {
    Q_OBJECT

public:
    struct Entry {
        const char *name;
        QRgb rgb;
    };
    static const QList<Entry> &standardEntries();

    explicit ColorBox(QWidget *parent = nullptr);

    QColor selectedColor() const;

signals:
    void changed();
};

} // namespace scrivane
