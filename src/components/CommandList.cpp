/*
 * Connects a window's commands with the menu entries and buttons that show them. Commands, links,
 * hints and images are read from dynamic properties of the window's objects; linkControls() then
 * makes each linked entry or button mirror its command and run it when used. Running goes through
 * execute(), which refreshes the command first and then calls the window's named handler or,
 * without one, the standard behaviour registered for it. Built-in and other behaviours are looked
 * up by id at each refresh, so they can be registered after construction.
 */
#include "CommandList.h"

#include "AccessKeys.h"
#include "ErrorBox.h"
#include "ImageList.h"
#include "MenuFocus.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QToolButton>
#include <QWidget>

namespace scrivane {

namespace {
const char *const CommandProperty = "command";
const char *const HintProperty = "hint";

QString stringProperty(const QObject *object, const char *name) { return object->property(name).toString(); }

int imageIndexOf(const QObject *object)
{
    const QVariant v = object->property("imageIndex");
    // -1 means that no image is set, which lets index 0 be a real image.
    return v.isValid() ? v.toInt() : -1;
}
} // namespace

CommandList::CommandList(QWidget *window) : QObject(window), m_window(window)
{
    (void)focusWidgetBesideMenus(window); // starts following the focus that menus borrow
    // findChildren() returns the children in creation order, which is the
    // order of the description.
    for (QAction *action : window->findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        // The "category" property tells commands from other actions that are direct children of
        // the window.
        if (!action->property("category").isValid())
            continue;
        m_commands << action;
        m_byName.insert(action->objectName(), action);
        const QString hint = stringProperty(action, HintProperty);
        action->setToolTip(shortHint(hint));
        action->setStatusTip(longHint(hint));
        action->setIcon(imageListIcon(ImageListId::List1, imageIndexOf(action)));
    }
}

QAction *CommandList::command(const QString &name) const { return m_byName.value(name); }

void CommandList::setStandardBehaviour(const QString &id, const StandardBehaviour &behaviour)
{
    // A second registration under the same id replaces the first.
    m_behaviours.insert(id, behaviour);
}

void CommandList::registerBuiltInBehaviours()
{
    // Every widget is accepted, so the search for a target ends at the latest with the command's
    // own window, and no unserved case is needed.
    setStandardBehaviour(QStringLiteral("FileExit"), {[](QWidget *) { return true; },
                                                      [](QAction *command, QWidget *) { command->setEnabled(true); },
                                                      [this](QAction *, QWidget *) { m_window->close(); },
                                                      {}});
}

QString CommandList::shortHint(const QString &hint)
{
    // "Ouvrir|Ouvre un document" gives "Ouvrir" as the short hint and the rest as the long one;
    // without a bar both are the whole text.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString CommandList::longHint(const QString &hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

bool CommandList::hasHandler(const QAction *command) { return command->property("onExecute").isValid(); }

QAction *CommandList::linkedCommand(const QObject *entryOrButton, const CommandList &list)
{
    return list.command(stringProperty(entryOrButton, CommandProperty));
}

// Finds the control a standard command acts on. The active window is searched before the command's
// own, and within each the order is the focused control, the window itself, then its visible
// children. Null means that nothing serves.
QWidget *CommandList::findServedControl(const StandardBehaviour &behaviour) const
{
    if (!behaviour.serves)
        return nullptr;
    QWidget *active = QApplication::activeWindow();
    QList<QWidget *> windows;
    if (active != nullptr)
        windows << active;
    // The own window is added only when it is not the active one, so it is not searched twice. It
    // is the only candidate when no window of the program is active.
    if (active != m_window)
        windows << m_window;
    for (QWidget *window : windows) {
        // An open menu can borrow the focus, so the plain focus widget could be the menu and not
        // the control the user was working in.
        QWidget *focused = focusWidgetBesideMenus(window);
        if (focused != nullptr && behaviour.serves(focused))
            return focused;
        if (behaviour.serves(window))
            return window;
        for (QWidget *child : window->findChildren<QWidget *>()) {
            if (child->isVisible() && behaviour.serves(child))
                return child;
        }
    }
    return nullptr;
}

// Brings the command's enabled state up to date: a served standard behaviour decides first, then
// its unserved rule, and last whether a handler exists.
void CommandList::refresh(QAction *command)
{
    const QString id = stringProperty(command, "standard");
    const auto it = m_behaviours.constFind(id);
    if (!id.isEmpty() && it != m_behaviours.cend()) {
        if (QWidget *target = findServedControl(*it)) {
            // A target ends the search for a rule even without an update function; the command
            // then keeps its state.
            if (it->update)
                it->update(command, target);
            return;
        }
        if (it->updateUnserved) {
            it->updateUnserved(command);
            return;
        }
    }
    // This can only disable. A command that was disabled on purpose is not turned on again because
    // it has a handler.
    if (command->isEnabled())
        command->setEnabled(hasHandler(command));
}

bool CommandList::execute(QAction *command)
{
    // The state may date from before the last change of focus or document, so it is renewed before
    // it is trusted.
    refresh(command);
    if (!command->isEnabled())
        return false;
    // The flip comes before the handler runs, so the handler sees the new checked state.
    if (command->property("autoCheck").toBool())
        command->setChecked(!command->isChecked());
    if (hasHandler(command)) {
        const QByteArray handler = stringProperty(command, "onExecute").toLatin1();
        // The handler is found by name through the meta-object, so it must be a slot or invokable
        // method without required arguments. The direct call has finished when this returns; an
        // unknown name only logs a warning.
        if (!QMetaObject::invokeMethod(m_window, handler.constData(), Qt::DirectConnection))
            qWarning("No handler %s on %s", handler.constData(), qPrintable(m_window->objectName()));
        return true;
    }
    const auto it = m_behaviours.constFind(stringProperty(command, "standard"));
    if (it != m_behaviours.cend()) {
        if (QWidget *target = findServedControl(*it)) {
            if (it->perform)
                it->perform(command, target);
        } else if (it->updateUnserved && it->perform) {
            // Nothing serves, but the behaviour has a rule for that case, so its perform function
            // must accept a null target.
            it->perform(command, nullptr);
        }
    }
    // True means that the command was enabled, even if no handler or behaviour did anything.
    return true;
}

bool CommandList::executeReporting(QAction *command)
{
    // Stays false when execute() throws, since the assignment is then not reached.
    bool ran = false;
    reportErrors([&] { ran = execute(command); });
    return ran;
}

void CommandList::refreshMenu(QMenu *menu)
{
    for (QAction *entry : menu->actions()) {
        if (QAction *command = linkedCommand(entry, *this))
            refresh(command);
    }
}

void CommandList::refreshVisible()
{
    // Commands shown only in menus are left out here; they are refreshed when their menu opens.
    for (const auto &[button, command] : std::as_const(m_buttons)) {
        if (button->isVisible())
            refresh(command);
    }
}

void CommandList::linkMenuEntry(QAction *entry, QAction *command)
{
    // The entry's caption is kept apart from what the menu shows, which adds
    // the access key. The entry carries the command's shortcut, so that the
    // menu shows it and assistive tools announce it as its key binding; it is
    // live only in the entry's own menu (which never has the focus), and the
    // shortcut router alone acts on the key.
    if (entry->text().isEmpty())
        entry->setText(command->text());
    // Access keys are worked out again at each opening, and must start from this caption and not
    // from the text changed last time.
    entry->setProperty("caption", entry->text());
    entry->setShortcutContext(Qt::WidgetShortcut);
    entry->setShortcut(command->shortcut());
    const QString ownHint = stringProperty(entry, HintProperty);
    // A hint on the entry itself goes before the command's, and the same holds for the image
    // below.
    const QString hint = ownHint.isEmpty() ? stringProperty(command, HintProperty) : ownHint;
    entry->setStatusTip(longHint(hint));
    entry->setToolTip(shortHint(hint));
    const int ownImage = imageIndexOf(entry);
    entry->setIcon(imageListIcon(ImageListId::List1, ownImage >= 0 ? ownImage : imageIndexOf(command)));
    entry->setCheckable(command->isCheckable());

    auto sync = [entry, command] {
        entry->setEnabled(command->isEnabled());
        entry->setChecked(command->isChecked());
        entry->setVisible(command->isVisible());
    };
    sync();
    // The entry is the context object, so the connection goes with it and sync() does not touch a
    // deleted entry.
    connect(command, &QAction::changed, entry, sync);
    // The entry only shows the command: undo Qt's own flip of a checkable entry,
    // then let the command flip itself.
    connect(entry, &QAction::triggered, this, [this, entry, command, sync] {
        entry->setChecked(command->isChecked());
        executeReporting(command);
        sync();
    });
}

void CommandList::assignMenuAccessKeys(const QList<QAction *> &entries)
{
    // Separators and hidden entries go in as empty captions, so that index i means the same entry
    // in all three lists.
    QStringList captions;
    for (QAction *entry : entries) {
        const bool counts = !entry->isSeparator() && entry->isVisible();
        QString caption = entry->property("caption").toString();
        // A submenu's entry has no caption of its own stored; linkControls() keeps it on the menu.
        if (caption.isEmpty())
            caption = entry->menu() != nullptr ? entry->menu()->property("caption").toString() : entry->text();
        captions << (counts ? caption : QString());
    }
    const QStringList keyed = assignAccessKeys(captions);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (keyed.at(i).isEmpty())
            continue;
        if (QMenu *menu = entries.at(i)->menu())
            menu->setTitle(keyed.at(i));
        else
            entries.at(i)->setText(keyed.at(i));
    }
}

void CommandList::linkButton(QWidget *button, QAction *command)
{
    // A widget that names a command but is not a button is left unlinked.
    auto *tool = qobject_cast<QAbstractButton *>(button);
    if (tool == nullptr)
        return;
    const int list = button->property("imageList").isValid() ? button->property("imageList").toInt() : 1;
    const int ownImage = imageIndexOf(button);
    tool->setIcon(imageListIcon(static_cast<ImageListId>(list), ownImage >= 0 ? ownImage : imageIndexOf(command)));
    tool->setIconSize(QSize(16, 16));
    const QString ownHint = stringProperty(button, HintProperty);
    const QString hint = ownHint.isEmpty() ? stringProperty(command, HintProperty) : ownHint;
    button->setStatusTip(longHint(hint));
    // Without "showHint" the tool tip is cleared, while the status bar still gets the long hint.
    button->setToolTip(button->property("showHint").toBool() ? shortHint(hint) : QString());
    button->setToolTipDuration(2500);
    // Screen readers name a button after its command.
    button->setAccessibleName(withoutAccessKeyMarks(command->text()));
    button->setAccessibleDescription(longHint(hint));
    tool->setCheckable(command->isCheckable());

    auto sync = [tool, command] {
        tool->setEnabled(command->isEnabled());
        tool->setChecked(command->isChecked());
        tool->setVisible(command->isVisible());
    };
    sync();
    connect(command, &QAction::changed, tool, sync);
    // A click has already flipped a checkable button. If the command ends in the state it had, it
    // may send no change, so sync() must run here to set the button back.
    connect(tool, &QAbstractButton::clicked, this, [this, command, sync] {
        executeReporting(command);
        sync();
    });
    m_buttons << qMakePair(button, command);
}

void CommandList::linkControls()
{
    // Entries are linked before any keys are assigned, because linking sets the captions and the
    // visibility that the assignment reads.
    for (QAction *entry : m_window->findChildren<QAction *>()) {
        if (QAction *command = linkedCommand(entry, *this))
            linkMenuEntry(entry, command);
    }
    for (QWidget *button : m_window->findChildren<QWidget *>()) {
        if (QAction *command = linkedCommand(button, *this))
            linkButton(button, command);
    }
    for (QMenu *menu : m_window->findChildren<QMenu *>()) {
        menu->menuAction()->setStatusTip(longHint(stringProperty(menu, HintProperty)));
        // The title is stored before the menu bar gets its keys, since that step rewrites it.
        menu->setProperty("caption", menu->title());
        menu->setAccessibleName(withoutAccessKeyMarks(menu->title()));
        assignMenuAccessKeys(menu->actions());
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            // Refreshing comes first: it can change which entries are visible, and hidden ones
            // take no key.
            refreshMenu(menu);
            assignMenuAccessKeys(menu->actions());
        });
    }
    // The bar comes last because its captions are those stored on the menus in the loop above.
    if (auto *bar = m_window->findChild<QMenuBar *>())
        assignMenuAccessKeys(bar->actions());
}

} // namespace scrivane
