/*
 * Keeps the times of accepted orders per client address and lets a new order through while fewer
 * than m_perMinute of them are younger than kWindowMs.
 */
#include "webserver/ClientRateLimit.h"

bool ClientRateLimit::allow(const QString& client, std::int64_t nowMs)
{
    if (m_perMinute <= 0)
        return true;
    const std::lock_guard lock(m_mutex);
    // Makes room before the reference below is taken, because erasing from the hash could
    // invalidate it.
    if (!m_times.contains(client) && m_times.size() >= kMaxClients)
        forgetOld(nowMs);
    QList<std::int64_t>& times = m_times[client];
    while (!times.isEmpty() && nowMs - times.first() >= kWindowMs)
        times.removeFirst();
    // A refused attempt is not recorded, so trying again does not lengthen the wait.
    if (times.size() >= m_perMinute)
        return false;
    times.append(nowMs);
    return true;
}

void ClientRateLimit::forgetOld(std::int64_t nowMs)
{
    for (auto it = m_times.begin(); it != m_times.end();) {
        if (it->isEmpty() || nowMs - it->last() >= kWindowMs)
            it = m_times.erase(it);
        else
            ++it;
    }
    // All still active: forget half of them rather than grow.
    for (auto it = m_times.begin(); m_times.size() >= kMaxClients / 2 && it != m_times.end();)
        it = m_times.erase(it);
}
