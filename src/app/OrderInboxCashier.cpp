/*
 * Passes each look into the order folder to a worker thread and brings its result back to the
 * window's thread. tick() sets the busy flag and queues the work, the worker queues finished()
 * back, and finished() clears the flag and decides what tell() shows. The flag, the told keys and
 * the waiting texts are touched only on the window's side, so they need no lock.
 */
#include "app/OrderInboxCashier.h"

#include "app/AppServices.h"
#include "platform/UserPrompts.h"
#include "platform/WindowHelpers.h"
#include "web/OrderFolder.h"

namespace {
// More problems than this in one message are counted, not listed.
constexpr int kMostTextsInOneMessage = 5;
} // namespace

OrderInboxCashier::OrderInboxCashier(QWidget* window, const AppServices& services)
    : m_window(window), m_services(services)
{
    // Without an order printer there is neither inbox nor thread, and tick() does nothing.
    if (!m_services.orderPrinter)
        return;
    m_inbox = std::make_unique<OrderInbox>(OrderFolder::path(m_services.program),
                                           *m_services.orderPrinter);
    m_thread.setObjectName(QStringLiteral("Bestellungen"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

OrderInboxCashier::~OrderInboxCashier()
{
    // An order at work is finished (printed and removed, or left) before the inbox goes.
    m_thread.quit();
    // The worker uses m_inbox through a plain pointer, so the thread must have ended before the
    // members are destroyed.
    m_thread.wait();
}

void OrderInboxCashier::tick(const QImage& picture, const QString& rollWidthSetting)
{
    if (!m_inbox || m_busy)
        return;
    m_busy = true;
    OrderInbox* inbox = m_inbox.get();
    QMetaObject::invokeMethod(m_worker, [this, inbox, picture, rollWidthSetting] {
        const OrderTick done = inbox->tick(picture, rollWidthSetting);
        QMetaObject::invokeMethod(
            this, [this, done] { finished(done); }, Qt::QueuedConnection);
    });
}

void OrderInboxCashier::finished(const OrderTick& tick)
{
    m_busy = false;
    m_last = tick;
    // Orders flow again: the next outage is told anew.
    const QString ordersWaitKey = QStringLiteral("orders-wait");
    if (tick.ordersWait.isEmpty())
        m_told.remove(ordersWaitKey);
    if (tick.outcome == OrderTick::Outcome::Printed) {
        // This order's own troubles are over.
        const QString suffix = u'/' + tick.orderName;
        // Forgets each key ending in "/" plus the order's name, so a later order of the same name
        // can be reported again.
        m_told.removeIf([&suffix](const QString& key) { return key.endsWith(suffix); });
    }
    tell(tick.problemKey, tick.germanText);
    tell(tick.ordersWait.isEmpty() ? QString() : ordersWaitKey, tick.ordersWait);
}

void OrderInboxCashier::tell(const QString& problemKey, const QString& text)
{
    if (problemKey.isEmpty() || m_told.contains(problemKey) || !m_services.prompts)
        return;
    m_told.insert(problemKey);
    m_waitingTexts << text;
    if (m_telling)
        return; // shown when the open message box is closed
    m_telling = true;
    while (!m_waitingTexts.isEmpty()) {
        // Taken out before the box opens: texts that arrive while it is open collect in the
        // emptied list and get the next round. With 7 texts, five are shown and the added line
        // counts 2.
        QStringList texts = m_waitingTexts;
        m_waitingTexts.clear();
        const qsizetype more = texts.size() - kMostTextsInOneMessage;
        if (more > 0) {
            texts.resize(kMostTextsInOneMessage);
            texts << QStringLiteral("… und %1 weitere Meldungen zu Webbestellungen.").arg(more);
        }
        m_services.prompts->warn(m_window, WindowHelpers::messageTitle(),
                                 texts.join(QStringLiteral("\n\n")));
    }
    m_telling = false;
}
