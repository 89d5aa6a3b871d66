// Measures one voucher: laid out and rendered to PDF or to ESC/POS raster, and, against a
// private CUPS daemon (when run as root with cupsd installed), printed end to end on
// three kinds of queue:
//
//   - a raw queue (an ESC/POS receipt printer without a driver): the register's raster;
//   - a queue whose driver takes the PDF as it is (the least any PDF driver can cost);
//   - a driver chain as a receipt printer's CUPS driver has it: PDF -> pdftopdf ->
//     Ghostscript/poppler raster at 203 dpi -> printer (needs cups-filters installed;
//     without it this part is skipped).
//
// "End to end" is from the start of the voucher until the queue's backend has written the
// whole job; "own CPU" is the CPU time of this process for the voucher (the daemon, its
// filters and the backend run in processes of their own). Also the drawer kick and a
// job-state query.
#include "BenchCups.h"
#include "BenchTimer.h"
#include "core/checkout/CashDrawer.h"
#include "core/os/Clock.h"
#include "core/printers/CupsClient.h"
#include "core/printers/CupsPagePrinter.h"
#include "core/printers/CupsRawSpooler.h"
#include "core/printers/EscPosRaster.h"
#include "core/printers/PdfPageRenderer.h"
#include "core/printers/RasterPageRenderer.h"
#include "core/printing/PrintReceipt.h"
#include "core/printing/PrintVouchers.h"
#include "support/PrivateCups.h"
#include "support/RecordingPagePrinter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <ctime>
#include <unistd.h>

namespace {
// An 80 mm thermal receipt printer with a CUPS raster driver at 203 dpi: what CUPS
// makes of a PDF for it is the work of every such driver before its last, small step
// (raster to the printer's commands).
const char* const kThermalRasterPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "THERM80.PPD"
*Manufacturer: "Generic"
*Product: "(Thermal Receipt 80)"
*ModelName: "Generic 80 mm thermal receipt raster"
*ShortNickName: "Thermal receipt 80"
*NickName: "Generic 80 mm thermal receipt raster"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsManualCopies: True
*cupsFilter: "application/vnd.cups-raster 0 -"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 203dpi
*Resolution 203dpi/203 dpi: "<</HWResolution[203 203]/cupsBitsPerColor 1/cupsColorSpace 3>>setpagedevice"
*CloseUI: *Resolution
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: X80MMY210MM
*PageSize X80MMY210MM/80 x 210 mm: "<</PageSize[226.8 595.3]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: X80MMY210MM
*PageRegion X80MMY210MM/80 x 210 mm: "<</PageSize[226.8 595.3]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: X80MMY210MM
*ImageableArea X80MMY210MM/80 x 210 mm: "11.34 0 215.46 595.3"
*DefaultPaperDimension: X80MMY210MM
*PaperDimension X80MMY210MM/80 x 210 mm: "226.8 595.3"
*VariablePaperSize: True
*MaxMediaWidth: "226.8"
*MaxMediaHeight: "16000"
*HWMargins: 11.34 0 11.34 0
*CustomPageSize True: "pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>setpagedevice"
*ParamCustomPageSize Width: 1 points 50 226.8
*ParamCustomPageSize Height: 2 points 20 16000
*ParamCustomPageSize WidthOffset: 3 points 0 0
*ParamCustomPageSize HeightOffset: 4 points 0 0
*ParamCustomPageSize Orientation: 5 int 0 3
*DefaultFont: Courier
*Font Courier: Standard "(001.004S)" Standard ROM
)ppd";

double cpuMsNow()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double wallMsNow()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

bool driverChainInstalled()
{
    const QString filters = QStringLiteral("/usr/lib/cups/filter/");
    return QFileInfo::exists(filters + QStringLiteral("pdftopdf")) &&
           (QFileInfo::exists(filters + QStringLiteral("gstoraster")) ||
            QFileInfo::exists(filters + QStringLiteral("pdftoraster")));
}

// One kind of queue, measured voucher by voucher.
struct Route
{
    Route(const char* n, const QString& q) : name(n), queue(q) {}

