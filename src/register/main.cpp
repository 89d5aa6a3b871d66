#include "core/app/FestivalCommandLine.h"
#include "core/app/Startup.h"
#include "core/os/Clock.h"
#include "core/os/ProcessLauncher.h"
#include "core/os/ProgramFolderLock.h"
#include "core/printers/CupsPagePrinter.h"
#include "core/printers/CupsRawSpooler.h"
#include "core/windowing/UserPrompts.h"
#include "ui/app/Form1.h"
#include "ui/windowing/GermanTranslations.h"
#include "ui/windowing/OnScreenKeyboard.h"

#include <QApplication>
#include <cstdio>

namespace {
// Without a screen, a message box would wait for an answer nobody can give, and Qt finds
// no display to start on at all: a second start is told apart before Qt looks for one.
bool secondStartWithoutScreen(int argc, char* argv[], int* exitCode)
{
    QCoreApplication probe(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const ProgramInfo program = ProgramInfo::fromApplication(arguments);
    ProgramFolderLock lock(program);
    if (lock.acquire() != ProgramFolderLock::Result::HeldByAnother)
        return false; // released again here, taken for good below
    const QString text = ProgramFolderLock::alreadyRunningMessage(program, lock.askHolderToShow());
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    *exitCode = 1;
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    if (FestivalCommandLine::wanted(argc, argv))
        return FestivalCommandLine::run(argc, argv);
    const bool noScreen = Startup::noScreen(QProcessEnvironment::systemEnvironment());
    if (int exitCode = 0; noScreen && secondStartWithoutScreen(argc, argv, &exitCode))
        return exitCode;

    OnScreenKeyboard::prepareEnvironment();
    QApplication app(argc, argv);
    OnScreenKeyboard keyboard;
    installGermanTranslations(app);
    QStringList arguments = QCoreApplication::arguments();

    SystemClock clock;
    SystemProcessLauncher launcher;
    QtUserPrompts prompts;
    AppServices services;
    services.program = ProgramInfo::fromApplication(arguments);
    // One register per program folder: a second start (a double tap) brings the first
    // window to the front instead of handing out the same voucher numbers again.
    ProgramFolderLock folderLock(services.program);
    if (folderLock.acquire() == ProgramFolderLock::Result::HeldByAnother) {
        const QString text = ProgramFolderLock::alreadyRunningMessage(services.program,
                                                                      folderLock.askHolderToShow());
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        if (!noScreen)
            prompts.warn(nullptr, QStringLiteral("TOVI-Kasse"), text);
        return 1;
    }
    // Without a printer every document is kept as a PDF file here.
    CupsPagePrinter printer(services.program.pathOf(QStringLiteral("Druckausgabe")), clock);
    CupsRawSpooler spooler;
    // Web orders print from a worker thread through a printer of their own; a refused
    // order stays in its folder, so no safety copy is needed.
    CupsPagePrinter orderPrinter(services.program.pathOf(QStringLiteral("Druckausgabe")), clock);
    orderPrinter.setKeepsCopiesOfRefused(false);
    services.clock = &clock;
    services.launcher = &launcher;
    services.prompts = &prompts;
    services.printer = &printer;
    services.spooler = &spooler;
    services.orderPrinter = &orderPrinter;
    services.exitProgram = [] { QCoreApplication::exit(0); };

    Form1 window(services);
    QObject::connect(&folderLock, &ProgramFolderLock::showRequested, &window, [&window] {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.raise();
        window.activateWindow();
    });
    window.Form_Load();
    window.show();
    return app.exec();
}
