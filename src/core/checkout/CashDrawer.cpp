/*
 * Decides from the stored setting whether a drawer is there, sends it the kick bytes as one raw
 * print job, and words the message for a failed kick.
 */
#include "core/checkout/CashDrawer.h"

#include "core/printers/RawSpooler.h"

bool CashDrawer::isConnected(const StoredNumber& noDrawerSetting)
{
    const std::optional<double>& value = noDrawerSetting.value();
    // A missing number gives false before it is dereferenced; 0 gives true, 1 gives false.
    return value && *value != 1.0;
}

QString CashDrawer::failureText(const PrintJobResult& result)
{
    const QString text = QStringLiteral("Die Kassenlade konnte nicht ge\u00F6ffnet werden.");
    return result.errorGerman.isEmpty() ? text : text + u' ' + result.errorGerman;
}

std::optional<PrintJobResult> OpenCashDrawer(const StoredNumber& noDrawerSetting,
                                             RawSpooler& spooler, const QString& printerName)
{
    if (!CashDrawer::isConnected(noDrawerSetting))
        return std::nullopt;
    return spooler.sendRaw(printerName, CashDrawer::kDocumentName, CashDrawer::kKickBytes);
}
