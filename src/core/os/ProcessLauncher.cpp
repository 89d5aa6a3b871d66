/*
 * Starts programs detached through QProcess and learns about processes from /proc, keeping no list
 * of its own. The ids that startProgram and runningPrograms return are what isRunning and end
 * take; runningPrograms itself asks isRunning, to leave out processes that have ended.
 */
#include "core/os/ProcessLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

bool SystemProcessLauncher::start(const QString& commandLine, WindowStyle)
{
    // Window styles have no meaning for the programs started here on Linux.
    QStringList parts = QProcess::splitCommand(commandLine);
    // An empty or blank command line yields no words, and takeFirst needs one.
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
    // The name in parentheses may itself hold blanks or a ")", so the last one counts: in "812 (a)
    // b) S 1" it is followed by a blank and the state S.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}

std::vector<ProcessLauncher::RunningProgram>
SystemProcessLauncher::runningPrograms(const QString& fileName) const
{
    std::vector<RunningProgram> found;
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 id = entry.toLongLong(&isNumber);
        if (!isNumber || id <= 0)
            continue;
        const QByteArray folder = "/proc/" + entry.toLatin1();
        struct stat owner = {};
        // A process may end between the listing and this call; it is then skipped.
        if (::stat(folder.constData(), &owner) != 0 || owner.st_uid != ::getuid())
            continue;
        QFile cmdline(QString::fromLatin1(folder + "/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // Arguments end in a zero byte, so the split leaves one empty word too many. Removing just
        // that one keeps an argument that really is empty.
        QList<QByteArray> words = cmdline.readAll().split('\0');
        if (!words.isEmpty() && words.last().isEmpty())
            words.removeLast();
        // Kernel threads and zombies have an empty command line.
        if (words.isEmpty())
            continue;
        RunningProgram program;
        program.id = id;
        program.program = QFile::decodeName(words.takeFirst());
        if (QFileInfo(program.program).fileName() != fileName || !isRunning(id))
            continue;
        for (const QByteArray& word : words)
            program.arguments << QFile::decodeName(word);
        found.push_back(std::move(program));
    }
    return found;
}

bool SystemProcessLauncher::end(qint64 processId)
{
    // Never 0 or a negative id: those would reach whole process groups.
    if (processId <= 0)
        return false;
    // True means the signal was sent, not that the process is gone; isRunning tells that.
    return ::kill(pid_t(processId), SIGTERM) == 0;
}
