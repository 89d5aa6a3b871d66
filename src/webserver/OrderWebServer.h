#pragma once

#include "webserver/GuardedSocketStream.h"
#include "webserver/OrderDesk.h"
#include "webserver/StaticFiles.h"

#include <QByteArray>
#include <QString>
#include <httplib.h>
#include <memory>
#include <mutex>

// The HTTP side of the ordering pages, on the cpp-httplib server: GET "/" shows the
// ordering page, POST "/bestellen" places an order, "/static/<name>" serves the organiser's
// pictures; everything else is a German error page. Requests are bounded in size, header
// count and time (GuardedSocketStream), connections are served by a fixed pool of threads.
class OrderWebServer : public httplib::Server
{
public:
    // Phones keep idle connections open for a while; each holds a thread until its
    // keep-alive time ends, so the pool is generous and that time short.
    static constexpr std::size_t kThreads = 128;
    static constexpr std::size_t kMaxHeaders = 48;
    static constexpr std::size_t kMaxBodyBytes = 8 * 1024;
    static constexpr std::size_t kRequestsPerConnection = 100;
    static constexpr time_t kKeepAliveSeconds = 2;

    static constexpr int kListenBacklog = 256;

    OrderWebServer(OrderDesk& desk, const QString& root,
                   GuardedSocketStream::Limits limits = GuardedSocketStream::Limits());

    // After binding: the library listens with a backlog of 5, too few when many phones
    // connect at once (the rest would wait a second for their connection to be retried).
    void widenBacklog();

private:
    bool process_and_close_socket(socket_t sock) override;

    void showOrderPage(const httplib::Request& request, httplib::Response& response);
    void placeOrder(const httplib::Request& request, httplib::Response& response);
    void serveStatic(const httplib::Request& request, httplib::Response& response);

    // The ordering page of the current menu, split where each showing's token goes.
    struct CachedPage
    {
        std::shared_ptr<const WebMenu> menu;
        int status = 200;
        QByteArray before, after;
    };
    CachedPage orderPageFor(const std::shared_ptr<const WebMenu>& menu);

    OrderDesk& m_desk;
    std::mutex m_pageMutex;
    CachedPage m_page;
    StaticFiles m_static;
    GuardedSocketStream::Limits m_limits;
};
