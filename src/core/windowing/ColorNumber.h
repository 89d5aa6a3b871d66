#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>

// Colour numbers as the register stores them: red + 256 * green + 65536 * blue.
// Values from 0x80000000 up name system colours.
namespace ColorNumber {
constexpr std::uint32_t kButtonFace = 0x8000000F;
constexpr std::uint32_t kButtonText = 0x80000012;
constexpr std::uint32_t kHighlight = 0x8000000D;
constexpr std::uint32_t kWindowBackground = 0x80000005;

constexpr std::uint32_t rgb(int r, int g, int b)
{
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

QColor toColor(std::uint32_t number);
// The colour number of a plain colour.
std::uint32_t fromColor(const QColor& color);
// Reads a stored decimal colour number; nullopt when the text is not one.
std::optional<std::uint32_t> fromText(const QString& text);
// "#RRGGBB" with upper-case digits, as the web server expects.
QString webColor(std::uint32_t number);
} // namespace ColorNumber
