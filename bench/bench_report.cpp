// Measures the end-of-day windows: a tap on the total until "Auswertung" is shown and
// painted (settings file read, 80 labels filled), and the report "Kassen-Auswertung" laid
// out with 36 article lines and rendered to PDF, and also submitted to a private CUPS
// daemon with a capture queue (when run as root with cupsd installed).
#include "BenchCups.h"
#include "BenchTimer.h"
#include "core/os/Clock.h"
#include "core/os/ProcessLauncher.h"
#include "core/printers/CupsPagePrinter.h"
#include "core/printers/PdfPageRenderer.h"
#include "core/printing/PrintCashReport.h"
#include "core/sale/SalesEvaluation.h"
#include "core/settings/FirstRunSettings.h"
#include "core/windowing/UserPrompts.h"
#include "support/PrivateCups.h"
#include "support/RecordingPagePrinter.h"
#include "support/RecordingProcessLauncher.h"
#include "support/RecordingUserPrompts.h"
#include "ui/app/Form1.h"
#include "ui/dialogs/KInfo.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <unistd.h>

namespace {
double cpuMicrosNow()
{
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e6 + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
}

// The median CPU time of this process alone (user + system) per run: on a loaded machine
// the wall time also counts the waits for other processes, the print daemon included.
void ownCpuMedian(const char* name, int runs, const std::function<void()>& work)
{
    std::vector<double> us;
    for (int i = 0; i < runs; ++i) {
        const double before = cpuMicrosNow();
        work();
        us.push_back(cpuMicrosNow() - before);
    }
    std::sort(us.begin(), us.end());
    std::printf("%-40s own CPU median %7.1f us   (%d runs)\n", name, us[us.size() / 2], runs);
}
} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const ProgramInfo program = ProgramInfo::forFolder(dir.path());
    SettingsFile file(program);
    WriteDefaultSettings(file);
    // A busy day: every article sold.
    std::vector<SettingsFile::Entry> sold{{"Auswertung", "KBest", "150"},
                                          {"Auswertung", "KSumme", "4321,5"}};
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        sold.push_back({"Auswertung", QStringLiteral("TZ%1").arg(n), QString::number(n * 7)});
    file.IniWriteAll(sold);

    SystemClock clock;
    RecordingUserPrompts prompts;
    RecordingProcessLauncher launcher;
    RecordingPagePrinter recorder;
    AppServices services;
    services.program = program;
    services.clock = &clock;
    services.prompts = &prompts;
    services.launcher = &launcher;
    services.printer = &recorder;
    services.exitProgram = [] {};
    Form1 window(services);
    window.Form_Load();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    const auto openAuswertung = [&] {
        prompts.modalAnswers.push_back([](QDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            dialog.repaint();
            dialog.close();
            return 0;
        });
        window.GesPreis_Click();
    };
    benchMedianMicros("tap on total -> Auswertung painted", 50, openAuswertung);
    ownCpuMedian("tap on total -> Auswertung painted", 50, openAuswertung);
    benchMedianMicros("  of which: KInfo created and filled", 50,
                      [&] { KInfo info(file, &recorder, clock, prompts); });

    const SalesEvaluation evaluation = SalesEvaluation::read(file);
    benchMedianMicros("report of 36 lines -> PDF (layout + render)", 100, [&] {
        PrintCashReport(recorder, evaluation, program, clock.now());
        PdfPageRenderer::render(recorder.documents().back(), PaperGeometry::receiptRoll());
    });

    PrivateCups cups;
    if (const int exitCode = startBenchCups(cups, QStringLiteral("Bondrucker")); exitCode >= 0)
        return exitCode;
    QTemporaryDir pdfFolder;
    CupsPagePrinter printer(pdfFolder.path(), clock);
    bool allOk = true;
    const auto printReport = [&] {
        allOk = PrintCashReport(printer, evaluation, program, clock.now()).ok && allOk;
    };
    benchMedianMicros("report -> CUPS (layout + render + submit)", 50, printReport);
    ownCpuMedian("report -> CUPS (layout + render + submit)", 50, printReport);
    if (!allOk)
        std::printf("some submissions failed\n");
    return allOk ? 0 : 1;
}
