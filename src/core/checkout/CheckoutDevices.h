#pragma once

#include "base/settings/ArticleTable.h"
#include "core/printers/PrintJob.h"

#include <QString>
#include <array>
#include <optional>

// The printer and drawer as the checkout uses them. The register binds them to the
// receipt printer; tests record the calls.
class CheckoutDevices
{
public:
    virtual ~CheckoutDevices() = default;
    // Sends the drawer pulse unless the register has no drawer (then nullopt).
    virtual std::optional<PrintJobResult> openDrawer() = 0;
    // Prints the voucher for one unit of `article` with the given number.
    virtual PrintJobResult printVoucher(const Article& article, qint64 voucherNumber) = 0;
    // Prints the receipt for the given quantity texts (slot n at index n - 1).
    virtual PrintJobResult printReceipt(const std::array<QString, ArticleTable::kSlots>& quantities,
                                        const ArticleTable& articles) = 0;
};
