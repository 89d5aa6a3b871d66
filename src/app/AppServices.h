#pragma once

#include "platform/ProgramInfo.h"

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
    // Ends the program at once; tests record the call instead.
    std::function<void()> exitProgram;
};
