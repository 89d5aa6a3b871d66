#pragma once

#include <QPoint>
#include <QRect>

// Where the on-screen keyboard goes and where the window being typed in moves, so that
// neither covers the other: the keyboard lies at the bottom of the screen, as wide as the
// screen unless that would make it too tall to leave the whole window visible above it;
// then it is narrowed (its height follows its width) down to a usable minimum.
struct KeyboardArrangement
{
    QRect keyboard;       // screen coordinates
    QPoint windowTopLeft; // new top-left of the window's frame (unchanged when it fits)

    // area: the screen's available area; window: the frame of the window being typed in
    // (empty when there is none); heightPerWidth: the keyboard's height for a width of 1.
    static KeyboardArrangement arrange(const QRect& area, const QRect& window,
                                       double heightPerWidth);

    // Narrower than this the keys get too small for a finger.
    static constexpr int kMinimumWidth = 640;
};
