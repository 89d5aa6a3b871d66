/*
 * Puts either a picture or, when there is none but a name is given, a red note with that name into
 * a label, switching its scaling to suit.
 */
#include "ui/dialogs/PicturePreview.h"

#include <QLabel>
#include <QPalette>
#include <QPixmap>

namespace PicturePreview {

void show(QLabel& box, const LogoPictures::Picture& picture, const QString& name)
{
    // Clearing first removes an earlier picture or note, so the return on an empty name leaves an
    // empty box.
    box.clear();
    if (!picture.image.isNull()) {
        box.setScaledContents(true);
        box.setPixmap(QPixmap::fromImage(picture.image));
        return;
    }
    box.setScaledContents(false);
    if (name.isEmpty())
        return;
    box.setAlignment(Qt::AlignCenter);
    box.setWordWrap(true);
    box.setTextFormat(Qt::PlainText);
    QPalette palette = box.palette();
    palette.setColor(QPalette::WindowText, QColor(176, 0, 0));
    box.setPalette(palette);
    const bool tooLarge = picture.problem == LogoPictures::Picture::Problem::TooLarge;
    box.setText((tooLarge ? kTooLarge : kUnreadable).arg(name));
}

} // namespace PicturePreview
