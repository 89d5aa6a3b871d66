#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

// Order numbers that never repeat, also across restarts and power cuts. The file holds the
// first number not yet reserved; numbers are reserved in blocks (one durable write per
// block), and the next block is reserved while half of the current one is still left, so
// that no order waits for that write. After a restart the numbering goes on above the
// reserved numbers and may skip some.
class OrderNumbers
{
public:
    static constexpr std::int64_t kBlock = 50;

    explicit OrderNumbers(QString counterFile);

    // The next number; nullopt when the counter file cannot be stored.
    std::optional<std::int64_t> next();

private:
    // Stores `until` as the reserved limit, with the lock released during the write.
    bool reserve(std::unique_lock<std::mutex>& lock, std::int64_t until);

    QString m_file;
    std::mutex m_mutex;
    std::condition_variable m_reservedChanged;
    bool m_writing = false;
    std::int64_t m_next = 0;     // 0: not read yet
    std::int64_t m_reserved = 0; // numbers below this are reserved in the file
};
