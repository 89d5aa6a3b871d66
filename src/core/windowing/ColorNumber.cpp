/*
 * Converts colour numbers to and from QColor, stored text and web notation; system colours are
 * looked up in the application's current palette, so the same number can give different results
 * under another palette.
 */
#include "core/windowing/ColorNumber.h"

#include "base/os/Regional.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace ColorNumber {

QColor toColor(std::uint32_t number)
{
    if (number >= 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (number) {
        case kButtonText:
            return pal.color(QPalette::ButtonText);
        case kHighlight:
            return pal.color(QPalette::Highlight);
        case kWindowBackground:
            return pal.color(QPalette::Base);
        case kButtonFace:
        default:
            return pal.color(QPalette::Button);
        }
    }
    // Red sits in the lowest byte: 255 gives pure red and 16711680 pure blue.
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

std::uint32_t fromColor(const QColor& color)
{
    return rgb(color.red(), color.green(), color.blue());
}

std::optional<std::uint32_t> fromText(const QString& text)
{
    const auto v = Regional::toNumber(text);
    // The upper bound keeps the cast below defined; fractions such as 1.5 are refused, not
    // rounded.
    if (!v || *v < 0 || *v > 4294967295.0 || std::floor(*v) != *v)
        return std::nullopt;
    return std::uint32_t(*v);
}

QString webColor(std::uint32_t number)
{
    const QColor c = toColor(number);
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QChar(u'0'))
        .arg(c.green(), 2, 16, QChar(u'0'))
        .arg(c.blue(), 2, 16, QChar(u'0'))
        .toUpper();
}

} // namespace ColorNumber
