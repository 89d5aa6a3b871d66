#pragma once

#include "base/os/ProgramInfo.h"
#include "base/settings/RegisterSettings.h"

#include <QString>
#include <QStringList>
#include <optional>

// The command line of the external web server that guests order through, built from the
// settings WSParm, WebserverPath, WebserverEXE, WSParameter1 and WSParameter2, and how a
// running web server is known as this register's own: by the folder it serves.
namespace WebServerCommand {

// The web server's program file name as the first-run settings give it.
inline const QString kProcessName = QStringLiteral("Webserver.exe");

// WSParm, WebserverPath (relative to the program folder), WebserverEXE, WSParameter1 and 2.
using Settings = WebServerLaunch;

struct Start
{
    // The whole command as one text: the program path, unquoted, then the arguments.
    QString commandLine;
    // The same, as handed to the process start without a shell: the program path
    // and the arguments text split at blanks outside double quotes.
    QString program;
    QStringList arguments;
    // German, for the cashier, when the settings name no program in a folder below the
    // program folder (no command, or a folder or file name leading elsewhere).
    QString refusal;

    bool canStart() const { return refusal.isEmpty(); }
};

// Form 1: program, " /Root=", the quoted web server folder, " " and WSParameter1.
// Form 2: program, " " and WSParameter2. Any other WSParm (also no number) gives no
// command. `separator` joins the program folder, the web server folder and the file.
Start startCommand(const ProgramInfo& program, const Settings& settings, QChar separator = u'/');

// The folder this register's web server serves: the program folder and WebserverPath.
QString serverFolder(const ProgramInfo& program, const Settings& settings);

// The folder a running web server serves, read from its command line as the web server
// reads it: the last "/Root=" switch (any case, quotes removed, relative to the program's
// own folder), else the program's own folder.
QString rootOf(const QString& program, const QStringList& arguments);

// Whether a running web server serves `folder` (paths compared after resolving "..",
// links and a doubled separator): the one web server a register may end besides the one it
// started itself, for instance one left running by a power cut.
bool serves(const QString& program, const QStringList& arguments, const QString& folder);

} // namespace WebServerCommand
