#pragma once

#include "platform/ProgramInfo.h"
#include "settings/SettingsFile.h"

#include <QString>
#include <QStringList>

// The start-up and shutdown steps that need no window.
namespace Startup {

// Creates the missing working folders; returns the paths that could not be created.
QStringList createWorkingFolders(const ProgramInfo& program);

// "TOVI-Kasse by Wendrich  V1.0.0"
QString windowCaption(const ProgramInfo& program);

} // namespace Startup
