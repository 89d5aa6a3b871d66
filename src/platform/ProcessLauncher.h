#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Starts other programs without waiting for them. A command line is split into the
// program and its arguments and started directly, never through a shell, so no text
// from a settings file can turn into a shell command.
class ProcessLauncher
{
public:
    enum class WindowStyle { MinimizedWithFocus, NormalWithFocus };
    virtual ~ProcessLauncher() = default;
    // False when the program could not be started.
    virtual bool start(const QString& commandLine, WindowStyle style) = 0;
};

class SystemProcessLauncher final : public ProcessLauncher
{
public:
    bool start(const QString& commandLine, WindowStyle style) override;
};

class RecordingProcessLauncher final : public ProcessLauncher
{
public:
    struct Call
    {
        QString commandLine;
        WindowStyle style;
    };
    bool start(const QString& commandLine, WindowStyle style) override
    {
        calls.push_back({commandLine, style});
        return true;
    }
    std::vector<Call> calls;
};
