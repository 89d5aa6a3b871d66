/*
 * Maps one answer of the print system to a fate, carrying the count of Unknown answers from look
 * to look.
 */
#include "core/printers/FollowedJob.h"

#include "core/printers/PagePrinter.h"

FollowedJob::Fate FollowedJob::look(const PagePrinter& printer)
{
    m_state = printer.jobState(m_jobId, m_jobName);
    switch (m_state) {
    case PrintJobState::Completed:
        return Fate::Printed;
    case PrintJobState::Canceled:
    case PrintJobState::Aborted:
        return Fate::Lost;
    case PrintJobState::Unknown:
        // The fifth Unknown gives Lost. NoAnswer in between leaves the count alone, while the live
        // states below set it back to 0.
        return ++m_unknownLooks < kUnknownLooks ? Fate::Waiting : Fate::Lost;
    case PrintJobState::NoAnswer:
        // A silent print system forgets nothing: ask again later.
        return Fate::Waiting;
    case PrintJobState::Pending:
    case PrintJobState::Held:
    case PrintJobState::Processing:
    case PrintJobState::Stopped:
        break;
    }
    m_unknownLooks = 0;
    return Fate::Waiting;
}
