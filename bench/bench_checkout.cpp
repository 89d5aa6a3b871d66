// Measures whole checkouts of 1, 10 and 100 units through Checkout and
// PrinterCheckoutDevices: the drawer kick, the booking of every unit (protocol line synced
// to the disk, counters and voucher number in the settings file) and one voucher per unit
// printed through CUPS to a private daemon's capture queue. Reports, per unit, the median
// wall time and the median CPU time of this process (user + system; the CUPS daemon and
// its backend run in processes of their own), for the whole checkout and for its parts.
// The aim is less than 10 ms of the register's own time per unit.
//
//     bench_checkout [--picture] [--raw] [--units N] [--to-print-record]
//
// --picture: the vouchers carry a 700 x 150 receipt picture. --raw: the printer is a raw
// queue (an ESC/POS printer without a driver), the vouchers go as raster, not as PDF.
// --units N: only checkouts of N units, three of them (small enough for valgrind
// --tool=callgrind). --to-print-record: as the register, each sale first writes its
// vouchers "to print" into Nachdruck.txt (synced), counted under "booking"; the write
// that takes the record back after the print is the one the register makes anyway for the
// jobs it follows, so it is left out of the times.
//
// Needs root rights and cupsd installed (for the private daemon).
#include "BenchCups.h"
#include "base/settings/SettingsFile.h"
#include "core/checkout/Checkout.h"
#include "core/checkout/PrinterCheckoutDevices.h"
#include "core/checkout/UnprintedDocuments.h"
#include "core/os/Clock.h"
#include "core/printers/CupsPagePrinter.h"
#include "core/printers/CupsRawSpooler.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"
#include "support/PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cups/cups.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {
const QString kQueue = QStringLiteral("Bondrucker");

struct Cost
{
    double wallMs = 0;
    double cpuMs = 0;
    Cost& operator+=(const Cost& c)
    {
        wallMs += c.wallMs;
        cpuMs += c.cpuMs;
        return *this;
    }
};

double cpuMsNow()
{
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(r.ru_utime) + ms(r.ru_stime);
}

double wallMsNow()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Measures whatever runs between construction and cost().
class Stopwatch
{
public:
    Cost cost() const { return {wallMsNow() - m_wall, cpuMsNow() - m_cpu}; }

private:
    double m_wall = wallMsNow();
    double m_cpu = cpuMsNow();
};

// The real devices, with the time spent in each kind of call added up.
class TimedDevices final : public CheckoutDevices
{
public:
    explicit TimedDevices(CheckoutDevices& inner) : m_inner(inner) {}

    std::optional<PrintJobResult> openDrawer() override
    {
        const Stopwatch w;
        std::optional<PrintJobResult> job = m_inner.openDrawer();
        drawer += w.cost();
        allOk = allOk && job && job->ok;
        return job;
    }
    PrintJobResult printVoucher(const Article& article, qint64 voucherNumber) override
    {
        const Stopwatch w;
        PrintJobResult r = m_inner.printVoucher(article, voucherNumber);
        vouchers += w.cost();
        allOk = allOk && r.ok && r.jobId > 0;
        return r;
    }
    PrintJobResult printReceipt(const std::array<QString, ArticleTable::kSlots>& quantities,
                                const ArticleTable& articles) override
    {
        return m_inner.printReceipt(quantities, articles);
    }
    void reset()
    {
        drawer = {};
        vouchers = {};
    }

    Cost drawer;
    Cost vouchers;
    bool allOk = true;

private:
    CheckoutDevices& m_inner;
};

// `units` units spread over the article slots 1, 2, 3, ... in turn.
OpenOrder orderOf(int units, const ArticleTable& articles)
{
    OpenOrder::QuantityTexts texts;
    std::array<int, ArticleTable::kSlots> counts{};
    for (int u = 0; u < units; ++u)
        ++counts[size_t(u % ArticleTable::kSlots)];
    for (int n = 0; n < ArticleTable::kSlots; ++n)
        texts[size_t(n)] = QString::number(counts[size_t(n)]);
    return OpenOrder(articles, texts);
}

