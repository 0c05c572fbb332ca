#include "ScrivaneApplication.h"

#include "ErrorBox.h"

#include <QThread>

namespace scrivane {

ScrivaneApplication::ScrivaneApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool ScrivaneApplication::notify(QObject *receiver, QEvent *event)
{
    // Only the GUI thread can show the box; other threads handle their own errors.
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    bool handled = false;
    reportErrors([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace scrivane
