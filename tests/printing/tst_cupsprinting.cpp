// Printing through a real CUPS daemon (a private one, see PrivateCups.h): what arrives at
// the printer's backend, what the print system reports, and what happens without one.
#include "base/web/OrderFolder.h"
#include "core/checkout/CashDrawer.h"
#include "core/checkout/PrintJobWatch.h"
#include "core/os/Clock.h"
#include "core/printers/CupsClient.h"
#include "core/printers/CupsPagePrinter.h"
#include "core/printers/CupsRawSpooler.h"
#include "core/printers/FollowedJob.h"
#include "core/printers/PrintFont.h"
#include "core/printers/RasterPageRenderer.h"
#include "core/printers/RawQueue.h"
#include "core/printing/PrintVouchers.h"
#include "core/web/OrderInbox.h"
#include "printing/EscPosDecoder.h"
#include "support/FakeClock.h"
#include "support/PrivateCups.h"
#include "support/RecordingPagePrinter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cups/cups.h>

namespace {
// The tests share one daemon and expect this queue to be its default. A test that removes, stops
// or displaces it has to put it back for the ones that follow.
const QString kQueue = QStringLiteral("Bondrucker");
const QDate kDate(2025, 4, 29);
constexpr double kPointsPerMm = 72 / 25.4;

struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax; // millimetres from the page's top-left corner
};

// The size comes from the first page, while the words of all pages are gathered in one list.
struct PdfText
{
    double pageWidth = 0; // millimetres
    double pageHeight = 0;
    std::vector<Word> words;

    // Finds the first word that matches exactly. pdftotext splits at spaces, so a name such as
    // "Bier / Wein" can only be looked up by one of its parts.
    std::optional<Word> find(const QString& text) const
    {
        for (const Word& w : words)
            if (w.text == text)
                return w;
        return std::nullopt;
    }
};

// The words of a PDF with their boxes, as poppler's pdftotext -bbox sees them.
std::optional<PdfText> wordsOf(const QByteArray& pdf, const QString& folder)
{
    // The file names are fixed, so each call overwrites the files of the one before. The folder
    // must exist, and should not be one whose files a test counts.
    const QString pdfPath = QDir(folder).filePath("doc.pdf");
    const QString htmlPath = QDir(folder).filePath("doc.html");
    QFile out(pdfPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
        return std::nullopt;
    // Closing writes out what is still buffered; pdftotext would otherwise read a file that is cut
    // short.
    out.close();
    QProcess p;
    p.start("pdftotext", {"-bbox", pdfPath, htmlPath});
    // Also fails when pdftotext is not installed, since a process that never started cannot
    // finish. The caller then sees no value and its test fails.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return std::nullopt;
    QFile html(htmlPath);
    if (!html.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(html.readAll());
    PdfText result;
    static const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    const auto pm = page.match(text);
    if (!pm.hasMatch())
        return std::nullopt;
    result.pageWidth = pm.captured(1).toDouble() / kPointsPerMm;
    result.pageHeight = pm.captured(2).toDouble() / kPointsPerMm;
    // The text is taken as it stands in the HTML: escaped characters such as an ampersand are not
    // turned back, so words to look up should do without them.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>)re");
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The text is the fifth group of the pattern but the first field of Word; the four box
        // values follow in the same order in both.
        result.words.push_back({m.captured(5), m.captured(1).toDouble() / kPointsPerMm,
                                m.captured(2).toDouble() / kPointsPerMm,
                                m.captured(3).toDouble() / kPointsPerMm,
                                m.captured(4).toDouble() / kPointsPerMm});
    }
    return result;
}

// A 58 mm roll printer that takes custom page lengths: 5 mm unprintable at each side
// (48 mm printable), 2 mm at the top. PDF goes to the backend unfiltered.
const char* const kRoll58Ppd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ROLL58.PPD"
*Manufacturer: "Test"
*Product: "(Roll58)"
*ModelName: "Test Roll 58"
*ShortNickName: "Test Roll 58"
*NickName: "Test Roll 58"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/pdf application/vnd.cups-raw 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: X58MMY210MM
*PageSize X58MMY210MM/58 x 210 mm: "<</PageSize[164.4 595.3]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: X58MMY210MM
*PageRegion X58MMY210MM/58 x 210 mm: "<</PageSize[164.4 595.3]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: X58MMY210MM
*ImageableArea X58MMY210MM/58 x 210 mm: "14.17 0 150.23 589.6"
*DefaultPaperDimension: X58MMY210MM
*PaperDimension X58MMY210MM/58 x 210 mm: "164.4 595.3"
*VariablePaperSize: True
*MaxMediaWidth: "164.4"
*MaxMediaHeight: "16000"
*HWMargins: 14.17 0 14.17 5.67
*CustomPageSize True: "pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>setpagedevice"
*ParamCustomPageSize Width: 1 points 50 164.4
*ParamCustomPageSize Height: 2 points 20 16000
*ParamCustomPageSize WidthOffset: 3 points 0 0
*ParamCustomPageSize HeightOffset: 4 points 0 0
*ParamCustomPageSize Orientation: 5 int 0 3
*DefaultFont: Courier
*Font Courier: Standard "(001.004S)" Standard ROM
)ppd";

