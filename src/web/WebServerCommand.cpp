/*
 * Builds the command that starts the web server and the one that ends it. startCommand picks the
 * arguments by form, refuses an unusable form, then checks that folder and file name stay below
 * the program folder. The program and its arguments are filled in only when nothing was refused,
 * so canStart() has to be asked first.
 */
#include "web/WebServerCommand.h"

#include "platform/Regional.h"

#include <QDir>
#include <QProcess>

namespace WebServerCommand {

namespace {
// A name of one folder step below the program folder, or of the file itself: never
// leading upwards or to another drive, so the settings cannot start a program elsewhere.
bool staysInside(const QString& relative, bool allowSubfolders)
{
    if (relative.isEmpty() || relative.contains(u':') || relative.startsWith(u'/') ||
        relative.startsWith(u'\\'))
        return false;
    // Both kinds of slash separate steps on every platform. "web\..\bin" is refused for its ".."
    // although it would end up inside, and "web//bin" or a trailing slash for the empty step.
    const QStringList steps = QString(relative).replace(u'\\', u'/').split(u'/');
    if (!allowSubfolders && steps.size() > 1)
        return false;
    for (const QString& step : steps)
        if (step.isEmpty() || step == u"." || step == u"..")
            return false;
    return true;
}

std::optional<int> formNumber(const QString& text)
{
    const std::optional<double> n = Regional::toNumber(text.trimmed());
    // Compared before the cast, so 1.5 is refused instead of being cut down to 1.
    if (!n || (*n != 1 && *n != 2))
        return std::nullopt;
    return int(*n);
}
} // namespace

Start startCommand(const ProgramInfo& program, const Settings& s, QChar separator)
{
    Start start;
    const QString root = program.folder + separator + s.folder;
    const QString programPath = root + separator + s.programFile;
    const std::optional<int> form = formNumber(s.form);
    QString arguments;
    if (form == 1)
        arguments = QStringLiteral("/Root=\"") + root + QStringLiteral("\" ") + s.parameters1;
    else if (form == 2)
        arguments = s.parameters2;
    if (!form) {
        start.refusal = QStringLiteral("Der Webserver wurde nicht gestartet: Die Einstellung "
                                       "WSParm muss 1 oder 2 sein, sie ist „%1“.")
                            .arg(s.form);
        return start;
    }
    // Set before the path check: a start refused for its path still carries this text, one refused
    // for its form leaves it empty.
    start.commandLine = programPath + u' ' + arguments;
    if (!staysInside(s.folder, true) || !staysInside(s.programFile, false)) {
        start.refusal = QStringLiteral("Der Webserver wurde nicht gestartet: Die Einstellungen "
                                       "WebserverPath („%1“) und WebserverEXE („%2“) müssen "
                                       "ein Programm in einem Ordner unterhalb des "
                                       "Kassenordners nennen.")
                            .arg(s.folder, s.programFile);
        return start;
    }
    start.program = programPath;
    // Splitting takes the quotes away: /Root="/kasse/my web" becomes the single argument
    // /Root=/kasse/my web. The program path is not split, so it may contain blanks.
    start.arguments = QProcess::splitCommand(arguments);
    return start;
}

QString stopCommand(uint userId)
{
#ifdef Q_OS_WIN
    Q_UNUSED(userId);
    return QStringLiteral("taskkill /f /im ") + kProcessName;
#else
    return QStringLiteral("pkill -x -U %1 %2").arg(userId).arg(kProcessName);
#endif
}

} // namespace WebServerCommand
