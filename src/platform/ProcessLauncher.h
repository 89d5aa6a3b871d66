#pragma once

#include <QString>
#include <QStringList>
#include <optional>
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
    // Starts the program with exactly these arguments; its process id, or nullopt when it
    // could not be started.
    virtual std::optional<qint64> startProgram(const QString& program, const QStringList& arguments,
                                               WindowStyle style) = 0;
    // Whether a process started by startProgram still runs.
    virtual bool isRunning(qint64 processId) const = 0;
};

class SystemProcessLauncher final : public ProcessLauncher
{
public:
    bool start(const QString& commandLine, WindowStyle style) override;
    std::optional<qint64> startProgram(const QString& program, const QStringList& arguments,
                                       WindowStyle style) override;
    bool isRunning(qint64 processId) const override;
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
    // Recorded with the program and its arguments joined by blanks.
    std::optional<qint64> startProgram(const QString& program, const QStringList& arguments,
                                       WindowStyle style) override
    {
        calls.push_back({(QStringList{program} + arguments).join(u' '), style});
        if (!programsStart)
            return std::nullopt;
        return qint64(calls.size());
    }
    bool isRunning(qint64) const override { return programsKeepRunning; }
    std::vector<Call> calls;
    // What started programs do: start at all, and keep running.
    bool programsStart = true;
    bool programsKeepRunning = true;
};
