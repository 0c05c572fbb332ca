#pragma once

#include <QObject>

namespace scrivane {

class CommandList;
class RichEdit;
class SearchDialog;

/// The search commands of one editor: a find dialog, a find-from-the-start
/// dialog and a replace dialog for the whole run, the search itself, replace,
/// replace-all, and find-next repeating the find dialog's search.
class RichEditSearch : public QObject {
    Q_OBJECT

public:
    RichEditSearch(RichEdit *editor, QWidget *window);

    /// Gives the search commands of `commands` their behaviour.
    void registerCommands(CommandList &commands);

    SearchDialog *findDialog() const { return m_find; }
    SearchDialog *findFirstDialog() const { return m_findFirst; }
    SearchDialog *replaceDialog() const { return m_replace; }

    /// One search from a dialog (step 1); shows the message when nothing is
    /// found and `report` is on. Returns whether a match was selected.
    bool search(const SearchDialog *dialog, bool report = true);
    void replace();
    void replaceAll();

private:
    void notFound(const QString &findText);
    RichEdit *m_editor;
    QWidget *m_window;
    SearchDialog *m_find;
    SearchDialog *m_findFirst;
    SearchDialog *m_replace;
};

} // namespace scrivane
