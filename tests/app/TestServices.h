#pragma once

#include "app/AppServices.h"

#include <functional>

class PagePrinter;
class RawSpooler;

// The main window's surroundings for a test: the program folder and the fakes (or real
// printers) the test holds.
inline AppServices testServices(
    const QString& programFolder, Clock& clock, ProcessLauncher& launcher, UserPrompts& prompts,
    PagePrinter* printer = nullptr, RawSpooler* spooler = nullptr,
    std::function<void()> exitProgram = [] {})
{
    AppServices services;
    services.program = ProgramInfo::forFolder(programFolder);
    services.clock = &clock;
    services.launcher = &launcher;
    services.prompts = &prompts;
    services.printer = printer;
    services.spooler = spooler;
    services.exitProgram = std::move(exitProgram);
    return services;
}
