/*
 * Fills a label with a scaled picture, a red note or nothing, clearing it first so that no earlier
 * content remains.
 */
#include "dialogs/PicturePreview.h"

#include <QLabel>
#include <QPalette>
#include <QPixmap>

namespace PicturePreview {

void show(QLabel& box, const QImage& picture, const QString& name)
{
    box.clear();
    if (!picture.isNull()) {
        box.setScaledContents(true);
        box.setPixmap(QPixmap::fromImage(picture));
        return;
    }
    box.setScaledContents(false);
    if (name.isEmpty())
        return;
    box.setAlignment(Qt::AlignCenter);
    box.setWordWrap(true);
    // Plain text keeps a file name containing markup characters from being rendered as rich text.
    box.setTextFormat(Qt::PlainText);
    QPalette palette = box.palette();
    palette.setColor(QPalette::WindowText, QColor(176, 0, 0));
    box.setPalette(palette);
    box.setText(kUnreadable.arg(name));
}

} // namespace PicturePreview
