#pragma once

#include "TextSearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace scrivane {

/// The modeless find dialog (and, with `withReplace`, the replace dialog, which
/// always searches down). It keeps its texts, options and position between
/// uses; closing only hides it.
class SearchDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int MaxTextLength = 255;

    SearchDialog(bool withReplace, QWidget *parent = nullptr);

    QString findText() const;
    QString replaceText() const;
    SearchOptions options() const;
    bool isReplaceDialog() const { return m_replace != nullptr; }

    void setFindText(const QString &text);
    void setReplaceText(const QString &text);
    void setOptions(const SearchOptions &options);

    /// Shows the dialog, or brings it to the front when it is open.
    void present();

signals:
    void findNextRequested();
    void replaceRequested();
    void replaceAllRequested();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QLineEdit *m_find = nullptr;
    QLineEdit *m_replace = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QRadioButton *m_up = nullptr;
    QRadioButton *m_down = nullptr;
    QPushButton *m_findNext = nullptr;
    QPoint m_lastPosition;
    bool m_placed = false;
};

} // namespace scrivane
