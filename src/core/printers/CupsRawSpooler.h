#pragma once

#include "core/printers/RawSpooler.h"

// Raw jobs through CUPS (document format application/vnd.cups-raw: no filter touches
// the bytes).
class CupsRawSpooler final : public RawSpooler
{
public:
    PrintJobResult sendRaw(const QString& printerName, const QString& documentName,
                           const QByteArray& bytes) override;
};
