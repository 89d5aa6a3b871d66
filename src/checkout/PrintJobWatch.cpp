#include "checkout/PrintJobWatch.h"

#include "platform/PagePrinter.h"

void PrintJobWatch::watch(std::vector<WatchedPrint> jobs)
{
    std::vector<Job> group;
    for (WatchedPrint& p : jobs)
        if (p.jobId > 0)
            group.push_back({std::move(p)});
    if (!group.empty())
        m_groups.push_back(std::move(group));
}

PrintJobWatch::Finished PrintJobWatch::poll(const PagePrinter& printer)
{
    Finished out;
    for (auto group = m_groups.begin(); group != m_groups.end();) {
        bool allFinished = true;
        for (Job& job : *group) {
            if (job.finished)
                continue;
            const PrintJobState state = printer.jobState(job.print.jobId);
            if (state == PrintJobState::Unknown && ++job.unknownPolls < kUnknownPolls) {
                allFinished = false;
                break;
            }
            if (state != PrintJobState::Unknown && !PrintJobStates::isFinished(state) &&
                state != PrintJobState::Canceled && state != PrintJobState::Aborted) {
                // Still in the queue; the jobs behind it wait too.
                job.unknownPolls = 0;
                allFinished = false;
                break;
            }
            job.finished = true;
            job.failed = !PrintJobStates::isFinished(state);
            if (job.failed)
                job.print.document.error = PrintJobStates::germanText(state);
        }
        if (!allFinished) {
            ++group;
            continue;
        }
        for (Job& job : *group)
            (job.failed ? out.lost : out.printed).push_back(std::move(job.print.document));
        group = m_groups.erase(group);
    }
    return out;
}
