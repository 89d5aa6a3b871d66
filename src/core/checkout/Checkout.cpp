#include "core/checkout/Checkout.h"

#include "core/checkout/CashDrawer.h"
#include "core/checkout/CheckoutDevices.h"

namespace {
bool equalsNumber(const StoredNumber& stored, double value)
{
    return stored.value() == value;
}

} // namespace

FailedPrint FailedPrint::voucher(int slot, qint64 number, const Article& article)
{
    FailedPrint f;
    f.kind = Kind::Voucher;
    f.slot = slot;
    f.voucherNumber = number;
    f.articleName = article.name;
    f.price = article.price.text();
    return f;
}

FailedPrint FailedPrint::receipt(const std::array<QString, ArticleTable::kSlots>& quantities)
{
    FailedPrint f;
    f.kind = Kind::Receipt;
    f.receiptQuantities = quantities;
    return f;
}

Checkout::Checkout(SalesLedger& ledger, CheckoutDevices& devices)
    : m_ledger(ledger), m_devices(devices)
{
}

bool Checkout::printsVouchers(const RegisterSettings& settings)
{
    // Vouchers are the guests' claims: only a clear "1" (receipt-only register) or
    // another number turns them off; an empty or garbled value keeps printing them.
    const auto& v = settings.noVouchers.value();
    return !v || *v == 0;
}

bool Checkout::wantsReceipt(const RegisterSettings& settings, bool receiptSwitch, qint64 units)
{
    if (receiptSwitch && units > 0)
        return true;
    const auto& limit = settings.autoReceiptUnits.value();
    return equalsNumber(settings.autoReceipt, 1) && limit && double(units) > *limit;
}

std::array<QString, ArticleTable::kSlots> Checkout::quantityTexts(const OrderUnits& units)
{
    std::array<QString, ArticleTable::kSlots> texts;
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        texts[n - 1] = QString::number(units[n - 1]);
    return texts;
}

void Checkout::sortOut(const PrintJobResult& job, FailedPrint document, CheckoutOutcome& out)
{
    if (!job.ok) {
        document.error = job.errorGerman;
        document.pdfPath = job.pdfPath;
        document.jobId = job.jobId;
        document.jobName = job.jobName;
        out.failedPrints.push_back(std::move(document));
    } else if (job.jobId > 0) {
        out.acceptedPrints.push_back({job.jobId, std::move(document), job.jobName});
    }
}

CheckoutOutcome Checkout::complete(const OpenOrder& order, const RegisterSettings& settings,
                                   bool receiptSwitch)
{
    CheckoutOutcome out;
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        out.notBooked[n - 1] = order.units(n);
    out.bookedTotalText = Regional::formatMoney(0);

    if (!order.isBookable()) {
        out.problems << order.problemText(settings.articles);
        return out;
    }
    const QStringList unreadable = m_ledger.unreadableCounters(out.notBooked);
    if (!unreadable.isEmpty()) {
        out.problems << QStringLiteral(
                            "Diese gespeicherten Z\u00E4hler sind keine ganzen Zahlen:\n%1\n\n"
                            "Bitte in der Einstellungsdatei berichtigen. Bis dahin wird "
                            "nichts gebucht, damit keine Bonnummer doppelt vergeben wird.")
                            .arg(unreadable.join(u'\n'));
        return out;
    }
    // Checked before the drawer opens; a write that fails later (a full disk) is caught by
    // the booking itself.
    if (!m_ledger.settingsWritable()) {
        out.problems << m_ledger.lastError();
        return out;
    }
    if (!m_ledger.openSalesProtocol()) {
        out.problems << m_ledger.lastError();
        return out;
    }
    if (const auto drawer = m_devices.openDrawer(); drawer && !drawer->ok)
        out.problems << CashDrawer::failureText(*drawer);

    const bool vouchers = printsVouchers(settings);
    if (vouchers && m_toPrintRecord) {
        // Written before the first booking: a unit booked in the instant of a power cut
        // still finds its voucher on the disk. Numbers that were never booked are dropped
        // at the next start (they lie above the stored voucher number).
        std::vector<FailedPrint> toPrint;
        qint64 number = m_ledger.voucherNumber();
        for (int n = 1; n <= ArticleTable::kSlots; ++n)
            for (qint64 u = 0; u < out.notBooked[n - 1]; ++u)
                toPrint.push_back(FailedPrint::voucher(n, ++number, settings.articles[n]));
        m_toPrintRecord(toPrint);
    }
    bool stopped = false;
    for (int n = 1; n <= ArticleTable::kSlots && !stopped; ++n) {
        const Article& article = settings.articles[n];
        while (out.notBooked[n - 1] > 0) {
            if (m_ledger.bookUnit(n, article) != SalesLedger::BookStep::Booked) {
                // Nothing of this unit is booked; it stays in the order with the rest.
                out.problems << m_ledger.lastError();
                stopped = true;
                break;
            }
            // The unit is in the protocol and its counters are stored: it is sold.
            --out.notBooked[n - 1];
            ++out.booked[n - 1];
            ++out.bookedUnits;
            if (vouchers) {
                const qint64 number = m_ledger.voucherNumber();
                sortOut(m_devices.printVoucher(article, number),
                        FailedPrint::voucher(n, number, article), out);
            }
        }
    }
    // Every booked unit stored the voucher number and the takings with its counter; an
    // empty order stores them unchanged (the voucher number may have been advanced by the
    // receipt button meanwhile).
    if (!stopped && out.bookedUnits == 0) {
        if (!m_ledger.storeVoucherNumber())
            out.problems << m_ledger.lastError();
        else if (!m_ledger.addTakings(out.bookedTotalText))
            out.problems << m_ledger.lastError();
    }
    if (const QString warning = m_ledger.takingsWarning(); !warning.isEmpty())
        out.problems << warning;
    m_ledger.closeSalesProtocol();

    out.status = stopped ? (out.bookedUnits > 0 ? CheckoutOutcome::Status::PartlyBooked
                                                : CheckoutOutcome::Status::NotBooked)
                         : CheckoutOutcome::Status::Completed;
    out.bookedTotalText = stopped
                              ? OpenOrder(settings.articles, quantityTexts(out.booked)).totalText()
                              : order.totalText();

    if (wantsReceipt(settings, receiptSwitch, out.bookedUnits)) {
        const auto quantities = quantityTexts(out.booked);
        sortOut(m_devices.printReceipt(quantities, settings.articles),
                FailedPrint::receipt(quantities), out);
    }
    return out;
}

