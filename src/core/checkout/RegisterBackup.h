#pragma once

#include "base/os/ProgramInfo.h"

#include <QDateTime>
#include <QString>

// "Auf USB-Stick sichern": copies the register's protocols and day closes (not the
// program, not the settings) into a new folder on a chosen drive, named by register and
// time, "TOVI-Kasse <register> 2025-04-29 16-13". The copy goes into that name plus
// " (unvollständig)" first; every file and folder is synced, and only a complete copy is
// renamed to its name. A failed copy (stick full or pulled) removes what it left, and
// says so where it cannot.
namespace RegisterBackup {

struct Result
{
    bool ok = false;
    QString folder;  // the backup folder (ok), or what a failure left on the drive
    int files = 0;   // files copied
    QString message; // German: where the backup is, or what went wrong
};

QString folderName(const QString& registerName, const QDateTime& now);
// Where the folder chooser starts: the user's removable drives (/media/<user>,
// /run/media/<user>, /media), else the home folder.
QString startFolder();
Result copy(const ProgramInfo& program, const QString& registerName, const QString& target,
            const QDateTime& now);

} // namespace RegisterBackup
