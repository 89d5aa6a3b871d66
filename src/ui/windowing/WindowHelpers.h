#pragma once

#include "core/windowing/Twips.h"

#include <QFont>
#include <QRect>
#include <QString>

// What every window of the register shares: controls placed in twips, Arial at the
// point sizes the windows are designed with, and the title of the register's messages.
namespace WindowHelpers {

// Title of every message box the register shows.
QString messageTitle();

// A twips rectangle in device-independent pixels.
QRect pixels(const TwipRect& r);
inline QRect pixels(int left, int top, int width, int height)
{
    return pixels(TwipRect{left, top, width, height});
}

// Arial at a size in points (bold unless asked otherwise).
QFont arial(double points, bool bold = true);

} // namespace WindowHelpers
