// The festival report over 10 registers × 3 days × 5,000 protocol lines (target: under
// 1 s, under 100 MB). Makes the register folders in DIR (kept for a run of the real
// program under /usr/bin/time -v, see bench/festival-report.sh), then times the steps.
//
//   bench_festival DIR
#include "BenchTimer.h"
#include "base/os/Windows1252.h"
#include "core/printing/FestivalReportFiles.h"
#include "core/printing/FestivalReportPdf.h"
#include "core/sale/FestivalCsv.h"
#include "core/sale/FestivalEvaluation.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <cstdio>

namespace {
// The "150,000 lines" label in main() is the product of these three and has to be changed with
// them.
constexpr int kRegisters = 10;
constexpr int kDays = 3;
constexpr int kLinesPerDay = 5000;

struct Article
{
    const char* name;
    const char* price;
};
// The prices come with two, one or no decimals and once negative, and one name contains the
// semicolon that also separates the protocol fields, so the reading meets uneven lines.
constexpr Article kArticles[] = {
    {"Bier 0,5 l", "4,50"}, {"Radler", "4,50"},     {"Wasser", "2"},
    {"Cola", "3"},          {"Glühwein", "3,50"},   {"Weißwein; trocken", "5"},
    {"Pommes", "3,5"},      {"Bratwurst", "4"},     {"Käsebrot", "3"},
    {"Pfand", "2"},         {"Pfand zurück", "-2"}, {"Kaffee", "2,20"}};

QStringList makeFolders(const QString& root)
{
    QStringList folders;
    // The fixed seed gives the same articles in every empty DIR. Skipped folders draw no numbers,
    // so a partly filled DIR gets other lines than a fresh one.
    QRandomGenerator random(2112);
    for (int r = 1; r <= kRegisters; ++r) {
        const QString folder =
            QDir(root).filePath(QStringLiteral("Kasse%1").arg(r, 2, 10, QChar(u'0')));
        folders << folder;
        // An existing folder is taken as it is, whatever it holds. After a change to the constants
        // or articles, DIR has to be emptied for it to show.
        if (QDir(folder).exists())
            continue;
        QDir().mkpath(folder + QStringLiteral("/Protokolle"));
        QFile ini(folder + QStringLiteral("/TOVI-Kasse.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[General]\r\nKassenname=Stand %1\r\nID=%2\r\n")
                      .arg(r)
                      .arg(kDays * kLinesPerDay)
                      .toLatin1());
        for (int d = 0; d < kDays; ++d) {
            const QDate day(2026, 8, 1 + d);
            QByteArray bytes;
            for (int i = 0; i < kLinesPerDay; ++i) {
                // Spreads the lines over the 14 hours from 10:00, about 10 s apart. The last one,
                // i = 4999, gets 50389 s and so 23:59:49, which keeps each day's lines before
                // midnight; QTime would wrap around.
                const QTime time = QTime(10, 0).addSecs(i * 14 * 3600 / kLinesPerDay);
                const Article& a = kArticles[random.bounded(int(std::size(kArticles)))];
                // The names are UTF-8 in the source and go through QString, so that an umlaut ends
                // up as one Windows-1252 byte in the file.
                bytes += Windows1252::encode(QStringLiteral("%1;%2;%3;%4\r\n")
                                                 .arg(day.toString(QStringLiteral("dd.MM.yyyy")),
                                                      time.toString(QStringLiteral("HH:mm:ss")),
                                                      QString::fromUtf8(a.name),
                                                      QString::fromLatin1(a.price)));
            }
            QFile protocol(folder + QStringLiteral("/Protokolle/Kassen-Protokoll_%1.txt")
                                        .arg(day.toString(QStringLiteral("dd-MM-yy"))));
            protocol.open(QIODevice::WriteOnly);
            protocol.write(bytes);
        }
    }
    return folders;
}
} // namespace

int main(int argc, char* argv[])
{
    // Has to come before the QGuiApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "bench_festival DIR\n");
        return 2;
    }
    const QStringList folders = makeFolders(QString::fromLocal8Bit(argv[1]));
    const QDateTime now = QDateTime::currentDateTime();
    FestivalEvaluation evaluation;
    // Making the folders stays outside the timing. The last run's evaluation is kept as input for
    // the CSV and PDF steps below.
    benchMedianMicros("read + evaluate (150,000 lines)", 5,
                      [&] { evaluation = FestivalEvaluation::evaluate(folders); });
    std::printf("  %lld units, %lld registers, %lld problems\n", evaluation.units(),
                qint64(evaluation.registers().size()), qint64(evaluation.problems().size()));
    QByteArray csv;
    benchMedianMicros("CSV", 5, [&] { csv = FestivalCsv::bytes(evaluation, now); });
    QByteArray pdf;
    benchMedianMicros("PDF", 5, [&] { pdf = FestivalReportPdf::render(evaluation, now); });
    std::printf("  CSV %lld bytes, PDF %lld bytes\n", qint64(csv.size()), qint64(pdf.size()));
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // Starts from the folders again, not from `evaluation`, so reading and evaluating count here
    // too. Each run writes to the same two paths in `out`, which is not among the register
    // folders.
    benchMedianMicros("whole report, files written", 5, [&] {
        FestivalReportFiles::write(folders, out + QStringLiteral("/f.pdf"),
                                   out + QStringLiteral("/f.csv"), now);
    });
    return 0;
}
