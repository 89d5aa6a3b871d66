// Measures reading the whole first-run settings file into the main window's copy and one
// single-key write (atomic replace with fsync of file and folder).
#include "BenchTimer.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // On the disk the register really uses, not on a RAM disk: pass a folder as argument.
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir dir(base + QStringLiteral("/bench-settings-XXXXXX"));
    SettingsFile settings(ProgramInfo::forFolder(dir.path()));
    WriteDefaultSettings(settings);
    benchMedianMicros("LoadSettings (first-run file)", 200, [&] { LoadSettings(settings); });
    int n = 0;
    benchMedianMicros("IniWrite (one key, atomic)", 200, [&] {
        settings.IniWrite(QStringLiteral("General"), QStringLiteral("ID"), QString::number(++n));
    });
    benchMedianMicros("IniRead (one key)", 200, [&] {
        settings.IniRead(QStringLiteral("WebColor"), QStringLiteral("WCol36"));
    });
    return 0;
}