// Asks every 50 ms for up to 20 seconds and returns the last state seen, wanted or not. The caller
// compares it, so that a failure names the state the job was stuck in. At least one question is
// always asked.
PrintJobState waitForState(const PagePrinter& printer, int jobId, PrintJobState wanted)
{
    PrintJobState state = PrintJobState::Unknown;
    const QDeadlineTimer deadline(20000);
    do {
        state = printer.jobState(jobId);
        if (state == wanted)
            break;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return state;
}
} // namespace

// Qt Test runs these slots in the order they are declared, all against the same daemon. Tests that
// change its queues or stop it repair that themselves, often before they check their results,
// because a failing check leaves the function at once. The last one leaves the daemon stopped, so
// new tests belong before it.
class TestCupsPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawerKickArrivesByteForByte();
    void voucherArrivesAsPdfWithItsLayout();
    void paperComesFromThePrinter();
    void rawQueueGetsPrinterRaster_data();
    void rawQueueGetsPrinterRaster();
    void refusedRasterIsReportedAndKeptAsPdf();
    void jobStatesFollowThePrinter();
    void refusedJobsAreReportedAndKept();
    void withoutPrinterDocumentsAreSavedAsPdf();
    void severalPrintersWithoutDefaultAreNotNoPrinter();
    void printSystemErrorsSpeakGerman_data();
    void printSystemErrorsSpeakGerman();
    void webOrdersStayUntilOnPaper();
    void hungPrintSystemIsGivenUpQuickly();
    void jobOfACrashedPrintSystemIsNotTakenForAnother();
    void silentPrintSystemIsReported();

private:
    PrivateCups m_cups;
    QTemporaryDir m_work;
    // Stands still at 16:13:42.005. The time goes into the names of saved PDF files, which makes
    // them predictable and lets two documents fall on the same moment.
    FakeClock m_clock{QDateTime(kDate, QTime(16, 13, 42, 5))};
    QString pdfFolder() const { return m_work.filePath("Druckausgabe"); }
};

void TestCupsPrinting::initTestCase()
{
    // A skip here skips the whole test class, so a machine without cupsd does not report failures.
    // A daemon that is installed but does not start is a failure.
    if (!PrivateCups::cupsdInstalled())
        QSKIP("cupsd is not installed");
    QVERIFY2(m_cups.start(), qPrintable(m_cups.lastError()));
    QVERIFY2(m_cups.addCaptureQueue(kQueue), qPrintable(m_cups.lastError()));
}

void TestCupsPrinting::drawerKickArrivesByteForByte()
{
    CupsPagePrinter printer(pdfFolder(), m_clock);
    // No name was given to the page printer: it finds the default queue itself, and the drawer
    // kick is then sent to the same one.
    QCOMPARE(printer.deviceName(), kQueue);
    CupsRawSpooler spooler;
    const auto result = OpenCashDrawer("0", spooler, printer.deviceName());
    QVERIFY(result.has_value());
    QVERIFY2(result->ok, qPrintable(result->errorGerman));
    QVERIFY(result->jobId > 0);
    // Waits for what the queue's backend received, not only for the daemon to accept the job; a
    // filter that changed the bytes would show here.
    const auto job = m_cups.waitForJob(kQueue, result->jobId);
    QVERIFY2(job, qPrintable(m_cups.errorLog()));
    QCOMPARE(job->title, QStringLiteral("KassenLade"));
    QCOMPARE(job->data, QByteArray::fromHex("1b70006464"));
    // With this type CUPS runs no conversion on the data, which is what keeps the five bytes as
    // they are.
    QCOMPARE(job->contentType, QStringLiteral("application/vnd.cups-raw"));
}

void TestCupsPrinting::voucherArrivesAsPdfWithItsLayout()
{
    CupsPagePrinter printer(pdfFolder(), m_clock);
    const QString name = QStringLiteral("Apfelschorle");
    const PrintJobResult result =
        PrintVouchers(printer, Voucher::firstRunLayout(), name, "2,50", 42, kDate, QImage());
    QVERIFY2(result.ok, qPrintable(result.errorGerman));
    QVERIFY(result.jobId > 0);
    // The path is set only when a file was written. A voucher the print system took leaves no
    // copy.
    QVERIFY(result.pdfPath.isEmpty());
    const auto job = m_cups.waitForJob(kQueue, result.jobId);
    QVERIFY2(job, qPrintable(m_cups.errorLog()));
    QCOMPARE(job->title, QStringLiteral("Bon 42"));
    QVERIFY(job->data.startsWith("%PDF"));

    const auto pdf = wordsOf(job->data, m_work.path());
    QVERIFY(pdf);
    // The queue's paper: an 80 mm roll, 72 mm printable from 4 mm.
    QVERIFY(qAbs(pdf->pageWidth - 80) < 0.1);
    // The layout counts from the printable area, the PDF from the edge of the paper. A text at x 0
    // is therefore expected at 4 mm on the page.
    const double left = 4;
    // The name is centred, so its x follows from its width in the font used for printing; the
    // other texts have fixed places.
    const double nameWidth = PrintFont::textWidth(PrintFont::font("Arial", 27, false), name);
    // Positions in the printable area, in millimetres. Each entry must be a single word as
    // pdftotext splits them: "Bon:" stands apart from its number. Half a millimetre of difference
    // is allowed for rounding and font boxes.
    const struct
    {
        const char* word;
        double x, y;
    } expected[] = {
        {"a", 0, 18},     {"by", 0, 40},    {"Apfelschorle", Voucher::centredX(72, nameWidth), 25},
        {"2,50", 30, 37}, {"Bon:", 61, 15}, {"29.04.2025", 52, 38}};
    // Collects the lower edge of the lowest word, against which the page length is checked at the
    // end.
    double lowest = 0;
    for (const auto& e : expected) {
        const auto w = pdf->find(QString::fromUtf8(e.word));
        QVERIFY2(w, e.word);
        const QByteArray where = QByteArray(e.word) + " at " + QByteArray::number(w->xMin - left) +
                                 ", " + QByteArray::number(w->yMin);
        QVERIFY2(qAbs(w->xMin - (left + e.x)) <= 0.5, where.constData());
        QVERIFY2(qAbs(w->yMin - e.y) <= 0.5, where.constData());
        lowest = std::max(lowest, w->yMax);
    }
    // What was measured is what was printed.
    const Word printedName = *pdf->find(name);
    QVERIFY2(qAbs((printedName.xMax - printedName.xMin) - nameWidth) <= 0.5,
             qPrintable(QString::number(printedName.xMax - printedName.xMin)));
    // The page is as long as the voucher: nothing cut off, no metre of blank paper.
    QVERIFY2(pdf->pageHeight >= lowest && pdf->pageHeight < lowest + 5,
             qPrintable(QString::number(pdf->pageHeight)));
}

