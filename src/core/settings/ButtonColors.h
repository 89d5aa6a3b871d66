#pragma once

#include "base/settings/ArticleTable.h"
#include "base/settings/SettingsFile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The back colours of the 36 article keys as the settings file keeps them: TC1..TC36
// (decimal colour numbers, section Tasten) and, for the web server, WCol1..WCol36
// ("#RRGGBB", section WebColor).
namespace ButtonColors {

using KeyColors = std::array<std::uint32_t, 36>;

// The stored colour number of an article's key; nullopt when TCn is not one.
std::optional<std::uint32_t> keyColor(const Article& article);

// The 72 entries that describe the colours, in the order they are written.
std::vector<SettingsFile::Entry> entries(const KeyColors& colors);

// Stores all 72 keys in one atomic write, so that a power cut leaves the old colours or
// the new ones, never a mix. Throws IniWriteError.
void store(SettingsFile& settings, const KeyColors& colors);

} // namespace ButtonColors