    const char* name;
    QString queue;
    std::vector<double> wallMs;
    std::vector<double> ownCpuMs;
    QByteArray lastJob;
    bool ok = true;

    double median() const { return percentile(wallMs, 0.5); }
};

// A sale of `vouchers` vouchers on `route`'s queue, made the default printer, each waited
// for at the backend. Rounds over all routes in turn, so that other load on the machine
// weighs on each alike.
void printSale(PrivateCups& cups, Route& route, int vouchers, const QImage& picture, bool measure)
{
    if (!cups.run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), route.queue})) {
        route.ok = false;
        return;
    }
    QTemporaryDir folder;
    SystemClock clock;
    CupsPagePrinter printer(folder.path(), clock);
    const QDir capture(cups.captureFolder(route.queue));
    for (int i = 0; i < vouchers && route.ok; ++i) {
        const double wall0 = wallMsNow();
        const double cpu0 = cpuMsNow();
        const PrintJobResult r =
            PrintVouchers(printer, Voucher::firstRunLayout(), QStringLiteral("Apfelschorle"),
                          QStringLiteral("2,50"), 100 + i, QDate::currentDate(), picture);
        const double ownCpu = cpuMsNow() - cpu0;
        const QString data = capture.filePath(QStringLiteral("job-%1.data").arg(r.jobId));
        const QDeadlineTimer deadline(60000);
        while (r.ok && !QFileInfo::exists(data) && !deadline.hasExpired())
            ::usleep(200);
        const double total = wallMsNow() - wall0;
        if (!r.ok || !QFileInfo::exists(data)) {
            std::printf("  %s: job failed: %s\n", qPrintable(route.queue),
                        qPrintable(r.errorGerman));
            route.ok = false;
            return;
        }
        if (!measure)
            continue;
        route.wallMs.push_back(total);
        route.ownCpuMs.push_back(ownCpu);
        QFile f(data);
        if (f.open(QIODevice::ReadOnly))
            route.lastJob = f.readAll();
    }
}

