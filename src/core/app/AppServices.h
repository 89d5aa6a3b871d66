#pragma once

#include "base/os/ProgramInfo.h"

#include <functional>

class Clock;
class PagePrinter;
class ProcessLauncher;
class RawSpooler;
class UserPrompts;

// What the main window takes from its surroundings. main() passes the real services,
// tests pass fakes.
struct AppServices
{
    ProgramInfo program;
    Clock* clock = nullptr;
    ProcessLauncher* launcher = nullptr;
    UserPrompts* prompts = nullptr;
    // The receipt printer: documents and raw jobs (the drawer kick).
    PagePrinter* printer = nullptr;
    RawSpooler* spooler = nullptr;
    // A printer of the order inbox's own: it prints web orders on a worker thread, so it
    // must not be the one above. Without it no web orders are printed.
    PagePrinter* orderPrinter = nullptr;
    // Ends the program at once; tests record the call instead.
    std::function<void()> exitProgram;
};
