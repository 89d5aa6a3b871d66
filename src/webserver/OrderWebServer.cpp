#include "webserver/OrderWebServer.h"

#include "webserver/OrderPages.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <chrono>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const kHtml = "text/html; charset=utf-8";

void securityHeaders(httplib::Response& response)
{
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
                        "script-src 'unsafe-inline'; form-action 'self'; base-uri 'none'; "
                        "frame-ancestors 'none'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
}

void send(httplib::Response& response, const OrderPages::Page& page)
{
    response.status = page.status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(page.html.constData(), std::size_t(page.html.size()), kHtml);
}

QString newToken()
{
    quint64 words[2];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

std::int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The answer to a request that broke a limit before the library could answer it.
void answerBrokenRequest(GuardedSocketStream& stream, int status)
{
    const OrderPages::Page page = OrderPages::errorPage(status);
    const std::string head = "HTTP/1.1 " + std::to_string(status) +
                             (status == 408 ? " Request Timeout" : " Bad Request") +
                             "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             std::to_string(page.html.size()) + "\r\nConnection: close\r\n\r\n";
    if (stream.write(head.data(), head.size()) > 0)
        stream.write(page.html.constData(), std::size_t(page.html.size()));
}

} // namespace

OrderWebServer::OrderWebServer(OrderDesk& desk, const QString& root,
                               GuardedSocketStream::Limits limits)
    : m_desk(desk), m_static(root), m_limits(limits)
{
    new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    set_payload_max_length(kMaxBodyBytes);
    set_keep_alive_max_count(kRequestsPerConnection);
    set_keep_alive_timeout(kKeepAliveSeconds);
    set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, which would let a second web server
    // share the port silently; only SO_REUSEADDR (quick restart) is wanted.
    set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.headers.size() <= kMaxHeaders)
            return HandlerResponse::Unhandled;
        send(response, OrderPages::errorPage(431));
        return HandlerResponse::Handled;
    });
    Get("/", [this](const auto& request, auto& response) { showOrderPage(request, response); });
    Post("/bestellen",
         [this](const auto& request, auto& response) { placeOrder(request, response); });
    Get("/bestellen", [](const auto&, auto& response) { response.set_redirect("/", 303); });
    Get(R"(/static/([^/]+))",
        [this](const auto& request, auto& response) { serveStatic(request, response); });
    set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty() || response.status < 400)
            return HandlerResponse::Unhandled;
        const int status = response.status;
        send(response, OrderPages::errorPage(status));
        securityHeaders(response);
        return HandlerResponse::Handled;
    }));
    set_exception_handler([](const httplib::Request&, httplib::Response& response,
                             std::exception_ptr) { send(response, OrderPages::errorPage(500)); });
}

OrderWebServer::CachedPage OrderWebServer::orderPageFor(const std::shared_ptr<const WebMenu>& menu)
{
    const std::lock_guard lock(m_pageMutex);
    if (m_page.menu != menu) {
        // A random stand-in for the token: it cannot occur in the escaped page otherwise.
        const QByteArray marker = newToken().toLatin1();
        const OrderPages::Page page = OrderPages::orderPage(*menu, QString::fromLatin1(marker));
        const qsizetype at = page.html.indexOf(marker);
        m_page.menu = menu;
        m_page.status = page.status;
        m_page.before = at < 0 ? page.html : page.html.left(at);
        m_page.after = at < 0 ? QByteArray() : page.html.mid(at + marker.size());
    }
    return m_page;
}

void OrderWebServer::widenBacklog()
{
    ::listen(svr_sock_, kListenBacklog);
}

void OrderWebServer::showOrderPage(const httplib::Request&, httplib::Response& response)
{
    const CachedPage page = orderPageFor(m_desk.menu());
    const QByteArray token = page.after.isEmpty() ? QByteArray() : newToken().toLatin1();
    send(response, {page.status, page.before + token + page.after});
    securityHeaders(response);
}

void OrderWebServer::placeOrder(const httplib::Request& request, httplib::Response& response)
{
    const OrderDesk::Result result = m_desk.place(
        QByteArrayView(request.body.data(), qsizetype(request.body.size())),
        QString::fromStdString(request.remote_addr), QDateTime::currentDateTime(), steadyMs());
    if (result.kind == OrderDesk::Result::Kind::Accepted)
        std::printf("Bestellung Nr. %lld von %s angenommen.\n", (long long)result.ticket.number,
                    request.remote_addr.c_str());
    const bool needsMenu = result.kind == OrderDesk::Result::Kind::Refused &&
                           result.problem == OrderProblem::MenuChanged;
    send(response,
         OrderPages::resultPage(result, needsMenu ? *m_desk.menu() : WebMenu(), newToken()));
    securityHeaders(response);
}

void OrderWebServer::serveStatic(const httplib::Request& request, httplib::Response& response)
{
    const auto file = m_static.find(QString::fromStdString(request.matches[1].str()));
    if (!file) {
        response.status = 404;
        return;
    }
    response.set_header("Cache-Control", "max-age=3600");
    response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(file->bytes.constData(), std::size_t(file->bytes.size()),
                         file->contentType.toStdString());
}

// One connection: the keep-alive loop of the library, over a stream with our limits.
bool OrderWebServer::process_and_close_socket(socket_t sock)
{
    GuardedSocketStream stream(sock, m_limits);
    bool ok = true;
    for (std::size_t left = keep_alive_max_count_; left > 0 && is_running(); --left) {
        if (!stream.waitForRequest(std::chrono::seconds(keep_alive_timeout_sec_)))
            break;
        stream.startRequest();
        bool closed = false;
        ok = process_request(stream, left == 1, closed, nullptr);
        if (!ok && stream.requestBytes() > 0 && stream.bytesWritten() == 0)
            answerBrokenRequest(stream,
                                stream.requestBytes() >= m_limits.maxRequestBytes ? 400 : 408);
        if (!ok || closed)
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}
