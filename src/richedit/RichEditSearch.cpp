/*
 * Runs find, find-from-start, replace and replace-all for one editor, driven by three dialogs. A
 * dialog's signal leads to search(), replace() or replaceAll(), which read the texts and options
 * from that dialog and take offsets from the text search functions. The editor's own text cursor
 * is the only search position: each operation starts from it and leaves its result in it, so the
 * next one carries on from there. registerCommands() ties the menu commands to the dialogs and to
 * find-next.
 */
#include "RichEditSearch.h"

#include "Application.h"
#include "CommandList.h"
#include "ErrorBox.h"
#include "MenuFocus.h"
#include "MessageBox.h"
#include "RichEdit.h"
#include "SearchDialogs.h"
#include "Strings.h"
#include "TextSearch.h"

#include <QAction>
#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace scrivane {

// The window is the QObject parent and so deletes this object. The editor is only pointed to and
// must stay alive while searches can run.
RichEditSearch::RichEditSearch(RichEdit *editor, QWidget *window)
    : QObject(window), m_editor(editor), m_window(window), m_find(new SearchDialog(false, window)),
      m_findFirst(new SearchDialog(false, window)), m_replace(new SearchDialog(true, window))
{
    m_findFirst->setObjectName(QStringLiteral("FindFirstDialog"));
    // The lambda captures its dialog, so a search uses the text and options of the dialog that
    // asked, and search() can recognise the find-first one by its address.
    for (SearchDialog *dialog : {m_find, m_findFirst, m_replace})
        connect(dialog, &SearchDialog::findNextRequested, this,
                [this, dialog] { reportErrors([this, dialog] { search(dialog); }); });
    connect(m_replace, &SearchDialog::replaceRequested, this, [this] { reportErrors([this] { replace(); }); });
    connect(m_replace, &SearchDialog::replaceAllRequested, this, [this] { reportErrors([this] { replaceAll(); }); });
}

void RichEditSearch::notFound(const QString &findText)
{
    // The active window is the parent, so the message belongs to the search dialog when that is in
    // front, not to the main window behind it.
    messageBox(QApplication::activeWindow(), QMessageBox::Information, Application::title(),
               Str::TextNotFound.arg(findText));
}

bool RichEditSearch::search(const SearchDialog *dialog, bool report)
{
    const QTextCursor selection = m_editor->textCursor();
    const bool fromStart = dialog == m_findFirst;
    // Find-first passes 0 and 0 whatever is selected, so each request starts at the top again; the
    // others pass the current selection's start and length.
    const qsizetype start = fromStart ? 0 : selection.selectionStart();
    const qsizetype length = fromStart ? 0 : selection.selectionEnd() - selection.selectionStart();
    const QString find = dialog->findText();
    // Offsets in the raw text match document positions, paragraph separators included, so a hit
    // can be used directly as a cursor position.
    const qsizetype hit = searchText(m_editor->document()->toRawText(), start, length, find, dialog->options());
    if (hit < 0) {
        if (report)
            notFound(find);
        return false;
    }
    QTextCursor match(m_editor->document());
    match.setPosition(static_cast<int>(hit));
    // Selects the match by moving the position away from the anchor: a hit at 12 for a five-letter
    // text gives anchor 12 and position 17.
    match.setPosition(static_cast<int>(hit + find.size()), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(match);
    m_editor->ensureCursorVisible();
    return true;
}

void RichEditSearch::replace()
{
    const QString find = m_replace->findText();
    QTextCursor selection = m_editor->textCursor();
    // The selection is compared ignoring case, whatever the option.
    const QString selected = selection.selectedText();
    // Without the emptiness test, an empty find text would equal an empty selection and the
    // replacement would be inserted at the caret.
    if (!selected.isEmpty() && selected.compare(find, Qt::CaseInsensitive) == 0) {
        selection.insertText(m_replace->replaceText());
        // textCursor() returned a copy, so the editor must be given the moved one. It now stands
        // after the inserted text with nothing selected, and the search below starts there, not
        // inside the replacement.
        m_editor->setTextCursor(selection);
        // Selects the next match ready for another replace; finding none is no failure here, as a
        // replacement was made, so no message is shown.
        search(m_replace, false);
        return;
    }
    // The selection was not a match, so one is found and replaced in the same step. Unlike the
    // branch above, this does not move on to the following match.
    if (!search(m_replace, false)) {
        notFound(find);
        return;
    }
    QTextCursor match = m_editor->textCursor();
    match.insertText(m_replace->replaceText());
    m_editor->setTextCursor(match);
}

void RichEditSearch::replaceAll()
{
    const QString find = m_replace->findText();
    const QString replacement = m_replace->replaceText();
    const QTextCursor selection = m_editor->textCursor();
    const QList<qsizetype> positions = replaceAllPositions(
        m_editor->document()->toRawText(), selection.selectionStart(),
        selection.selectionEnd() - selection.selectionStart(), find, replacement, m_replace->options());
    if (positions.isEmpty()) {
        notFound(find);
        return;
    }
    // One edit, one undo step; from the end so that earlier positions hold.
    QTextCursor cursor(m_editor->document());
    cursor.beginEditBlock();
    for (qsizetype i = positions.size() - 1; i >= 0; --i) {
        const qsizetype at = positions.at(i);
        cursor.setPosition(static_cast<int>(at));
        cursor.setPosition(static_cast<int>(at + find.size()), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
    // The insertion point stands after the last text inserted.
    QTextCursor after(m_editor->document());
    // The last position predates the edits, so it is shifted by the length change of each earlier
    // replacement. Replacing "a" by "bcd" at 0 and 4 gives 4 + 2 * 1 + 3 = 9.
    after.setPosition(static_cast<int>(positions.back() + (replacement.size() - find.size()) * (positions.size() - 1) +
                                       replacement.size()));
    m_editor->setTextCursor(after);
}

void RichEditSearch::registerCommands(CommandList &commands)
{
    // Needs the focus in this very editor and some text in it; another RichEdit in the window
    // leaves the commands disabled. The stored callbacks capture `this`, so this object must
    // outlive their use.
    auto enabledRule = [this](QAction *command) {
        auto *focused = qobject_cast<RichEdit *>(focusWidgetBesideMenus(m_window));
        command->setEnabled(focused == m_editor && !m_editor->document()->isEmpty());
    };
    auto opens = [this, enabledRule](SearchDialog *dialog) {
        return StandardBehaviour{{}, {}, [dialog](QAction *, QWidget *) { dialog->present(); }, enabledRule};
    };
    commands.setStandardBehaviour(QStringLiteral("SearchFind"), opens(m_find));
    commands.setStandardBehaviour(QStringLiteral("SearchFindFirst"), opens(m_findFirst));
    commands.setStandardBehaviour(QStringLiteral("SearchReplace"), opens(m_replace));
    // Find-next repeats the find dialog's search from the current selection.
    commands.setStandardBehaviour(QStringLiteral("SearchFindNext"), {{},
                                                                     {},
                                                                     [this](QAction *, QWidget *) { search(m_find); },
                                                                     [this, enabledRule](QAction *command) {
                                                                         enabledRule(command);
                                                                         // Runs after the shared rule and only ever disables,
                                                                         // so an empty find text cannot enable the command in
                                                                         // an unfocused or empty editor.
                                                                         if (m_find->findText().isEmpty())
                                                                             command->setEnabled(false);
                                                                     }});
}

} // namespace scrivane
