#include "CompletingComboBox.h"

#include <QLineEdit>

namespace scrivane {

CompletingComboBox::CompletingComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(this, &QComboBox::textActivated, this, &CompletingComboBox::changed);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CompletingComboBox::changed);
}

void CompletingComboBox::setTextQuietly(const QString &text)
{
    const QSignalBlocker blocker(this);
    setEditText(text);
}

} // namespace scrivane
