#pragma once

#include <QString>

// German words for the reasons a file operation fails (errno values), for messages
// that name the real cause instead of guessing.
namespace FileError {
QString german(int errorNumber);
} // namespace FileError
