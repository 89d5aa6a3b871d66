#include "checkout/CashDrawer.h"

#include "platform/RawSpooler.h"
#include "platform/Regional.h"

bool CashDrawer::isConnected(const QString& noDrawerSetting)
{
    const std::optional<double> value = Regional::toNumber(noDrawerSetting.trimmed());
    return value && *value != 1.0;
}

std::optional<PrintJobResult> OpenCashDrawer(const QString& noDrawerSetting, RawSpooler& spooler,
                                             const QString& printerName)
{
    if (!CashDrawer::isConnected(noDrawerSetting))
        return std::nullopt;
    PrintJobResult result =
        spooler.sendRaw(printerName, CashDrawer::kDocumentName, CashDrawer::kKickBytes);
    if (!result.ok && result.errorGerman.isEmpty())
        result.errorGerman = QStringLiteral("Die Kassenlade konnte nicht geöffnet werden.");
    return result;
}
