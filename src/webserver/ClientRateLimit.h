#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <mutex>

// At most `perMinute` orders from one client address in any 60 seconds (0: no limit).
// Remembers at most kMaxClients addresses; beyond that the quietest are forgotten, so a
// flood of addresses cannot grow the memory.
class ClientRateLimit
{
public:
    static constexpr int kMaxClients = 4096;
    static constexpr std::int64_t kWindowMs = 60 * 1000;

    explicit ClientRateLimit(int perMinute) : m_perMinute(perMinute) {}

    // True, and the order counted, when the client may order now.
    bool allow(const QString& client, std::int64_t nowMs);

private:
    void forgetOld(std::int64_t nowMs);

    int m_perMinute;
    std::mutex m_mutex;
    QHash<QString, QList<std::int64_t>> m_times;
};
