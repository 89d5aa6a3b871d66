#pragma once

#include <QLineEdit>

// A price field of the settings dialog: only digits, blanks and the comma get in, by
// whatever road (keys, shortcuts, an on-screen keyboard, the mouse's selection paste or
// a drop); copy, cut and paste do nothing and there is no context menu.
class PriceField : public QLineEdit
{
public:
    explicit PriceField(QWidget* parent = nullptr);

protected:
    // SP1_KeyPress .. SP36_KeyPress: one filter for all 36 fields.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