void TestCupsPrinting::paperComesFromThePrinter()
{
    const QString queue = QStringLiteral("Schmal58");
    const QString ppd = m_work.filePath("roll58.ppd");
    QFile f(ppd);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kRoll58Ppd);
    f.close();
    // This queue becomes the default and displaces the usual one, so that the page printer created
    // next picks it up by itself.
    QVERIFY2(m_cups.addCaptureQueue(queue, true, ppd), qPrintable(m_cups.lastError()));

    CupsPagePrinter printer(pdfFolder(), m_clock);
    QCOMPARE(printer.deviceName(), queue);
    // The width comes from the PPD's imageable area: 150.23 - 14.17 = 136.06 points, which is 48
    // mm.
    QVERIFY2(qAbs(printer.printableWidth() - 48) < 0.05,
             qPrintable(QString::number(printer.printableWidth())));
    const QString name = QStringLiteral("Limo");
    const PrintJobResult result =
        PrintVouchers(printer, Voucher::firstRunLayout(), name, "2", 50, kDate, QImage());
    CupsRawSpooler spooler;
    const auto kick = OpenCashDrawer("0", spooler, queue);
    // Done before the results are looked at, since a failing check would end the test and leave
    // the narrow queue as the default.
    QVERIFY2(m_cups.addCaptureQueue(kQueue), qPrintable(m_cups.lastError())); // default again
    QVERIFY2(result.ok, qPrintable(result.errorGerman));
    const auto job = m_cups.waitForJob(queue, result.jobId);
    QVERIFY2(job, qPrintable(m_cups.errorLog()));
    // The page is asked for in the document's own length.
    QVERIFY2(job->options.contains("custom_58x"), qPrintable(job->options));
    const auto pdf = wordsOf(job->data, m_work.path());
    QVERIFY(pdf);
    // The PPD gives 164.4 points, a hair under 58 mm, hence the tolerance.
    QVERIFY2(qAbs(pdf->pageWidth - 58) < 0.2, qPrintable(QString::number(pdf->pageWidth)));
    const double nameWidth = PrintFont::textWidth(PrintFont::font("Arial", 27, false), name);
    const auto printed = pdf->find(name);
    QVERIFY(printed);
    // The name is centred on the 48 mm that can be printed and then moved by the 5 mm margin at
    // the left; centring it on the full 58 mm without the margin in mind would not follow the
    // printer's paper.
    QVERIFY(qAbs(printed->xMin - (5 + Voucher::centredX(48, nameWidth))) <= 0.5);
    // The top margin is 595.3 - 589.6 = 5.7 points, or 2.01 mm, and the name stands 25 mm below
    // it.
    QVERIFY(qAbs(printed->yMin - (2.01 + 25)) <= 0.5);
    // Raw bytes pass a driver queue untouched as well.
    QVERIFY(kick && kick->ok);
    const auto kickJob = m_cups.waitForJob(queue, kick->jobId);
    QVERIFY(kickJob);
    QCOMPARE(kickJob->data, CashDrawer::kKickBytes);
    QVERIFY2(m_cups.removeQueue(queue), qPrintable(m_cups.lastError()));
}

void TestCupsPrinting::rawQueueGetsPrinterRaster_data()
{
    QTest::addColumn<QString>("mediaDefault");
    QTest::addColumn<double>("printable");
    QTest::addColumn<int>("dots");
    // A raw queue has no driver to ask for its paper. With no media default the usual 80 mm roll
    // is assumed. Both rows come to 8 dots per millimetre: 72 x 8 = 576 and 48 x 8 = 384.
    QTest::newRow("80 mm, nothing said") << "" << 72.0 << 576;
    QTest::newRow("58 mm") << "58mm" << 48.0 << 384;
}

