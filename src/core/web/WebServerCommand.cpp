/*
 * Builds the start command of a web server from stored settings and, in the other direction, works
 * out which folder a running one serves from its program path and arguments. startCommand either
 * fills program and arguments or sets a refusal, so canStart has to be asked before they are used.
 * serves takes the folder from rootOf and puts both sides through comparable, so that different
 * spellings of one folder still match.
 */
#include "core/web/WebServerCommand.h"

#include <QDir>
#include <QFileInfo>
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
    // Both slashes count as separators, so "web\..\x" splits into "web", ".." and "x" and fails at
    // the second step; a doubled or trailing slash gives an empty step and fails too.
    const QStringList steps = QString(relative).replace(u'\\', u'/').split(u'/');
    if (!allowSubfolders && steps.size() > 1)
        return false;
    for (const QString& step : steps)
        if (step.isEmpty() || step == u"." || step == u"..")
            return false;
    return true;
}

std::optional<int> formNumber(const StoredNumber& form)
{
    const std::optional<double>& n = form.value();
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
    // Without a valid form no command text is built and commandLine stays empty. A folder or file
    // name refused further down still leaves commandLine filled, but program and arguments empty.
    if (!form) {
        start.refusal = QStringLiteral("Der Webserver wurde nicht gestartet: Die Einstellung "
                                       "WSParm muss 1 oder 2 sein, sie ist „%1“.")
                            .arg(s.form.text());
        return start;
    }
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
    // Splitting takes the double quotes away and keeps a root with a blank as one argument.
    start.arguments = QProcess::splitCommand(arguments);
    return start;
}

QString serverFolder(const ProgramInfo& program, const Settings& settings)
{
    return program.pathOf(settings.folder);
}

namespace {
bool opensQuote(const QString& value)
{
    return value.startsWith(u'"') && (value.size() == 1 || !value.endsWith(u'"'));
}

// An existing path with links resolved; otherwise cleaned as written.
QString comparable(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}
} // namespace

QString rootOf(const QString& program, const QStringList& arguments)
{
    const QString programFolder = QFileInfo(program).absolutePath();
    QString root;
    // A quoted value with a blank can arrive in pieces: /root="C:\web and shop" are joined by one
    // blank before the quotes are removed. A later switch replaces an earlier one, but a blank
    // value leaves the earlier one in force.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QStringLiteral("/root="), Qt::CaseInsensitive))
            continue;
        QString value = arguments[i].mid(6);
        while (opensQuote(value) && i + 1 < arguments.size())
            value += u' ' + arguments[++i];
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (!value.trimmed().isEmpty())
            root = value;
    }
    if (root.isEmpty())
        return QDir::cleanPath(programFolder);
    QString path = QDir(programFolder).absoluteFilePath(root);
    // Where a backslash is no separator, "web\shop" names no folder as written, so it is tried
    // again with forward slashes.
    if (!QFileInfo(path).isDir() && root.contains(u'\\'))
        path = QDir(programFolder).absoluteFilePath(QString(root).replace(u'\\', u'/'));
    return QDir::cleanPath(path);
}

bool serves(const QString& program, const QStringList& arguments, const QString& folder)
{
    return !folder.isEmpty() && comparable(rootOf(program, arguments)) == comparable(folder);
}

} // namespace WebServerCommand
