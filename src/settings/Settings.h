#pragma once

#include "settings/MainSettings.h"
#include "settings/SettingsFile.h"

// Every key with its first-run value, in the order and with the line breaks of the key
// tables. WSParameter2 names the program's folder.
std::vector<SettingsFile::Entry> FirstRunEntries(const ProgramInfo& program);

// The voucher layout keys of section General, values as stored.
VoucherLayout ReadVoucherLayout(const IniDocument& doc);
// The voucher layout of a new register.
VoucherLayout FirstRunVoucherLayout();

// Writes every key with its first-run value, in the order and with the line breaks of
// the key tables, as one atomic write. Throws IniWriteError.
void WriteDefaultSettings(SettingsFile& settings);

// Reads the settings file into the main window's copy. Repairs an empty Rollenbreite to
// "70" first (may throw IniWriteError; the rest is read nevertheless before it is
// thrown on, see LoadSettingsResult).
struct LoadSettingsResult
{
    MainSettings settings;
    // Set when the Rollenbreite repair could not be written.
    std::optional<QString> writeError;
};
LoadSettingsResult LoadSettings(SettingsFile& settings);
