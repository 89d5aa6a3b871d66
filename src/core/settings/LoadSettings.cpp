#include "core/settings/LoadSettings.h"

#include "base/settings/IniWriteError.h"
#include "base/settings/SettingsSchema.h"

using SettingsSchema::Setting;

LoadSettingsResult LoadSettings(SettingsFile& file)
{
    LoadSettingsResult result;
    // One snapshot of the file serves all reads of this pass; the only write (the
    // Rollenbreite repair) goes to the file and into the snapshot alike.
    IniDocument doc = file.snapshot();
    const Setting& rollWidth = SettingsSchema::kRollWidth;
    if (doc.read(rollWidth.section, rollWidth.key).isEmpty()) {
        try {
            file.IniWrite(rollWidth.section, rollWidth.key, rollWidth.firstRun);
        } catch (const IniWriteError& e) {
            result.writeError = e.germanMessage();
        }
        doc.write(rollWidth.section, rollWidth.key, rollWidth.firstRun);
    }
    result.settings = RegisterSettings::read(doc, file.program());
    return result;
}
