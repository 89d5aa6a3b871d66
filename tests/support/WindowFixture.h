#pragma once

#include "app/AppServices.h"
#include "platform/Clock.h"
#include "platform/ProcessLauncher.h"
#include "platform/UserPrompts.h"
#include "settings/FirstRunSettings.h"
#include "settings/SettingsFile.h"

#include <QTemporaryDir>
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
        m_launcher.calls.clear();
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

    std::unique_ptr<QTemporaryDir> m_dir;
    FakeClock m_clock{QDateTime(QDate(2025, 4, 29), QTime(16, 13, 42))};
    RecordingProcessLauncher m_launcher;
    RecordingUserPrompts m_prompts;
    int m_exits = 0;
};
