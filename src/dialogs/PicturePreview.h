#pragma once

#include <QImage>
#include <QString>

class QLabel;

// The receipt picture preview of the settings dialog (BonPic): the picture stretched to
// fill the box; for a chosen file that is no picture, a short note in the box instead,
// so that the operator sees why nothing shows although the name is in the field.
namespace PicturePreview {

inline const QString kUnreadable = QStringLiteral("Kein Bild:\n%1\nist nicht lesbar");

// Null picture and empty name: an empty box.
void show(QLabel& box, const QImage& picture, const QString& name);

} // namespace PicturePreview
