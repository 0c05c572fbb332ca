#include "CompletingComboBox.h"

#include "DropDownList.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace scrivane {

void CompletingComboBox::showPopup()
{
    prepareDropDownList(this);
    QComboBox::showPopup();
}

CompletingComboBox::CompletingComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setDuplicatesEnabled(true);
    lineEdit()->installEventFilter(this);
    // Leaving the box would otherwise pick the item that matches its text and
    // report it: entering and leaving a box changes nothing.
    disconnect(lineEdit(), &QLineEdit::editingFinished, nullptr, nullptr);
    connect(this, &QComboBox::activated, this, &CompletingComboBox::changed);
    // Other edits (Delete, paste, cut) change the text too.
    connect(lineEdit(), &QLineEdit::textEdited, this, &CompletingComboBox::changed);
}

void CompletingComboBox::setTextQuietly(const QString &text)
{
    const QSignalBlocker blocker(this);
    setEditText(text);
}

bool CompletingComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            backspace();
            return true;
        }
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return typeCharacter(text);
    }
    return QComboBox::eventFilter(watched, event);
}

bool CompletingComboBox::typeCharacter(const QString &character)
{
    QLineEdit *edit = lineEdit();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : static_cast<int>(edit->text().size());
    const QString prefix = edit->text().left(start) + character;
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (!item.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const bool alreadySelected = currentIndex() == i;
        {
            const QSignalBlocker blocker(this);
            setCurrentIndex(i);
        }
        edit->setText(prefix + item.mid(prefix.size()));
        edit->setSelection(static_cast<int>(edit->text().size()), -static_cast<int>(item.size() - prefix.size()));
        if (!alreadySelected)
            emit changed();
        return true;
    }
    return false; // inserted as usual; textEdited reports the change
}

void CompletingComboBox::backspace()
{
    QLineEdit *edit = lineEdit();
    {
        // One change for one key: the line edit would report its own as well.
        const QSignalBlocker blocker(edit);
        if (edit->hasSelectedText())
            edit->del();
        else
            edit->backspace();
    }
    emit changed(); // even when the box was empty
}

} // namespace scrivane
