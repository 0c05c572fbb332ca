/*
 * Applies dynamic properties set in a form's description, which Qt itself ignores; windows and
 * labels without them stay unchanged.
 */
#include "FormHelpers.h"

#include <QLabel>

namespace scrivane {

void sizeLabelsToText(QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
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

} // namespace scrivane
