/*
 * Builds one modeless dialog in two forms, find or find and replace, chosen by a constructor flag.
 * The dialog does no searching itself: its buttons emit request signals, and whoever receives them
 * reads the texts and options through the getters. The replace field exists only in one form and
 * the direction buttons only in the other, so the accessors test those pointers for null. Hiding
 * the dialog records its position, which the next presentation restores.
 */
#include "SearchDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace scrivane {

SearchDialog::SearchDialog(bool withReplace, QWidget *parent) : QDialog(parent)
{
    setObjectName(withReplace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    setWindowTitle(withReplace ? QStringLiteral("Remplacer") : QStringLiteral("Rechercher"));
    // The document's window stays usable while the dialog is open.
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *fields = new QFormLayout;
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("findText"));
    m_find->setMaxLength(MaxTextLength);
    fields->addRow(QStringLiteral("&Rechercher :"), m_find);
    if (withReplace) {
        m_replace = new QLineEdit(this);
        m_replace->setObjectName(QStringLiteral("replaceText"));
        m_replace->setMaxLength(MaxTextLength);
        fields->addRow(QStringLiteral("Rem&placer par :"), m_replace);
    }

    m_wholeWord = new QCheckBox(QStringLiteral("&Mot entier"), this);
    m_wholeWord->setObjectName(QStringLiteral("wholeWord"));
    m_matchCase = new QCheckBox(QStringLiteral("Respecter la &casse"), this);
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    auto *checks = new QVBoxLayout;
    checks->addWidget(m_wholeWord);
    checks->addWidget(m_matchCase);
    auto *optionsRow = new QHBoxLayout;
    optionsRow->addLayout(checks);
    // Only the find form offers a direction; the replace form reports a downward search.
    if (!withReplace) {
        auto *direction = new QGroupBox(QStringLiteral("Direction"), this);
        m_up = new QRadioButton(QStringLiteral("&Haut"), direction);
        m_up->setObjectName(QStringLiteral("up"));
        m_down = new QRadioButton(QStringLiteral("&Bas"), direction);
        m_down->setObjectName(QStringLiteral("down"));
        m_down->setChecked(true);
        auto *radios = new QHBoxLayout(direction);
        radios->addWidget(m_up);
        radios->addWidget(m_down);
        optionsRow->addWidget(direction);
    }

    auto *buttons = new QVBoxLayout;
    m_findNext = new QPushButton(QStringLiteral("&Suivant"), this);
    m_findNext->setObjectName(QStringLiteral("findNext"));
    // Enter in a text field presses this button.
    m_findNext->setDefault(true);
    buttons->addWidget(m_findNext);
    connect(m_findNext, &QPushButton::clicked, this, &SearchDialog::findNextRequested);
    if (withReplace) {
        auto *replace = new QPushButton(QStringLiteral("R&emplacer"), this);
        replace->setObjectName(QStringLiteral("replace"));
        auto *replaceAll = new QPushButton(QStringLiteral("Remplacer &tout"), this);
        replaceAll->setObjectName(QStringLiteral("replaceAll"));
        buttons->addWidget(replace);
        buttons->addWidget(replaceAll);
        connect(replace, &QPushButton::clicked, this, &SearchDialog::replaceRequested);
        connect(replaceAll, &QPushButton::clicked, this, &SearchDialog::replaceAllRequested);
    }
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Rejecting hides the dialog, which also passes through hideEvent and so records the position.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(optionsRow);
    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons);

    // An empty search text disables the find button. The direct call below sets the first state,
    // since textChanged comes only with later edits.
    auto updateButtons = [this] { m_findNext->setEnabled(!m_find->text().isEmpty()); };
    connect(m_find, &QLineEdit::textChanged, this, updateButtons);
    updateButtons();
}

QString SearchDialog::findText() const { return m_find->text(); }
// Without a replace field the text is a null string.
QString SearchDialog::replaceText() const { return m_replace != nullptr ? m_replace->text() : QString(); }

SearchOptions SearchDialog::options() const
{
    // The order is whole word, match case, down; with no direction buttons, down is true.
    return {m_wholeWord->isChecked(), m_matchCase->isChecked(), m_down == nullptr || m_down->isChecked()};
}

// Text is cut to the length the field accepts from typing. A changed text emits textChanged, so
// the find button follows.
void SearchDialog::setFindText(const QString &text) { m_find->setText(text.left(MaxTextLength)); }
void SearchDialog::setReplaceText(const QString &text)
{
    if (m_replace != nullptr)
        m_replace->setText(text.left(MaxTextLength));
}

void SearchDialog::setOptions(const SearchOptions &options)
{
    m_wholeWord->setChecked(options.wholeWord);
    m_matchCase->setChecked(options.matchCase);
    // Checking one radio button unchecks its neighbour, whereas unchecking the checked one of an
    // exclusive pair would have no effect. In the replace form the direction is ignored.
    if (m_up != nullptr)
        (options.down ? m_down : m_up)->setChecked(true);
}

// Also serves when the dialog is already visible: it is then raised and activated, and the cursor
// returns to the search field.
void SearchDialog::present()
{
    // Until the dialog has been hidden once there is no position to restore, and its first
    // placement is left to Qt and the window system.
    if (m_placed)
        move(m_lastPosition);
    show();
    raise();
    activateWindow();
    m_find->setFocus();
}

void SearchDialog::hideEvent(QHideEvent *event)
{
    m_lastPosition = pos();
    m_placed = true;
    QDialog::hideEvent(event);
}

} // namespace scrivane
