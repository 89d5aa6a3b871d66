#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class CashierMessages;
class QWidget;
class UserPrompts;

// Shows the cashier's questions (CashierMessages) as boxes through UserPrompts, one at a
// time, and never under the cashier's finger: a box waits until no finger or mouse button
// is down and nothing was pressed or typed for kQuietMs, and while another modal window
// (the change calculator, the settings) is open. So the taps of a quick series land on
// the sales screen they were aimed at, not on a box that came up in between. Each box is
// opened from this object's own timer, never from inside a click handler, a timer of
// another part or a worker thread's report.
class MessageBoxes : public QObject
{
    Q_OBJECT

public:
    // Longer than the gap between the taps of a quick series (150 to 400 ms).
    static constexpr int kQuietMs = 700;
    // How often a box held back by a modal window looks again.
    static constexpr int kRetryMs = 200;

    MessageBoxes(QWidget* window, UserPrompts* prompts, CashierMessages& messages);
    ~MessageBoxes() override;

    // Nothing open and nothing waiting.
    bool isIdle() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNext();
    // Milliseconds still to wait before a box may open; 0 when it may open now.
    int holdMs() const;

    QWidget* m_window;
    UserPrompts* m_prompts;
    CashierMessages& m_messages;
    QTimer m_timer;
    QElapsedTimer m_sinceInput;
    bool m_fingerDown = false;
    bool m_showing = false;
};