CheckoutOutcome Checkout::receiptOnly(const OpenOrder& order, const RegisterSettings& settings)
{
    CheckoutOutcome out;
    out.status = CheckoutOutcome::Status::Completed;
    out.bookedTotalText = order.totalText();
    OrderUnits units{};
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        units[n - 1] = order.units(n);
    if (order.totalUnits() <= 0)
        return out;
    if (!m_ledger.WriteReceiptLog(units, settings.articles,
                                  equalsNumber(settings.receiptOnlyAdvancesId, 1)))
        out.problems << m_ledger.lastError();
    const auto quantities = quantityTexts(units);
    sortOut(m_devices.printReceipt(quantities, settings.articles), FailedPrint::receipt(quantities),
            out);
    return out;
}

std::vector<FailedPrint> Checkout::reprint(const std::vector<FailedPrint>& failed,
                                           const ArticleTable& articles,
                                           std::vector<WatchedPrint>* accepted)
{
    std::vector<FailedPrint> again;
    for (const FailedPrint& f : failed) {
        PrintJobResult job;
        if (f.kind == FailedPrint::Kind::Voucher) {
            Article article = articles[f.slot];
            if (!f.articleName.isNull() || !f.price.isNull()) {
                article.name = f.articleName;
                article.price = f.price;
            }
            job = m_devices.printVoucher(article, f.voucherNumber);
        } else {
            job = m_devices.printReceipt(f.receiptQuantities, articles);
        }
        if (!job.ok) {
            FailedPrint still = f;
            still.error = job.errorGerman;
            // Keep one copy of a document: the newest.
            if (!job.pdfPath.isEmpty())
                still.pdfPath = job.pdfPath;
            // The newest job that may still print (the earlier one was settled before).
            still.jobId = job.jobId;
            still.jobName = job.jobName;
            again.push_back(still);
        } else if (accepted) {
            FailedPrint taken = f;
            taken.jobId = 0;
            taken.jobName.clear();
            accepted->push_back({job.jobId, std::move(taken), job.jobName});
        }
    }
    return again;
}

QString Checkout::describe(const FailedPrint& failed, const ArticleTable& articles)
{
    if (failed.kind == FailedPrint::Kind::Receipt)
        return QStringLiteral("Quittung");
    const bool stored = !failed.articleName.isNull() || !failed.price.isNull();
    return QStringLiteral("Bon %1: %2 (%3 \u20AC)")
        .arg(QString::number(failed.voucherNumber),
             stored ? failed.articleName : articles[failed.slot].name,
             stored ? failed.price : articles[failed.slot].price.text());
}
