#pragma once

#include "base/settings/StoredValue.h"
#include "core/printers/PrintJob.h"

#include <QByteArray>
#include <QString>
#include <optional>

class RawSpooler;

namespace CashDrawer {
// ESC p 0 100 100: a 200 ms pulse on drawer pin 2, then 200 ms off (ESC/POS).
inline const QByteArray kKickBytes = QByteArray("\x1b\x70\x00\x64\x64", 5);
inline const QString kDocumentName = QStringLiteral("KassenLade");

// Whether the setting OKL says that a drawer is connected: only a number other than 1
// ("0", "2", "0,0") does. OKL = 1 means no drawer. An empty or unreadable OKL also counts
// as no drawer, as on a new register: sending drawer codes to a printer without a drawer
// is pointless at best, and on a non-ESC/POS printer they come out as stray characters.
bool isConnected(const StoredNumber& noDrawerSetting);

// What the cashier is told when the drawer kick did not go out, with the reason.
QString failureText(const PrintJobResult& result);
} // namespace CashDrawer

// Opens the cash drawer on the receipt printer's drawer port: one raw job "KassenLade"
// holding exactly the five kick bytes, on `printerName` (the page printer's device name;
// empty: the default printer). nullopt when OKL says there is no drawer (nothing sent);
// otherwise what the spooler reported, so the caller can tell the cashier that the
// drawer stayed shut.
std::optional<PrintJobResult> OpenCashDrawer(const StoredNumber& noDrawerSetting,
                                             RawSpooler& spooler,
                                             const QString& printerName = QString());
