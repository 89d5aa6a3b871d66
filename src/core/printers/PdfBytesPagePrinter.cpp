/*
 * Renders the taken document at once and keeps the bytes; after a failed render pdf() is empty
 * instead of holding the previous document.
 */
#include "core/printers/PdfBytesPagePrinter.h"

#include "core/printers/PdfPageRenderer.h"

PrintJobResult PdfBytesPagePrinter::endDocument(const QString& documentName)
{
    PrintJobResult result;
    QString error;
    const auto pdf = PdfPageRenderer::render(takeDocument(documentName), m_paper, &error);
    m_pdf = pdf.value_or(QByteArray());
    result.ok = pdf.has_value();
    result.errorGerman = error;
    return result;
}
