#pragma once

#include <QString>

class QWidget;

namespace scrivane {

class Exception;

/// The text the error box shows for an error message: a full stop is added when
/// the message's last character sorts after "." (a letter or a digit does).
QString errorBoxText(const QString &message);

/// A message from elsewhere (the system, a service) without its trailing
/// blanks and full stops, ready for the box to end it itself.
QString withoutFinalBlanksAndStops(QString message);

/// Reports an error that no handler caught: a modal box captioned with the
/// application title, a stop icon and one OK button. A SilentAbort shows nothing.
void showErrorBox(const Exception &error);
void showErrorBox(const QString &message);

/// Runs an action and reports whatever escapes it in the error box.
/// Returns false when the action raised an error.
template <typename F> bool reportErrors(F &&action);

} // namespace scrivane

#include "Exception.h"
#include <exception>

namespace scrivane {

template <typename F> bool reportErrors(F &&action)
{
    try {
        action();
        return true;
    } catch (const Exception &error) {
        showErrorBox(error);
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

} // namespace scrivane
