/*
 * Prepares the program's working folders and builds the window title, both from the program
 * information alone.
 */
#include "app/Startup.h"

#include "platform/Files.h"
#include "settings/WorkingFolders.h"

namespace Startup {

QStringList createWorkingFolders(const ProgramInfo& program)
{
    QStringList failed;
    for (const QLatin1String name : WorkingFolders::kAll) {
        const QString path = program.pathOf(name);
        // Existing folders count as success, and one failure does not stop the remaining folders.
        if (!Files::folderExists(path) && !Files::createFolder(path))
            failed << path;
    }
    return failed;
}

QString windowCaption(const ProgramInfo& program)
{
    return QStringLiteral("TOVI-Kasse by Wendrich ") + QStringLiteral(" V") + program.versionText();
}

} // namespace Startup
