#pragma once

#include <cmath>

// Window layout is reckoned in twips (1440 per inch). At 96 device-independent pixels
// per inch that is 15 twips per pixel; Qt's high-DPI scaling maps those pixels onto the
// real screen.
namespace Twips {
constexpr double kPerPixel = 15.0;
constexpr double kPerInch = 1440.0;
inline int toPixels(double twips)
{
    return int(std::lround(twips / kPerPixel));
}
inline double fromPixels(double pixels)
{
    return pixels * kPerPixel;
}
} // namespace Twips

// A control's place in twips: left and top relative to its container.
struct TwipRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    friend bool operator==(const TwipRect&, const TwipRect&) = default;
};
