#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace scrivane {

/// What a standard command (one without an execute handler of the program's
/// own) does, and on which controls. A behaviour "serves" a control when it
/// can act on it; the first served control in the search order updates the
/// command's state and performs it.
struct StandardBehaviour {
    std::function<bool(QWidget *target)> serves;
    std::function<void(QAction *command, QWidget *target)> update;
    std::function<void(QAction *command, QWidget *target)> perform;
    /// Dialog commands keep their state by their own rule, even when no control
    /// takes them: called instead of the "enabled when it has a handler" rule.
    std::function<void(QAction *command)> updateUnserved;
};

/// The command list of a window: the commands described in its .ui file (the
/// QActions that carry a "category"), in the order of the description. Each
/// command carries, as properties, its hint ("short|long"), its image index, its
/// auto-check setting and either the name of its execute handler on the window
/// ("onExecute") or the id of its standard behaviour ("standard").
///
/// Menu entries (QActions with a "command") and tool buttons (with a "command")
/// are linked to their commands: they show the command's caption, image,
/// shortcut and state unless they store a value of their own, and run it.
class CommandList : public QObject {
    Q_OBJECT

public:
    explicit CommandList(QWidget *window);

    QList<QAction *> commands() const { return m_commands; }
    QAction *command(const QString &name) const;

    /// Registers the behaviour of the standard commands whose "standard" is `id`.
    void setStandardBehaviour(const QString &id, const StandardBehaviour &behaviour);
    /// The behaviours that the class library provides itself.
    void registerBuiltInBehaviours();

    /// Links every menu entry and tool button of the window to its command.
    void linkControls();

    /// Runs a command: refresh, stop when disabled, flip auto-check, then its
    /// handler or its standard behaviour. Errors propagate. Returns whether it ran.
    bool execute(QAction *command);
    /// The same, reporting errors in the error box (menus, buttons, keys).
    bool executeReporting(QAction *command);

    /// Sets the command's enabled and checked state from the control it serves.
    void refresh(QAction *command);
    /// Refreshes the commands of the entries of a drop-down menu.
    void refreshMenu(QMenu *menu);
    /// Refreshes the commands linked to visible tool buttons (idle work).
    void refreshVisible();

    static QString shortHint(const QString &hint);
    static QString longHint(const QString &hint);
    static bool hasHandler(const QAction *command);
    static QAction *linkedCommand(const QObject *entryOrButton, const CommandList &list);

private:
    QWidget *findServedControl(const StandardBehaviour &behaviour) const;
    void linkMenuEntry(QAction *entry, QAction *command);
    void linkButton(QWidget *button, QAction *command);

public:
    /// Gives the entries of one menu (or of the menu bar) unique access keys.
    static void assignMenuAccessKeys(const QList<QAction *> &entries);

private:
    QWidget *m_window;
    QList<QAction *> m_commands;
    QHash<QString, QAction *> m_byName;
    QHash<QString, StandardBehaviour> m_behaviours;
    QList<QPair<QWidget *, QAction *>> m_buttons;
};

} // namespace scrivane
