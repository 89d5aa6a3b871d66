#include "webserver/OrderNumbers.h"

#include "platform/Files.h"

#include <QFile>

OrderNumbers::OrderNumbers(QString counterFile) : m_file(std::move(counterFile)) {}

std::optional<std::int64_t> OrderNumbers::next()
{
    const std::lock_guard lock(m_mutex);
    if (m_next == 0) {
        QFile file(m_file);
        bool ok = false;
        std::int64_t stored = 0;
        if (file.open(QIODevice::ReadOnly))
            stored = file.read(32).trimmed().toLongLong(&ok);
        m_next = ok && stored > 0 ? stored : 1;
        m_reserved = m_next;
    }
    if (m_next >= m_reserved) {
        const std::int64_t reserved = m_next + kBlock;
        if (!Files::replaceAtomically(m_file, QByteArray::number(qint64(reserved)) + '\n'))
            return std::nullopt;
        m_reserved = reserved;
    }
    return m_next++;
}
