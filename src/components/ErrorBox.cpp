/*
 * Words error messages and shows them in a modal box; both overloads of showErrorBox end in the
 * string one, which settles the final stop.
 */
#include "ErrorBox.h"

#include "Application.h"
#include "Exception.h"
#include "MessageBox.h"

#include <QApplication>

namespace scrivane {

QString errorBoxText(const QString &message)
{
    // Compares character codes: "Absent" gains a stop, "Absent!" does not, as "!" sorts before
    // ".".
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString withoutFinalBlanksAndStops(QString message)
{
    while (!message.isEmpty() && (message.back().isSpace() || message.back() == QLatin1Char('.')))
        message.chop(1);
    return message;
}

void showErrorBox(const QString &message)
{
    messageBox(QApplication::activeWindow(), QMessageBox::Critical, Application::title(), errorBoxText(message));
}

void showErrorBox(const Exception &error)
{
    if (dynamic_cast<const SilentAbort *>(&error) != nullptr)
        return;
    showErrorBox(error.message());
}

} // namespace scrivane
