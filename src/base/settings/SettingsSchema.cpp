/*
 * Expands the rows of the first-run order into single keys with their starting values, filling the
 * web folder into WSParameter2.
 */
#include "base/settings/SettingsSchema.h"

namespace SettingsSchema {

std::vector<FirstRunValue> firstRun(const QString& webFolder)
{
    std::vector<FirstRunValue> values;
    for (const FirstRunRow& row : kFirstRunOrder) {
        if (const auto* single = std::get_if<const Setting*>(&row.what)) {
            const Setting& s = **single;
            const QString value =
                s.key == kWebServerParameters2.key ? s.firstRun.arg(webFolder) : s.firstRun;
            values.push_back({s, value, row.emptyLineAfter});
            continue;
        }
        const Numbered& family = *std::get<const Numbered*>(row.what);
        // Member 2 runs from 2 to 2; member 0 runs from 1 to the family's count, and the row's
        // empty line follows only the last key.
        const int first = row.member ? row.member : 1;
        const int last = row.member ? row.member : family.count;
        for (int n = first; n <= last; ++n)
            values.push_back({family(n), family.firstRun(n), row.emptyLineAfter && n == last});
    }
    return values;
}

} // namespace SettingsSchema
