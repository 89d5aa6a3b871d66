/*
 * Works out the program's folder, from the executable or a command line option, and builds paths
 * on it; both factories pass the folder through normalisedFolder(), so pathOf() meets a trailing
 * slash only at the root.
 */
#include "base/os/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// A relative folder is resolved against the current directory and a trailing slash is dropped:
// "/opt/kasse/" becomes "/opt/kasse", while "/" stays.
QString normalisedFolder(const QString& folder)
{
    QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return f;
}
} // namespace

ProgramInfo ProgramInfo::fromApplication(QStringList& arguments)
{
    ProgramInfo info;
    info.folder = QCoreApplication::applicationDirPath();
    info.baseName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (info.baseName.isEmpty())
        info.baseName = QStringLiteral("TOVI-Kasse");
    const qsizetype i = arguments.indexOf(QStringLiteral("--program-folder"));
    // As the last argument the option has no value; it is then ignored and stays in the list.
    if (i >= 0 && i + 1 < arguments.size()) {
        info.folder = arguments.at(i + 1);
        arguments.remove(i, 2);
    }
    info.folder = normalisedFolder(info.folder);
    return info;
}

ProgramInfo ProgramInfo::forFolder(const QString& folder)
{
    ProgramInfo info;
    info.folder = normalisedFolder(folder);
    info.baseName = QStringLiteral("TOVI-Kasse");
    return info;
}

QString ProgramInfo::pathOf(const QString& name) const
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString ProgramInfo::versionText() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}
