#pragma once

#include "webserver/HttpLimits.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before Asio: its C++20 parts use std::exchange without including it

// One guest connection on the event loop: reads requests within the limits, hands each to
// the handler, writes its answer. It holds no thread while it waits. A request that cannot
// be read gets one error page (400, 408, 413, 431) and the connection is closed, so that
// nothing a stranger sends after it is read as a request of its own.
class HttpConnection : public std::enable_shared_from_this<HttpConnection>
{
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;
    // Called with the answer, on any thread, exactly once.
    using Reply = std::function<void(Response)>;

    struct Setup
    {
        HttpLimits limits;
        // The answer to a request that was read whole.
        std::function<void(const Request&, const std::string& client, Reply)> handle;
        // The error page for a request that could not be read.
        std::function<Response(int status)> errorPage;
        std::atomic<int>* openConnections = nullptr;
    };

    HttpConnection(boost::asio::ip::tcp::socket socket, const Setup& setup);
    ~HttpConnection();

    void start();

private:
    enum class State { Reading, Handling, Writing, Closing };

    void readRequest();
    void onRequest(boost::beast::error_code error);
    // The status of a request that was read but breaks a rule of the connection; 0: none.
    int brokenRule(const Request& request) const;
    void send(Response response, bool close);
    void onWritten(boost::beast::error_code error, bool close);
    void closeGently();
    void drain();
    void closeNow();
    void armDeadline(std::chrono::milliseconds after);
    void onDeadline();

    boost::asio::ip::tcp::socket m_socket;
    boost::asio::steady_timer m_deadline;
    const Setup& m_setup;
    std::string m_client;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    Response m_response;
    State m_state = State::Reading;
    bool m_timedOut = false;
    bool m_headOnly = false;
    int m_served = 0;
    std::size_t m_drained = 0;
    char m_drainBuffer[4096];
};
