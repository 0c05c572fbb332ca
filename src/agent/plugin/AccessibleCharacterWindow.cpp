/*
 * Adds the character window's menu to the accessibility tree while it is visible. Qt asks the
 * installed factory for an interface by class name, and for a CharacterWindow gets one that lists
 * the open menu after the widget's own children. The menu's visibility is looked up at each call
 * and nothing is cached. Separate events, sent from the menu's signals, tell listeners that the
 * tree has changed.
 */
#include "AccessibleCharacterWindow.h"

#include "CharacterWindow.h"

#include <QAccessibleWidget>
#include <QMenu>

namespace scrivane::agent {

namespace {

class AccessibleCharacterWindow : public QAccessibleWidget {
public:
    explicit AccessibleCharacterWindow(CharacterWindow *window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return QAccessibleWidget::childCount() + (openMenu() != nullptr ? 1 : 0); }

    // The menu takes the index after the last own child: with two of those it is 2, and childCount
    // gives 3. indexOfChild must keep to the same numbering.
    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        return index == own && openMenu() != nullptr ? QAccessible::queryAccessibleInterface(openMenu()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child != nullptr && openMenu() != nullptr && child->object() == openMenu())
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    QMenu *openMenu() const
    {
        // The cast holds because the factory creates this class for a CharacterWindow only.
        QMenu *menu = static_cast<CharacterWindow *>(widget())->menu();
        return menu->isVisible() ? menu : nullptr;
    }
};

QAccessibleInterface *characterWindowInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(CharacterWindow::staticMetaObject.className()))
        return new AccessibleCharacterWindow(static_cast<CharacterWindow *>(object));
    // Null lets Qt go on to other factories.
    return nullptr;
}

} // namespace

void announceMenuOf(CharacterWindow *window)
{
    // Assistive tools keep a copy of the tree: tell them the menu came and went.
    QMenu *menu = window->menu();
    QObject::connect(menu, &QMenu::aboutToShow, window, [menu] {
        QAccessibleEvent came(menu, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&came);
    });
    QObject::connect(menu, &QMenu::aboutToHide, window, [menu] {
        QAccessibleEvent went(menu, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&went);
    });
}

void installAccessibleCharacterWindow()
{
    // The static's initializer runs once, so later calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(characterWindowInterface);
        return true;
    }();
    (void)installed;
}

} // namespace scrivane::agent