void TestCupsPrinting::rawQueueGetsPrinterRaster()
{
    QFETCH(QString, mediaDefault);
    QFETCH(double, printable);
    QFETCH(int, dots);
    const QString queue = QStringLiteral("Rohdrucker");
    QVERIFY2(m_cups.addRawCaptureQueue(queue, true, mediaDefault), qPrintable(m_cups.lastError()));
    CupsPagePrinter printer(pdfFolder(), m_clock);
    QCOMPARE(printer.deviceName(), queue);
    QCOMPARE(printer.printableWidth(), printable);
    const QString name = QStringLiteral("Apfelschorle");
    const PrintJobResult result =
        PrintVouchers(printer, Voucher::firstRunLayout(), name, "2,50", 42, kDate, QImage());
    CupsRawSpooler spooler;
    const auto kick = OpenCashDrawer("0", spooler, printer.deviceName());
    // Both jobs are followed to their end and the queues put back before anything is checked. The
    // state is kept in a variable because it is asked while the queue still exists.
    const PrintJobState state = waitForState(printer, result.jobId, PrintJobState::Completed);
    // Removing the queue cancels what it still holds: the kick must be through first.
    if (kick && kick->ok)
        waitForState(printer, kick->jobId, PrintJobState::Completed);
    QVERIFY2(m_cups.removeQueue(queue), qPrintable(m_cups.lastError()));
    QVERIFY2(m_cups.addCaptureQueue(kQueue), qPrintable(m_cups.lastError())); // default again

    QVERIFY2(result.ok, qPrintable(result.errorGerman));
    QVERIFY(result.jobId > 0);
    QVERIFY(result.pdfPath.isEmpty());
    QCOMPARE(state, PrintJobState::Completed);
    // The queue is gone by now; this reads what its backend captured before.
    const auto job = m_cups.waitForJob(queue, result.jobId);
    QVERIFY2(job, qPrintable(m_cups.errorLog()));
    QCOMPARE(job->title, QStringLiteral("Bon 42"));
    QCOMPARE(job->contentType, QStringLiteral("application/vnd.cups-raw"));
    // The job has to begin with ESC @. The hex escape ends at the @, as that is no hex digit.
    QVERIFY(job->data.startsWith("\x1b@"));
    const DecodedEscPos printed = decodeEscPos(job->data);
    QVERIFY2(printed.error.isEmpty(), qPrintable(printed.error));
    QVERIFY(printed.endsWithCut);
    QCOMPARE(printed.image.width(), dots);
    // The name centred on the printable width of this paper.
    RecordingPagePrinter layout(printable);
    // The same voucher is laid out a second time on a recording printer of equal width and
    // rendered here. The picture decoded from the job must equal it dot for dot, so an error in
    // packing the raster, splitting it into bands or sending it shows up.
    PrintVouchers(layout, Voucher::firstRunLayout(), name, "2,50", 42, kDate, QImage());
    QVERIFY(printed.image ==
            RasterPageRenderer::render(layout.documents().back(), RawQueue::paper(mediaDefault)));
    // The drawer kick goes as before.
    QVERIFY(kick && kick->ok);
    const auto kickJob = m_cups.waitForJob(queue, kick->jobId);
    QVERIFY(kickJob);
    QCOMPARE(kickJob->data, CashDrawer::kKickBytes);
}

void TestCupsPrinting::refusedRasterIsReportedAndKeptAsPdf()
{
    const QString queue = QStringLiteral("Rohdrucker");
    QVERIFY2(m_cups.addRawCaptureQueue(queue), qPrintable(m_cups.lastError()));
    // The queue exists and is the default but takes no new jobs, so the refusal comes from the
    // print system at the moment of printing.
    QVERIFY2(m_cups.setAccepting(queue, false), qPrintable(m_cups.lastError()));
    CupsPagePrinter printer(pdfFolder(), m_clock);
    const PrintJobResult voucher =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 49, kDate, QImage());
    // The queues are put back before the checks, so a failing one does not leave the refusing
    // queue as the default.
    QVERIFY2(m_cups.removeQueue(queue), qPrintable(m_cups.lastError()));
    QVERIFY2(m_cups.addCaptureQueue(kQueue), qPrintable(m_cups.lastError()));

    QVERIFY(!voucher.ok);
    QCOMPARE(voucher.jobId, 0);
    QVERIFY2(voucher.errorGerman.contains("„Bon 49“") &&
                 voucher.errorGerman.contains("nimmt zurzeit keine Druckaufträge an"),
             qPrintable(voucher.errorGerman));
    // The copy is a PDF anyone can open, with the voucher on it.
    QVERIFY(voucher.errorGerman.contains(QDir::toNativeSeparators(voucher.pdfPath)));
    // This queue would have received raster bytes, but the copy is made as a PDF. Its words are
    // read back to show that it holds article and number, not only that a file exists.
    QFile copy(voucher.pdfPath);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const auto pdf = wordsOf(copy.readAll(), m_work.path());
    QVERIFY(pdf && pdf->find("Bier") && pdf->find("49"));
}

