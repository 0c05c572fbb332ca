// The main module: start-up in order, the message loop, shut-down.
#include "About.h"
#include "Application.h"
#include "ClassLibraryStyle.h"
#include "ErrorBox.h"
#include "Exception.h"
#include "FatalStartupBox.h"
#include "ScrivaneApplication.h"
#include "StartupProbe.h"
#include "Strings.h"
#include "TerminationSignals.h"
#include "Unit1.h"
#include "VersionData.h"
#include "W2kMain.h"
#include "typography/OutlineFaces.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <memory>

using namespace scrivane;

namespace {
void loadTranslations(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    typography::leaveOutType1Faces();

    // Qt takes its own options (-platform …); anything else on the command
    // line is ignored: a file named there is not opened.
    ScrivaneApplication app(argc, argv);
    QApplication::setStyle(new ClassLibraryStyle);
    loadTranslations(app);
    applyVersionData();
    Application::setTitle(Str::ApplicationTitle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/mainicon.png")));

    std::unique_ptr<Tscrivane> mainWindow;
    try {
        mainWindow = std::make_unique<Tscrivane>();
    } catch (const Exception &error) {
        showFatalStartupBox(error);
        return 1;
    }
    reportErrors([&] { mainWindow->FormCreate(); });

    auto aboutBox = std::make_unique<TAboutBox>(mainWindow.get());
    aboutBox->setWindowFlag(Qt::Window, true);
    auto banner = std::make_unique<TForm1>();
    mainWindow->setAboutBox(aboutBox.get());

    if (StartupProbe::wanted())
        new StartupProbe(mainWindow.get(), sinceStart);

    // Work that would be lost to a shut-down, a logout or a crash is kept.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, mainWindow.get(),
                     [&] { mainWindow->KeepForRecoveryAndQuit(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, mainWindow.get(), &Tscrivane::CommitData,
                     Qt::DirectConnection);

    mainWindow->showMaximized();
    QTimer::singleShot(0, mainWindow.get(), [&] { reportErrors([&] { mainWindow->OfferRecovery(); }); });
    app.exec();

    // Shut-down: the last window created goes first.
    banner.reset();
    aboutBox.reset();
    mainWindow.reset();
    finalizeW2kMain();
    return 0;
}
