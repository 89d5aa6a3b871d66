/*
 * Accepts connections, routes their requests and answers with HTML pages or pictures. One accept
 * loop hands sockets to the other loops in turn; handle() picks the answer by path and method, and
 * only placeOrder() moves on to the order threads, from where it replies later. The loops and the
 * order threads share one Engine: the page cache is guarded by a mutex, the connection count is
 * atomic. bind() has to succeed before run(), which blocks its caller.
 */
#include "webserver/OrderWebServer.h"

#include "webserver/HttpConnection.h"
#include "webserver/OrderDesk.h"
#include "webserver/OrderPages.h"
#include "webserver/RequestOrigin.h"
#include "webserver/StaticFiles.h"

#include <QDateTime>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Request = HttpConnection::Request;
using Response = HttpConnection::Response;

namespace {

// Token ages are measured on this clock, because a correction of the wall clock would make open
// pages expire early or late.
std::int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every HTML answer goes through here, error pages included, so all carry the same headers.
// "no-store" matters for the ordering page: a stored copy would show an old token again.
Response htmlResponse(const OrderPages::Page& page)
{
    Response response;
    response.result(unsigned(page.status));
    response.set(http::field::content_type, "text/html; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    response.set("Content-Security-Policy",
                 "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
                 "script-src 'unsafe-inline'; form-action 'self'; base-uri 'none'; "
                 "frame-ancestors 'none'");
    response.set("X-Content-Type-Options", "nosniff");
    // Not "no-referrer": with it, browsers send "Origin: null" with our own form.
    response.set("Referrer-Policy", "same-origin");
    response.body().assign(page.html.constData(), std::size_t(page.html.size()));
    return response;
}

Response errorResponse(int status)
{
    return htmlResponse(OrderPages::errorPage(status));
}

// An absent header gives an empty view. The view points into the request and must not outlive it.
template <typename Field> std::string_view text(const Request& request, Field field)
{
    const auto value = request[field];
    return std::string_view(value.data(), value.size());
}

// The cap of 1 << 20 keeps the value within int; an unlimited or unreadable limit counts as the
// same number.
int fileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1 << 20;
    return int(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
}

} // namespace

struct OrderWebServer::Engine
{
    Engine(OrderDesk& desk, const QString& root, HttpLimits limits)
        : desk(desk), staticFiles(root), loops(std::max(1u, std::thread::hardware_concurrency())),
          orderThreads(kOrderThreads)
    {
        // The hint 1 tells Asio that a single thread runs each loop, which is how run() uses them.
        for (auto& loop : loops)
            loop = std::make_unique<asio::io_context>(1);
        acceptor.emplace(acceptLoop);
        retry.emplace(acceptLoop);
        // Files beyond the connections: order files, the settings file, static files.
        maxConnections = std::max(16, fileLimit() - 64);
        setup.limits = limits;
        setup.openConnections = &openConnections;
        setup.errorPage = errorResponse;
        setup.handle = [this](const Request& request, const std::string& client,
                              HttpConnection::Reply reply) { handle(request, client, reply); };
    }

    void accept();
    void handle(const Request& request, const std::string& client, HttpConnection::Reply reply);
    Response orderPage();
    Response staticFile(const std::string& name);
    void placeOrder(const Request& request, const std::string& client, HttpConnection::Reply reply);

    // Held by reference: the desk must outlive the server.
    OrderDesk& desk;
    StaticFiles staticFiles;
    std::vector<std::unique_ptr<asio::io_context>> loops;
    // Accepting on a loop of its own: when thousands connect at once, none waits in the
    // kernel's queue behind the requests of a busy loop.
    asio::io_context acceptLoop{1};
    asio::thread_pool orderThreads;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> retry;
    // Needs no lock: accept() is first called by run() before the accept loop starts, and after
    // that only from handlers on that loop.
    std::size_t nextLoop = 0;
    std::atomic<int> openConnections{0};
    // A file limit of 1024 gives 960 connections; very low limits still give 16.
    int maxConnections = 0;
    HttpConnection::Setup setup;

    // The ordering page of the current menu, split where each showing's token goes.
    struct CachedPage
    {
        // Holding the menu keeps its address from being reused, so comparing pointers in
        // orderPage() reliably tells a new menu from the cached one.
        std::shared_ptr<const WebMenu> menu;
        int status = 200;
        QByteArray before, after;
    };
    std::mutex pageMutex;
    CachedPage page;
};

