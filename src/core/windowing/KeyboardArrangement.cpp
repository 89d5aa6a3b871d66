#include "core/windowing/KeyboardArrangement.h"

#include <algorithm>
#include <cmath>

KeyboardArrangement KeyboardArrangement::arrange(const QRect& area, const QRect& window,
                                                 double heightPerWidth)
{
    KeyboardArrangement result;
    result.windowTopLeft = window.topLeft();
    if (area.isEmpty() || heightPerWidth <= 0)
        return result;

    int width = area.width();
    // A window as tall as the screen (the sales screen) cannot be made to fit; the keyboard
    // keeps its full width then and covers its lower part, as a desktop keyboard would.
    const bool windowCanFit = !window.isEmpty() && window.height() < area.height();
    if (windowCanFit) {
        const int room = area.height() - window.height();
        const int widthForRoom = static_cast<int>(std::floor(room / heightPerWidth));
        width = std::min(width, std::max(widthForRoom, std::min(kMinimumWidth, area.width())));
    }
    const int height =
        std::min(area.height(), static_cast<int>(std::lround(width * heightPerWidth)));
    result.keyboard = QRect(area.x() + (area.width() - width) / 2,
                            area.y() + area.height() - height, width, height);

    if (windowCanFit && window.bottom() >= result.keyboard.top()) {
        const int top = std::max(area.top(), result.keyboard.top() - window.height());
        result.windowTopLeft.setY(top);
    }
    return result;
}
