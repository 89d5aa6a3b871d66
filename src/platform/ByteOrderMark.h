#pragma once

#include <QByteArray>
#include <QString>

// Files the register reads may have been saved by an editor that puts a byte-order mark
// in front ("UTF-8 with BOM", Notepad's "Unicode"). The mark is never part of the text:
// without this, "[Tasten]" on the first line would not be found.
namespace ByteOrderMark {

// The file's text: after a UTF-8 or UTF-16 mark in that encoding (Windows-1252 when the
// bytes after a UTF-8 mark are not UTF-8 after all), otherwise Windows-1252.
QString decode(const QByteArray& bytes);

} // namespace ByteOrderMark
