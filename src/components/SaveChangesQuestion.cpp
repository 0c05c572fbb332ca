/*
 * Puts a three-way question in a box with its own button texts, logs it as messageBox() does, and
 * maps the clicked button to an answer.
 */
#include "SaveChangesQuestion.h"

#include "MessageBox.h"
#include "Strings.h"

#include <QMessageBox>
#include <QPushButton>

namespace scrivane {

SaveChangesAnswer askToSaveChanges(QWidget *parent, const QString &documentName)
{
    const QString text = Str::SaveChangesQuestion.arg(documentName);
    logMessageBox(Str::ApplicationTitle, text);
    QMessageBox box(QMessageBox::Warning, Str::ApplicationTitle, text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("SaveChangesQuestion"));
    box.setInformativeText(Str::SaveChangesDetail);
    QPushButton *save = box.addButton(QStringLiteral("&Enregistrer"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("&Ne pas enregistrer"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Annuler"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape and the close box now count as a click on this button.
    box.setEscapeButton(cancel);
    box.exec();
    // Added buttons have no standard value that exec() could return, so the clicked one is
    // compared by pointer. Whatever is neither of the first two counts as Cancel.
    if (box.clickedButton() == save)
        return SaveChangesAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveChangesAnswer::Discard;
    return SaveChangesAnswer::Cancel;
}

} // namespace scrivane
