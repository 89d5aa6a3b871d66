// Measures the day close before printing: the period read back from its protocol lines
// (5,000 units over two days, 36 articles, a price change), the report laid out and
// rendered to PDF, CSV and PDF written and synced, and the counter reset written. Each
// step on its own, then the whole close.
#include "BenchTimer.h"
#include "base/os/TextFile.h"
#include "base/settings/SettingsFile.h"
#include "core/checkout/DayClose.h"
#include "core/os/Clock.h"
#include "core/settings/FirstRunSettings.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {
// A fresh register folder holding `units` sold units.
void sellInto(SettingsFile& file, const QString& folder, int units)
{
    QDir(folder).mkpath(QStringLiteral("Protokolle"));
    WriteDefaultSettings(file);
    QStringList lines[2];
    std::vector<SettingsFile::Entry> counters;
    std::array<int, 36> counts{};
    for (int i = 0; i < units; ++i) {
        const int slot = i % 36 + 1;
        const bool dayTwo = i >= units / 2;
        lines[dayTwo] << QStringLiteral("%1;%2;Taste %3;%4")
                             .arg(dayTwo ? "30.04.2025" : "29.04.2025")
                             .arg(QTime(10, 0).addSecs(i).toString("HH:mm:ss"))
                             .arg(slot)
                             .arg(dayTwo ? "2,50" : "2,00");
        ++counts[size_t(slot - 1)];
    }
    TextFile::writeLines(folder + "/Protokolle/Kassen-Protokoll_29-04-25.txt", lines[0]);
    TextFile::writeLines(folder + "/Protokolle/Kassen-Protokoll_30-04-25.txt", lines[1]);
    for (int n = 1; n <= 36; ++n)
        counters.push_back(
            {"Auswertung", QStringLiteral("TZ%1").arg(n), QString::number(counts[size_t(n - 1)])});
    counters.push_back({"General", "ID", QString::number(units)});
    file.IniWriteAll(counters);
}
} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const int units = 5000;
    FakeClock clock(QDateTime(QDate(2025, 4, 30), QTime(23, 0)));
    QTemporaryDir dir;
    SettingsFile file(ProgramInfo::forFolder(dir.path()));
    sellInto(file, dir.path(), units);
    DayClose close(file, clock);
    std::printf("day close of %d units (%s)\n", units, qPrintable(dir.path()));
    benchMedianMicros("read period and compute", 20, [&] { (void)close.prepare(); });
    const DayCloseReport report = close.prepare();
    int n = 0;
    QString error;
    benchMedianMicros("archive CSV + PDF (synced)", 20, [&] {
        DayCloseReport next = report;
        next.number = 1000 + ++n;
        if (!close.archive(next, &error))
            std::printf("%s\n", qPrintable(error));
    });
    benchMedianMicros("counter reset (synced)", 20, [&] { close.reset(report, &error); });
    // The whole close, each time on a fresh folder as the organiser meets it.
    std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    std::vector<std::unique_ptr<SettingsFile>> files;
    for (int i = 0; i < 15; ++i) {
        dirs.push_back(std::make_unique<QTemporaryDir>());
        files.push_back(
            std::make_unique<SettingsFile>(ProgramInfo::forFolder(dirs.back()->path())));
        sellInto(*files.back(), dirs.back()->path(), units);
    }
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    int run = 0;
    const double median = benchMedianMicros("whole day close before printing", 15, [&] {
        DayClose one(*files[size_t(run++)], clock);
        const DayCloseReport r = one.prepare();
        if (!one.archive(r, &error) || !one.reset(r, &error))
            std::printf("%s\n", qPrintable(error));
    });
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    const auto micros = [](const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; };
    std::printf("whole day close, own CPU per close: %.1f us\n",
                (micros(after.ru_utime) + micros(after.ru_stime) - micros(before.ru_utime) -
                 micros(before.ru_stime)) /
                    run);
    std::printf("target: under 100 ms -> %s\n", median < 100000 ? "met" : "MISSED");
    return 0;
}
