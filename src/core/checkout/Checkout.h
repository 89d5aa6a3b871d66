#pragma once

#include "base/settings/RegisterSettings.h"
#include "core/checkout/SalesLedger.h"
#include "core/printers/PrintJob.h"
#include "core/sale/OpenOrder.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class CheckoutDevices;

// A voucher or receipt that did not come out of the printer.
struct FailedPrint
{
    enum class Kind { Voucher, Receipt };
    Kind kind = Kind::Voucher;
    int slot = 0;                                                // vouchers only
    qint64 voucherNumber = 0;                                    // vouchers only
    std::array<QString, ArticleTable::kSlots> receiptQuantities; // receipts only
    QString error;
    // Vouchers: the article's name and price text as the unit was booked.
    QString articleName;
    QString price;
    // The PDF copy kept when the printer refused the document; empty when there is none.
    QString pdfPath;
    // The job the print system had created when its answer did not come in time; it may
    // still print once the print system wakes up. 0 when there is none.
    int jobId = 0;
    QString jobName{};

    static FailedPrint voucher(int slot, qint64 number, const Article& article);
    static FailedPrint receipt(const std::array<QString, ArticleTable::kSlots>& quantities);
};

// A document the printer's queue took; the job is followed until it has printed.
struct WatchedPrint
{
    int jobId = 0;
    // What to name (and print again) should the job not complete.
    FailedPrint document;
    // Its name in the print system (PrintJobResult::jobName).
    QString jobName{};
};

// What a checkout did, for the main window to show.
struct CheckoutOutcome
{
    enum class Status {
        Completed,    // every unit booked
        PartlyBooked, // some units booked, the rest stays in the order
        NotBooked     // nothing booked, the order stays as it was
    };
    Status status = Status::NotBooked;
    OrderUnits booked{};
    OrderUnits notBooked{};
    qint64 bookedUnits = 0;
    // Total of the booked units, "#,##0.00 €"; what goes into the takings.
    QString bookedTotalText;
    std::vector<FailedPrint> failedPrints;
    // Vouchers and receipts the printer's queue took (with a job id), in printing order.
    std::vector<WatchedPrint> acceptedPrints;
    // German sentences for the cashier: what went wrong apart from printing.
    QStringList problems;
};

// The road of one sale from "Bon drucken": protocol, drawer, one booking and one
// voucher per unit in slot order, the voucher number, the receipt, the takings.
// The window around it flashes the button, shows the totals, opens the change
// calculator and clears the order.
class Checkout
{
public:
    Checkout(SalesLedger& ledger, CheckoutDevices& devices);

    // Called before the units of a sale are booked with the vouchers they will get, so that
    // they are on the disk as "still to print" before a power cut can strike between a
    // booking and its voucher's print (see UnprintedDocuments::setToPrint).
    using ToPrintRecord = std::function<void(const std::vector<FailedPrint>& vouchers)>;
    void setToPrintRecord(ToPrintRecord record) { m_toPrintRecord = std::move(record); }
    // The voucher number of the last booked unit.
    qint64 bookedVoucherNumber() const { return m_ledger.voucherNumber(); }

    // `receiptSwitch`: the "Beleg" switch of the main window.
    CheckoutOutcome complete(const OpenOrder& order, const RegisterSettings& settings,
                             bool receiptSwitch);

    // The receipt button: receipt protocol and receipt, nothing booked.
    CheckoutOutcome receiptOnly(const OpenOrder& order, const RegisterSettings& settings);

    // Prints again exactly the given vouchers and receipts (no booking); returns those
    // that failed again. Those the queue took go to `accepted` (keeping their old PDF copy
    // in `document.pdfPath`).
    std::vector<FailedPrint> reprint(const std::vector<FailedPrint>& failed,
                                     const ArticleTable& articles,
                                     std::vector<WatchedPrint>* accepted = nullptr);

    // Rules of the switches in the settings.
    static bool printsVouchers(const RegisterSettings& settings);
    static bool wantsReceipt(const RegisterSettings& settings, bool receiptSwitch, qint64 units);

    // German description of a failed print, naming the article and voucher number.
    static QString describe(const FailedPrint& failed, const ArticleTable& articles);

private:
    static std::array<QString, ArticleTable::kSlots> quantityTexts(const OrderUnits& units);
    // Files the printer's answer for a voucher or receipt under failed or accepted prints.
    static void sortOut(const PrintJobResult& job, FailedPrint document, CheckoutOutcome& out);

    SalesLedger& m_ledger;
    CheckoutDevices& m_devices;
    ToPrintRecord m_toPrintRecord;
};
