#pragma once

#include "base/os/ProgramInfo.h"

#include <QWidget>

class QLabel;
class QTimer;

// The splash window at start-up: program name and version on orange, without border or
// title bar, centred on the screen. It closes itself 1700 ms after its creation and
// deletes itself; start-up does not wait for it.
class Splash : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kShowMs = 1700;

    explicit Splash(const ProgramInfo& program, QWidget* parent = nullptr);

    // Placement and caption.
    void Form_Load();
    // The first tick closes the splash.
    void SpTimer1_Timer();

    QLabel* SpLB1() const { return m_caption; }
    QTimer* SpTimer1() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ProgramInfo m_program;
    QLabel* m_caption = nullptr;
    QTimer* m_timer = nullptr;
};
