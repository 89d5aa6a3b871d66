#pragma once

#include <QString>
#include <QStringList>

// Facts about the running program: where it lives, its name and version.
struct ProgramInfo
{
    // Folder of the program; ends with "/" only at the file system root.
    QString folder;
    // Program file name without extension, "TOVI-Kasse".
    QString baseName;
    int major = TOVI_VERSION_MAJOR;
    int minor = TOVI_VERSION_MINOR;
    int revision = TOVI_VERSION_PATCH;

    // The folder of the running executable, unless the command line names another
    // with "--program-folder DIR", the one way to choose it (./kasse takes the same
    // option). The option is removed from `arguments`.
    static ProgramInfo fromApplication(QStringList& arguments);
    // For tests and tools: a given folder, the program name "TOVI-Kasse".
    static ProgramInfo forFolder(const QString& folder);

    // folder + "/" + name, without doubling the separator at the root.
    QString pathOf(const QString& name) const;
    QString versionText() const;
};
