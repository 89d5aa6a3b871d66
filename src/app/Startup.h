#pragma once

#include "platform/ProgramInfo.h"
#include "settings/SettingsFile.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The start-up and shutdown steps that need no window.
namespace Startup {

// Creates the missing working folders; returns the paths that could not be created.
QStringList createWorkingFolders(const ProgramInfo& program);

// "TOVI-Kasse by Wendrich  V1.0.0"
QString windowCaption(const ProgramInfo& program);

// Stores TC1..TC36 (decimal colour numbers) and WCol1..WCol36 ("#RRGGBB") in one atomic
// write. Throws IniWriteError.
void storeButtonColors(SettingsFile& settings, const std::array<std::uint32_t, 36>& colors);

} // namespace Startup
