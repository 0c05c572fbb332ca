#include "TAgent.h"

#include "ErrorBox.h"
#include "Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QRegularExpression>

namespace scrivane {

QStringList TAgent::pluginCandidates()
{
    const QString forced = qEnvironmentVariable("SCRIVANE_AGENT_PLUGIN");
    if (!forced.isEmpty())
        return {forced};
    // Relative to the program, so that an installed tree can move: the build
    // tree's folder, then the installed one.
    const QDir app(QCoreApplication::applicationDirPath());
    return {app.filePath(QStringLiteral("../lib/scrivane/libscrivane_agent.so")),
            app.filePath(QStringLiteral("../" SCRIVANE_PLUGIN_DIR "/libscrivane_agent.so"))};
}

TAgent::TAgent(QWidget *parent) : QWidget(parent)
{
    agent::Server *server = nullptr;
    for (const QString &candidate : pluginCandidates()) {
        if (!QFileInfo::exists(candidate))
            continue;
        QPluginLoader loader(candidate);
        // The service stays loaded for the run: characters outlive this control.
        loader.setLoadHints(QLibrary::PreventUnloadHint);
        server = qobject_cast<agent::Server *>(loader.instance());
        if (server != nullptr)
            break;
    }
    if (server == nullptr)
        throw ComponentError(QStringLiteral("Classe non enregistrée"));
    m_control = server->createControl();
    // The control is invisible at run time; the character has a window of its own.
    setVisible(false);
}

TAgent::~TAgent() = default;

void TAgent::check(const agent::Result &result)
{
    if (result.ok)
        return;
    QString text = result.description;
    text.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")));
    throw Exception(withoutFinalBlanksAndStops(text));
}

void TAgent::setConnected(bool connected) { check(m_control->setConnected(connected)); }

void TAgent::load(const QString &characterId, const QString &file) { check(m_control->load(characterId, file)); }

std::shared_ptr<agent::Character> TAgent::character(const QString &characterId)
{
    agent::Result result;
    std::shared_ptr<agent::Character> found = m_control->character(characterId, &result);
    check(found ? agent::Result{} : result);
    return found;
}

} // namespace scrivane
