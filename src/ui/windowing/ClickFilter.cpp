#include "ui/windowing/ClickFilter.h"

#include <QMouseEvent>
#include <QWidget>

ClickFilter::ClickFilter(QWidget* widget) : QObject(widget) {}

ClickFilter* ClickFilter::install(QWidget* widget)
{
    auto* filter = new ClickFilter(widget);
    widget->installEventFilter(filter);
    return filter;
}

bool ClickFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool left = mouse->button() == Qt::LeftButton;
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = left;
        } else if (left && m_pressed) {
            m_pressed = false;
            const auto* widget = static_cast<QWidget*>(watched);
            // A finger that slid off the widget before lifting did not mean it.
            if (widget->rect().contains(mouse->position().toPoint()))
                emit clicked();
        }
    }
    // The widget handles the event as always (a field still takes its focus).
    return false;
}
