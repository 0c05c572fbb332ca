#include "ScrivaneApplication.h"

#include "ErrorBox.h"

namespace scrivane {

ScrivaneApplication::ScrivaneApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool ScrivaneApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    reportErrors([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace scrivane
