#pragma once

#include <QString>

// What became of one document handed to the printer (a page-printer document or a raw
// spooler job).
struct PrintJobResult
{
    // True when the printer's queue took the job, or, without any printer set up, when
    // the document was saved as a PDF file instead.
    bool ok = false;
    // Job id of the print system; 0 when no job was created.
    int jobId = 0;
    // Where a PDF copy of the document was saved: always when no printer is set up, and
    // as a safety copy when a submission failed. Empty otherwise.
    QString pdfPath;
    // For the cashier, when ok is false: what went wrong and where the copy lies.
    QString errorGerman;
    // The same without naming the document ("Der Drucker ... ist angehalten."), for
    // messages about several documents; empty where the printer gave no reason apart.
    QString reasonGerman{};
    // The print system's own words about the failure (CUPS speaks English); the printers
    // end errorGerman with them as a detail. ("{}" lets brace-initialised results leave
    // it out without a warning.)
    QString systemMessage{};
    // The name the job was given in the print system (its title), to tell it from a job
    // that later gets the same id: a print system killed before it saved its jobs comes
    // back without them and hands their ids out again.
    QString jobName{};
};

// State of a submitted job as the print system reports it.
enum class PrintJobState {
    Unknown,    // no such job (never existed, or the print system forgot it)
    NoAnswer,   // the print system did not answer the question in time
    Pending,    // waiting in the queue
    Held,       // held in the queue until released
    Processing, // being printed
    Stopped,    // the printer stopped (paused, out of paper, offline): the job waits
    Canceled,   // cancelled by someone
    Aborted,    // the print system gave up on it
    Completed,  // printed
};

namespace PrintJobStates {
// The printer finished the job.
inline bool isFinished(PrintJobState s)
{
    return s == PrintJobState::Completed;
}
// The job will not come out without someone acting.
inline bool hasFailed(PrintJobState s)
{
    return s == PrintJobState::Stopped || s == PrintJobState::Canceled ||
           s == PrintJobState::Aborted;
}
// A short German description for messages ("wurde gedruckt", ...).
QString germanText(PrintJobState s);
} // namespace PrintJobStates
