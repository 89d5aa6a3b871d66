#pragma once

#include "platform/PaperGeometry.h"
#include "platform/PrintJob.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The register's few calls into CUPS (libcups), on the server the environment names
// (CUPS_SERVER, client.conf) or the local default.
namespace CupsClient {

struct Printer
{
    QString name;
    PaperGeometry paper;
};

enum class Lookup {
    Found,       // the default printer (or the only printer) is in `printer`
    NoPrinter,   // the print system has no printer set up, or is not installed at all
    Unreachable, // the print system is installed but does not answer
};

struct LookupResult
{
    Lookup lookup = Lookup::NoPrinter;
    Printer printer;
    QString errorGerman; // for Unreachable
};

// The system's default printer with its paper. Without a default, a single printer is
// taken as the default. The paper comes from the printer's default media and its
// imageable area; a printer that tells nothing gets PaperGeometry::receiptRoll().
LookupResult defaultPrinter();

// The paper of the named printer.
PaperGeometry paperOf(const QString& printerName);

// One job with one document: cupsCreateJob (titled `title`), cupsStartDocument,
// cupsWriteRequestData, cupsFinishDocument. `format` is a MIME type such as
// "application/pdf" or "application/vnd.cups-raw". On failure the job is cancelled and
// errorGerman says what happened. An empty printer name means the default printer.
// `mediaWidth`/`mediaLength` (mm, > 0) ask for that page size where the printer supports
// it (custom sizes of roll printers); ignored otherwise.
PrintJobResult submit(const QString& printerName, const QString& title, const QByteArray& data,
                      const char* format, double mediaWidth = 0, double mediaLength = 0);

PrintJobState jobState(int jobId);

} // namespace CupsClient
