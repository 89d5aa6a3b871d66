#include "platform/ProcessLauncher.h"

#include <QFile>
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

std::optional<qint64> SystemProcessLauncher::startProgram(const QString& program,
                                                          const QStringList& arguments, WindowStyle)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QString(), &pid))
        return std::nullopt;
    return pid;
}

bool SystemProcessLauncher::isRunning(qint64 processId) const
{
    // A process that ended but was not yet reaped by its new parent shows as a zombie.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}
