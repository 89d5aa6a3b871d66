#pragma once

#include <QCheckBox>

// A check box that can show the greyed state a stored switch may hold (2) but that a
// tap only ticks or unticks, as the register's switches always behaved.
class TickBox : public QCheckBox
{
public:
    explicit TickBox(QWidget* parent = nullptr) : QCheckBox(parent) { setTristate(true); }

    // 0 unticked, 1 ticked, 2 greyed.
    int state() const
    {
        switch (checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
        }
    }
    void setState(int state)
    {
        setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }

protected:
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};
