#pragma once

#include "base/settings/RegisterSettings.h"
#include "base/settings/SettingsFile.h"

#include <optional>

// Reads the settings file into the main window's copy. Repairs an empty Rollenbreite to
// "70" first (may throw IniWriteError; the rest is read nevertheless before it is
// thrown on, see LoadSettingsResult).
struct LoadSettingsResult
{
    RegisterSettings settings;
    // Set when the Rollenbreite repair could not be written.
    std::optional<QString> writeError;
};
LoadSettingsResult LoadSettings(SettingsFile& settings);
