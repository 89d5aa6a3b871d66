#pragma once

#include <QString>
#include <cstdint>
#include <mutex>
#include <optional>

// Order numbers that never repeat, also across restarts and power cuts. The file holds the
// first number not yet handed out; numbers are reserved in blocks (one durable write per
// block), so after a restart the numbering goes on above the last block and may skip a few.
class OrderNumbers
{
public:
    static constexpr std::int64_t kBlock = 50;

    explicit OrderNumbers(QString counterFile);

    // The next number; nullopt when the counter file cannot be stored.
    std::optional<std::int64_t> next();

private:
    QString m_file;
    std::mutex m_mutex;
    std::int64_t m_next = 0;     // 0: not read yet
    std::int64_t m_reserved = 0; // numbers below this are reserved in the file
};
