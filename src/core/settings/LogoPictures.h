#pragma once

#include "base/os/ProgramInfo.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// The receipt pictures the operator can choose from: the JPEG files of the logo folder,
// which is the program folder followed by the setting LogoVerz (the program folder
// itself when LogoVerz is empty).
namespace LogoPictures {

QString folder(const ProgramInfo& program, const QString& logoFolderSetting);

// Bare names of the files ending in ".jpg", whatever the case ("LOGO.JPG" too), sorted
// as the operator reads them; empty when the folder is missing. A name the settings file
// cannot hold as it is (a line break, blanks at its ends, a character outside
// Windows-1252) is left out: chosen, it would be stored as another name.
QStringList names(const QString& folder);

struct Picture
{
    enum class Problem { None, Unreadable, TooLarge };
    QImage image;
    Problem problem = Problem::None;
};

// The picture, scaled down to fit `fitInto` when it is larger (an invalid size reads it
// whole). Qt refuses to decode a picture above its memory limit whole, so a large photo
// (8000 x 8000) is read scaled, which JPEG allows while decoding. TooLarge: a picture
// that even so needs more memory than allowed; Unreadable: missing or not a picture.
Picture loadFile(const QString& path, const QSize& fitInto);
Picture load(const QString& folder, const QString& name, const QSize& fitInto);

} // namespace LogoPictures
