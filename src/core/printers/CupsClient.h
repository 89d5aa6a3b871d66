#pragma once

#include "core/printers/PaperGeometry.h"
#include "core/printers/PrintJob.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The register's few calls into CUPS (libcups), on the server the environment names
// (CUPS_SERVER, client.conf) or the local default. No call waits long for a print system
// that does not answer (hung, overloaded, stopped): connecting gives up after kConnectMs,
// each answer after kAnswerSeconds; then the print system counts as not answering, and
// for kSilentMs every call fails at once, so that a sale with many vouchers is not held
// up again for each of them.
namespace CupsClient {

constexpr int kConnectMs = 2000;
constexpr double kAnswerSeconds = 3.0;
constexpr int kSilentMs = 10000;

struct PrinterDetails;

struct Printer
{
    QString name;
    PaperGeometry paper;
    // A queue without a driver (see RawQueue): jobs for it must be in the printer's own
    // language.
    bool rawQueue = false;
    // What the print system told about the printer, kept for the page size of its jobs.
    std::shared_ptr<const PrinterDetails> details;
};

enum class Lookup {
    Found,       // the default printer (or the only printer) is in `printer`
    NoPrinter,   // the print system has no printer set up, or is not installed at all
    Unreachable, // the print system is installed but cannot be reached or does not answer
};

struct LookupResult
{
    Lookup lookup = Lookup::NoPrinter;
    Printer printer;
    QString errorGerman; // for Unreachable
};

// The system's default printer with its paper. Without a default, a single printer is
// taken as the default. The paper comes from the printer's default media and its
// imageable area; a printer that tells nothing gets PaperGeometry::receiptRoll(); a raw
// queue's paper follows RawQueue::paper().
// `withPaper` false skips asking for the paper (which costs a request).
LookupResult defaultPrinter(bool withPaper = true);

// One job with one document: a Create-Job request on the queue (titled `title`),
// cupsStartDocument, cupsWriteRequestData, cupsFinishDocument. `format` is a MIME type
// such as "application/pdf" or "application/vnd.cups-raw". On failure the job is
// cancelled and errorGerman says what happened. An empty printer name means the default
// printer.
PrintJobResult submit(const QString& printerName, const QString& title, const QByteArray& data,
                      const char* format);
// The same on a printer from defaultPrinter(), asking for a page of `mediaWidth` x
// `mediaLength` mm where the printer takes custom sizes (roll printers do).
PrintJobResult submit(const Printer& printer, const QString& title, const QByteArray& data,
                      const char* format, double mediaWidth, double mediaLength);

// With a `jobName`, a job of another name under that id counts as Unknown (see
// PagePrinter::jobState).
PrintJobState jobState(int jobId, const QString& jobName = QString());

// Cancels the job of that id and name unless it printed (see PagePrinter::cancelJob).
bool cancelJob(int jobId, const QString& jobName);

} // namespace CupsClient
