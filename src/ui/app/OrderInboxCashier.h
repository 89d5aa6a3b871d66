#pragma once

#include "base/settings/StoredValue.h"
#include "core/app/OneTaskWorker.h"
#include "core/web/OrderInbox.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <memory>

struct AppServices;
class CashierMessages;

// Runs the order inbox for the main window: each tick of BestTimer1 hands one look into
// the order folder to a worker thread, so that reading, laying out and submitting an
// order never holds up the sales screen. Orders that wait (the printer takes none, an
// order cannot be read yet) are a notice in the status line, "Web-Bestellungen warten: …",
// from the first such tick until an order prints again or none waits. Orders that will
// never print by themselves (set aside, printed but not removable) are told in a box, each
// once; what comes up while that box is in line is told in one box after it.
class OrderInboxCashier : public QObject
{
    Q_OBJECT

public:
    // The status line's cause while web orders wait.
    inline static const QString kOrdersWait = QStringLiteral("web-orders-wait");

    OrderInboxCashier(const AppServices& services, CashierMessages& messages);
    ~OrderInboxCashier() override;

    // BestTimer1_Timer: one look into the folder, unless the previous one is still at work.
    void tick(const QImage& picture, const StoredNumber& rollWidthSetting);
    // A look is at work on the worker thread.
    bool busy() const { return m_worker.busy(); }

    // The last look's outcome (for tests and the benchmark).
    const OrderTick& lastTick() const { return m_last; }

private:
    void finished(const OrderTick& tick);
    void tellInBox(const QString& problemKey, const QString& text);
    void showWaitingTexts();

    const AppServices& m_services;
    CashierMessages& m_messages;
    std::unique_ptr<OrderInbox> m_inbox;
    OrderTick m_last;
    // Problems told already, and texts waiting for this part's box in line to close.
    QSet<QString> m_told;
    QStringList m_waitingTexts;
    bool m_boxInLine = false;
    // Last: an order at work is finished (printed and removed, or left) before the inbox goes.
    OneTaskWorker m_worker;
};
