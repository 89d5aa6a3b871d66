/*
 * Reads and writes one client socket for the HTTP library while keeping each request within a byte
 * and a time budget. Input passes through m_buffer, and read() hands out bytes from there, going
 * back to the socket only when the buffer is empty. startRequest() renews the budgets but leaves
 * the buffer alone, because it may already hold the beginning of the next request.
 */
#include "webserver/GuardedSocketStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace {
void addressOf(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port)
{
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    // Numeric output only, so no name lookup can hold up the connection.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}
} // namespace

GuardedSocketStream::GuardedSocketStream(socket_t sock, const Limits& limits)
    : m_socket(sock), m_limits(limits), m_buffer(4096)
{
    // Without this m_deadline would lie in the past and the first read would not wait for data.
    startRequest();
}

void GuardedSocketStream::startRequest()
{
    m_requestBytes = 0;
    m_written = 0;
    m_deadline = std::chrono::steady_clock::now() + m_limits.maxRequestTime;
}

std::chrono::milliseconds GuardedSocketStream::timeLeft() const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_deadline - std::chrono::steady_clock::now());
    // The shorter of the request's remaining time and readTimeout. With 10 s and 5 s, a wait may
    // last 5 s after 2 s have passed, but only 3 s after 7 s. Past the deadline it is 0, never
    // negative, which poll() would take as waiting forever.
    return std::clamp(left, std::chrono::milliseconds(0), m_limits.readTimeout);
}

bool GuardedSocketStream::poll(short events, std::chrono::milliseconds timeout) const
{
    pollfd fd{m_socket, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&fd, 1, int(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    // A hangup or socket error also counts as ready, so that the following recv() or send()
    // reports it instead of the wait running out.
    return ready > 0 && (fd.revents & (events | POLLHUP | POLLERR));
}

bool GuardedSocketStream::waitForRequest(std::chrono::milliseconds timeout) const
{
    // Uses the caller's timeout, not the request's deadline, so idling between requests is
    // measured separately.
    return hasBufferedInput() || poll(POLLIN, timeout);
}

bool GuardedSocketStream::is_readable() const
{
    return hasBufferedInput() || poll(POLLIN, timeLeft());
}

bool GuardedSocketStream::is_writable() const
{
    return poll(POLLOUT, m_limits.writeTimeout);
}

ssize_t GuardedSocketStream::read(char* ptr, std::size_t size)
{
    if (size == 0)
        return 0;
    if (m_requestBytes >= m_limits.maxRequestBytes)
        return -1;
    // Cuts the read to what is left of the budget: with 32768 allowed and 32000 used, a read of
    // 4096 yields at most 768 bytes, and the one after the last byte fails.
    size = std::min(size, m_limits.maxRequestBytes - m_requestBytes);
    if (!hasBufferedInput()) {
        if (!poll(POLLIN, timeLeft()))
            return -1;
        ssize_t received = 0;
        do {
            received = ::recv(m_socket, m_buffer.data(), m_buffer.size(), 0);
        } while (received < 0 && errno == EINTR);
        // 0 means the peer has closed its side; it is reported as a failure just like an error.
        if (received <= 0)
            return -1;
        m_bufferOffset = 0;
        m_bufferSize = std::size_t(received);
    }
    const std::size_t n = std::min(size, m_bufferSize - m_bufferOffset);
    std::memcpy(ptr, m_buffer.data() + m_bufferOffset, n);
    m_bufferOffset += n;
    m_requestBytes += n;
    return ssize_t(n);
}

ssize_t GuardedSocketStream::write(const char* ptr, std::size_t size)
{
    if (!is_writable())
        return -1;
    ssize_t sent = 0;
    do {
        // MSG_NOSIGNAL makes a closed peer show up as an error; otherwise SIGPIPE would end the
        // process by default. Fewer bytes than asked may be sent, and the caller gets that count.
        sent = ::send(m_socket, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent > 0)
        m_written += std::size_t(sent);
    return sent;
}

void GuardedSocketStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // On failure ip and port keep what the caller put in them.
    if (getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, length, ip, port);
}

void GuardedSocketStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, length, ip, port);
}
