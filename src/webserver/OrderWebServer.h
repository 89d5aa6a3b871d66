#pragma once

#include "webserver/HttpLimits.h"

#include <QString>
#include <memory>

class OrderDesk;

// The HTTP side of the ordering pages: GET "/" shows the ordering page, POST "/bestellen"
// places an order, "/static/<name>" serves the organiser's pictures; everything else is a
// German error page. Event-driven: one event loop per processor core serves every
// connection, so a connection that waits costs memory within the limits, not a thread;
// orders are written (and synced) by a few threads of their own, so that no page waits for
// the disk.
class OrderWebServer
{
public:
    static constexpr int kListenBacklog = 4096; // the kernel caps it at net.core.somaxconn
    static constexpr int kOrderThreads = 4;

    OrderWebServer(OrderDesk& desk, const QString& root, HttpLimits limits = HttpLimits());
    ~OrderWebServer();

    // Opens the port (0: any free one); 0 on success, else the system's error number.
    int bind(const QString& address, int port);
    int port() const;
    // Serves until the process ends.
    void run();

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};