void report(const Route& r)
{
    if (r.wallMs.empty())
        return;
    std::printf("%-42s median %7.1f ms  p90 %7.1f ms  own CPU %5.2f ms  job %6lld bytes\n", r.name,
                r.median(), percentile(r.wallMs, 0.9), percentile(r.ownCpuMs, 0.5),
                qlonglong(r.lastJob.size()));
}
} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const VoucherLayout layout = Voucher::firstRunLayout();
    const QDate date(2025, 4, 29);
    QImage logo(700, 150, QImage::Format_RGB32);
    logo.fill(Qt::gray);
    const PaperGeometry roll = PaperGeometry::receiptRoll();
    const int tail = int(PdfPageRenderer::kTail * RasterPageRenderer::kDotsPerMm);

    RecordingPagePrinter recorder;
    qint64 number = 0;
    benchMedianMicros("voucher -> PDF (layout + render)", 200, [&] {
        PrintVouchers(recorder, layout, "Apfelschorle", "2,50", ++number, date, logo);
        PdfPageRenderer::render(recorder.documents().back(), roll);
    });
    benchMedianMicros("voucher -> ESC/POS (layout + raster + job)", 200, [&] {
        PrintVouchers(recorder, layout, "Apfelschorle", "2,50", ++number, date, logo);
        EscPosRaster::job(RasterPageRenderer::render(recorder.documents().back(), roll), tail);
    });
    const PageDocument voucher = recorder.documents().back();
    const QImage voucherImage = RasterPageRenderer::render(voucher, roll);
    benchMedianMicros("  of which: raster", 200,
                      [&] { RasterPageRenderer::render(voucher, roll); });
    benchMedianMicros("  of which: ESC/POS job", 200,
                      [&] { EscPosRaster::job(voucherImage, tail); });
    ArticleTable articles;
    std::array<QString, ArticleTable::kSlots> quantities;
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        articles[n] = {QStringLiteral("Artikel %1").arg(n), "2,50", "0", "0", "0"};
        quantities[size_t(n - 1)] = "2";
    }
    benchMedianMicros("receipt of 36 lines -> PDF", 100, [&] {
        PrintReceipt(recorder, quantities, articles, logo, "70", QDateTime::currentDateTime());
        PdfPageRenderer::render(recorder.documents().back(), roll);
    });
    benchMedianMicros("receipt of 36 lines -> ESC/POS", 100, [&] {
        PrintReceipt(recorder, quantities, articles, logo, "70", QDateTime::currentDateTime());
        EscPosRaster::job(RasterPageRenderer::render(recorder.documents().back(), roll), tail);
    });

    PrivateCups cups;
    if (const int exitCode = startBenchCups(cups, QStringLiteral("Bondrucker")); exitCode >= 0)
        return exitCode;
    QTemporaryDir folder;
    SystemClock clock;
    CupsPagePrinter printer(folder.path(), clock);
    CupsRawSpooler spooler;
    int lastJob = 0;
    bool allOk = true;
    benchMedianMicros("voucher -> CUPS PDF (layout + render + submit)", 100, [&] {
        const PrintJobResult r =
            PrintVouchers(printer, layout, "Apfelschorle", "2,50", ++number, date, logo);
        allOk = allOk && r.ok;
        lastJob = r.jobId;
    });
    benchMedianMicros("  of which: default printer + paper lookup", 100,
                      [&] { CupsClient::defaultPrinter(); });
    const QByteArray pdf = *PdfPageRenderer::render(voucher, roll);
    const CupsClient::Printer target = CupsClient::defaultPrinter().printer;
    benchMedianMicros("  of which: submitting the PDF", 100, [&] {
        allOk = CupsClient::submit(target, "Bon", pdf, "application/pdf", 80, 45).ok && allOk;
    });
    benchMedianMicros("drawer kick -> CUPS (device name + raw job)", 100, [&] {
        const auto r = OpenCashDrawer("0", spooler, printer.deviceName());
        allOk = allOk && r && r->ok;
    });
    benchMedianMicros("job state query", 100, [&] { printer.jobState(lastJob); });

    const QString raw = QStringLiteral("Rohdrucker");
    if (!cups.addRawCaptureQueue(raw, false)) {
        std::printf("raw queue failed: %s\n", qPrintable(cups.lastError()));
        return 1;
    }
    std::vector<Route> routes;
    routes.emplace_back("raw queue: ESC/POS raster", raw);
    routes.emplace_back("driver passing the PDF on unchanged", QStringLiteral("Bondrucker"));
    if (!driverChainInstalled()) {
        std::printf("driver chain skipped: install cups-filters (PDF to CUPS raster)\n");
    } else {
        const QString ppd = folder.filePath(QStringLiteral("thermal80.ppd"));
        QFile f(ppd);
        if (!f.open(QIODevice::WriteOnly) || f.write(kThermalRasterPpd) < 0)
            return 1;
        f.close();
        if (!cups.addCaptureQueue(QStringLiteral("Thermodrucker"), false, ppd)) {
            std::printf("driver chain queue failed: %s\n", qPrintable(cups.lastError()));
            return 1;
        }
        routes.emplace_back("driver chain: PDF -> 203 dpi CUPS raster",
                            QStringLiteral("Thermodrucker"));
    }
    // Sales of 5 vouchers in 8 rounds; a first round warms up every route.
    constexpr int kRounds = 8;
    constexpr int kVouchersPerSale = 5;
    for (int round = 0; round <= kRounds; ++round)
        for (Route& route : routes)
            printSale(cups, route, kVouchersPerSale, logo, round > 0);
    std::printf("\nvoucher with picture, end to end until the printer's backend has it "
                "(sales of %d, %d rounds):\n",
                kVouchersPerSale, kRounds);
    for (const Route& route : routes) {
        report(route);
        allOk = allOk && route.ok;
    }
    if (routes.size() == 3 && routes[0].ok && routes[2].ok) {
        allOk = allOk && routes[2].lastJob.startsWith("3SaR");
        std::printf("driver chain / raster path: %.1f x end to end\n",
                    routes[2].median() / routes[0].median());
    }
    if (!allOk)
        std::printf("some submissions failed\n");
    return allOk ? 0 : 1;
}
