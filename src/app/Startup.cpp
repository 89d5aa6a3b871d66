#include "app/Startup.h"

#include "platform/ColorNumber.h"
#include "platform/Files.h"
#include "settings/SettingKeys.h"
#include "settings/WorkingFolders.h"

namespace Startup {

QStringList createWorkingFolders(const ProgramInfo& program)
{
    QStringList failed;
    for (const QLatin1String name : WorkingFolders::kAll) {
        const QString path = program.pathOf(name);
        if (!Files::folderExists(path) && !Files::createFolder(path))
            failed << path;
    }
    return failed;
}

QString windowCaption(const ProgramInfo& program)
{
    return QStringLiteral("TOVI-Kasse by Wendrich ") + QStringLiteral(" V") + program.versionText();
}

void storeButtonColors(SettingsFile& settings, const std::array<std::uint32_t, 36>& colors)
{
    std::vector<SettingsFile::Entry> entries;
    for (int n = 1; n <= 36; ++n)
        entries.push_back(
            {SettingKeys::kTasten, SettingKeys::articleColor(n), QString::number(colors[n - 1])});
    for (int n = 1; n <= 36; ++n)
        entries.push_back({SettingKeys::kWebColor, SettingKeys::webColor(n),
                           ColorNumber::webColor(colors[n - 1])});
    settings.IniWriteAll(entries);
}

} // namespace Startup
