#pragma once

#include <QString>

// The test's side of the forgetful disk (ForgetfulDisk.cpp, loaded into the killed
// process): after the kill, the watched folder is rebuilt as a real disk would hold it
// after a power cut, from what was synced only.
namespace ForgetfulDiskImage {

// Replaces everything below `root` by the synced state in `journal`, then empties the
// journal for the next process. False (with `error`) when the journal is unusable.
bool rebuild(const QString& root, const QString& journal, QString* error);

} // namespace ForgetfulDiskImage
