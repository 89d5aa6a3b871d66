/*
 * Submits the bytes to the queue in the raw format through CupsClient, then appends the detail
 * derived from the system message to the result's German error text.
 */
#include "core/printers/CupsRawSpooler.h"

#include "core/printers/CupsClient.h"
#include "core/printers/PrintSystemErrors.h"

#include <cups/cups.h>

PrintJobResult CupsRawSpooler::sendRaw(const QString& printerName, const QString& documentName,
                                       const QByteArray& bytes)
{
    PrintJobResult result = CupsClient::submit(printerName, documentName, bytes, CUPS_FORMAT_RAW);
    result.errorGerman += PrintSystemErrors::detail(result.systemMessage);
    return result;
}
