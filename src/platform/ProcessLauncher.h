#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Starts other programs without waiting for them, and ends them again by their process
// id, never by a name. A command line is split into the program and its arguments and
// started directly, never through a shell, so no text from a settings file can turn into
// a shell command.
class ProcessLauncher
{
public:
    enum class WindowStyle { MinimizedWithFocus, NormalWithFocus };
    struct RunningProgram
    {
        qint64 id = 0;
        QString program; // as it was started (the first word of its command line)
        QStringList arguments;
    };
    virtual ~ProcessLauncher() = default;
    // False when the program could not be started.
    virtual bool start(const QString& commandLine, WindowStyle style) = 0;
    // Starts the program with exactly these arguments; its process id, or nullopt when it
    // could not be started.
    virtual std::optional<qint64> startProgram(const QString& program, const QStringList& arguments,
                                               WindowStyle style) = 0;
    // Whether a process started by startProgram still runs.
    virtual bool isRunning(qint64 processId) const = 0;
    // The running processes of this user whose program file is named `fileName`.
    virtual std::vector<RunningProgram> runningPrograms(const QString& fileName) const = 0;
    // Asks the process with this id to end; false when there is none to ask.
    virtual bool end(qint64 processId) = 0;
};

class SystemProcessLauncher final : public ProcessLauncher
{
public:
    bool start(const QString& commandLine, WindowStyle style) override;
    std::optional<qint64> startProgram(const QString& program, const QStringList& arguments,
                                       WindowStyle style) override;
    bool isRunning(qint64 processId) const override;
    // Read from /proc: processes owned by this user whose first command-line word names
    // the file.
    std::vector<RunningProgram> runningPrograms(const QString& fileName) const override;
    // SIGTERM to exactly that process.
    bool end(qint64 processId) override;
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
    // Recorded with the program and its arguments joined by blanks; runs on (in `running`,
    // ids 1, 2, ...) when programsKeepRunning.
    std::optional<qint64> startProgram(const QString& program, const QStringList& arguments,
                                       WindowStyle style) override
    {
        calls.push_back({(QStringList{program} + arguments).join(u' '), style});
        if (!programsStart)
            return std::nullopt;
        const qint64 id = qint64(calls.size());
        if (programsKeepRunning)
            running.push_back({id, program, arguments});
        return id;
    }
    bool isRunning(qint64 processId) const override
    {
        for (const RunningProgram& r : running)
            if (r.id == processId)
                return true;
        return false;
    }
    std::vector<RunningProgram> runningPrograms(const QString& fileName) const override
    {
        std::vector<RunningProgram> named;
        for (const RunningProgram& r : running)
            if (r.program.section(u'/', -1) == fileName)
                named.push_back(r);
        return named;
    }
    bool end(qint64 processId) override
    {
        ended.push_back(processId);
        return std::erase_if(
                   running, [processId](const RunningProgram& r) { return r.id == processId; }) > 0;
    }
    std::vector<Call> calls;
    // What started programs do: start at all, and keep running.
    bool programsStart = true;
    bool programsKeepRunning = true;
    // What runs now (put in by a test, or started here), and the ids end() was given.
    std::vector<RunningProgram> running;
    std::vector<qint64> ended;
};
