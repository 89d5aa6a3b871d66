#pragma once

#include <QString>
#include <QStringList>

// File operations that keep a file under at least one name at every moment, so that a
// crash or power cut between two steps never loses it.
namespace FileLinks {

// Gives the file a second name `to` (a hard link; a synced copy with the same modification
// time where the file system has no links). False when `to` exists or on any failure.
bool addName(const QString& from, const QString& to);

// Moves the file (or a symbolic link itself) to `to` without ever replacing a file there;
// false when `to` exists or on any failure. Link, then unlink: at no moment is the file
// without a name.
bool moveWithoutReplacing(const QString& from, const QString& to);

// The same file under two names (same inode), or two copies made by addName (same size,
// modification time and content).
bool sameFile(const QString& a, const QString& b);

// Moves every file of `folder` whose name ends in ".txt" but cannot be read back as text
// (not UTF-8), so that no other function can open it, into `toFolder` under the name
// "<prefix> N.txt"; returns the names given there.
QStringList moveUnreadableNames(const QString& folder, const QString& toFolder,
                                const QString& prefix);

// Makes the creation, renaming and removal of names in the folder durable.
void syncFolder(const QString& folder);

} // namespace FileLinks