void TestCupsPrinting::jobStatesFollowThePrinter()
{
    CupsPagePrinter printer(pdfFolder(), m_clock);
    const PrintJobResult done =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 43, kDate, QImage());
    QVERIFY2(done.ok, qPrintable(done.errorGerman));
    // Four vouchers follow, each ending differently: 43 simply prints, 44 is held and prints
    // later, 45 is cancelled from outside and 46 is cancelled through the watch.
    QCOMPARE(waitForState(printer, done.jobId, PrintJobState::Completed), PrintJobState::Completed);

    // A stopped printer keeps the job; it comes out once the printer runs again.
    QVERIFY2(m_cups.setEnabled(kQueue, false), qPrintable(m_cups.lastError()));
    const PrintJobResult held =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 44, kDate, QImage());
    // A disabled queue still accepts jobs, so printing reports success although nothing comes out.
    // Only the job's state tells that it is stuck.
    QVERIFY2(held.ok, qPrintable(held.errorGerman));
    QCOMPARE(printer.jobState(held.jobId), PrintJobState::Stopped);
    // Stopped counts as failed even though the job may still print later. That is why an earlier
    // job has to be settled before its voucher is printed again.
    QVERIFY(PrintJobStates::hasFailed(printer.jobState(held.jobId)));
    const PrintJobResult cancelled =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 45, kDate, QImage());
    QVERIFY(cancelled.ok);
    // The last argument 0 cancels the job without purging it, so its state can still be asked
    // afterwards.
    QVERIFY(cupsCancelJob2(CUPS_HTTP_DEFAULT, kQueue.toUtf8(), cancelled.jobId, 0) ==
            IPP_STATUS_OK);
    QCOMPARE(printer.jobState(cancelled.jobId), PrintJobState::Canceled);
    // A voucher whose job was created but not confirmed: before it is printed again, its
    // job still waiting is cancelled (only under its own name), and one that printed is
    // not printed again.
    const PrintJobResult unconfirmed =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 46, kDate, QImage());
    QVERIFY(unconfirmed.ok);
    // The id alone is not enough: with another document's name nothing is cancelled, and the job
    // goes on waiting.
    QVERIFY(!printer.cancelJob(unconfirmed.jobId, QStringLiteral("Bon 99")));
    QCOMPARE(printer.jobState(unconfirmed.jobId), PrintJobState::Stopped);
    FailedPrint waiting;
    waiting.jobId = unconfirmed.jobId;
    waiting.jobName = unconfirmed.jobName;
    // Settling cancels the waiting job first and only then allows the reprint. Otherwise both
    // copies would come out once the printer runs again.
    QCOMPARE(PrintJobWatch::settleEarlierJob(printer, waiting), PrintJobWatch::EarlierJob::Reprint);
    QCOMPARE(printer.jobState(unconfirmed.jobId), PrintJobState::Canceled);
    // A job that is already cancelled counts as success, as the caller only needs to know that it
    // will not print.
    QVERIFY(printer.cancelJob(unconfirmed.jobId, unconfirmed.jobName)); // already
    QVERIFY2(m_cups.setEnabled(kQueue, true), qPrintable(m_cups.lastError()));
    QCOMPARE(waitForState(printer, held.jobId, PrintJobState::Completed), PrintJobState::Completed);
    QVERIFY(m_cups.waitForJob(kQueue, held.jobId));
    // A completed job cannot be taken back, so this is false and the voucher must not be printed a
    // second time.
    QVERIFY(!printer.cancelJob(held.jobId, held.jobName));
    FailedPrint printed;
    printed.jobId = held.jobId;
    printed.jobName = held.jobName;
    QCOMPARE(PrintJobWatch::settleEarlierJob(printer, printed), PrintJobWatch::EarlierJob::Printed);

    // An id the daemon does not know gives Unknown, which is no proof that the job printed.
    QCOMPARE(printer.jobState(999999), PrintJobState::Unknown);
}

void TestCupsPrinting::refusedJobsAreReportedAndKept()
{
    QVERIFY2(m_cups.setAccepting(kQueue, false), qPrintable(m_cups.lastError()));
    CupsPagePrinter printer(pdfFolder(), m_clock);
    const PrintJobResult voucher =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 46, kDate, QImage());
    CupsRawSpooler spooler;
    const auto kick = OpenCashDrawer("0", spooler, kQueue);
    // The shared queue accepts again before the first check can end the test.
    QVERIFY2(m_cups.setAccepting(kQueue, true), qPrintable(m_cups.lastError()));

    QVERIFY(!voucher.ok);
    // No job was created, so there is no id to follow.
    QCOMPARE(voucher.jobId, 0);
    QVERIFY2(voucher.errorGerman.contains("nimmt zurzeit keine Druckaufträge an"),
             qPrintable(voucher.errorGerman));
    QVERIFY2(voucher.errorGerman.contains("„Bon 46“"), qPrintable(voucher.errorGerman));
    // Nothing is lost: the voucher lies in the PDF folder and the message says where.
    QVERIFY(QFile::exists(voucher.pdfPath));
    QVERIFY(voucher.pdfPath.startsWith(pdfFolder()));
    QVERIFY(voucher.errorGerman.contains(QDir::toNativeSeparators(voucher.pdfPath)));

    // The optional is filled because a kick was attempted; the failure is in the result, and its
    // message names the document. An empty optional would mean that no drawer is set up.
    QVERIFY(kick && !kick->ok);
    QVERIFY2(kick->errorGerman.contains("KassenLade"), qPrintable(kick->errorGerman));
}

void TestCupsPrinting::severalPrintersWithoutDefaultAreNotNoPrinter()
{
    // Two queues and no default: a voucher must fail loudly, not become a PDF "printed".
    QVERIFY2(m_cups.removeQueue(kQueue), qPrintable(m_cups.lastError()));
    QVERIFY2(m_cups.addCaptureQueue("Links", false), qPrintable(m_cups.lastError()));
    QVERIFY2(m_cups.addCaptureQueue("Rechts", false), qPrintable(m_cups.lastError()));
    // A folder of its own, so the copy found below cannot come from another test.
    QTemporaryDir program;
    CupsPagePrinter printer(program.filePath("Druckausgabe"), m_clock);
    const PrintJobResult result =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 48, kDate, QImage());
    QVERIFY(!result.ok);
    // The message has to speak of the default printer, which is what is not set, rather than claim
    // that there is no printer.
    QVERIFY2(result.errorGerman.contains("Standarddrucker"), qPrintable(result.errorGerman));
    QVERIFY(QFile::exists(result.pdfPath)); // a copy is kept all the same
    QVERIFY2(m_cups.removeQueue("Links"), qPrintable(m_cups.lastError()));
    QVERIFY2(m_cups.removeQueue("Rechts"), qPrintable(m_cups.lastError()));
    QVERIFY2(m_cups.addCaptureQueue(kQueue), qPrintable(m_cups.lastError()));
}

