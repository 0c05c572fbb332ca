#pragma once

#include <QComboBox>

namespace scrivane {

/// An editable drop-down list whose text is the box's value: every change of
/// the text, typed or picked, is reported by textEdited-like `changed()`.
class CompletingComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CompletingComboBox(QWidget *parent = nullptr);

    /// Sets the text without reporting a change.
    void setTextQuietly(const QString &text);

signals:
    void changed();
};

} // namespace scrivane
