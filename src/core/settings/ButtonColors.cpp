/*
 * Converts key colours between numbers and stored text. store() passes the whole list built by
 * entries() to a single IniWriteAll call, while keyColor() parses one article's text.
 */
#include "core/settings/ButtonColors.h"

#include "base/settings/SettingsSchema.h"
#include "core/windowing/ColorNumber.h"

namespace ButtonColors {

std::optional<std::uint32_t> keyColor(const Article& article)
{
    return ColorNumber::fromText(article.color);
}

std::vector<SettingsFile::Entry> entries(const KeyColors& colors)
{
    std::vector<SettingsFile::Entry> all;
    all.reserve(2 * colors.size());
    // Key names count from 1, the array from 0: n = 1 takes colors[0], n = 36 takes colors[35].
    for (int n = 1; n <= int(colors.size()); ++n)
        all.push_back({SettingsSchema::kTasten, SettingsSchema::articleColor(n),
                       QString::number(colors[n - 1])});
    for (int n = 1; n <= int(colors.size()); ++n)
        all.push_back({SettingsSchema::kWebColor, SettingsSchema::webColor(n),
                       ColorNumber::webColor(colors[n - 1])});
    return all;
}

void store(SettingsFile& settings, const KeyColors& colors)
{
    settings.IniWriteAll(entries(colors));
}

} // namespace ButtonColors
