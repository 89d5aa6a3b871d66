/*
 * Passes bytes on as one CUPS job in raw format, so no filter converts them.
 */
#include "platform/CupsRawSpooler.h"

#include "platform/CupsClient.h"

#include <cups/cups.h>

PrintJobResult CupsRawSpooler::sendRaw(const QString& printerName, const QString& documentName,
                                       const QByteArray& bytes)
{
    return CupsClient::submit(printerName, documentName, bytes, CUPS_FORMAT_RAW);
}
