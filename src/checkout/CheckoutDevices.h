#pragma once

#include "app/ArticleTable.h"
#include "platform/PrintJob.h"

#include <QString>

#include <array>

// The printer and drawer as the checkout uses them. The register binds them to the
// receipt printer; tests record the calls.
class CheckoutDevices
{
public:
    virtual ~CheckoutDevices() = default;
    // Sends the drawer pulse unless the register has no drawer. False when it could not
    // be sent.
    virtual bool openDrawer() = 0;
    // Prints the voucher for one unit of `article` with the given number.
    virtual PrintJobResult printVoucher(const Article& article, qint64 voucherNumber) = 0;
    // Prints the receipt for the given quantity texts (slot n at index n - 1).
    virtual PrintJobResult printReceipt(const std::array<QString, ArticleTable::kSlots>& quantities,
                                        const ArticleTable& articles) = 0;
};
