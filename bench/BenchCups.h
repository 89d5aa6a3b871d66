#pragma once

#include "support/PrivateCups.h"

#include <cstdio>
#include <unistd.h>

// Starts the private CUPS daemon with one capture queue for a benchmark's printing part.
// Returns -1 when it is ready, otherwise the exit code for main(): 0 when the part is
// skipped (no root rights or no cupsd), 1 when the daemon failed.
inline int startBenchCups(PrivateCups& cups, const QString& queue, bool raw = false)
{
    if (!PrivateCups::cupsdInstalled() || ::geteuid() != 0) {
        std::printf("CUPS part skipped: needs root rights and cupsd for the private daemon\n");
        return 0;
    }
    if (!cups.start() || !(raw ? cups.addRawCaptureQueue(queue) : cups.addCaptureQueue(queue))) {
        std::printf("private CUPS failed: %s\n", qPrintable(cups.lastError()));
        return 1;
    }
    return -1;
}
