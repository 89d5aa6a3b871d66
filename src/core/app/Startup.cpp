/*
 * Creates missing working folders, builds the window caption and decides from environment
 * variables alone whether a start has a visible screen.
 */
#include "core/app/Startup.h"

#include "base/os/Files.h"
#include "base/settings/WorkingFolders.h"

namespace Startup {

QStringList createWorkingFolders(const ProgramInfo& program)
{
    QStringList failed;
    for (const QLatin1String name : WorkingFolders::kAll) {
        const QString path = program.pathOf(name);
        // A folder that cannot be created is noted and the loop goes on, so the caller learns of
        // every failure at once.
        if (!Files::folderExists(path) && !Files::createFolder(path))
            failed << path;
    }
    return failed;
}

QString windowCaption(const ProgramInfo& program)
{
    return QStringLiteral("TOVI-Kasse by Wendrich ") + QStringLiteral(" V") + program.versionText();
}

bool noScreen(const QProcessEnvironment& environment)
{
    // Only the name before the first colon counts: "VNC:size=800x600" becomes "vnc".
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"))
                                 .section(u':', 0, 0)
                                 .trimmed()
                                 .toLower();
    if (platform == u"offscreen" || platform == u"minimal")
        return true;
    if (environment.value(QStringLiteral("TOVI_KASSE_NO_SCREEN")) == u"1")
        return true;
    // A platform with a screen of its own (framebuffer, VNC) needs no desktop display.
    if (!platform.isEmpty() && platform != u"xcb" && !platform.startsWith(u"wayland"))
        return false;
    // Reached with no platform, xcb or a wayland name such as "wayland-egl"; either variable being
    // set is enough for a screen.
    return environment.value(QStringLiteral("DISPLAY")).isEmpty() &&
           environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

} // namespace Startup
