#pragma once

#include <chrono>
#include <cstddef>
#include <httplib.h>
#include <vector>

// The byte stream of one guest connection, as the HTTP library reads requests from it.
// Besides the library's own limits (line lengths, body size) it bounds what a stranger can
// make the server hold or wait for: each request may take at most `maxRequestBytes` bytes
// (request line, headers and body together) and must arrive within `maxRequestTime`; any
// single wait for data ends after `readTimeout`. Beyond that, reading fails and the library
// answers with an error or drops the connection.
class GuardedSocketStream : public httplib::Stream
{
public:
    struct Limits
    {
        std::size_t maxRequestBytes = 32 * 1024;
        std::chrono::milliseconds maxRequestTime{10000};
        std::chrono::milliseconds readTimeout{5000};
        std::chrono::milliseconds writeTimeout{5000};
    };

    GuardedSocketStream(socket_t sock, const Limits& limits);

    // Starts the budget of the next request on this connection.
    void startRequest();
    std::size_t requestBytes() const { return m_requestBytes; }
    std::size_t bytesWritten() const { return m_written; }
    bool hasBufferedInput() const { return m_bufferOffset < m_bufferSize; }
    // Waits up to `timeout` for the next request to begin.
    bool waitForRequest(std::chrono::milliseconds timeout) const;

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_socket; }

private:
    bool poll(short events, std::chrono::milliseconds timeout) const;
    std::chrono::milliseconds timeLeft() const;

    socket_t m_socket;
    Limits m_limits;
    std::vector<char> m_buffer;
    std::size_t m_bufferOffset = 0;
    std::size_t m_bufferSize = 0;
    std::size_t m_requestBytes = 0;
    std::size_t m_written = 0;
    std::chrono::steady_clock::time_point m_deadline;
};
