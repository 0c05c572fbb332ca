/*
 * Binds the character-style, alignment and bullet commands to whichever rich-text editor has the
 * focus. The behaviours built here carry a test of the target, a callback that refreshes the
 * command's enabled and checked state, and one that makes the edit; their last slot stays empty.
 * Refresh and edit use the focused editor without a null check, so the test must have accepted the
 * same target first. No state is kept here: it is read from the editor at each call.
 */
#include "RichEditCommands.h"

#include "CommandList.h"
#include "MenuFocus.h"
#include "RichEdit.h"

#include <QAction>

namespace scrivane {

namespace {
// Null covers both a target that is not a RichEdit and a RichEdit that fails the focus test, so
// one comparison is enough for callers.
RichEdit *focusedRichEdit(QWidget *target)
{
    auto *editor = qobject_cast<RichEdit *>(target);
    return editor != nullptr && hasFocusBesideMenus(editor) ? editor : nullptr;
}

bool servesFocusedRichEdit(QWidget *target) { return focusedRichEdit(target) != nullptr; }

using StyleFlag = bool StyleFlags::*;

// The member pointer picks the flag, so the same callbacks serve each style: &StyleFlags::italic
// reads and flips `italic`.
StandardBehaviour styleCommand(StyleFlag flag)
{
    return {servesFocusedRichEdit,
            [flag](QAction *command, QWidget *target) {
                command->setEnabled(true);
                command->setChecked(focusedRichEdit(target)->selectionStyle().*flag);
            },
            [flag](QAction *, QWidget *target) {
                RichEdit *editor = focusedRichEdit(target);
                StyleFlags flags = editor->selectionStyle();
                // Flips the editor's value, not the command's checked state: with bold on and
                // italic off, the italic command hands back both on.
                flags.*flag = !(flags.*flag);
                editor->setSelectionStyle(flags);
            },
            {}};
}

StandardBehaviour alignCommand(ParagraphAlignment alignment)
{
    return {servesFocusedRichEdit,
            [alignment](QAction *command, QWidget *target) {
                command->setEnabled(true);
                command->setChecked(focusedRichEdit(target)->paragraphAlignment() == alignment);
            },
            [alignment](QAction *command, QWidget *target) {
                focusedRichEdit(target)->setParagraphAlignment(alignment);
                // Triggering a checkable QAction toggles it, so choosing the alignment already in
                // force would otherwise leave it unchecked.
                command->setChecked(true);
            },
            {}};
}
} // namespace

void registerRichEditCommands(CommandList &commands)
{
    commands.setStandardBehaviour(QStringLiteral("RichEditBold"), styleCommand(&StyleFlags::bold));
    commands.setStandardBehaviour(QStringLiteral("RichEditItalic"), styleCommand(&StyleFlags::italic));
    commands.setStandardBehaviour(QStringLiteral("RichEditUnderline"), styleCommand(&StyleFlags::underline));
    commands.setStandardBehaviour(QStringLiteral("RichEditStrikeOut"), styleCommand(&StyleFlags::strikeOut));
    commands.setStandardBehaviour(QStringLiteral("RichEditAlignLeft"), alignCommand(ParagraphAlignment::Left));
    commands.setStandardBehaviour(QStringLiteral("RichEditAlignCenter"), alignCommand(ParagraphAlignment::Centre));
    commands.setStandardBehaviour(QStringLiteral("RichEditAlignRight"), alignCommand(ParagraphAlignment::Right));
    commands.setStandardBehaviour(QStringLiteral("RichEditBullets"),
                                  {servesFocusedRichEdit,
                                   [](QAction *command, QWidget *target) {
                                       command->setEnabled(true);
                                       command->setChecked(focusedRichEdit(target)->paragraphNumbering() ==
                                                           Numbering::Bullet);
                                   },
                                   [](QAction *, QWidget *target) { focusedRichEdit(target)->toggleBullets(); },
                                   {}});
}

} // namespace scrivane
