#pragma once

#include <QByteArray>
#include <QString>

class ProgramInfo;

// The order files that guests' orders arrive as, shared by whoever writes them (the web
// server program) and the register's order inbox, so that both agree:
// - they lie in the folder "Bestellungen" beside the program;
// - an order file is a plain file named "*.txt" (the extension in any letter case) whose
//   name does not start with "."; every other name there is left alone by the inbox;
// - text in Windows-1252, lines ending in CR LF;
// - a writer never lets the inbox see half an order: it writes to a temporary name that
//   is not an order file name, syncs, and renames (writeOrder).
namespace OrderFolder {

QString path(const ProgramInfo& program);

bool isOrderFileName(const QString& fileName);

// Writes a new order file `fileName` in `folder` atomically and durably (temporary file,
// fsync, rename, fsync of the folder). False, with nothing under `fileName`, when it
// cannot be written or when an order of that name is already there.
bool writeOrder(const QString& folder, const QString& fileName, const QByteArray& bytes);

} // namespace OrderFolder
