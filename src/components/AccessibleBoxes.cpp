/*
 * Gives Qt's accessibility layer its own interface for the two format box classes and sends it
 * events when their text changes. The factory must be installed for Qt to build an AccessibleBox
 * for such a box; the change events are connected separately, box by box. Both the interface and
 * the events read the current text straight from the combo box, so no copy can go stale.
 */
#include "AccessibleBoxes.h"

#include "ColorBox.h"
#include "CompletingComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace scrivane {

namespace {
// A format box as assistive tools expect a combo box: named after what it
// sets, its current choice as its value and its text, its list of items and
// (when it can be typed into) its edit field as children.
class AccessibleBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // The cast holds because the constructor accepts nothing but a QComboBox.
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast to the text interface is needed before the pointer becomes void: with two base
        // classes, the address of that part can differ from the object's own.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return box()->accessibleName();
        case QAccessible::Description: return box()->accessibleDescription();
        case QAccessible::Value: return box()->currentText();
        default: return QAccessibleWidget::text(t);
        }
    }

    // The list first, then the edit field, as Qt's own combo box has them.
    int childCount() const override { return box()->lineEdit() != nullptr ? 2 : 1; }
    // The indexes must agree with childCount() and indexOfChild(): 0 is the list, 1 the edit
    // field, which exists only in an editable box.
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->lineEdit() != nullptr)
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == nullptr)
            return -1;
        // Children are compared by the widget behind them, not by the address of the interface.
        if (child->object() == box()->view())
            return 0;
        if (box()->lineEdit() != nullptr && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    // The current choice, read-only.
    QString text(int start, int end) const override { return box()->currentText().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(box()->currentText().size()); }
    // The text interface offers no caret or selection: the position stays 0 and the calls that
    // would change it do nothing.
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    // -1 says that no character is found at the point, in line with the empty rectangle above.
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text counts as one run without attributes, whatever offset is asked for.
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }
};

// Qt calls this with the class name of the object, and then with those of its base classes. Null
// leaves the object to other factories, so a plain QComboBox keeps Qt's own interface.
QAccessibleInterface *boxFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("scrivane::CompletingComboBox") || className == QLatin1String("scrivane::ColorBox"))
        return new AccessibleBox(static_cast<QComboBox *>(object));
    return nullptr;
}

// Announces a new choice as a change of value and of text.
void announceChoice(QComboBox *box)
{
    // Spares the work of building events when no assistive tool is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent value(box, box->currentText());
    QAccessible::updateAccessibility(&value);
    // The old text is given as empty, so the event presents the current text as new from position
    // 0.
    QAccessibleTextUpdateEvent text(box, 0, QString(), box->currentText());
    QAccessible::updateAccessibility(&text);
}
} // namespace

void installAccessibleBoxes()
{
    // The initialiser of a local static runs once, so repeated calls do not register the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(boxFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void announceChoiceChanges(QComboBox *box)
{
    // The box is also the context object, so the connection ends with it and the captured pointer
    // is not used afterwards.
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box] { announceChoice(box); });
    if (box->lineEdit() != nullptr)
        QObject::connect(box->lineEdit(), &QLineEdit::textChanged, box, [box] { announceChoice(box); });
}

} // namespace scrivane
