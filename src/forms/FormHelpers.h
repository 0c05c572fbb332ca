#pragma once

class QDialog;
class QWidget;

namespace scrivane {

/// Labels described with "autoSize" take the size of their text.
void sizeLabelsToText(QWidget *window);

/// Places a window where its description puts it ("designedPosition"), since
/// the description's geometry gives only the size of a top-level window.
void placeAsDesigned(QWidget *window);

/// The completion lists of a dialog's name boxes close with the dialog: Qt
/// leaves a list that was showing when Enter accepted the dialog on screen,
/// holding the keyboard.
void closeCompletionsWith(QDialog *dialog);

} // namespace scrivane
