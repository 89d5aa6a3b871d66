#pragma once

#include <chrono>
#include <cstddef>

// What one guest connection may cost the web server: bytes held, fields, time. A request
// that breaks a limit gets its error page and the connection is closed.
struct HttpLimits
{
    std::size_t maxHeaderBytes = 16 * 1024; // request line and header fields
    std::size_t maxBodyBytes = 8 * 1024;
    std::size_t maxHeaders = 48;
    // From a request's first byte to its last; also how long an idle connection stays open.
    std::chrono::milliseconds requestTime{10000};
    std::chrono::milliseconds writeTime{10000};
    // After an error page: how long unread input is still taken, so that the page reaches
    // the client instead of being cut off by a reset.
    std::chrono::milliseconds lingerTime{1000};
    std::size_t lingerBytes = 64 * 1024;
    int requestsPerConnection = 100;
};
