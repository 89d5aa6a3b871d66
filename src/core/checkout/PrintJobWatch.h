#pragma once

#include "core/checkout/Checkout.h"
#include "core/printers/FollowedJob.h"

#include <QString>
#include <vector>

// Follows the print jobs of each sale until all of them are finished, so that a voucher
// the printer took but then lost (cancelled at the printer, aborted by the print system)
// is named instead of forgotten. A queue prints its jobs in order, so each poll asks only
// about the first unfinished jobs of a sale, up to the one still waiting.
class PrintJobWatch
{
public:
    // Polls of "no such job" after which a job counts as lost: the print system forgot it
    // or no longer answers, and nobody can tell whether it printed.
    static constexpr int kUnknownPolls = FollowedJob::kUnknownLooks;

    // Follows the jobs of one sale (or one reprint) as one group.
    void watch(std::vector<WatchedPrint> jobs);
    bool isEmpty() const { return m_groups.empty(); }

    struct Finished
    {
        // The documents of groups that are now finished and did not print, each once, with
        // the job's fate in `error`.
        std::vector<FailedPrint> lost;
        // The documents that did print.
        std::vector<FailedPrint> printed;
    };
    Finished poll(const PagePrinter& printer);

    // The jobs not yet done with: still waiting, or lost but not yet named (their sale
    // still waits), in the order they were watched. Kept on the disk, so that a register
    // that ends meanwhile follows them again at its next start.
    std::vector<WatchedPrint> followed() const;
    // Adds the groups of `later` after those of this watch (a watch polled elsewhere meanwhile).
    void append(PrintJobWatch later);

    // What to do with a document whose earlier job the print system created without
    // confirming it in time (FailedPrint::jobId) before it is printed again.
    enum class EarlierJob {
        Reprint, // that job did not print and will not: print again
        Printed, // it printed after all: no second copy
        KeepBack // it may still print and could not be cancelled: not now (error says why)
    };
    // Asks about the earlier job, and cancels it while it still waits. Clears the document's
    // job unless it is kept back.
    static EarlierJob settleEarlierJob(const PagePrinter& printer, FailedPrint& document);

private:
    struct Job
    {
        FollowedJob follow;
        FailedPrint document;
        FollowedJob::Fate fate = FollowedJob::Fate::Waiting;
    };
    std::vector<std::vector<Job>> m_groups;
};