void TestCupsPrinting::withoutPrinterDocumentsAreSavedAsPdf()
{
    QVERIFY2(m_cups.removeQueue(kQueue), qPrintable(m_cups.lastError()));
    QTemporaryDir program;
    const QString folder = program.filePath("Druckausgabe");
    CupsPagePrinter printer(folder, m_clock);
    // With no queue at all the device name is empty and the layout falls back to the 72 mm of an
    // 80 mm roll.
    QCOMPARE(printer.deviceName(), QString());
    QCOMPARE(printer.printableWidth(), 72.0);
    const PrintJobResult result =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier / Wein", "3", 47, kDate, QImage());
    QVERIFY2(result.ok, qPrintable(result.errorGerman));
    // Success without a job id: here the file is the result, and there is nothing for a job watch
    // to follow.
    QCOMPARE(result.jobId, 0);
    // The name is made of the clock's time down to the millisecond and the document name. The
    // slash in "Bier / Wein" belongs to the article and appears only on the page.
    QCOMPARE(result.pdfPath, QDir(folder).filePath("2025-04-29_16-13-42-005_Bon 47.pdf"));
    QFile saved(result.pdfPath);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The helper's own doc.pdf and doc.html go to the parent folder; in the output folder they
    // would upset the count of files below.
    const auto pdf = wordsOf(saved.readAll(), program.path());
    QVERIFY(pdf && pdf->find("Bier"));
    // A second document of the same moment does not replace the first.
    const PrintJobResult again =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 47, kDate, QImage());
    QVERIFY(again.ok);
    QVERIFY(again.pdfPath != result.pdfPath);
    // The clock has not moved and the document name is the same, so both files wanted one name.
    // Two files show that neither was overwritten.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);

    CupsRawSpooler spooler;
    const auto kick = OpenCashDrawer("0", spooler, printer.deviceName());
    QVERIFY(kick && !kick->ok);
    QVERIFY2(kick->errorGerman.contains("kein Drucker eingerichtet"),
             qPrintable(kick->errorGerman));

    // Web orders are done only on paper: no PDF file stands in for them.
    const QString orderFolder = program.filePath("Bestellungs-PDF");
    CupsPagePrinter orderPrinter(orderFolder, m_clock);
    // With copies switched off a missing printer becomes a failure, where the voucher above was
    // saved and counted as done.
    orderPrinter.setKeepsCopiesOfRefused(false);
    orderPrinter.printText(QStringLiteral("1 x Bier"));
    const PrintJobResult order = orderPrinter.endDocument(QStringLiteral("Bestellung a.txt"));
    QVERIFY(!order.ok);
    QCOMPARE(order.reasonGerman, QStringLiteral("Es ist kein Drucker eingerichtet."));
    // Not even the folder may be created, or an order could seem to have been put somewhere.
    QVERIFY(!QFileInfo::exists(orderFolder));
    QVERIFY2(m_cups.addCaptureQueue(kQueue), qPrintable(m_cups.lastError()));
}

void TestCupsPrinting::printSystemErrorsSpeakGerman_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("voucher"); // else the drawer kick through the raw spooler
    QTest::addColumn<QString>("reason");
    QTest::newRow("not accepting, voucher") << "reject" << true << "keine Druckauftr\u00E4ge";
    QTest::newRow("not accepting, drawer") << "reject" << false << "keine Druckauftr\u00E4ge";
    QTest::newRow("no such printer, drawer") << "missing" << false << "nicht eingerichtet";
    QTest::newRow("not running, drawer") << "stop" << false << "antwortet nicht";
}

void TestCupsPrinting::printSystemErrorsSpeakGerman()
{
    QFETCH(QString, problem);
    QFETCH(bool, voucher);
    QFETCH(QString, reason);
    QString queue = kQueue;
    // Each problem is set up just before the one call it concerns and undone right after it,
    // before the checks.
    if (problem == u"reject")
        QVERIFY2(m_cups.setAccepting(kQueue, false), qPrintable(m_cups.lastError()));
    if (problem == u"missing")
        queue = QStringLiteral("Gibtsnicht");
    if (problem == u"stop")
        m_cups.stop();
    CupsPagePrinter printer(pdfFolder(), m_clock);
    CupsRawSpooler spooler;
    const PrintJobResult result =
        voucher
            ? PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 49, kDate, QImage())
            : spooler.sendRaw(queue, QStringLiteral("KassenLade"), CashDrawer::kKickBytes);
    if (problem == u"reject")
        QVERIFY2(m_cups.setAccepting(kQueue, true), qPrintable(m_cups.lastError()));
    if (problem == u"stop") {
        QVERIFY2(m_cups.start(), qPrintable(m_cups.lastError()));
        // The queue is added again after the restart, so the next row finds it as the default
        // whatever the new daemon remembers.
        QVERIFY2(m_cups.addCaptureQueue(kQueue), qPrintable(m_cups.lastError()));
    }

    QVERIFY(!result.ok);
    // The cashier reads German; the print system's English words come last, marked as its
    // own message, for whoever looks after the printer.
    const QString marker = QStringLiteral("\n\nMeldung des Drucksystems: ");
    // Must be greater than 0: a message that begins with the marker would have no German part for
    // the cashier.
    const qsizetype detailAt = result.errorGerman.indexOf(marker);
    QVERIFY2(detailAt > 0, qPrintable(result.errorGerman));
    const QString german = result.errorGerman.left(detailAt);
    QVERIFY2(german.contains(reason), qPrintable(result.errorGerman));
    // Matches whole words only, so German words that merely contain one of these pass: "is" is not
    // found in "ist".
    static const QRegularExpression english(
        QStringLiteral("\\b(the|is|not|does|exist|accepting|jobs|Destination|Bad|file|descriptor|"
                       "Connection|refused|printer|class)\\b"));
    QVERIFY2(!german.contains(english), qPrintable(result.errorGerman));
    // The marker must be followed by the system's own words; a heading with nothing after it would
    // help nobody.
    QVERIFY2(!result.errorGerman.mid(detailAt + marker.size()).trimmed().isEmpty(),
             qPrintable(result.errorGerman));
}

