#pragma once

#include "base/settings/SettingsFile.h"
#include "core/app/AppServices.h"
#include "core/os/Clock.h"
#include "core/os/ProcessLauncher.h"
#include "core/settings/FirstRunSettings.h"
#include "core/windowing/UserPrompts.h"
#include "support/FakeClock.h"
#include "support/RecordingProcessLauncher.h"
#include "support/RecordingUserPrompts.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

class PagePrinter;
class RawSpooler;

// What a test of a window starts from: a fresh program folder and the fakes of the
// window's surroundings. A test class derives from it and calls resetFixture() in init().
class WindowFixture
{
protected:
    void resetFixture()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_launcher = RecordingProcessLauncher();
        m_prompts = RecordingUserPrompts();
        m_exits = 0;
    }

    // The services for a window in the program folder; a call of exitProgram counts in
    // m_exits.
    AppServices services(PagePrinter* printer = nullptr, RawSpooler* spooler = nullptr)
    {
        AppServices s;
        s.program = ProgramInfo::forFolder(m_dir->path());
        s.clock = &m_clock;
        s.launcher = &m_launcher;
        s.prompts = &m_prompts;
        s.printer = printer;
        s.spooler = spooler;
        s.exitProgram = [this] { ++m_exits; };
        return s;
    }

    // A first-run settings file in the program folder, with `keys` written on top.
    void writeSettings(const std::vector<SettingsFile::Entry>& keys = {})
    {
        SettingsFile file(ProgramInfo::forFolder(m_dir->path()));
        WriteDefaultSettings(file);
        if (!keys.empty())
            file.IniWriteAll(keys);
    }

    // Lets the window's line of boxes show what waits in it (m_prompts answers them);
    // false when it has not emptied in time.
    template <class Window> static bool boxesShown(const Window& window, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&window] { return window.messageBoxes().isIdle(); }, timeoutMs);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    FakeClock m_clock{QDateTime(QDate(2025, 4, 29), QTime(16, 13, 42))};
    RecordingProcessLauncher m_launcher;
    RecordingUserPrompts m_prompts;
    int m_exits = 0;
};
