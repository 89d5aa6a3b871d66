#pragma once

#include "checkout/Checkout.h"
#include "checkout/PrinterCheckoutDevices.h"
#include "checkout/SalesLedger.h"

#include <QImage>
#include <functional>
#include <memory>

struct AppServices;
class QWidget;

// Runs the checkout for the main window and tells the cashier what did not work:
// nothing booked, units left in the order, settings not stored, vouchers or receipts
// that did not print (which can be printed again with one press).
class CheckoutCashier
{
public:
    CheckoutCashier(QWidget* window, const AppServices& services, SettingsFile& settingsFile,
                    const MainSettings& settings, std::function<QImage()> picture);

    // Takes the counters from the main window's copy after it was (re)loaded.
    void reload();

    CheckoutOutcome complete(const OpenOrder& order, bool receiptSwitch);
    CheckoutOutcome receiptOnly(const OpenOrder& order);
    void openDrawer();

    const SalesLedger& ledger() const { return m_ledger; }

private:
    void report(const CheckoutOutcome& outcome, bool booked);
    void offerReprint(std::vector<FailedPrint> failed, bool booked);
    void tellOnceWherePdfsGo();
    // Warns when the printer holds the jobs it took (out of paper, stopped).
    void warnWhenPrinterHoldsJobs();

    QWidget* m_window;
    const AppServices& m_services;
    const MainSettings& m_settings;
    SalesLedger m_ledger;
    std::unique_ptr<PrinterCheckoutDevices> m_devices;
    std::unique_ptr<Checkout> m_checkout;
    bool m_toldAboutPdfs = false;
};