// A web order leaves its folder only once its job has completed: a stopped printer keeps
// it (and the cashier is told why), a cancelled job puts it back in line.
void TestCupsPrinting::webOrdersStayUntilOnPaper()
{
    QTemporaryDir program;
    const QString folder = program.filePath("Bestellungen");
    QVERIFY(QDir().mkpath(folder));
    CupsPagePrinter printer(program.filePath("Druckausgabe"), m_clock);
    printer.setKeepsCopiesOfRefused(false);
    OrderInbox inbox(folder, printer);
    QVERIFY(OrderFolder::writeOrder(folder, "a.txt", "1 x Bier\r\n"));
    QVERIFY2(m_cups.setEnabled(kQueue, false), qPrintable(m_cups.lastError()));
    // Enables the queue again on every way out, also when a check fails halfway. Enabling it once
    // more after the normal course does no harm.
    const auto enable = qScopeGuard([this] { m_cups.setEnabled(kQueue, true); });

    OrderTick tick = inbox.tick(QImage(), "72");
    QCOMPARE(tick.outcome, OrderTick::Outcome::Printing);
    // The text is the fixed opening followed by the reason, here that the printer is stopped. The
    // order's file must still be there while its job waits.
    QVERIFY2(tick.ordersWait.startsWith(OrderInbox::kOrdersWait) &&
                 tick.ordersWait.contains("angehalten"),
             qPrintable(tick.ordersWait));
    QVERIFY(QFile::exists(QDir(folder).filePath("a.txt")));
    const int firstJob = tick.job.jobId;
    // Cancelled directly through CUPS, as someone at the print system might do it; the inbox
    // learns of it only at its next tick.
    QVERIFY(cupsCancelJob2(CUPS_HTTP_DEFAULT, kQueue.toUtf8(), firstJob, 0) == IPP_STATUS_OK);
    tick = inbox.tick(QImage(), "72");
    // This tick only notices the loss and keeps the file. A later tick prints the order again.
    QCOMPARE(tick.outcome, OrderTick::Outcome::Kept);
    QVERIFY(QFile::exists(QDir(folder).filePath("a.txt")));

    QVERIFY2(m_cups.setEnabled(kQueue, true), qPrintable(m_cups.lastError()));
    const QDeadlineTimer deadline(20000);
    // One tick does not finish the order: it has to be sent again and then followed until its job
    // completes, so the loop ticks until Printed or for 20 seconds.
    do
        tick = inbox.tick(QImage(), "72");
    while (tick.outcome != OrderTick::Outcome::Printed && !deadline.hasExpired());
    QCOMPARE(tick.outcome, OrderTick::Outcome::Printed);
    // Set because an earlier job for this order had been sent. The title carries "(Wiederholung)"
    // to match, so a second slip can be told from a new order.
    QVERIFY(tick.repeat);
    QVERIFY(tick.ordersWait.isEmpty());
    const auto job = m_cups.waitForJob(kQueue, tick.job.jobId);
    QVERIFY(job);
    QCOMPARE(job->title, QStringLiteral("Bestellung a.txt (Wiederholung)"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{});
    // The last job that reached the backend is the repeat, not the one that was cancelled.
    QVERIFY(m_cups.capturedJobs(kQueue).back().jobId != firstJob);
}

// A print server that takes connections but does not answer (hung, overloaded; here the
// daemon stopped with SIGSTOP) holds up a sale for a few seconds at most: its vouchers
// count as not printed, with a German reason and a copy each, and so does the drawer kick.
void TestCupsPrinting::hungPrintSystemIsGivenUpQuickly()
{
    CupsPagePrinter printer(pdfFolder(), m_clock);
    CupsRawSpooler spooler;
    // Printed while the daemon still answers, so there is a real job id to ask about during the
    // silence.
    const PrintJobResult before =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 50, kDate, QImage());
    QVERIFY2(before.ok, qPrintable(before.errorGerman));
    QVERIFY(m_cups.freeze());
    // A frozen daemon would hold up every later test, so it is woken on any way out, a failing
    // check included.
    const auto resume = qScopeGuard([this] { m_cups.resume(); });

    QElapsedTimer sale;
    sale.start();
    const auto kick = OpenCashDrawer("0", spooler, kQueue);
    std::vector<PrintJobResult> vouchers;
    // Together with the kick before and the state asked after it, seven requests meet the frozen
    // daemon within the measured time.
    for (int n = 51; n <= 55; ++n)
        vouchers.push_back(
            PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", n, kDate, QImage()));
    const PrintJobState state = printer.jobState(before.jobId);
    const qint64 ms = sale.elapsed();
    // One wait for the print system, not one for each document.
    QVERIFY2(ms < CupsClient::kConnectMs + 1000 * CupsClient::kAnswerSeconds + 2000,
             qPrintable(QString::number(ms)));
    QVERIFY(kick && !kick->ok);
    for (const PrintJobResult& v : vouchers) {
        QVERIFY(!v.ok);
        QVERIFY2(v.errorGerman.contains("antwortet nicht"), qPrintable(v.errorGerman));
        QVERIFY(QFile::exists(v.pdfPath));
    }
    // A daemon that is silent is kept apart from a job that is not known: nothing can be concluded
    // about the job itself.
    QCOMPARE(state, PrintJobState::NoAnswer);

    // Running again, it prints once the silence it showed has passed.
    m_cups.resume();
    // After a silence the daemon is not asked again for kSilentMs, so the first tries may still
    // fail although it runs; another 10 seconds are left for it to recover.
    const QDeadlineTimer back(CupsClient::kSilentMs + 10000);
    PrintJobResult again;
    // Assigns and tests in one step, so `again` holds the last try, good or bad, when the loop
    // ends. The deadline is looked at only after a failed try.
    while (!(again = PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 56, kDate,
                                   QImage()))
                .ok &&
           !back.hasExpired())
        QThread::msleep(500);
    QVERIFY2(again.ok, qPrintable(again.errorGerman));
    QVERIFY(m_cups.waitForJob(kQueue, again.jobId));
}

