#pragma once

#include "base/settings/RegisterSettings.h"
#include "core/checkout/CheckoutDevices.h"

#include <QImage>
#include <QStringList>
#include <functional>

class Clock;
class PagePrinter;
class RawSpooler;

// The checkout's printer and drawer on the receipt printer: vouchers and receipts on the
// page printer, the drawer kick through the raw spooler. Reads the settings, the receipt
// picture and the time when it prints, so a reloaded setting takes effect at once.
class PrinterCheckoutDevices final : public CheckoutDevices
{
public:
    PrinterCheckoutDevices(PagePrinter& printer, RawSpooler& spooler, const Clock& clock,
                           const RegisterSettings& settings, std::function<QImage()> picture);

    std::optional<PrintJobResult> openDrawer() override;
    PrintJobResult printVoucher(const Article& article, qint64 voucherNumber) override;
    PrintJobResult printReceipt(const std::array<QString, ArticleTable::kSlots>& quantities,
                                const ArticleTable& articles) override;

    // The folder of the first document that was saved as a PDF file because no printer is
    // set up; empty until then.
    const QString& savedPdfFolder() const { return m_savedPdfFolder; }
    // What the printer says about the last job it took (Unknown when none was taken).
    // A printer that ran out of paper keeps accepting jobs but holds them.
    PrintJobState lastJobState() const;
    // Starts a new sale: lastJobState() then speaks only of jobs taken from here on.
    void forgetLastJob() { m_lastJobId = 0; }
    // What the voucher layout put off the paper on the last voucher (see PrintVouchers).
    const QStringList& voucherOffPaper() const { return m_offPaper; }
    // The same for the last receipt.
    const QStringList& receiptOffPaper() const { return m_receiptOffPaper; }

private:
    PrintJobResult noted(PrintJobResult result);

    QString m_savedPdfFolder;
    int m_lastJobId = 0;
    QStringList m_offPaper;
    QStringList m_receiptOffPaper;
    PagePrinter& m_printer;
    RawSpooler& m_spooler;
    const Clock& m_clock;
    const RegisterSettings& m_settings;
    std::function<QImage()> m_picture;
};
