#pragma once

#include <QString>

namespace scrivane {

class Exception;

/// The text of the box shown when the main window cannot be built.
QString fatalStartupText(const Exception &error);

/// Shows that box, with no window of the program behind it.
void showFatalStartupBox(const Exception &error);

} // namespace scrivane
