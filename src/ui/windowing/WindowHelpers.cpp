/*
 * Builds its values afresh on each call: the message title, a pixel rectangle converted from twips
 * number by number, and an Arial font.
 */
#include "ui/windowing/WindowHelpers.h"

namespace WindowHelpers {

QString messageTitle()
{
    return QStringLiteral("TOVI-Kasse");
}

QRect pixels(const TwipRect& r)
{
    return {Twips::toPixels(r.left), Twips::toPixels(r.top), Twips::toPixels(r.width),
            Twips::toPixels(r.height)};
}

QFont arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace WindowHelpers
