#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Sequential text files as the register keeps them: Windows-1252, one record a line,
// each line ended by CR LF. A line read ends at CR, CR LF or LF.
namespace TextFile {

// All lines of a file; nullopt when it cannot be read.
std::optional<QStringList> readLines(const QString& path);

// Splits decoded text into lines (CR, CR LF, LF). A final line break adds no empty line.
QStringList splitLines(const QString& text);

// Appends lines, each followed by CR LF, and flushes them to the disk before returning,
// so that a line reported as written survives a power cut. False on any failure.
bool appendLines(const QString& path, const QStringList& lines);

// Creates or replaces the file with the lines; false on failure.
bool writeLines(const QString& path, const QStringList& lines);

} // namespace TextFile
