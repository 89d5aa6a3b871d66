#include "checkout/PrintJobWatch.h"

void PrintJobWatch::watch(std::vector<WatchedPrint> jobs)
{
    std::vector<Job> group;
    for (WatchedPrint& p : jobs)
        if (p.jobId > 0)
            group.push_back({FollowedJob(p.jobId, p.jobName), std::move(p.document)});
    if (!group.empty())
        m_groups.push_back(std::move(group));
}

std::vector<WatchedPrint> PrintJobWatch::followed() const
{
    std::vector<WatchedPrint> jobs;
    for (const std::vector<Job>& group : m_groups)
        for (const Job& job : group)
            if (job.fate != FollowedJob::Fate::Printed)
                jobs.push_back({job.follow.jobId(), job.document, job.follow.jobName()});
    return jobs;
}

PrintJobWatch::Finished PrintJobWatch::poll(const PagePrinter& printer)
{
    Finished out;
    for (auto group = m_groups.begin(); group != m_groups.end();) {
        bool allFinished = true;
        for (Job& job : *group) {
            // A job once finished is never asked again: the print system may forget it.
            if (job.fate != FollowedJob::Fate::Waiting)
                continue;
            job.fate = job.follow.look(printer);
            if (job.fate == FollowedJob::Fate::Waiting) {
                // Still in the queue; the jobs behind it wait too.
                allFinished = false;
                break;
            }
            if (job.fate == FollowedJob::Fate::Lost)
                job.document.error = PrintJobStates::germanText(job.follow.lastState());
        }
        if (!allFinished) {
            ++group;
            continue;
        }
        for (Job& job : *group)
            (job.fate == FollowedJob::Fate::Lost ? out.lost : out.printed)
                .push_back(std::move(job.document));
        group = m_groups.erase(group);
    }
    return out;
}
