/*
 * Queues questions for the cashier and keeps a separate list of standing notices. inform(), warn()
 * and ask() all end in enqueue(), which signals that something waits. The receiver fetches a
 * question with takeNext() and reports the result through answer(), which runs the callback and
 * signals again if more are waiting. Notices bypass this queue and are found by their cause.
 */
#include "core/app/CashierMessages.h"

#include <algorithm>

namespace {
std::function<void(bool)> onClose(std::function<void()> closed)
{
    // An empty function stays empty, so answer() can skip it; wrapped in the lambda it would look
    // callable and throw when run.
    if (!closed)
        return nullptr;
    return [closed = std::move(closed)](bool) { closed(); };
}
} // namespace

void CashierMessages::inform(const QString& text, std::function<void()> closed)
{
    enqueue(Kind::Inform, text, onClose(std::move(closed)));
}

void CashierMessages::warn(const QString& text, std::function<void()> closed)
{
    enqueue(Kind::Warn, text, onClose(std::move(closed)));
}

void CashierMessages::ask(const QString& text, std::function<void(bool)> answered)
{
    enqueue(Kind::AskYesNo, text, std::move(answered));
}

void CashierMessages::enqueue(Kind kind, const QString& text, std::function<void(bool)> answered)
{
    m_waiting.push_back({kind, text, std::move(answered)});
    emit questionWaiting();
}

std::optional<CashierMessages::Question> CashierMessages::takeNext()
{
    if (m_open || m_waiting.empty())
        return std::nullopt;
    // The question stays in m_open while the caller gets a copy. Until answer() is called, further
    // calls return nothing and the queue stands still.
    m_open = std::move(m_waiting.front());
    m_waiting.pop_front();
    return m_open;
}

void CashierMessages::answer(bool yes)
{
    if (!m_open)
        return;
    // Closed before the answer runs: an answer that asks again queues behind the rest.
    const std::function<void(bool)> answered = std::move(m_open->answered);
    m_open.reset();
    if (answered)
        answered(yes);
    // Signals sent while the box was open led to no question, because takeNext() refuses then.
    // This one gets the queue moving again.
    if (!m_waiting.empty())
        emit questionWaiting();
}

void CashierMessages::setNotice(const QString& cause, const QString& text)
{
    const auto it = std::find_if(m_notices.begin(), m_notices.end(),
                                 [&cause](const Notice& n) { return n.cause == cause; });
    if (it == m_notices.end()) {
        m_notices.push_back({cause, text});
        ++m_announcements;
    } else if (it->text != text) {
        // A changed text keeps its place in the list and does not count as a new announcement.
        it->text = text;
    } else {
        return;
    }
    emit noticesChanged();
}

void CashierMessages::clearNotice(const QString& cause)
{
    const auto it = std::find_if(m_notices.begin(), m_notices.end(),
                                 [&cause](const Notice& n) { return n.cause == cause; });
    if (it == m_notices.end())
        return;
    m_notices.erase(it);
    emit noticesChanged();
}

bool CashierMessages::hasNotice(const QString& cause) const
{
    return std::any_of(m_notices.begin(), m_notices.end(),
                       [&cause](const Notice& n) { return n.cause == cause; });
}

QString CashierMessages::statusText() const
{
    QStringList lines;
    for (const Notice& n : m_notices)
        lines << n.text;
    return lines.join(u'\n');
}
