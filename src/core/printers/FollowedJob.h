#pragma once

#include "core/printers/PrintJob.h"

class PagePrinter;

// One job the printer took, followed until it is done: on paper, or lost (cancelled,
// aborted, or no longer known to the print system over kUnknownLooks looks in a row, so
// that nobody can tell whether it printed). A stopped or held job still waits: it comes
// out once someone acts at the printer.
class FollowedJob
{
public:
    static constexpr int kUnknownLooks = 5;

    enum class Fate { Waiting, Printed, Lost };

    // With the job's name, an id the print system gave to another job does not count as
    // this one (see PagePrinter::jobState).
    explicit FollowedJob(int jobId, QString jobName = QString())
        : m_jobId(jobId), m_jobName(std::move(jobName))
    {
    }

    // Asks the print system once about the job.
    Fate look(const PagePrinter& printer);

    int jobId() const { return m_jobId; }
    const QString& jobName() const { return m_jobName; }
    // What the last look found.
    PrintJobState lastState() const { return m_state; }

private:
    int m_jobId;
    QString m_jobName;
    int m_unknownLooks = 0;
    PrintJobState m_state = PrintJobState::Pending;
};
