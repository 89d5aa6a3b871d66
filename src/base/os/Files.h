#pragma once

#include <QByteArray>
#include <QString>

// File and folder services of the register.
namespace Files {
bool folderExists(const QString& path);
bool createFolder(const QString& path);
// Any error while looking counts as absent.
bool fileExists(const QString& path);
// First plain file in `folder` that matches the wildcard `pattern`, or the empty text.
QString firstMatch(const QString& folder, const QString& pattern);
bool deleteFile(const QString& path);

// True when the file (if it exists) and its folder may be written. Looks at the owner's
// write permission rather than asking the kernel, so that a file marked read-only is
// treated as read-only even for an administrator, as the register always did.
bool isMarkedWritable(const QString& path);

// Replaces the file with `bytes` so that a power cut leaves either the old or the new
// file: temporary file in the same folder (the name plus ".~" and six letters or digits),
// synced, renamed over the file, then the folder synced. Returns false (and leaves the
// old file) on any failure; `error` then holds its errno (0 for a file marked read-only).
bool replaceAtomically(const QString& path, const QByteArray& bytes, int* error = nullptr);

// Removes the temporary files of replaceAtomically() that a power cut or a crash left
// beside `path`. Only while no other program writes that file. Returns how many.
int removeLeftoverTemporaries(const QString& path);

// Makes the entries created, renamed or removed in a folder durable (fsync of the folder).
bool syncFolder(const QString& folder);
// Creates a missing folder (and its missing parents) durably. False with errno in `error`.
bool createFolderDurably(const QString& path, int* error = nullptr);
// Removes a file durably; true also when it was not there.
bool removeDurably(const QString& path);
} // namespace Files
