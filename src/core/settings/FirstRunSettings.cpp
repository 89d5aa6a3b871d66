/*
 * Builds one list of first-run entries and uses it twice: to write the defaults to disk and to
 * derive a new register's voucher layout.
 */
#include "core/settings/FirstRunSettings.h"

#include "base/settings/SettingsSchema.h"
#include "core/settings/LoadSettings.h"

std::vector<SettingsFile::Entry> FirstRunEntries(const ProgramInfo& program)
{
    std::vector<SettingsFile::Entry> entries;
    for (const SettingsSchema::FirstRunValue& v :
         SettingsSchema::firstRun(program.pathOf(QStringLiteral("Webservice"))))
        entries.push_back({v.setting.section, v.setting.key, v.value, v.emptyLineAfter});
    return entries;
}

void WriteDefaultSettings(SettingsFile& settings)
{
    settings.IniWriteAll(FirstRunEntries(settings.program()));
}

VoucherLayout FirstRunVoucherLayout()
{
    // The entries fill a document in memory, so no file is touched; the folder "/" merely
    // satisfies FirstRunEntries(), which needs a program folder.
    IniDocument doc;
    for (const SettingsFile::Entry& e :
         FirstRunEntries(ProgramInfo::forFolder(QStringLiteral("/"))))
        doc.write(e.section, e.key, e.value, e.emptyLineAfter);
    return VoucherLayout::read(doc);
}
