#pragma once

#include "core/checkout/Checkout.h"
#include "core/checkout/PrinterCheckoutDevices.h"
#include "core/checkout/SalesLedger.h"
#include "ui/app/PrintFollowUp.h"

#include <QImage>
#include <functional>
#include <memory>

struct AppServices;
class CashierMessages;

// Runs the checkout for the main window and tells the cashier what did not work:
// nothing booked, units left in the order, settings not stored, a voucher layout off the
// paper, vouchers or receipts that did not print (kept on the disk and offered for printing
// again with one press, see PrintFollowUp). A printer that holds the jobs is a notice in
// the status line while it lasts, not a box after every sale.
class CheckoutCashier
{
public:
    CheckoutCashier(const AppServices& services, CashierMessages& messages,
                    SettingsFile& settingsFile, const RegisterSettings& settings,
                    std::function<QImage()> picture);

    // Takes the counters from the main window's copy after it was (re)loaded.
    void reload();
    // At the start: offers the vouchers and receipts an earlier run could not print.
    void offerUnprintedFromLastRun();

    CheckoutOutcome complete(const OpenOrder& order, bool receiptSwitch);
    CheckoutOutcome receiptOnly(const OpenOrder& order);
    void openDrawer();

    const SalesLedger& ledger() const { return m_ledger; }
    // Null without a printer.
    PrintFollowUp* printFollowUp() const { return m_followUp.get(); }

private:
    void report(const CheckoutOutcome& outcome, bool booked);
    void tellOnceWherePdfsGo();
    // Warns once per loaded layout when it puts name, price or number off the paper.
    void warnOnceAboutVoucherLayout();
    void warnOnceAboutReceiptWidth();
    void warnOnceOffPaper(bool& told, const QStringList& offPaper, const QString& text);
    // A notice while the printer holds the jobs it took (out of paper, stopped).
    void noticeWhetherPrinterHoldsJobs();

    const AppServices& m_services;
    CashierMessages& m_messages;
    const RegisterSettings& m_settings;
    SalesLedger m_ledger;
    std::unique_ptr<PrinterCheckoutDevices> m_devices;
    std::unique_ptr<Checkout> m_checkout;
    std::unique_ptr<PrintFollowUp> m_followUp;
    bool m_toldAboutPdfs = false;
    bool m_toldAboutLayout = false;
    bool m_toldAboutReceipt = false;
};
