/*
 * Turns an exception into the text of the fatal start-up box and shows it in a critical message
 * box without a parent.
 */
#include "FatalStartupBox.h"

#include "Exception.h"
#include "MessageBox.h"
#include "Strings.h"

namespace scrivane {

QString fatalStartupText(const Exception &error)
{
    const QString &message = error.message();
    // The empty test comes first because back() must not be called on an empty string.
    const bool endsWithStop = !message.isEmpty() && message.back() == QLatin1Char('.');
    QString module = error.moduleName();
    if (module.isEmpty())
        module = QStringLiteral("scrivane");
    // An offset of 0x1A2B is shown as 00001A2B.
    return Str::FatalText.arg(QString::fromLatin1(error.className()), module,
                              QStringLiteral("%1").arg(error.moduleOffset(), 8, 16, QLatin1Char('0')).toUpper(),
                              message, endsWithStop ? QString() : QStringLiteral("."));
}

void showFatalStartupBox(const Exception &error)
{
    messageBox(nullptr, QMessageBox::Critical, Str::FatalCaption, fatalStartupText(error));
}

} // namespace scrivane