// Keeps one accept pending: each completion starts the next, directly or through the retry timer,
// and only an aborted accept ends the chain. The new socket belongs to the chosen loop, while the
// handler runs on the accept loop.
void OrderWebServer::Engine::accept()
{
    asio::io_context& loop = *loops[nextLoop++ % loops.size()];
    acceptor->async_accept(loop, [this](beast::error_code error, tcp::socket socket) {
        if (error) {
            if (error == asio::error::operation_aborted)
                return;
            // Out of files (EMFILE) or memory: try again shortly instead of spinning.
            retry->expires_after(std::chrono::milliseconds(50));
            retry->async_wait([this](beast::error_code) { accept(); });
            return;
        }
        if (openConnections.load() >= maxConnections) {
            // Over the limit the guest gets no error page; closing at once frees the descriptor.
            beast::error_code ignored;
            socket.close(ignored);
        } else {
            std::make_shared<HttpConnection>(std::move(socket), setup)->start();
        }
        accept();
    });
}

// Renders the page once per menu and afterwards only puts a fresh token between the two cached
// halves. The menu is compared and the halves copied under one lock, so a request that still holds
// the previous menu gets that menu's page and a token to match.
Response OrderWebServer::Engine::orderPage()
{
    const std::shared_ptr<const WebMenu> menu = desk.menu();
    CachedPage cached;
    {
        const std::lock_guard lock(pageMutex);
        if (page.menu != menu) {
            // A signed token as a stand-in: it cannot occur in the escaped page otherwise.
            const QByteArray marker = desk.pageToken(*menu, 0).toLatin1();
            const OrderPages::Page made = OrderPages::orderPage(*menu, QString::fromLatin1(marker));
            const qsizetype at = made.html.indexOf(marker);
            page.menu = menu;
            page.status = made.status;
            // Without the marker in the page, all of it goes into `before`, and the empty `after`
            // tells the code below to issue no token.
            page.before = at < 0 ? made.html : made.html.left(at);
            page.after = at < 0 ? QByteArray() : made.html.mid(at + marker.size());
        }
        cached = page;
    }
    const QByteArray token =
        cached.after.isEmpty() ? QByteArray() : desk.pageToken(*menu, steadyMs()).toLatin1();
    // Starts with an empty body so that the pieces are copied once, straight into the reserved
    // string.
    Response response = htmlResponse({cached.status, QByteArray()});
    std::string& body = response.body();
    body.reserve(std::size_t(cached.before.size() + token.size() + cached.after.size()));
    body.append(cached.before.constData(), std::size_t(cached.before.size()));
    body.append(token.constData(), std::size_t(token.size()));
    body.append(cached.after.constData(), std::size_t(cached.after.size()));
    return response;
}

// The name arrives already percent-decoded; StaticFiles decides whether it is acceptable, and any
// failure there becomes a 404.
Response OrderWebServer::Engine::staticFile(const std::string& name)
{
    const auto file = staticFiles.find(QString::fromUtf8(name.data(), qsizetype(name.size())));
    if (!file)
        return errorResponse(404);
    // Whole files only: a "Range" header is not answered, so that one request can never
    // make many pieces.
    Response response;
    response.result(http::status::ok);
    response.set(http::field::content_type, file->contentType.toStdString());
    response.set(http::field::cache_control, "max-age=3600");
    // An SVG opened by itself is a document that may hold scripts; this policy blocks them but
    // leaves its inline styles working.
    response.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    response.set("X-Content-Type-Options", "nosniff");
    response.body().assign(file->bytes.constData(), std::size_t(file->bytes.size()));
    return response;
}

// Checks the cheap things first, origin and then content type, and only then queues the order.
// Each path calls `reply` once, the accepted one from an order thread. The two early refusals also
// end the connection.
void OrderWebServer::Engine::placeOrder(const Request& request, const std::string& client,
                                        HttpConnection::Reply reply)
{
    if (RequestOrigin::isForeign(text(request, "Sec-Fetch-Site"),
                                 text(request, http::field::origin),
                                 text(request, http::field::host))) {
        Response refused = errorResponse(403);
        refused.keep_alive(false);
        return reply(std::move(refused));
    }
    // Only what our form sends: a "text/plain" form of another site is no order.
    const beast::string_view type = request[http::field::content_type];
    const beast::string_view form = "application/x-www-form-urlencoded";
    // The type must end there or go on with ";" or a space: "application/x-www-form-urlencoded;
    // charset=UTF-8" passes, "application/x-www-form-urlencodedx" does not.
    if (!beast::iequals(type.substr(0, form.size()), form) ||
        (type.size() > form.size() && type[form.size()] != ';' && type[form.size()] != ' ')) {
        Response refused = errorResponse(415);
        refused.keep_alive(false);
        return reply(std::move(refused));
    }
    // Writing and syncing the order file waits for the disk: not on the event loop.
    asio::post(orderThreads, [this, body = request.body(), client, reply] {
        // The task owns copies of the body and the address, since `request` is only a reference
        // and need not last until a thread is free. This one reading serves both the check of the
        // old token and the issue of a new one.
        const std::int64_t nowMs = steadyMs();
        const QString address = QString::fromStdString(client);
        const OrderDesk::Result result =
            desk.place(QByteArrayView(body.data(), qsizetype(body.size())), address,
                       QDateTime::currentDateTime(), nowMs);
        if (result.kind == OrderDesk::Result::Kind::Accepted) {
            std::printf("Bestellung Nr. %lld von %s angenommen.\n",
                        static_cast<long long>(result.ticket.number), client.c_str());
            // Into a pipe or file, stdout is buffered in blocks; without the flush the line could
            // appear much later.
            std::fflush(stdout);
        }
        // Only these two refusals are cured by a new page, so only they fetch the current menu and
        // a token for it. Other results are rendered with an empty menu and no token.
        const bool newPage = result.kind == OrderDesk::Result::Kind::Refused &&
                             (result.problem == OrderProblem::MenuChanged ||
                              result.problem == OrderProblem::PageExpired);
        const std::shared_ptr<const WebMenu> menu = newPage ? desk.menu() : nullptr;
        const QString token = menu ? desk.pageToken(*menu, nowMs) : QString();
        reply(htmlResponse(OrderPages::resultPage(result, menu ? *menu : WebMenu(), token)));
    });
}

