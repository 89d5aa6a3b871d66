// Measures one tick of the order inbox with an order of 20 lines: read, laid out,
// rendered and submitted (to a private CUPS with a capture queue when run as root with
// cupsd installed, otherwise saved as PDF), and removed. Then the same ticks as the
// main window runs them, on the worker thread, while the main thread's event loop is
// watched: the longest time it could not answer is what the sales screen would feel.
#include "BenchTimer.h"
#include "base/web/OrderFolder.h"
#include "core/app/AppServices.h"
#include "core/app/CashierMessages.h"
#include "core/os/Clock.h"
#include "core/printers/CupsPagePrinter.h"
#include "core/printers/PdfPageRenderer.h"
#include "core/web/OrderInbox.h"
#include "support/PrivateCups.h"
#include "support/RecordingPagePrinter.h"
#include "ui/app/OrderInboxCashier.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <unistd.h>

namespace {
QByteArray twentyLines()
{
    QByteArray order;
    for (int i = 1; i <= 20; ++i)
        order += QByteArray::number(i) + " x Apfelschorle gro\xdf   2,50 \x80   Tisch 12\r\n";
    return order;
}

int g_orders = 0;
void dropOrder(const QString& folder)
{
    OrderFolder::writeOrder(folder, QStringLiteral("%1.txt").arg(++g_orders), twentyLines());
}

std::vector<double> sorted(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Ticks of the inbox measured one by one (the order is dropped before each).
void benchTicks(const char* name, OrderInbox& inbox, const QImage& logo, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        dropOrder(inbox.folder());
        QElapsedTimer t;
        t.start();
        const OrderTick tick = inbox.tick(logo, QStringLiteral("70"));
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (tick.outcome != OrderTick::Outcome::Printed)
            std::printf("  not printed: %s\n", qPrintable(tick.germanText));
    }
    const auto s = sorted(ms);
    std::printf("%-48s median %7.2f ms   p90 %7.2f ms   max %7.2f ms  (%d runs)\n", name,
                s[s.size() / 2], s[s.size() * 9 / 10], s.back(), runs);
}

// The ticks as BestTimer1 starts them, while a 1 ms timer on the main thread notes the
// longest gap between its own ticks.
void benchMainThread(const char* name, PagePrinter& printer, const QString& programFolder,
                     const QImage& logo, int runs)
{
    AppServices services;
    services.program = ProgramInfo::forFolder(programFolder);
    services.orderPrinter = &printer;
    CashierMessages messages;
    OrderInboxCashier cashier(services, messages);
    const QString folder = OrderFolder::path(services.program);
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    std::vector<double> gaps;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.push_back((now - last) / 1e6);
        last = now;
    });
    const auto report = [&gaps](const char* what) {
        const auto g = sorted(gaps);
        const auto missed = std::count_if(g.begin(), g.end(), [](double ms) { return ms > 16.7; });
        std::printf("  event-loop gaps %-11s p99 %6.2f ms   longest %6.2f ms   over a frame: %d\n",
                    what, g[g.size() * 99 / 100], g.back(), int(missed));
        gaps.clear();
    };
    probe.start(1);
    // The event loop alone for as long as the ticks will take, for comparison.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    report("idle:");
    std::vector<double> callMs;
    std::vector<double> wholeMs;
    for (int i = 0; i < runs; ++i) {
        dropOrder(folder);
        QElapsedTimer t;
        t.start();
        cashier.tick(logo, StoredNumber(QStringLiteral("70")));
        callMs.push_back(t.nsecsElapsed() / 1e6);
        while (cashier.busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        wholeMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const auto c = sorted(callMs);
    const auto w = sorted(wholeMs);
    std::printf("%s (%d ticks)\n", name, runs);
    std::printf("  tick on the main thread:   median %7.3f ms   max %7.3f ms\n", c[c.size() / 2],
                c.back());
    std::printf("  order done (worker):       median %7.2f ms   max %7.2f ms\n", w[w.size() / 2],
                w.back());
    report("with ticks:");
}
} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QImage logo(700, 150, QImage::Format_RGB32);
    logo.fill(Qt::gray);
    QTemporaryDir dir;
    const ProgramInfo program = ProgramInfo::forFolder(dir.path());
    QDir().mkpath(OrderFolder::path(program));

    RecordingPagePrinter recorder;
    OrderInbox recorded(OrderFolder::path(program), recorder);
    benchTicks("tick, 20 lines: read + layout (recorded)", recorded, logo, 200);
    benchMedianMicros("  PDF rendering of that order", 100, [&] {
        PdfPageRenderer::render(recorder.documents().back(), PaperGeometry::receiptRoll());
    });

    SystemClock clock;
    PrivateCups cups;
    const bool withCups = PrivateCups::cupsdInstalled() && ::geteuid() == 0 && cups.start() &&
                          cups.addCaptureQueue(QStringLiteral("Bondrucker"));
    if (!withCups)
        std::printf("no private CUPS (needs root and cupsd): orders wait, no PDF stands in\n");
    CupsPagePrinter printer(dir.filePath(QStringLiteral("Druckausgabe")), clock);
    printer.setKeepsCopiesOfRefused(false);
    OrderInbox inbox(OrderFolder::path(program), printer);
    benchTicks(withCups ? "tick, 20 lines -> CUPS (read, render, submit, done)"
                        : "tick, 20 lines, no printer (read, render, refused)",
               inbox, logo, 100);
    benchMainThread("as BestTimer1 runs it, on the worker thread", printer, dir.path(), logo, 100);
    return 0;
}
