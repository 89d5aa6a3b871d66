#pragma once

#include <QByteArray>
#include <QString>

// Files the register reads may have been saved by an editor that puts a byte-order mark
// in front ("UTF-8 with BOM", Notepad's "Unicode"), or in UTF-8 without one, as most
// editors now do. The mark is never part of the text: without this, "[Tasten]" on the
// first line would not be found, and "Glühwein" would read as "GlÃ¼hwein".
namespace ByteOrderMark {

// The file's text: after a UTF-8 or UTF-16 mark in that encoding (Windows-1252 when the
// bytes after a UTF-8 mark are not UTF-8 after all); without a mark UTF-8 when the bytes
// hold non-ASCII characters and are valid UTF-8, otherwise Windows-1252. German text in
// Windows-1252 is practically never valid UTF-8 ("ä" alone is the byte E4).
QString decode(const QByteArray& bytes);

} // namespace ByteOrderMark
