/*
 * Builds the entries that start a new period, the two cash amounts first and then one counter per
 * article slot; writing them is left to the caller.
 */
#include "settings/SalesCounterReset.h"

#include "settings/ArticleTable.h"
#include "settings/SettingKeys.h"

namespace SalesCounterReset {

std::vector<SettingsFile::Entry> entries()
{
    const QString zero = QStringLiteral("0");
    std::vector<SettingsFile::Entry> all{
        {SettingKeys::kAuswertung, SettingKeys::kOpeningCash, zero},
        {SettingKeys::kAuswertung, SettingKeys::kTakings, zero},
    };
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        all.push_back({SettingKeys::kAuswertung, SettingKeys::salesCounter(n), zero});
    return all;
}

} // namespace SalesCounterReset
