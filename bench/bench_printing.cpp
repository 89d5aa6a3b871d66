// Measures one voucher: laid out and rendered to PDF, and rendered and submitted to a
// CUPS daemon (a private one with a raw capture queue, when run as root with cupsd
// installed), plus the drawer kick and a job-state query.
#include "BenchTimer.h"
#include "checkout/CashDrawer.h"
#include "platform/Clock.h"
#include "platform/CupsClient.h"
#include "platform/CupsPagePrinter.h"
#include "platform/CupsRawSpooler.h"
#include "platform/PdfPageRenderer.h"
#include "platform/RecordingPagePrinter.h"
#include "printing/PrintReceipt.h"
#include "printing/PrintVouchers.h"
#include "support/PrivateCups.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const VoucherLayout layout = Voucher::firstRunLayout();
    const QDate date(2025, 4, 29);
    QImage logo(700, 150, QImage::Format_RGB32);
    logo.fill(Qt::gray);

    RecordingPagePrinter recorder;
    qint64 number = 0;
    benchMedianMicros("voucher -> PDF (layout + render)", 200, [&] {
        PrintVouchers(recorder, layout, "Apfelschorle", "2,50", ++number, date, logo);
        PdfPageRenderer::render(recorder.documents().back(), PaperGeometry::receiptRoll());
    });
    ArticleTable articles;
    std::array<QString, ArticleTable::kSlots> quantities;
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        articles[n] = {QStringLiteral("Artikel %1").arg(n), "2,50", "0", "0", "0"};
        quantities[size_t(n - 1)] = "2";
    }
    benchMedianMicros("receipt of 36 lines -> PDF", 100, [&] {
        PrintReceipt(recorder, quantities, articles, logo, "70", QDateTime::currentDateTime());
        PdfPageRenderer::render(recorder.documents().back(), PaperGeometry::receiptRoll());
    });

    if (!PrivateCups::cupsdInstalled() || ::geteuid() != 0) {
        std::printf("CUPS part skipped: needs root and cupsd\n");
        return 0;
    }
    PrivateCups cups;
    if (!cups.start() || !cups.addCaptureQueue(QStringLiteral("Bondrucker"))) {
        std::printf("private CUPS failed: %s\n", qPrintable(cups.lastError()));
        return 1;
    }
    QTemporaryDir folder;
    SystemClock clock;
    CupsPagePrinter printer(folder.path(), clock);
    CupsRawSpooler spooler;
    int lastJob = 0;
    bool allOk = true;
    benchMedianMicros("voucher -> CUPS (layout + render + submit)", 100, [&] {
        const PrintJobResult r =
            PrintVouchers(printer, layout, "Apfelschorle", "2,50", ++number, date, logo);
        allOk = allOk && r.ok;
        lastJob = r.jobId;
    });
    benchMedianMicros("  of which: default printer + paper lookup", 100,
                      [&] { CupsClient::defaultPrinter(); });
    const QByteArray pdf =
        *PdfPageRenderer::render(recorder.documents().front(), PaperGeometry::receiptRoll());
    const CupsClient::Printer target = CupsClient::defaultPrinter().printer;
    benchMedianMicros("  of which: submitting the PDF", 100, [&] {
        allOk = CupsClient::submit(target, "Bon", pdf, "application/pdf", 80, 45).ok && allOk;
    });
    benchMedianMicros("drawer kick -> CUPS (device name + raw job)", 100, [&] {
        const auto r = OpenCashDrawer("0", spooler, printer.deviceName());
        allOk = allOk && r && r->ok;
    });
    benchMedianMicros("job state query", 100, [&] { printer.jobState(lastJob); });
    if (!allOk)
        std::printf("some submissions failed\n");
    return allOk ? 0 : 1;
}
