#include "ui/app/OrderInboxCashier.h"

#include "base/web/OrderFolder.h"
#include "core/app/AppServices.h"
#include "core/app/CashierMessages.h"

namespace {
// More problems than this in one message are counted, not listed.
constexpr int kMostTextsInOneMessage = 5;
} // namespace

OrderInboxCashier::OrderInboxCashier(const AppServices& services, CashierMessages& messages)
    : m_services(services), m_messages(messages)
{
    if (!m_services.orderPrinter)
        return;
    m_inbox = std::make_unique<OrderInbox>(OrderFolder::path(m_services.program),
                                           *m_services.orderPrinter);
}

OrderInboxCashier::~OrderInboxCashier() = default;

void OrderInboxCashier::tick(const QImage& picture, const StoredNumber& rollWidthSetting)
{
    if (!m_inbox || m_worker.busy())
        return;
    OrderInbox* inbox = m_inbox.get();
    m_worker.start([this, inbox, picture, rollWidthSetting]() -> OneTaskWorker::Done {
        const OrderTick done = inbox->tick(picture, rollWidthSetting);
        return [this, done] { finished(done); };
    });
}

void OrderInboxCashier::finished(const OrderTick& tick)
{
    m_last = tick;
    // The status line says why web orders wait, for as long as they do: one outage, one
    // notice, gone once orders flow again.
    if (tick.ordersWait.isEmpty())
        m_messages.clearNotice(kOrdersWait);
    else
        m_messages.setNotice(kOrdersWait, tick.ordersWait);
    if (tick.outcome == OrderTick::Outcome::Printed) {
        // This order's own troubles are over.
        const QString suffix = u'/' + tick.orderName;
        m_told.removeIf([&suffix](const QString& key) { return key.endsWith(suffix); });
    }
    // Waiting for the printer is said on the status line only; a box (once) is for what the
    // cashier has to read: an order set aside, one that cannot be read or removed, and
    // orders cut at the paper's edge (told once: the roll stays as narrow as it is).
    tellInBox(tick.problemKey, tick.germanText);
    if (!tick.offPaper.isEmpty())
        tellInBox(QStringLiteral("off-paper"),
                  QStringLiteral("Die Webbestellung „%1“ ist breiter als das Papier; "
                                 "abgeschnitten wurde:\n  %2\n\nBitte beim Gast nachfragen, "
                                 "was fehlt. Weitere Bestellungen mit zu langen Zeilen werden "
                                 "nicht mehr eigens gemeldet.")
                      .arg(tick.orderName, tick.offPaper.join(QStringLiteral("\n  "))));
}

void OrderInboxCashier::tellInBox(const QString& problemKey, const QString& text)
{
    if (problemKey.isEmpty() || m_told.contains(problemKey))
        return;
    m_told.insert(problemKey);
    m_waitingTexts << text;
    if (!m_boxInLine)
        showWaitingTexts();
}

void OrderInboxCashier::showWaitingTexts()
{
    if (m_waitingTexts.isEmpty())
        return;
    QStringList texts = std::exchange(m_waitingTexts, {});
    const qsizetype more = texts.size() - kMostTextsInOneMessage;
    if (more > 0) {
        texts.resize(kMostTextsInOneMessage);
        texts << QStringLiteral("… und %1 weitere Meldungen zu Webbestellungen.").arg(more);
    }
    m_boxInLine = true;
    m_messages.warn(texts.join(QStringLiteral("\n\n")), [this] {
        m_boxInLine = false;
        showWaitingTexts();
    });
}
