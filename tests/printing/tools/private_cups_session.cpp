// Starts a private CUPS daemon with two capture queues and keeps it running until it is
// ended, so that the real register can be tried against a real print system without
// touching the machine's own CUPS (needs root): "Bondrucker", the default, is a raw
// queue as an ESC/POS receipt printer is set up (jobs arrive as ESC/POS raster; see them
// with escpos_to_png), "Bondrucker-PDF" one with a driver that takes PDF (switch with
// lpadmin -d Bondrucker-PDF).
//
//     build/tests/printing/private_cups_session > /tmp/cups.env &
//     sleep 3; . /tmp/cups.env; ./kasse --program-folder /tmp/kasse
//
// It prints the environment to use and the folder where each job is captured, and stops
// the daemon when it is ended with Ctrl-C or kill.
#include "support/PrivateCups.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_ending = 0;
void endSession(int)
{
    g_ending = 1;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::signal(SIGINT, endSession);
    std::signal(SIGTERM, endSession);
    std::signal(SIGHUP, endSession);
    PrivateCups cups;
    if (!cups.start() || !cups.addCaptureQueue(QStringLiteral("Bondrucker-PDF"), false) ||
        !cups.addRawCaptureQueue(QStringLiteral("Bondrucker"))) {
        std::fprintf(stderr, "%s\n", qPrintable(cups.lastError()));
        return 1;
    }
    std::printf("export CUPS_SERVER='%s'\n", qPrintable(cups.socketPath()));
    std::printf("export CUPS_SERVERROOT='%s'\n",
                qPrintable(qEnvironmentVariable("CUPS_SERVERROOT")));
    for (const char* queue : {"Bondrucker", "Bondrucker-PDF"})
        std::printf("# jobs for %s are captured in %s\n", queue,
                    qPrintable(cups.captureFolder(QString::fromLatin1(queue))));
    std::fflush(stdout);
    while (!g_ending)
        ::usleep(200 * 1000);
    return 0; // the daemon stops with `cups`
}
