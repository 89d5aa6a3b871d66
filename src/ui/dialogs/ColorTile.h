#pragma once

#include "core/windowing/ColorNumber.h"

#include <QCheckBox>
#include <cstdint>

// A tile of the key colour dialog: a check box filled with the colour (a colour number)
// it stands for. Its tick box is white with a dark edge and fills black when ticked, so
// the tick shows on every colour, red and black included.
class ColorTile : public QCheckBox
{
public:
    ColorTile(std::uint32_t color, QWidget* parent) : QCheckBox(parent) { setBackColor(color); }

    std::uint32_t backColor() const { return m_color; }
    void setBackColor(std::uint32_t color)
    {
        m_color = color;
        const QColor back = ColorNumber::toColor(color);
        // Dark colours get white captions.
        const QString text =
            back.lightness() < 110 ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000");
        setStyleSheet(QStringLiteral("QCheckBox { background-color: %1; color: %2; border: 1px "
                                     "solid #505050; padding-left: 4px; spacing: 4px; }"
                                     " QCheckBox::indicator { width: 14px; height: 14px; "
                                     "background-color: #FFFFFF; border: 2px solid #202020; }"
                                     " QCheckBox::indicator:checked { background-color: #000000; "
                                     "}")
                          .arg(back.name(), text));
    }

private:
    std::uint32_t m_color = 0;
};
