// The private print system of the festival soak: a private CUPS daemon (PrivateCups) with
// one capture queue "Bondrucker" as default printer with a driver that takes PDF, so that
// the captured vouchers and orders can be read back as text.
// Prints the environment to use, then keeps running:
//   export CUPS_SERVER=...; export CUPS_SERVERROOT=...; export SOAK_CAPTURE=...
// The soak kills the daemon by its process id (a child of this program) to stand in for a
// crashed print system; SIGUSR1 starts it again on the same folders, so the jobs it had
// spooled come back as after a restart. SIGTERM stops the daemon and removes its folder.
#include "support/PrivateCups.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_ending = 0;
volatile std::sig_atomic_t g_restart = 0;
void end(int)
{
    g_ending = 1;
}
void restart(int)
{
    g_restart = 1;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::signal(SIGINT, end);
    std::signal(SIGTERM, end);
    std::signal(SIGHUP, end);
    std::signal(SIGUSR1, restart);
    const QString queue = QStringLiteral("Bondrucker");
    PrivateCups cups;
    if (!cups.start() || !cups.addCaptureQueue(queue)) {
        std::fprintf(stderr, "%s\n", qPrintable(cups.lastError()));
        return 1;
    }
    std::printf("export CUPS_SERVER='%s'\n", qPrintable(cups.socketPath()));
    std::printf("export CUPS_SERVERROOT='%s'\n",
                qPrintable(qEnvironmentVariable("CUPS_SERVERROOT")));
    std::printf("export SOAK_CAPTURE='%s'\n", qPrintable(cups.captureFolder(queue)));
    std::printf("export SOAK_CUPS_LOG='%s/log/error_log'\n", qPrintable(cups.folder()));
    std::fflush(stdout);
    while (!g_ending) {
        app.processEvents(); // lets the daemon's process object see its end
        if (g_restart) {
            g_restart = 0;
            if (!cups.isRunning() && !cups.start())
                std::fprintf(stderr, "restart failed: %s\n", qPrintable(cups.lastError()));
            std::fprintf(stderr, "cupsd restarted\n");
        }
        ::usleep(100 * 1000);
    }
    return 0; // the daemon stops with `cups`
}
