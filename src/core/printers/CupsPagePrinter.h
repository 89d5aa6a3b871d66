#pragma once

#include "core/printers/CupsClient.h"
#include "core/printers/DocumentPagePrinter.h"
#include "core/printers/PdfFolder.h"

#include <QDeadlineTimer>
#include <optional>

// The page printer on the system's default printer through CUPS. Each document is
// rendered as a PDF on a roll page (the printer's paper width, as long as the document)
// with the fonts it was measured with, and submitted as one job; the job id is kept in
// the result. On a queue without a driver (an ESC/POS receipt printer set up raw) the
// document goes as the printer's own raster instead (RasterPageRenderer, EscPosRaster).
// Without any printer set up, each document is saved in the PDF folder instead (result
// ok, pdfPath set), unless copies are switched off. When the printer refuses a document, the result
// says so and a copy is saved in the PDF folder: nothing printed is lost.
class CupsPagePrinter final : public DocumentPagePrinter
{
public:
    CupsPagePrinter(const QString& pdfFolder, const Clock& clock);

    // Of the printer that will receive the open document.
    double printableWidth() const override;
    PrintJobResult endDocument(const QString& documentName) override;
    QString deviceName() const override;
    PrintJobState jobState(int jobId, const QString& jobName = QString()) const override;
    bool cancelJob(int jobId, const QString& jobName) const override;

    // Off: no PDF file is ever made: a document the printer refuses is not copied into the
    // PDF folder, and without any printer set up a document is not saved there in its place
    // but reported as not printed (for callers that keep what they print until it is on
    // paper, such as web orders).
    void setKeepsCopiesOfRefused(bool keep) { m_keepCopies = keep; }

    // Where documents go without a printer.
    const QString& pdfFolder() const { return m_pdfFolder.path(); }

    // How long a printer that was found serves the following documents (see below).
    static constexpr int kLookupReuseMs = 2000;

private:
    // The printer of the open document, fixed at its first need, so that one document is
    // measured and printed for the same paper. A printer found also serves the documents
    // begun, and deviceName() asked, within kLookupReuseMs of its lookup: the vouchers of
    // one sale follow one another within milliseconds, and asking the print system for the
    // printer and all its capabilities costs more than laying out and rendering a voucher.
    // A change of printer or paper takes effect with the first document after that time,
    // or right after a document the printer did not take.
    const CupsClient::LookupResult& printerForDocument() const;
    // The lookup that the next document may still use, if any.
    bool hasRecentLookup() const;
    PrintJobResult printRaster(const CupsClient::Printer& printer, const PageDocument& document,
                               const PaperGeometry& paper);
    PrintJobResult keepCopy(PrintJobResult result, const QByteArray& pdf,
                            const QString& documentName) const;

    PdfFolder m_pdfFolder;
    mutable std::optional<CupsClient::LookupResult> m_printer;
    mutable QDeadlineTimer m_printerReusableUntil;
    mutable bool m_documentHasPrinter = false;
    bool m_keepCopies = true;
};
