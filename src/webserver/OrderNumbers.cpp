#include "webserver/OrderNumbers.h"

#include "base/os/Files.h"

#include <QFile>

OrderNumbers::OrderNumbers(QString counterFile) : m_file(std::move(counterFile)) {}

bool OrderNumbers::reserve(std::unique_lock<std::mutex>& lock, std::int64_t until)
{
    m_writing = true;
    lock.unlock();
    const bool stored = Files::replaceAtomically(m_file, QByteArray::number(qint64(until)) + '\n');
    lock.lock();
    m_writing = false;
    if (stored && until > m_reserved)
        m_reserved = until;
    m_reservedChanged.notify_all();
    return stored;
}

std::optional<std::int64_t> OrderNumbers::next()
{
    std::unique_lock lock(m_mutex);
    if (m_next == 0) {
        QFile file(m_file);
        bool ok = false;
        std::int64_t stored = 0;
        if (file.open(QIODevice::ReadOnly))
            stored = file.read(32).trimmed().toLongLong(&ok);
        m_next = ok && stored > 0 ? stored : 1;
        m_reserved = m_next;
    }
    while (m_next >= m_reserved) {
        if (m_writing)
            m_reservedChanged.wait(lock);
        else if (!reserve(lock, m_next + kBlock))
            return std::nullopt;
    }
    const std::int64_t number = m_next++;
    // Reserve ahead while half a block is left; this order's number is already safe, and
    // the others go on meanwhile. A failure here is met again by the wait above.
    if (!m_writing && m_reserved - m_next < kBlock / 2)
        reserve(lock, m_reserved + kBlock);
    return number;
}
