#pragma once

#include <QComboBox>

namespace scrivane {

/// An editable drop-down list that completes what is typed from its items.
/// For each typed character, the text up to the start of the selected part
/// plus that character is looked up as a prefix, ignoring case, among the
/// items, first item first: on a match the text becomes that prefix plus the
/// rest of the item, with the rest selected. Backspace deletes the selected
/// part or else the character before the caret. Every change of the text,
/// typed, completed, deleted or picked from the list (the arrow keys pick each
/// entry in turn), is reported by changed().
class CompletingComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CompletingComboBox(QWidget *parent = nullptr);

    /// Sets the text without reporting a change.
    void setTextQuietly(const QString &text);

signals:
    void changed();

protected:
    void showPopup() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool typeCharacter(const QString &character);
    void backspace();
};

} // namespace scrivane
