#pragma once

#include "platform/ProgramInfo.h"

#include <QImage>
#include <QString>
#include <QStringList>

// The receipt pictures the operator can choose from: the JPEG files of the logo folder,
// which is the program folder followed by the setting LogoVerz (the program folder
// itself when LogoVerz is empty).
namespace LogoPictures {

QString folder(const ProgramInfo& program, const QString& logoFolderSetting);

// Bare names of the files ending in ".jpg", whatever the case ("LOGO.JPG" too), sorted
// as the operator reads them; empty when the folder is missing.
QStringList names(const QString& folder);

// The picture, or a null image when the file is missing or not a picture.
QImage load(const QString& folder, const QString& name);

} // namespace LogoPictures
