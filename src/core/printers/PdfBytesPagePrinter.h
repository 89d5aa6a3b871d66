#pragma once

#include "core/printers/DocumentPagePrinter.h"
#include "core/printers/PaperGeometry.h"

#include <QByteArray>

// A page printer that renders each document into a PDF in memory, on the paper given
// (the receipt roll by default), for documents that are archived rather than printed.
class PdfBytesPagePrinter final : public DocumentPagePrinter
{
public:
    explicit PdfBytesPagePrinter(PaperGeometry paper = PaperGeometry::receiptRoll())
        : m_paper(paper)
    {
    }

    double printableWidth() const override { return m_paper.printableWidth; }
    // Renders the document; ok is false (with errorGerman) when no PDF could be made.
    PrintJobResult endDocument(const QString& documentName) override;
    QString deviceName() const override { return QString(); }
    PrintJobState jobState(int, const QString&) const override { return PrintJobState::Completed; }
    bool cancelJob(int, const QString&) const override { return false; }

    // The PDF of the last document ended.
    const QByteArray& pdf() const { return m_pdf; }

private:
    PaperGeometry m_paper;
    QByteArray m_pdf;
};
