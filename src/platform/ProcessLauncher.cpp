#include "platform/ProcessLauncher.h"

#include <QProcess>

bool SystemProcessLauncher::start(const QString& commandLine, WindowStyle)
{
    // Window styles have no meaning for the programs started here on Linux.
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    const QString program = parts.takeFirst();
    return QProcess::startDetached(program, parts);
}
