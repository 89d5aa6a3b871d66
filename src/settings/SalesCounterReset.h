#pragma once

#include "settings/SettingsFile.h"

#include <vector>

// A new sales period: opening cash KBest, takings KSumme and the 36 sales counters
// TZ1..TZ36 of section Auswertung all become "0". The voucher number stays.
namespace SalesCounterReset {

// The 38 entries, in the order they are written.
std::vector<SettingsFile::Entry> entries();

} // namespace SalesCounterReset
