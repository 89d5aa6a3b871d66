#pragma once

#include <QObject>

class QWidget;

// Turns a tap on a widget that has no click of its own (a read-only field, a label or
// picture) into a clicked() signal, without changing the widget's look or behaviour.
class ClickFilter : public QObject
{
    Q_OBJECT

public:
    // Watches `widget`; the filter belongs to the widget.
    static ClickFilter* install(QWidget* widget);

signals:
    // A left press and release inside the widget.
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ClickFilter(QWidget* widget);

    bool m_pressed = false;
};
