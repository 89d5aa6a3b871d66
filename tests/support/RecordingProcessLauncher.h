#pragma once

#include "core/os/ProcessLauncher.h"

#include <vector>

// Records every start and end; what it started runs on until a test or end() stops it.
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
