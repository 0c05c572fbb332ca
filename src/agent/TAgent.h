#pragma once

#include <QWidget>

namespace scrivane {

/// The host of the speech character on the main window. It stands for a
/// control that must be installed on the system: when it cannot be created,
/// building the window fails.
class TAgent : public QWidget {
    Q_OBJECT

public:
    explicit TAgent(QWidget *parent = nullptr);
};

} // namespace scrivane
