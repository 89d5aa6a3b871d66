#pragma once

#include "base/os/ProgramInfo.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The start-up and shutdown steps that need no window.
namespace Startup {

// Creates the missing working folders; returns the paths that could not be created.
QStringList createWorkingFolders(const ProgramInfo& program);

// "TOVI-Kasse by Wendrich  V1.0.0"
QString windowCaption(const ProgramInfo& program);

// Whether nobody can see this start's windows: no display to show them on (no DISPLAY
// and no WAYLAND_DISPLAY for the desktop platforms), Qt told to draw offscreen or into
// nothing (QT_QPA_PLATFORM offscreen or minimal), or a virtual display that the start
// script made for a machine without one (TOVI_KASSE_NO_SCREEN=1).
bool noScreen(const QProcessEnvironment& environment);

} // namespace Startup
