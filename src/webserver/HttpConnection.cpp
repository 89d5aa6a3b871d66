/*
 * Serves one client connection as a chain of asynchronous steps: read a request, check it, pass it
 * to the handler, write the answer, then read again or close. Each pending step holds a shared
 * pointer to the connection, which therefore lives until the last one has finished; it must be
 * owned by a shared_ptr before start() is called. A single timer covers reading, writing and
 * closing in turn, and m_state tells onDeadline() which of them it interrupts.
 */
#include "webserver/HttpConnection.h"

#include <boost/asio/post.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

HttpConnection::HttpConnection(asio::ip::tcp::socket socket, const Setup& setup)
    : m_socket(std::move(socket)), m_deadline(m_socket.get_executor()), m_setup(setup),
      m_buffer(setup.limits.maxHeaderBytes + setup.limits.maxBodyBytes + 1024)
{
    beast::error_code ignored;
    m_client = m_socket.remote_endpoint(ignored).address().to_string();
    m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Last in the constructor: had something above thrown, the destructor would not run and the
    // count would stay too high.
    ++*m_setup.openConnections;
}

HttpConnection::~HttpConnection()
{
    --*m_setup.openConnections;
}

void HttpConnection::start()
{
    readRequest();
}

void HttpConnection::armDeadline(std::chrono::milliseconds after)
{
    // Setting a new expiry cancels the previous wait, whose callback then gets an error and does
    // nothing.
    m_deadline.expires_after(after);
    m_deadline.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error)
            self->onDeadline();
    });
}

void HttpConnection::onDeadline()
{
    // Set before the cancel, whose effect arrives later as an aborted read; onRequest() needs the
    // flag to tell a timeout from other aborts.
    m_timedOut = true;
    beast::error_code ignored;
    if (m_state == State::Reading || m_state == State::Closing)
        m_socket.cancel(ignored);
    else if (m_state == State::Writing)
        closeNow(); // a client that does not take its answer
}

void HttpConnection::readRequest()
{
    m_state = State::Reading;
    m_timedOut = false;
    // A parser serves one message only, so each request gets a new one. m_buffer is kept, as it
    // may already hold bytes of the next request.
    m_parser.emplace();
    m_parser->header_limit(std::uint32_t(m_setup.limits.maxHeaderBytes));
    m_parser->body_limit(m_setup.limits.maxBodyBytes);
    armDeadline(m_setup.limits.requestTime);
    http::async_read(m_socket, m_buffer, *m_parser,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                         self->onRequest(error);
                     });
}

void HttpConnection::onRequest(beast::error_code error)
{
    // Has to come first: the cancelled read reports operation_aborted, which the next check would
    // answer by closing without a 408.
    if (m_timedOut) {
        // Waiting for the next request is no fault; dawdling within one is.
        if (m_parser->got_some() || m_buffer.size() > 0)
            send(m_setup.errorPage(408), true);
        else
            closeNow();
        return;
    }
    if (error == http::error::end_of_stream || error == asio::error::eof ||
        error == asio::error::connection_reset || error == asio::error::operation_aborted) {
        closeNow();
        return;
    }
    if (error) {
        // Closes afterwards, because after a failed parse it is unknown where the next request
        // would begin.
        send(m_setup.errorPage(error == http::error::body_limit ? 413 : 400), true);
        return;
    }
    const Request& request = m_parser->get();
    if (const int status = brokenRule(request)) {
        send(m_setup.errorPage(status), true);
        return;
    }
    m_state = State::Handling;
    // No deadline runs while the handler works; send() arms the next one.
    m_deadline.cancel();
    m_headOnly = request.method() == http::verb::head;
    // The current request is counted before comparing, so the answer that reaches
    // requestsPerConnection is the last one.
    const bool close = !request.keep_alive() || ++m_served >= m_setup.limits.requestsPerConnection;
    // The request lives in m_parser, which is replaced only when the next read starts, after this
    // answer has been written.
    m_setup.handle(request, m_client, [self = shared_from_this(), close](Response response) {
        // The handler may answer from another thread; the connection lives on its own.
        asio::post(self->m_socket.get_executor(),
                   [self, close, response = std::move(response)]() mutable {
                       self->send(std::move(response), close);
                   });
    });
}

int HttpConnection::brokenRule(const Request& request) const
{
    std::size_t fields = 0;
    for (auto it = request.begin(); it != request.end(); ++it)
        ++fields;
    if (fields > m_setup.limits.maxHeaders)
        return 431;
    if (request.method() == http::verb::unknown)
        return 400;
    // A body is framed one way only: its length, or chunks. Anything else is where two
    // readers of the same bytes (a proxy and us) could see different requests.
    const std::size_t encodings = request.count(http::field::transfer_encoding);
    // Refuses a length together with chunks, a repeated Transfer-Encoding, and any value other
    // than "chunked", such as "gzip, chunked".
    if (encodings > 0 && (request.count(http::field::content_length) > 0 || encodings > 1 ||
                          !beast::iequals(request[http::field::transfer_encoding], "chunked")))
        return 400;
    return 0;
}

void HttpConnection::send(Response response, bool close)
{
    m_state = State::Writing;
    // Kept in a member because the asynchronous write uses it after this method has returned.
    m_response = std::move(response);
    const bool keep = !close && m_response.keep_alive() && !m_timedOut;
    m_response.keep_alive(keep);
    m_response.prepare_payload();
    if (m_headOnly) {
        // A HEAD answer announces the body it leaves out: for 1200 bytes it sends Content-Length
        // 1200 and no body.
        const std::size_t length = m_response.body().size();
        m_response.body().clear();
        m_response.content_length(length);
    }
    // Reset here, since an error page for the next request may be sent before onRequest() sets the
    // flag again and would lose its body.
    m_headOnly = false;
    armDeadline(m_setup.limits.writeTime);
    http::async_write(m_socket, m_response,
                      [self = shared_from_this(), keep](beast::error_code error, std::size_t) {
                          self->onWritten(error, !keep);
                      });
}

void HttpConnection::onWritten(beast::error_code error, bool close)
{
    // The state is no longer Writing when the deadline closed the socket during the write.
    if (error || m_state != State::Writing) {
        closeNow();
        return;
    }
    if (close)
        closeGently();
    else
        readRequest();
}

void HttpConnection::closeGently()
{
    m_state = State::Closing;
    beast::error_code ignored;
    // Ends only our sending side and goes on reading. Closing with unread input, such as the rest
    // of a body refused with 413, can reset the connection and cost the client its answer.
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    m_drained = 0;
    armDeadline(m_setup.limits.lingerTime);
    drain();
}

void HttpConnection::drain()
{
    m_socket.async_read_some(asio::buffer(m_drainBuffer),
                             [self = shared_from_this()](beast::error_code error, std::size_t n) {
                                 self->m_drained += n;
                                 // Ends when the client closes, when the deadline cancels the
                                 // read, or when lingerBytes have been discarded, so a client that
                                 // keeps sending cannot hold the connection open.
                                 if (error || self->m_drained >= self->m_setup.limits.lingerBytes)
                                     self->closeNow();
                                 else
                                     self->drain();
                             });
}

void HttpConnection::closeNow()
{
    // Set before the socket closes, so that a write still pending ends in onWritten() without
    // starting another read. Cancelling the timer also releases the pointer its callback holds.
    m_state = State::Closing;
    beast::error_code ignored;
    m_deadline.cancel();
    m_socket.close(ignored);
}
