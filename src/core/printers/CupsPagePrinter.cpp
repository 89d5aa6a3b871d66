/*
 * Turns each finished document into one print job for the default printer, or into a PDF file when
 * no printer is set up. Measuring through printableWidth() ties a printer lookup to the open
 * document; endDocument() takes up the same lookup, releases it and chooses between raster job,
 * PDF job and saved file. A refused job drops the cached lookup, and the failed result passes
 * through keepCopy() on its way out. Job state and cancelling go straight to CupsClient and leave
 * the lookup alone.
 */
#include "core/printers/CupsPagePrinter.h"

#include "core/printers/EscPosRaster.h"
#include "core/printers/PdfPageRenderer.h"
#include "core/printers/PrintSystemErrors.h"
#include "core/printers/RasterPageRenderer.h"

#include <QDir>

CupsPagePrinter::CupsPagePrinter(const QString& pdfFolder, const Clock& clock)
    : m_pdfFolder(pdfFolder, clock)
{
}

bool CupsPagePrinter::hasRecentLookup() const
{
    // An open document keeps its lookup past the deadline. With 2000 ms, a document first measured
    // 1.9 s after the lookup and ended at 2.5 s uses one printer throughout; the next one, at 2.6
    // s, asks again.
    return m_printer && (m_documentHasPrinter || !m_printerReusableUntil.hasExpired());
}

const CupsClient::LookupResult& CupsPagePrinter::printerForDocument() const
{
    if (!hasRecentLookup()) {
        m_printer = CupsClient::defaultPrinter();
        // Runs from the lookup and is not extended by use, so a long series of documents still
        // notices a changed printer.
        m_printerReusableUntil.setRemainingTime(kLookupReuseMs);
    }
    m_documentHasPrinter = true;
    return *m_printer;
}

double CupsPagePrinter::printableWidth() const
{
    const CupsClient::LookupResult& p = printerForDocument();
    return p.lookup == CupsClient::Lookup::Found ? p.printer.paper.printableWidth
                                                 : PaperGeometry::receiptRoll().printableWidth;
}

QString CupsPagePrinter::deviceName() const
{
    if (hasRecentLookup())
        return m_printer->printer.name;
    // Not cached, because this answer was fetched without the paper that measuring needs. The name
    // is empty when no printer was found.
    return CupsClient::defaultPrinter(false).printer.name;
}

PrintJobState CupsPagePrinter::jobState(int jobId, const QString& jobName) const
{
    return CupsClient::jobState(jobId, jobName);
}

bool CupsPagePrinter::cancelJob(int jobId, const QString& jobName) const
{
    return CupsClient::cancelJob(jobId, jobName);
}

// Works on its own copy of the failed result, so a job id already in it survives; ok is left as it
// is even when the PDF was saved.
PrintJobResult CupsPagePrinter::keepCopy(PrintJobResult result, const QByteArray& pdf,
                                         const QString& documentName) const
{
    if (!m_keepCopies)
        return result;
    QString saveError;
    if (const auto path = m_pdfFolder.save(pdf, documentName, &saveError)) {
        result.pdfPath = *path;
        result.errorGerman +=
            QStringLiteral(" Eine Kopie liegt in „%1“.").arg(QDir::toNativeSeparators(*path));
    } else {
        result.errorGerman += u' ' + saveError;
    }
    // Comes last so that the print system's own words follow the German sentences.
    result.errorGerman += PrintSystemErrors::detail(result.systemMessage);
    return result;
}

PrintJobResult CupsPagePrinter::endDocument(const QString& documentName)
{
    // A copy, not a reference: the resets further down destroy the cached lookup while its printer
    // and error text are still in use.
    const CupsClient::LookupResult printer = printerForDocument();
    // Released ahead of every return, so no outcome ties the next document to this lookup.
    m_documentHasPrinter = false;
    // Only a printer that was found is worth keeping; without one, or when it fails, the
    // next document asks again.
    if (printer.lookup != CupsClient::Lookup::Found)
        m_printer.reset();
    const PageDocument document = takeDocument(documentName);
    const PaperGeometry paper = printer.lookup == CupsClient::Lookup::Found
                                    ? printer.printer.paper
                                    : PaperGeometry::receiptRoll();
    PrintJobResult result;
    if (document.items.empty()) {
        // Nothing drawn, nothing to print.
        result.ok = true;
        return result;
    }
    if (printer.lookup == CupsClient::Lookup::Found && printer.printer.rawQueue)
        return printRaster(printer.printer, document, paper);
    QString renderError;
    const std::optional<QByteArray> pdf = PdfPageRenderer::render(document, paper, &renderError);
    if (!pdf) {
        result.errorGerman = renderError;
        return result;
    }
    switch (printer.lookup) {
    case CupsClient::Lookup::NoPrinter: {
        if (!m_keepCopies) {
            result.reasonGerman = QStringLiteral("Es ist kein Drucker eingerichtet.");
            result.errorGerman = QStringLiteral("„%1“ wurde nicht gedruckt: %2")
                                     .arg(documentName, result.reasonGerman);
            return result;
        }
        // Here the saved file stands in for the print and counts as success, with pdfPath set and
        // no job submitted.
        if (const auto path = m_pdfFolder.save(*pdf, documentName, &result.errorGerman)) {
            result.ok = true;
            result.pdfPath = *path;
        }
        return result;
    }
    case CupsClient::Lookup::Unreachable:
        result.reasonGerman = printer.errorGerman;
        result.errorGerman =
            QStringLiteral("„%1“ wurde nicht gedruckt: %2").arg(documentName, printer.errorGerman);
        return keepCopy(result, *pdf, documentName);
    case CupsClient::Lookup::Found:
        break;
    }
    // Width and length come from the same paper and document as the PDF, so the requested page
    // matches the rendered one.
    result = CupsClient::submit(printer.printer, documentName, *pdf, "application/pdf",
                                paper.paperWidth, PdfPageRenderer::pageLength(document, paper));
    if (result.ok)
        return result;
    m_printer.reset();
    return keepCopy(result, *pdf, documentName);
}

PrintJobResult CupsPagePrinter::printRaster(const CupsClient::Printer& printer,
                                            const PageDocument& document,
                                            const PaperGeometry& paper)
{
    // The tail is converted to printer dots, with any fraction of a dot cut off.
    const QByteArray job =
        EscPosRaster::job(RasterPageRenderer::render(document, paper),
                          int(PdfPageRenderer::kTail * RasterPageRenderer::kDotsPerMm));
    PrintJobResult result =
        CupsClient::submit(printer.name, document.name, job, "application/vnd.cups-raw");
    if (result.ok)
        return result;
    m_printer.reset();
    // The copy is a PDF, which any computer shows.
    QString renderError;
    const std::optional<QByteArray> pdf = PdfPageRenderer::render(document, paper, &renderError);
    if (!pdf) {
        result.errorGerman += u' ' + renderError;
        return result;
    }
    return keepCopy(result, *pdf, document.name);
}
