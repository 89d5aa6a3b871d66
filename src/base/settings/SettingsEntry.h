#pragma once

#include <QString>

// One key of the settings file with the value to store, for a write of many at once
// (SettingsFile::IniWriteAll). Those outside settings/ get their entries from
// RegisterWrites and hand them on without knowing the keys.
struct SettingsEntry
{
    QString section;
    QString key;
    QString value;
    // An empty line after the key (the first-run file's grouping).
    bool emptyLineAfter = false;
};
