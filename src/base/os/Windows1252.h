#pragma once

#include <QByteArray>
#include <QString>

// The register's text files use the Windows-1252 code page. Qt only offers it through
// ICU, which is not guaranteed to be present, and the table is small, so the codec is
// written out here.
namespace Windows1252 {
QString decode(const QByteArray& bytes);
// Characters without a Windows-1252 byte become "?".
QByteArray encode(const QString& text);
} // namespace Windows1252
