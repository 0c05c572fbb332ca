/*
 * Ties five edit commands to the focused QTextEdit. editCommand() builds each from two small
 * functions, one telling whether the command is available and one doing the work, and puts the
 * same test in front: the target must be an editor that has the focus.
 */
#include "StandardEditCommands.h"

#include "CommandList.h"
#include "MenuFocus.h"

#include <QAction>
#include <QTextEdit>

namespace scrivane {

namespace {
// Null when the target is null, is no QTextEdit or lacks the focus. An editor that lent its focus
// to a menu still counts, or the entries would grey as soon as their menu opened.
QTextEdit *focusedEditor(QWidget *target)
{
    auto *editor = qobject_cast<QTextEdit *>(target);
    return editor != nullptr && hasFocusBesideMenus(editor) ? editor : nullptr;
}

bool servesFocusedEditor(QWidget *target) { return focusedEditor(target) != nullptr; }

// The enabling and acting functions use the editor without a null test, so they may run only for a
// target that servesFocusedEditor() has accepted. Both arguments are captured by value because the
// lambdas outlive this call.
StandardBehaviour editCommand(const std::function<bool(QTextEdit *)> &enabled,
                              const std::function<void(QTextEdit *)> &act)
{
    return {servesFocusedEditor,
            [enabled](QAction *command, QWidget *target) { command->setEnabled(enabled(focusedEditor(target))); },
            [act](QAction *, QWidget *target) { act(focusedEditor(target)); },
            {}};
}
} // namespace

void registerStandardEditCommands(CommandList &commands)
{
    auto hasSelection = [](QTextEdit *e) { return e->textCursor().hasSelection(); };
    commands.setStandardBehaviour(
        QStringLiteral("EditCut"),
        editCommand([=](QTextEdit *e) { return hasSelection(e) && !e->isReadOnly(); }, [](QTextEdit *e) { e->cut(); }));
    commands.setStandardBehaviour(QStringLiteral("EditCopy"),
                                  editCommand(hasSelection, [](QTextEdit *e) { e->copy(); }));
    commands.setStandardBehaviour(QStringLiteral("EditPaste"),
                                  editCommand(
                                      // Whatever the editor pastes: text, RTF or HTML, not a picture alone.
                                      [](QTextEdit *e) { return e->canPaste(); }, [](QTextEdit *e) { e->paste(); }));
    commands.setStandardBehaviour(
        QStringLiteral("EditUndo"),
        editCommand([](QTextEdit *e) { return e->document()->isUndoAvailable(); }, [](QTextEdit *e) { e->undo(); }));
    commands.setStandardBehaviour(
        QStringLiteral("EditSelectAll"),
        editCommand([](QTextEdit *e) { return !e->document()->isEmpty(); }, [](QTextEdit *e) { e->selectAll(); }));
}

} // namespace scrivane
