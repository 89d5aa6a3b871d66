#include "checkout/Checkout.h"

#include "checkout/CashDrawer.h"
#include "checkout/CheckoutDevices.h"

namespace {
bool equalsNumber(const QString& text, double value)
{
    const auto v = Regional::toNumber(text);
    return v && *v == value;
}

} // namespace

Checkout::Checkout(SalesLedger& ledger, CheckoutDevices& devices)
    : m_ledger(ledger), m_devices(devices)
{
}

bool Checkout::printsVouchers(const MainSettings& settings)
{
    // Vouchers are the guests' claims: only a clear "1" (receipt-only register) or
    // another number turns them off; an empty or garbled value keeps printing them.
    const auto v = Regional::toNumber(settings.noVouchers);
    return !v || *v == 0;
}

bool Checkout::wantsReceipt(const MainSettings& settings, bool receiptSwitch, qint64 units)
{
    if (receiptSwitch && units > 0)
        return true;
    const auto limit = Regional::toNumber(settings.autoReceiptUnits);
    return equalsNumber(settings.autoReceipt, 1) && limit && double(units) > *limit;
}

std::array<QString, ArticleTable::kSlots> Checkout::quantityTexts(const OrderUnits& units)
{
    std::array<QString, ArticleTable::kSlots> texts;
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        texts[n - 1] = QString::number(units[n - 1]);
    return texts;
}

CheckoutOutcome Checkout::complete(const OpenOrder& order, const MainSettings& settings,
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
    if (!m_ledger.openSalesProtocol()) {
        out.problems << m_ledger.lastError();
        return out;
    }
    if (const auto drawer = m_devices.openDrawer(); drawer && !drawer->ok)
        out.problems << CashDrawer::failureText(*drawer);

    const bool vouchers = printsVouchers(settings);
    bool stopped = false;
    // Whether the voucher number as it stands now is already in the settings file: every
    // booked unit stores it together with its counter.
    bool voucherNumberStored = false;
    for (int n = 1; n <= ArticleTable::kSlots && !stopped; ++n) {
        const Article& article = settings.articles[n];
        while (out.notBooked[n - 1] > 0) {
            const SalesLedger::BookStep step = m_ledger.bookUnit(n, article);
            if (step == SalesLedger::BookStep::ProtocolFailed) {
                out.problems << m_ledger.lastError();
                stopped = true;
                break;
            }
            voucherNumberStored = step == SalesLedger::BookStep::Booked;
            // The unit is in the protocol from here on: it is sold and gets its voucher.
            --out.notBooked[n - 1];
            ++out.booked[n - 1];
            ++out.bookedUnits;
            if (vouchers) {
                const PrintJobResult job =
                    m_devices.printVoucher(article, m_ledger.voucherNumber());
                if (!job.ok)
                    out.failedPrints.push_back({FailedPrint::Kind::Voucher,
                                                n,
                                                m_ledger.voucherNumber(),
                                                {},
                                                job.errorGerman});
            }
            if (step == SalesLedger::BookStep::SettingsFailed) {
                // Stop here, so that the stored counters lag by no more than this unit.
                out.problems << m_ledger.lastError();
                stopped = true;
                break;
            }
        }
    }
    // Rewriting the whole settings file for a number it already holds would only cost time.
    if (!voucherNumberStored && !m_ledger.storeVoucherNumber())
        out.problems << m_ledger.lastError();
    m_ledger.closeSalesProtocol();

    out.status = stopped ? (out.bookedUnits > 0 ? CheckoutOutcome::Status::PartlyBooked
                                                : CheckoutOutcome::Status::NotBooked)
                         : CheckoutOutcome::Status::Completed;
    out.bookedTotalText = stopped
                              ? OpenOrder(settings.articles, quantityTexts(out.booked)).totalText()
                              : order.totalText();

    if (wantsReceipt(settings, receiptSwitch, out.bookedUnits)) {
        const auto quantities = quantityTexts(out.booked);
        const PrintJobResult job = m_devices.printReceipt(quantities, settings.articles);
        if (!job.ok)
            out.failedPrints.push_back(
                {FailedPrint::Kind::Receipt, 0, 0, quantities, job.errorGerman});
    }
    if (!m_ledger.addTakings(out.bookedTotalText))
        out.problems << m_ledger.lastError();
    return out;
}

CheckoutOutcome Checkout::receiptOnly(const OpenOrder& order, const MainSettings& settings)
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
    const PrintJobResult job = m_devices.printReceipt(quantities, settings.articles);
    if (!job.ok)
        out.failedPrints.push_back({FailedPrint::Kind::Receipt, 0, 0, quantities, job.errorGerman});
    return out;
}

std::vector<FailedPrint> Checkout::reprint(const std::vector<FailedPrint>& failed,
                                           const ArticleTable& articles)
{
    std::vector<FailedPrint> again;
    for (const FailedPrint& f : failed) {
        const PrintJobResult job = f.kind == FailedPrint::Kind::Voucher
                                       ? m_devices.printVoucher(articles[f.slot], f.voucherNumber)
                                       : m_devices.printReceipt(f.receiptQuantities, articles);
        if (!job.ok) {
            FailedPrint still = f;
            still.error = job.errorGerman;
            again.push_back(still);
        }
    }
    return again;
}

QString Checkout::describe(const FailedPrint& failed, const ArticleTable& articles)
{
    if (failed.kind == FailedPrint::Kind::Receipt)
        return QStringLiteral("Quittung");
    return QStringLiteral("Bon %1: %2 (%3 \u20AC)")
        .arg(failed.voucherNumber)
        .arg(articles[failed.slot].name, articles[failed.slot].price);
}
