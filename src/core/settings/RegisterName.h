#pragma once

#include "base/os/ProgramInfo.h"

#include <QString>

class IniDocument;
struct RegisterSettings;

// The register's name as reports, day closes and backups show it: the setting
// "Kassenname", or the program folder's name while that is empty.
namespace RegisterName {
QString of(const IniDocument& settings, const ProgramInfo& program);
QString of(const RegisterSettings& settings, const ProgramInfo& program);
// The name as a single folder name: characters that would leave the folder, split a
// line or trouble a file system become "_".
QString asFolderName(const QString& name);
} // namespace RegisterName
