#pragma once

#include "core/checkout/CheckoutDevices.h"

#include <QStringList>
#include <functional>
#include <set>

// Records what the checkout sends to printer and drawer, as "drawer", "voucher 5 #41",
// "receipt 0,3,...". Jobs can be made to fail by voucher number or for receipts.
class RecordingCheckoutDevices : public CheckoutDevices
{
public:
    std::optional<PrintJobResult> openDrawer() override
    {
        events << QStringLiteral("drawer");
        return result(drawerWorks);
    }
    PrintJobResult printVoucher(const Article& article, qint64 voucherNumber) override
    {
        if (beforeVoucher)
            beforeVoucher(voucherNumber);
        events
            << QStringLiteral("voucher %1 #%2").arg(article.name, QString::number(voucherNumber));
        if (afterVoucher)
            afterVoucher(voucherNumber);
        return result(!failingVouchers.count(voucherNumber));
    }
    PrintJobResult printReceipt(const std::array<QString, ArticleTable::kSlots>& quantities,
                                const ArticleTable&) override
    {
        QStringList q;
        for (const QString& t : quantities)
            q << t;
        events << QStringLiteral("receipt ") + q.join(u',');
        return result(!receiptsFail);
    }

    QStringList events;
    bool drawerWorks = true;
    bool receiptsFail = false;
    std::set<qint64> failingVouchers;
    // Called after each voucher, e.g. to take the disk away in the middle of a sale.
    std::function<void(qint64 voucherNumber)> afterVoucher;
    // Called before each voucher is handed over, e.g. to cut the power before it prints.
    std::function<void(qint64 voucherNumber)> beforeVoucher;

private:
    PrintJobResult result(bool ok)
    {
        PrintJobResult r;
        r.ok = ok;
        r.jobId = ok ? ++m_jobs : 0;
        if (!ok)
            r.errorGerman = QStringLiteral("Der Drucker hat den Auftrag abgelehnt.");
        return r;
    }
    int m_jobs = 0;
};
