#pragma once

class QWidget;

namespace WindowPlacement {
// Centres the window (frame included) on the screen of `reference` (the window itself
// when null), or on the primary screen.
void centreOnScreen(QWidget& window, const QWidget* reference = nullptr);
} // namespace WindowPlacement
