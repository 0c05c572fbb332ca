#pragma once

#include <QApplication>

namespace scrivane {

/// The application object: it catches every error that escapes a handler and
/// shows it in the error box, and the loop goes on.
class ScrivaneApplication : public QApplication {
    Q_OBJECT

public:
    ScrivaneApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace scrivane
