#pragma once

#include "base/os/ProgramInfo.h"
#include "base/settings/IniDocument.h"
#include "base/settings/SettingsEntry.h"

#include <QString>
#include <optional>
#include <vector>

// Access to the register's settings file beside the program. Every read and write goes
// to the file itself (other programs may change it); only the path is held.
class SettingsFile
{
public:
    explicit SettingsFile(ProgramInfo program);

    // Program folder, separator, program name, ".ini"; worked out once and held.
    QString IniPath();
    // The value, or `defaultValue` when the key, its section or the file is missing.
    QString IniRead(const QString& section, const QString& key,
                    const QString& defaultValue = QString(), const QString& iniFile = QString());
    // Throws IniWriteError when the value could not be stored. Each write replaces the
    // file atomically, so a power cut leaves the old or the new file, never a torn one.
    void IniWrite(const QString& section, const QString& key, const QString& value,
                  const QString& iniFile = QString());

    // The whole file as it is now, for reading many keys at once; an empty document
    // when it is missing or unreadable.
    IniDocument snapshot(const QString& iniFile = QString());

    using Entry = SettingsEntry;
    // Writes the entries in order, exactly as that many IniWrite calls would, but as one
    // atomic replacement of the file: all of them land or none. Throws IniWriteError
    // naming the first entry.
    void IniWriteAll(const std::vector<Entry>& entries, const QString& iniFile = QString());

    const ProgramInfo& program() const { return m_program; }

    // Reads a file; nullopt when it exists but cannot be read (so that it is never
    // overwritten by a write that could not see its contents).
    static std::optional<IniDocument> load(const QString& path);

private:
    QString resolve(const QString& iniFile);

    ProgramInfo m_program;
    QString m_path;
};

// True when a file with that path exists; any error counts as absence.
bool FileExists(const QString& path);
