#pragma once

#include <QMessageBox>
#include <QString>

namespace scrivane {

/// The class library's modal message dialog: centred on the screen, with the
/// given caption, icon and buttons. Returns the button chosen.
///
/// When SCRIVANE_BOX_LOG names a file, each box appends "caption<TAB>text" to it
/// before it is shown, so that tests of the real program can read what the
/// user was told.
QMessageBox::StandardButton messageBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                       const QString &text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                       QMessageBox::StandardButton defaultButton = QMessageBox::Ok);

/// Records a box for SCRIVANE_BOX_LOG (used by boxes that are not built by messageBox()).
void logMessageBox(const QString &caption, const QString &text);

} // namespace scrivane