// A print system that crashes right after it took a job comes back without the job (it
// saves its jobs only now and then) and gives the job's id to the next one. The job
// followed under that id is not taken for the other: it counts as forgotten.
void TestCupsPrinting::jobOfACrashedPrintSystemIsNotTakenForAnother()
{
    // A clean restart first: the daemon has saved its queue, and knows it after the crash.
    m_cups.stop();
    QVERIFY2(m_cups.start(), qPrintable(m_cups.lastError()));
    CupsPagePrinter printer(pdfFolder(), m_clock);
    // Stopped, so that the job is accepted but stays in the daemon and cannot reach the paper
    // before the crash.
    QVERIFY2(m_cups.setEnabled(kQueue, false), qPrintable(m_cups.lastError()));
    const PrintJobResult forgotten =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 70, kDate, QImage());
    QVERIFY2(forgotten.ok, qPrintable(forgotten.errorGerman));
    QCOMPARE(forgotten.jobName, QStringLiteral("Bon 70"));
    m_cups.kill();
    QVERIFY2(m_cups.start(), qPrintable(m_cups.lastError()));
    QVERIFY2(m_cups.setEnabled(kQueue, true), qPrintable(m_cups.lastError()));
    // The daemon goes back to the last id it saved: one of the next jobs gets the id again.
    PrintJobResult next;
    // Prints up to 20 vouchers, 71 to 90, and stops as soon as one receives the lost job's id. How
    // far the daemon falls back is not known in advance, so the check after the loop makes sure
    // that it happened.
    for (int n = 71; n < 91 && next.jobId != forgotten.jobId; ++n) {
        next = PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", n, kDate, QImage());
        QVERIFY2(next.ok, qPrintable(next.errorGerman));
    }
    QCOMPARE(next.jobId, forgotten.jobId);
    QCOMPARE(waitForState(printer, next.jobId, PrintJobState::Completed), PrintJobState::Completed);

    // The same id is asked for twice and only the name differs: "Bon 70" is unknown, while the
    // voucher that now owns the id is completed. By the id alone the lost voucher would pass as
    // printed.
    QCOMPARE(printer.jobState(forgotten.jobId, forgotten.jobName), PrintJobState::Unknown);
    QCOMPARE(printer.jobState(next.jobId, next.jobName), PrintJobState::Completed);
    FollowedJob followed(forgotten.jobId, forgotten.jobName);
    // One unknown answer is not enough to give a job up. It counts as waiting for kUnknownLooks -
    // 1 looks and as lost from the next one on.
    for (int look = 1; look < FollowedJob::kUnknownLooks; ++look)
        QCOMPARE(followed.look(printer), FollowedJob::Fate::Waiting);
    QCOMPARE(followed.look(printer), FollowedJob::Fate::Lost);
}

// The daemon is stopped and not started again, so this test has to remain the last one.
void TestCupsPrinting::silentPrintSystemIsReported()
{
    m_cups.stop();
    CupsPagePrinter printer(pdfFolder(), m_clock);
    const PrintJobResult result =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "3", 48, kDate, QImage());
    QVERIFY(!result.ok);
    QVERIFY2(result.errorGerman.contains("antwortet nicht"), qPrintable(result.errorGerman));
    QVERIFY(QFile::exists(result.pdfPath));
    // With no daemon to connect to the state is Unknown, whereas the frozen daemon above, which
    // takes connections without answering, gives NoAnswer.
    QCOMPARE(printer.jobState(1), PrintJobState::Unknown);
}

// The full main rather than the guiless one, because measuring fonts and rendering pages need a
// GUI application object.
QTEST_MAIN(TestCupsPrinting)
#include "tst_cupsprinting.moc"
