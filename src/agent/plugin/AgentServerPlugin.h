#pragma once

#include "AgentInterfaces.h"

#include <QObject>

namespace scrivane::agent {

/// The plugin's entry: makes controls of the character service.
class AgentServerPlugin : public QObject, public Server {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ScrivaneAgentServer_iid)
    Q_INTERFACES(scrivane::agent::Server)

public:
    std::unique_ptr<Control> createControl() override;
};

} // namespace scrivane::agent
