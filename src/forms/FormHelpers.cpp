/*
 * Adjusts windows and dialogs through properties set on them and through searches of their child
 * objects.
 */
#include "FormHelpers.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QLabel>

namespace scrivane {

void sizeLabelsToText(QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // A label without the property yields an invalid QVariant, which reads as false.
        if (label->property("autoSize").toBool())
            label->adjustSize();
    }
}

void placeAsDesigned(QWidget *window)
{
    const QVariant position = window->property("designedPosition");
    if (position.isValid())
        window->move(position.toPoint());
}

void closeCompletionsWith(QDialog *dialog)
{
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        // Searched at each closing, so completers created after the connection are found too.
        for (QCompleter *completer : dialog->findChildren<QCompleter *>())
            if (completer->popup() != nullptr)
                completer->popup()->hide();
    });
}

} // namespace scrivane
