#pragma once

#include "core/printers/PrintJob.h"

#include <QByteArray>
#include <QString>

// Sends bytes to a printer exactly as they are (control codes, zero bytes), past any
// driver: one job per call.
class RawSpooler
{
public:
    virtual ~RawSpooler() = default;

    // An empty printer name means the system's default printer.
    virtual PrintJobResult sendRaw(const QString& printerName, const QString& documentName,
                                   const QByteArray& bytes) = 0;
};
