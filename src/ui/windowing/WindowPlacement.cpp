/*
 * Moves a window to the middle of a screen, or leaves it alone when there is no screen.
 */
#include "ui/windowing/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {
void centreOnScreen(QWidget& window, const QWidget* reference)
{
    const QScreen* screen = (reference ? reference : &window)->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = window.frameGeometry().size();
    // A frame 375 wide on a screen 1920 wide starting at 0 goes to x = 1545 / 2 = 772.
    window.move(area.x() + (area.width() - outer.width()) / 2,
                area.y() + (area.height() - outer.height()) / 2);
}
} // namespace WindowPlacement
