#pragma once

#include "core/settings/LogoPictures.h"

#include <QString>

class QLabel;

// The receipt picture preview of the settings dialog (BonPic): the picture stretched to
// fill the box; for a chosen file that is no picture, a short note in the box instead,
// or one too large to show, so that the operator sees why nothing shows although the
// name is in the field.
namespace PicturePreview {

inline const QString kUnreadable = QStringLiteral("Kein Bild:\n%1\nist nicht lesbar");
inline const QString kTooLarge = QStringLiteral("Kein Bild:\n%1\nist zu gro\u00DF");

// Null picture and empty name: an empty box.
void show(QLabel& box, const LogoPictures::Picture& picture, const QString& name);

} // namespace PicturePreview
