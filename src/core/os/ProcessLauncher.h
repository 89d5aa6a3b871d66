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
