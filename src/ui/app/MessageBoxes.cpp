/*
 * An application-wide event filter notes when the cashier last touched, clicked or typed, and
 * holdMs() turns that into a wait. A waiting question starts the single-shot timer with this wait.
 * When it fires, showNext() checks the wait again, takes one question, shows it through the
 * prompts and hands the answer back, then starts the timer for the next one.
 */
#include "ui/app/MessageBoxes.h"

#include "core/app/CashierMessages.h"
#include "core/windowing/UserPrompts.h"
#include "ui/windowing/WindowHelpers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

MessageBoxes::MessageBoxes(QWidget* window, UserPrompts* prompts, CashierMessages& messages)
    : m_window(window), m_prompts(prompts), m_messages(messages)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxes::showNext);
    connect(&m_messages, &CashierMessages::questionWaiting, this, [this] {
        // A running timer is left alone, so a burst of questions cannot keep pushing the first box
        // back.
        if (!m_timer.isActive())
            m_timer.start(holdMs());
    });
    qApp->installEventFilter(this);
}

MessageBoxes::~MessageBoxes()
{
    qApp->removeEventFilter(this);
}

bool MessageBoxes::isIdle() const
{
    return m_messages.isIdle();
}

bool MessageBoxes::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        m_fingerDown = true;
        m_sinceInput.start();
        break;
    case QEvent::MouseButtonRelease:
        // On a release, buttons() holds those still down, so letting go of one of two pressed
        // buttons keeps the box back.
        m_fingerDown = static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        m_sinceInput.start();
        break;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        m_fingerDown = false;
        m_sinceInput.start();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        m_sinceInput.start();
        break;
    default:
        break;
    }
    // The base class returns false, so the event is only observed and still reaches its target.
    return QObject::eventFilter(watched, event);
}

int MessageBoxes::holdMs() const
{
    if (m_fingerDown)
        return kQuietMs;
    // Only the rest of the quiet time is waited: with the last input 200 ms ago, 500 of the 700 ms
    // remain.
    if (m_sinceInput.isValid() && m_sinceInput.elapsed() < kQuietMs)
        return int(kQuietMs - m_sinceInput.elapsed());
    // A window the cashier works in (change calculator, settings) is not covered.
    if (QApplication::activeModalWidget())
        return kRetryMs;
    return 0;
}

void MessageBoxes::showNext()
{
    // A box opened here runs its own event loop: what comes up meanwhile waits in line.
    if (m_showing || m_messages.isOpen() || m_messages.waiting() == 0)
        return;
    if (const int hold = holdMs(); hold > 0) {
        m_timer.start(hold);
        return;
    }
    const std::optional<CashierMessages::Question> question = m_messages.takeNext();
    if (!question)
        return;
    m_showing = true;
    // Without prompts nothing is done on the cashier's behalf.
    bool yes = m_prompts && question->kind != CashierMessages::Kind::AskYesNo;
    const QString title = WindowHelpers::messageTitle();
    // Inform and Warn offer no choice, so closing them counts as yes. Without prompts the question
    // is still answered, with no, and the line moves on.
    if (m_prompts) {
        yes = true;
        switch (question->kind) {
        case CashierMessages::Kind::Inform:
            m_prompts->inform(m_window, title, question->text);
            break;
        case CashierMessages::Kind::Warn:
            m_prompts->warn(m_window, title, question->text);
            break;
        case CashierMessages::Kind::AskYesNo:
            yes = m_prompts->askYesNo(m_window, title, question->text);
            break;
        }
    }
    m_showing = false;
    m_messages.answer(yes);
    // The tap that closed the box counts as input: the next box keeps its distance.
    if (m_messages.waiting() > 0 && !m_timer.isActive())
        m_timer.start(holdMs());
}
