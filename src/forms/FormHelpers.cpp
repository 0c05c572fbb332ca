#include <QLabel>

namespace scrivane {

// Labels described with "autoSize" take the size of their text, as the
// description's labels do.
void sizeLabelsToText(QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->property("autoSize").toBool())
            label->adjustSize();
    }
}

} // namespace scrivane