// Routes on the decoded path without its query: "/bestellen?x=1" is handled as "/bestellen".
// Decoding comes before the comparisons, so "/static/a%2Fb.png" is seen with its second slash and
// ends as a 404.
void OrderWebServer::Engine::handle(const Request& request, const std::string& client,
                                    HttpConnection::Reply reply)
{
    const auto target = request.target();
    const std::string_view path(target.data(), std::min(target.size(), target.find('?')));
    const std::string decoded =
        QByteArray::fromPercentEncoding(QByteArray(path.data(), qsizetype(path.size())))
            .toStdString();
    const http::verb method = request.method();
    const bool reads = method == http::verb::get || method == http::verb::head;
    static const std::string staticPrefix = "/static/";

    if (decoded == "/") {
        reply(reads ? orderPage() : errorResponse(405));
    } else if (decoded == "/bestellen") {
        if (method == http::verb::post)
            return placeOrder(request, client, reply);
        if (!reads)
            return reply(errorResponse(405));
        // Opening the order address directly, for instance by entering it again, leads back to the
        // ordering page; 303 makes the browser use GET.
        Response redirect;
        redirect.result(http::status::see_other);
        redirect.set(http::field::location, "/");
        reply(std::move(redirect));
    } else if (decoded.rfind(staticPrefix, 0) == 0 &&
               decoded.find('/', staticPrefix.size()) == std::string::npos) {
        reply(reads ? staticFile(decoded.substr(staticPrefix.size())) : errorResponse(405));
    } else {
        reply(errorResponse(404));
    }
}

OrderWebServer::OrderWebServer(OrderDesk& desk, const QString& root, HttpLimits limits)
    : m_engine(std::make_unique<Engine>(desk, root, limits))
{
}

// Stops the loops first so that no further requests come in, then waits until the order threads
// have worked through what is already queued.
OrderWebServer::~OrderWebServer()
{
    m_engine->acceptLoop.stop();
    for (auto& loop : m_engine->loops)
        loop->stop();
    m_engine->orderThreads.join();
}

// Each step runs only if the one before succeeded, and the first error is kept. On failure the
// acceptor is closed again, so bind() can be called anew with another address or port.
int OrderWebServer::bind(const QString& address, int port)
{
    beast::error_code error;
    const auto ip = asio::ip::make_address(address.toStdString(), error);
    if (error)
        return EADDRNOTAVAIL;
    tcp::acceptor& acceptor = *m_engine->acceptor;
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    acceptor.open(endpoint.protocol(), error);
    // Quick restarts; not SO_REUSEPORT, which would let a second server share the port.
    if (!error)
        acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(kListenBacklog, error);
    if (error) {
        beast::error_code ignored;
        acceptor.close(ignored);
        return error.value() ? error.value() : EINVAL;
    }
    return 0;
}

// After binding to port 0 this tells which port the system chose; without an open acceptor it is
// 0.
int OrderWebServer::port() const
{
    beast::error_code error;
    return m_engine->acceptor->local_endpoint(error).port();
}

void OrderWebServer::run()
{
    // Must come before acceptLoop.run(), which would return at once with nothing pending.
    m_engine->accept();
    std::vector<std::thread> threads;
    for (auto& loop : m_engine->loops) {
        threads.emplace_back([&loop = *loop] {
            // Keeps a loop running while it has no connections; without the guard its thread would
            // end before the first guest arrives.
            const auto work = asio::make_work_guard(loop);
            loop.run();
        });
    }
    // The calling thread serves the accept loop itself. Because of the guards, the joins below
    // finish only after the loops are stopped.
    m_engine->acceptLoop.run();
    for (std::thread& thread : threads)
        thread.join();
}
