/*
 * Carries out the checkout's device calls: it passes the current settings, picture and time to the
 * print functions and the drawer kick. Both kinds of print run their result through noted(), which
 * remembers the last job number for lastJobState() and the first PDF folder.
 */
#include "core/checkout/PrinterCheckoutDevices.h"

#include "core/checkout/CashDrawer.h"
#include "core/os/Clock.h"
#include "core/printers/PagePrinter.h"
#include "core/printing/PrintReceipt.h"
#include "core/printing/PrintVouchers.h"

#include <QFileInfo>

// The printer, spooler, clock and settings are kept by reference and must outlive this object. An
// empty `picture` function is allowed; an empty image is then passed on.
PrinterCheckoutDevices::PrinterCheckoutDevices(PagePrinter& printer, RawSpooler& spooler,
                                               const Clock& clock, const RegisterSettings& settings,
                                               std::function<QImage()> picture)
    : m_printer(printer), m_spooler(spooler), m_clock(clock), m_settings(settings),
      m_picture(std::move(picture))
{
}

std::optional<PrintJobResult> PrinterCheckoutDevices::openDrawer()
{
    return OpenCashDrawer(m_settings.noDrawer, m_spooler, m_printer.deviceName());
}

PrintJobResult PrinterCheckoutDevices::printVoucher(const Article& article, qint64 voucherNumber)
{
    // Emptied first, so that nothing noted for the previous voucher remains.
    m_offPaper.clear();
    return noted(PrintVouchers(m_printer, m_settings.voucher, article.name, article.price.text(),
                               voucherNumber, m_clock.now().date(),
                               m_picture ? m_picture() : QImage(), &m_offPaper));
}

PrintJobResult
PrinterCheckoutDevices::printReceipt(const std::array<QString, ArticleTable::kSlots>& quantities,
                                     const ArticleTable& articles)
{
    m_receiptOffPaper.clear();
    return noted(PrintReceipt(m_printer, quantities, articles, m_picture ? m_picture() : QImage(),
                              m_settings.voucher.rollWidth, m_clock.now(), &m_receiptOffPaper));
}

// A failed print, or one without a job number, leaves the remembered job as it was, so
// lastJobState() goes on speaking of the job before it.
PrintJobResult PrinterCheckoutDevices::noted(PrintJobResult result)
{
    if (result.ok && result.jobId > 0)
        m_lastJobId = result.jobId;
    if (result.ok && !result.pdfPath.isEmpty() && m_savedPdfFolder.isEmpty())
        m_savedPdfFolder = QFileInfo(result.pdfPath).absolutePath();
    return result;
}

PrintJobState PrinterCheckoutDevices::lastJobState() const
{
    return m_lastJobId > 0 ? m_printer.jobState(m_lastJobId) : PrintJobState::Unknown;
}
