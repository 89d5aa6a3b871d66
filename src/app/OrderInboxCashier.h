#pragma once

#include "web/OrderInbox.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <memory>

struct AppServices;
class QWidget;

// Runs the order inbox for the main window: each tick of BestTimer1 hands one look into
// the order folder to a worker thread, so that reading, laying out and submitting an
// order never holds up the sales screen, and tells the cashier about orders that did not
// print: each problem once (not every three seconds), and never a second message box
// while one of its own is open (what comes up meanwhile is told in one message after it).
class OrderInboxCashier : public QObject
{
    Q_OBJECT

public:
    OrderInboxCashier(QWidget* window, const AppServices& services);
    ~OrderInboxCashier() override;

    // BestTimer1_Timer: one look into the folder, unless the previous one is still at work.
    void tick(const QImage& picture, const QString& rollWidthSetting);
    // A look is at work on the worker thread.
    bool busy() const { return m_busy; }

    // The last look's outcome (for tests and the benchmark).
    const OrderTick& lastTick() const { return m_last; }

private:
    void finished(const OrderTick& tick);
    void tell(const QString& problemKey, const QString& text);

    QWidget* m_window;
    const AppServices& m_services;
    std::unique_ptr<OrderInbox> m_inbox;
    QThread m_thread;
    QObject* m_worker = nullptr;
    bool m_busy = false;
    OrderTick m_last;
    // Problems told already, and texts waiting for the open message box to close.
    QSet<QString> m_told;
    QStringList m_waitingTexts;
    bool m_telling = false;
};
