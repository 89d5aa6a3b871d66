#pragma once

#include "base/os/ProgramInfo.h"
#include "base/settings/SettingsFile.h"

#include <QString>
#include <vector>

struct RegisterSettings;

// The settings file as the register uses it outside the dialog "Einstellungen": one typed
// reading (RegisterSettings) and RegisterWrites' entries stored in one atomic write. The
// keys and the engine stay behind it. Cheap to copy: like SettingsFile it holds only the
// path, and every read and write goes to the file itself.
class RegisterFile
{
public:
    explicit RegisterFile(const ProgramInfo& program) : m_file(program) {}
    // Whoever holds the file hands it on as it is.
    RegisterFile(const SettingsFile& file) : m_file(file) {}

    // The file as it is now (a missing or unreadable one reads as empty).
    RegisterSettings read();
    // All entries or none, as one atomic replacement of the file. Throws IniWriteError
    // naming the first entry.
    void write(const std::vector<SettingsEntry>& entries) { m_file.IniWriteAll(entries); }
    QString path() { return m_file.IniPath(); }
    const ProgramInfo& program() const { return m_file.program(); }

private:
    SettingsFile m_file;
};
