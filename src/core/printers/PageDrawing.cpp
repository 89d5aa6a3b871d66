/*
 * Converts millimetres to dots and walks the items in order, so later ones are painted over
 * earlier ones. Texts are painted here, pictures by the caller's function.
 */
#include "core/printers/PageDrawing.h"

#include "core/printers/PrintFont.h"

#include <QPainter>

namespace {
double dots(double mm)
{
    // At 1200 dpi a millimetre is about 47.24 dots, so 10 mm become about 472.
    return mm * PrintFont::kDotsPerMm;
}

void drawText(QPainter& painter, const PageText& text, double left, double top)
{
    const QFont font = PrintFont::font(text.fontName, text.fontSize, text.bold);
    painter.setFont(font);
    // QPainter places text by its baseline, but the item stores the top edge, so the ascent is
    // added.
    const QPointF baseline(dots(left + text.x), dots(top + text.y + PrintFont::ascent(font)));
    painter.drawText(baseline, text.text);
}
} // namespace

QRectF PageDrawing::pictureTarget(const PagePicture& picture, double left, double top)
{
    return QRectF(dots(left + picture.x), dots(top + picture.y), dots(picture.width),
                  dots(picture.height));
}

void PageDrawing::drawItems(
    QPainter& painter, const PageDocument& document, double left, double top,
    const std::function<void(const PagePicture&, const QRectF& target)>& drawPicture)
{
    painter.setPen(Qt::black);
    for (const PageItem& item : document.items) {
        if (const auto* t = std::get_if<PageText>(&item)) {
            drawText(painter, *t, left, top);
        } else if (const auto* p = std::get_if<PagePicture>(&item)) {
            // Width and height may be zero or negative in a collected item; such pictures are
            // skipped.
            if (!p->image.isNull() && p->width > 0 && p->height > 0)
                drawPicture(*p, pictureTarget(*p, left, top));
        }
    }
}
