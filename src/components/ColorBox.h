#pragma once

#include <QColor>
#include <QComboBox>
#include <functional>

namespace scrivane {

/// A drop-down list of named colours, each drawn as a swatch and its name,
/// that cannot be typed into. Typing letters selects the first entry whose
/// name begins with them, ignoring case; a letter typed 500 ms or more after
/// the previous one starts a new prefix. Selecting an entry reports changed().
class ColorBox : public QComboBox {
    Q_OBJECT

public:
    struct Entry {
        const char *name;
        quint32 rgb;
    };
    static const QList<Entry> &standardEntries();

    explicit ColorBox(QWidget *parent = nullptr);

    QColor selectedColor() const;

    /// The clock of the type-ahead, in milliseconds (tests replace it).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void changed();

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<qint64()> m_clock;
    QString m_typed;
    qint64 m_lastKeyAt = 0;
};

} // namespace scrivane
