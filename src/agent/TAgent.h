#pragma once

#include "AgentInterfaces.h"

#include <QWidget>
#include <memory>

namespace scrivane {

/// The host of the speech character on the main window. It loads the
/// character service (a plugin installed beside the program) when it is
/// created: without it the window cannot be built. Operations raise an
/// Exception with the service's description when they fail.
class TAgent : public QWidget {
    Q_OBJECT

public:
    explicit TAgent(QWidget *parent = nullptr);
    ~TAgent() override;

    void setConnected(bool connected);
    void load(const QString &characterId, const QString &file);
    std::shared_ptr<agent::Character> character(const QString &characterId);

    /// Raises the failure of an operation, its description cleaned of trailing
    /// spaces, control characters and full stops.
    static void check(const agent::Result &result);

    /// Where the plugin is looked for.
    static QStringList pluginCandidates();

private:
    std::unique_ptr<agent::Control> m_control;
};

} // namespace scrivane
