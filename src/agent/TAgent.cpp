#include "TAgent.h"

#include "Exception.h"

namespace scrivane {

TAgent::TAgent(QWidget *parent) : QWidget(parent)
{
    // Tests force the failure of a missing control by naming it here.
    if (qEnvironmentVariable("SCRIVANE_FAIL_COMPONENT") == QLatin1String("Agent1"))
        throw ComponentError(QStringLiteral("Classe non enregistrée"));
    // The control is invisible at run time; the character has a window of its own.
    setVisible(false);
}

} // namespace scrivane