// Lets the daemon finish its queue, so that one run's backlog does not slow the next.
void waitUntilQueueIsEmpty()
{
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        cups_job_t* jobs = nullptr;
        const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue.toUtf8().constData(), 0,
                                        CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(active, jobs);
        if (active <= 0)
            return;
        QThread::msleep(50);
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bool allRecorded = true;
    const QStringList args = app.arguments();
    const bool withPicture = args.contains(QStringLiteral("--picture"));
    const bool raw = args.contains(QStringLiteral("--raw"));
    const qsizetype unitsArg = args.indexOf(QStringLiteral("--units"));
    const int onlyUnits = unitsArg > 0 ? args.value(unitsArg + 1).toInt() : 0;
    const bool toPrintRecord = args.contains(QStringLiteral("--to-print-record"));

    PrivateCups cups;
    if (const int exitCode = startBenchCups(cups, kQueue, raw); exitCode >= 0)
        return exitCode;

    // A register as after its first start, with a drawer.
    QTemporaryDir program;
    QDir(program.path()).mkdir(QStringLiteral("Protokolle"));
    SettingsFile file(ProgramInfo::forFolder(program.path()));
    WriteDefaultSettings(file);
    file.IniWriteAll({{"General", "OKL", "0"}});
    const RegisterSettings settings = LoadSettings(file).settings;

    SystemClock clock;
    SalesLedger ledger(file, clock);
    ledger.load(settings);
    CupsPagePrinter printer(program.filePath(QStringLiteral("Druckausgabe")), clock);
    CupsRawSpooler spooler;
    QImage picture;
    if (withPicture) {
        picture = QImage(700, 150, QImage::Format_RGB32);
        picture.fill(Qt::gray);
    }
    PrinterCheckoutDevices devices(printer, spooler, clock, settings, [&] { return picture; });
    TimedDevices timed(devices);
    Checkout checkout(ledger, timed);
    UnprintedDocuments unprinted(ProgramInfo::forFolder(program.path()));
    QString listError;
    if (toPrintRecord)
        checkout.setToPrintRecord([&](const std::vector<FailedPrint>& vouchers) {
            unprinted.setToPrint(vouchers);
            allRecorded = unprinted.store({}, &listError) && allRecorded;
        });

    std::printf("checkout through CUPS%s%s%s: medians per unit in ms, wall time / own CPU time\n",
                raw ? ", raw queue (ESC/POS raster)" : "",
                withPicture ? ", vouchers with a picture" : "",
                toPrintRecord ? ", vouchers recorded before booking" : "");
    std::printf("%6s %5s %15s %15s %15s %15s\n", "units", "runs", "whole checkout", "booking",
                "vouchers", "drawer");
    // A first checkout warms up fonts, libcups and the daemon.
    checkout.complete(orderOf(1, settings.articles), settings, false);
    waitUntilQueueIsEmpty();

    struct Case
    {
        int units;
        int runs;
    };
    std::vector<Case> cases{{1, 31}, {10, 11}, {100, 5}};
    if (onlyUnits > 0)
        cases = {{onlyUnits, 3}};
    bool allOk = true;
    const auto cell = [](const std::vector<double>& wall, const std::vector<double>& cpu) {
        return QStringLiteral("%1 / %2")
            .arg(median(wall), 6, 'f', 2)
            .arg(median(cpu), 6, 'f', 2)
            .toStdString();
    };
    for (const auto& c : cases) {
        std::vector<double> wall, cpu, bookingWall, bookingCpu, voucherWall, voucherCpu, drawerWall,
            drawerCpu;
        for (int run = 0; run < c.runs; ++run) {
            const OpenOrder order = orderOf(c.units, settings.articles);
            timed.reset();
            const Stopwatch w;
            const CheckoutOutcome out = checkout.complete(order, settings, false);
            const Cost total = w.cost();
            if (toPrintRecord) {
                unprinted.setToPrint({});
                unprinted.store({}, &listError);
            }
            allOk = allOk && out.status == CheckoutOutcome::Status::Completed &&
                    out.problems.isEmpty() && out.failedPrints.empty();
            const double n = c.units;
            wall.push_back(total.wallMs / n);
            cpu.push_back(total.cpuMs / n);
            // Everything outside the devices: the booking and the checkout's own work.
            bookingWall.push_back((total.wallMs - timed.vouchers.wallMs - timed.drawer.wallMs) / n);
            bookingCpu.push_back((total.cpuMs - timed.vouchers.cpuMs - timed.drawer.cpuMs) / n);
            voucherWall.push_back(timed.vouchers.wallMs / n);
            voucherCpu.push_back(timed.vouchers.cpuMs / n);
            drawerWall.push_back(timed.drawer.wallMs / n);
            drawerCpu.push_back(timed.drawer.cpuMs / n);
            waitUntilQueueIsEmpty();
        }
        std::printf("%6d %5d %15s %15s %15s %15s\n", c.units, c.runs, cell(wall, cpu).c_str(),
                    cell(bookingWall, bookingCpu).c_str(), cell(voucherWall, voucherCpu).c_str(),
                    cell(drawerWall, drawerCpu).c_str());
    }
    allOk = allOk && timed.allOk && allRecorded;
    if (!allOk)
        std::printf("some checkouts or print jobs failed\n");
    return allOk ? 0 : 1;
}
