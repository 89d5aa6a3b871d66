/*
 * Keeps the followed print jobs in groups, one per watch() call, and hands a group's documents
 * back only when its last job has an outcome. watch() adds a group, poll() asks the printer and
 * moves the documents of finished groups out, and followed() lists what is still open.
 * settleEarlierJob() uses none of this state: it decides from the print system's answer about one
 * earlier job whether its document may be printed again.
 */
#include "core/checkout/PrintJobWatch.h"

#include "core/printers/PagePrinter.h"

void PrintJobWatch::watch(std::vector<WatchedPrint> jobs)
{
    std::vector<Job> group;
    // A job number of 0 or less gives nothing to ask about, so such a print is left out. If none
    // remains, no group is stored and isEmpty() is not disturbed.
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
                // With jobs 1, 2 and 3 where 1 has printed and 2 waits, this poll asks about 1 and
                // 2 only; the next one starts at 2.
                break;
            }
            if (job.fate == FollowedJob::Fate::Lost)
                job.document.error = PrintJobStates::germanText(job.follow.lastState());
        }
        if (!allFinished) {
            ++group;
            continue;
        }
        // The documents are moved out here, so the group has to be erased right after. erase()
        // returns the next group, which is why only the waiting branch advances the iterator.
        for (Job& job : *group)
            (job.fate == FollowedJob::Fate::Lost ? out.lost : out.printed)
                .push_back(std::move(job.document));
        group = m_groups.erase(group);
    }
    return out;
}

void PrintJobWatch::append(PrintJobWatch later)
{
    for (std::vector<Job>& group : later.m_groups)
        m_groups.push_back(std::move(group));
}

PrintJobWatch::EarlierJob PrintJobWatch::settleEarlierJob(const PagePrinter& printer,
                                                          FailedPrint& document)
{
    if (document.jobId <= 0)
        return EarlierJob::Reprint;
    // Cuts the document's tie to its earlier job. A second call for the same document would then
    // answer Reprint, even after Printed, so the caller has to act on the first answer.
    const auto done = [&](EarlierJob e) {
        document.jobId = 0;
        document.jobName.clear();
        return e;
    };
    switch (printer.jobState(document.jobId, document.jobName)) {
    case PrintJobState::Completed:
        return done(EarlierJob::Printed);
    case PrintJobState::Unknown:
    case PrintJobState::Canceled:
    case PrintJobState::Aborted:
        return done(EarlierJob::Reprint);
    case PrintJobState::NoAnswer:
        document.error = QStringLiteral("Das Drucksystem antwortet noch nicht; sein "
                                        "fr\u00FCherer Auftrag f\u00FCr diesen Beleg kann "
                                        "noch herauskommen.");
        // The job number stays in the document, so the next attempt asks about the same job again.
        return EarlierJob::KeepBack;
    case PrintJobState::Pending:
    case PrintJobState::Held:
    case PrintJobState::Processing:
    case PrintJobState::Stopped:
        break;
    }
    // Still waiting: it must not come out beside the new copy.
    if (printer.cancelJob(document.jobId, document.jobName))
        return done(EarlierJob::Reprint);
    document.error = QStringLiteral("Der fr\u00FChere Auftrag f\u00FCr diesen Beleg wartet noch "
                                    "im Drucksystem und l\u00E4sst sich nicht abbrechen.");
    return EarlierJob::KeepBack;
}
