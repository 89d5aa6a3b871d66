#pragma once

#include "base/settings/RegisterSettings.h"
#include "base/settings/SettingsFile.h"

// Every key with its first-run value, in the order and with the line breaks of the key
// tables. WSParameter2 names the program's folder.
std::vector<SettingsFile::Entry> FirstRunEntries(const ProgramInfo& program);

// The voucher layout of a new register.
VoucherLayout FirstRunVoucherLayout();

// Writes every key with its first-run value, in the order and with the line breaks of
// the key tables, as one atomic write. Throws IniWriteError.
void WriteDefaultSettings(SettingsFile& settings);
