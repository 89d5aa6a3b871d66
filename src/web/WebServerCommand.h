#pragma once

#include "platform/ProgramInfo.h"

#include <QString>
#include <QStringList>
#include <optional>

// The command lines of the external web server that guests order through: the one that
// starts it, built from the settings WSParm, WebserverPath, WebserverEXE, WSParameter1
// and WSParameter2, and the one that ends it at every exit.
namespace WebServerCommand {

// The process name of the web server, the one name the stop command ends.
inline const QString kProcessName = QStringLiteral("Webserver.exe");

struct Settings
{
    QString form;        // WSParm: "1" or "2"
    QString folder;      // WebserverPath, relative to the program folder
    QString programFile; // WebserverEXE
    QString parameters1; // WSParameter1
    QString parameters2; // WSParameter2
};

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

// The stop command: ends every process named exactly kProcessName of the given user
// (on Windows: taskkill of that image name).
QString stopCommand(uint userId);

} // namespace WebServerCommand
