// The whole road of one sale on the main window, printed for real: article taps, "Bon
// drucken", the drawer kick, one voucher per unit, the receipt, the change calculator, the
// booking in the settings file and the protocol, through a private CUPS daemon (see
// PrivateCups.h) and, without any printer, into the PDF folder.
#include "base/os/TextFile.h"
#include "core/os/Clock.h"
#include "core/os/ProcessLauncher.h"
#include "core/printers/CupsPagePrinter.h"
#include "core/printers/CupsRawSpooler.h"
#include "core/printers/RasterPageRenderer.h"
#include "core/printing/PrintVouchers.h"
#include "core/settings/FirstRunSettings.h"
#include "core/windowing/UserPrompts.h"
#include "printing/EscPosDecoder.h"
#include "support/PrivateCups.h"
#include "support/RecordingPagePrinter.h"
#include "support/WindowFixture.h"
#include "ui/app/Form1.h"
#include "ui/dialogs/Kassieren.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cups/cups.h>
#include <functional>

namespace {
const QString kQueue = QStringLiteral("Bondrucker");
const QString kEuro = QStringLiteral(" \u20AC");

// The text of a PDF as poppler's pdftotext lays it out, whitespace simplified.
QString pdfText(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return QString();
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

QString pdfFileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? pdfText(f.readAll()) : QString();
}

// The id of the job with that title among the queue's unfinished jobs, or 0.
int activeJobTitled(const QString& title)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue.toUtf8().constData(), 0,
                                   CUPS_WHICHJOBS_ACTIVE);
    int id = 0;
    for (int i = 0; i < count; ++i)
        if (QString::fromUtf8(jobs[i].title) == title)
            id = jobs[i].id;
    cupsFreeJobs(count, jobs);
    return id;
}

// Jobs the print system has taken for the queue so far (waiting, printing or done).
int submittedJobsAfter(int jobId)
{
    cups_job_t* jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    int after = 0;
    for (int i = 0; i < count; ++i)
        after += jobs[i].id > jobId ? 1 : 0;
    cupsFreeJobs(count, jobs);
    return after;
}
} // namespace

class TestSaleRoad : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saleTravelsTheWholeRoad();
    void rawQueueGetsVouchersAsPrinterRaster();
    void refusedPrintsAreNamedAndReprintedOnce();
    void nextSaleFollowsANewDefaultPrinter();
    void jobForAMissingQueueIsNamed();
    void withoutPrinterEveryDocumentIsKeptAsPdf();
    void jobCancelledAfterAcceptanceIsNamedAndReprinted();

private:
    void tap(int slot, int times);
    QString read(const char* section, const char* key)
    {
        return m_window->settingsFile().IniRead(QLatin1String(section), QLatin1String(key));
    }
    QStringList protocolLines() const;
    QString pdfFolder() const { return m_dir->filePath(QStringLiteral("Druckausgabe")); }
    int lastJobId() const;
    // Waits until the capture backend has written `count` jobs after `afterJobId`; the
    // jobs in the order the print system took them.
    std::vector<PrivateCups::CapturedJob> waitForNewJobs(int afterJobId, size_t count,
                                                         const QString& queue = kQueue) const;
    void verifyVouchers(const std::vector<PrivateCups::CapturedJob>& jobs, size_t first,
                        const QStringList& names);
    void verifyBookedOnce();

    PrivateCups m_cups;
    std::unique_ptr<CupsPagePrinter> m_printer;
    std::unique_ptr<CupsRawSpooler> m_spooler;
    std::unique_ptr<Form1> m_window;
};

void TestSaleRoad::initTestCase()
{
    if (!PrivateCups::cupsdInstalled())
        QSKIP("cupsd is not installed");
    QVERIFY2(m_cups.start(), qPrintable(m_cups.lastError()));
    QVERIFY2(m_cups.addCaptureQueue(kQueue), qPrintable(m_cups.lastError()));
}

void TestSaleRoad::init()
{
    resetFixture();
    QVERIFY(m_dir->isValid());
    writeSettings({{"Tasten", "TP5", "2,50"}, {"General", "OKL", "0"}});

    m_printer = std::make_unique<CupsPagePrinter>(pdfFolder(), m_clock);
    m_spooler = std::make_unique<CupsRawSpooler>();
    m_window = std::make_unique<Form1>(services(m_printer.get(), m_spooler.get()));
    m_window->Form_Load();
}

void TestSaleRoad::cleanup()
{
    m_window.reset();
    m_spooler.reset();
    m_printer.reset();
    m_dir.reset();
}

void TestSaleRoad::tap(int slot, int times)
{
    for (int i = 0; i < times; ++i)
        m_window->T_Click(slot);
}

QStringList TestSaleRoad::protocolLines() const
{
    return TextFile::readLines(
               m_dir->filePath(QStringLiteral("Protokolle/Kassen-Protokoll_29-04-25.txt")))
        .value_or(QStringList{});
}

int TestSaleRoad::lastJobId() const
{
    const auto jobs = m_cups.capturedJobs(kQueue);
    return jobs.empty() ? 0 : jobs.back().jobId;
}

std::vector<PrivateCups::CapturedJob> TestSaleRoad::waitForNewJobs(int afterJobId, size_t count,
                                                                   const QString& queue) const
{
    std::vector<PrivateCups::CapturedJob> fresh;
    const QDeadlineTimer deadline(30000);
    do {
        fresh.clear();
        for (const auto& job : m_cups.capturedJobs(queue))
            if (job.jobId > afterJobId)
                fresh.push_back(job);
        if (fresh.size() >= count)
            break;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    // Nothing more than expected may arrive either.
    QThread::msleep(300);
    fresh.clear();
    for (const auto& job : m_cups.capturedJobs(queue))
        if (job.jobId > afterJobId)
            fresh.push_back(job);
    return fresh;
}

// Vouchers "Bon 1", "Bon 2", ... from jobs[first], one per name, each a PDF that shows its
// article and its number.
void TestSaleRoad::verifyVouchers(const std::vector<PrivateCups::CapturedJob>& jobs, size_t first,
                                  const QStringList& names)
{
    for (int i = 0; i < names.size(); ++i) {
        const PrivateCups::CapturedJob& job = jobs.at(first + size_t(i));
        QCOMPARE(job.title, QStringLiteral("Bon %1").arg(i + 1));
        QVERIFY(job.data.startsWith("%PDF"));
        const QString text = pdfText(job.data);
        QVERIFY2(text.contains(QStringLiteral("Bon: %1").arg(i + 1)), qPrintable(text));
        QVERIFY2(text.contains(names[i]), qPrintable(text));
    }
}

// 1 × "Taste 2" (1,) and 3 × "Taste 5" (2,50) booked exactly once.
void TestSaleRoad::verifyBookedOnce()
{
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("8,5"));
    QCOMPARE(read("Auswertung", "TZ2"), QStringLiteral("1"));
    QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("3"));
    QCOMPARE(read("General", "ID"), QStringLiteral("4"));
    const QStringList lines = protocolLines();
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("29.04.2025;16:13:42;Taste 2;1,"));
    for (int i = 1; i < 4; ++i)
        QCOMPARE(lines[i], QStringLiteral("29.04.2025;16:13:42;Taste 5;2,50"));
}

void TestSaleRoad::saleTravelsTheWholeRoad()
{
    const int before = lastJobId();
    tap(5, 3);
    tap(2, 1);
    QCOMPARE(m_window->totalField()->text(), QStringLiteral("8,50") + kEuro);
    m_window->ButtBeleg_Click();
    m_window->Restgeld_Click();

    bool calculatorOpened = false;
    QString due;
    QString lastOrderWhileOpen;
    QStringList quantitiesWhileOpen;
    int jobsWhileOpen = -1;
    m_prompts.modalAnswers.push_back([&](QDialog& shown) {
        auto* dialog = qobject_cast<Kassieren*>(&shown);
        if (!dialog)
            return 0;
        calculatorOpened = true;
        due = dialog->findChild<QLabel*>(QStringLiteral("Kosten"))->text();
        lastOrderWhileOpen = m_window->lastOrderField()->text();
        quantitiesWhileOpen = {m_window->quantityField(2)->text(),
                               m_window->quantityField(5)->text()};
        jobsWhileOpen = submittedJobsAfter(before);
        return 0;
    });
    m_window->BONDRUCK_Click();
    QVERIFY(boxesShown(*m_window));

    // The calculator came last, with the order still on screen.
    QVERIFY(calculatorOpened);
    QCOMPARE(due, QStringLiteral("8,50") + kEuro);
    QCOMPARE(lastOrderWhileOpen, due);
    QCOMPARE(quantitiesWhileOpen, (QStringList{"1", "3"}));
    QCOMPARE(jobsWhileOpen, 6);
    QVERIFY2(m_prompts.shown.empty(), qPrintable(m_prompts.texts()));

    // At the printer: drawer, the vouchers in slot order, the receipt.
    const auto jobs = waitForNewJobs(before, 6);
    QCOMPARE(jobs.size(), size_t(6));
    QCOMPARE(jobs[0].title, QStringLiteral("KassenLade"));
    QCOMPARE(jobs[0].data, QByteArray::fromHex("1b70006464"));
    QCOMPARE(jobs[0].contentType, QStringLiteral("application/vnd.cups-raw"));
    verifyVouchers(jobs, 1, {"Taste 2", "Taste 5", "Taste 5", "Taste 5"});
    QCOMPARE(jobs[5].title, QStringLiteral("Quittung"));
    const QString receipt = pdfText(jobs[5].data);
    for (const QString& part : {QStringLiteral("1 x Taste 2"), QStringLiteral("3 x Taste 5"),
                                QStringLiteral("Total: 8,50") + kEuro})
        QVERIFY2(receipt.contains(part), qPrintable(receipt));

    // The order is gone, the sale is booked.
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot)
        QCOMPARE(m_window->quantityField(slot)->text(), QStringLiteral("0"));
    QCOMPARE(m_window->totalField()->text(), QStringLiteral("0,00") + kEuro);
    QCOMPARE(m_window->lastOrderField()->text(), QStringLiteral("8,50") + kEuro);
    verifyBookedOnce();
    // Everything went to the printer, nothing to the PDF folder.
    QVERIFY(QDir(pdfFolder()).entryList(QDir::Files).isEmpty());
}

void TestSaleRoad::rawQueueGetsVouchersAsPrinterRaster()
{
    // An ESC/POS receipt printer set up without a driver.
    const QString raw = QStringLiteral("Rohdrucker");
    QVERIFY2(m_cups.addRawCaptureQueue(raw), qPrintable(m_cups.lastError()));
    tap(5, 3);
    m_window->BONDRUCK_Click();
    QVERIFY(boxesShown(*m_window));
    const auto jobs = waitForNewJobs(0, 4, raw);
    const bool restored = m_cups.run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), kQueue}) &&
                          m_cups.removeQueue(raw);

    QVERIFY2(m_prompts.shown.empty(), qPrintable(m_prompts.texts()));
    QCOMPARE(jobs.size(), size_t(4));
    QCOMPARE(jobs[0].title, QStringLiteral("KassenLade"));
    QCOMPARE(jobs[0].data, QByteArray::fromHex("1b70006464"));
    for (int n = 1; n <= 3; ++n) {
        const PrivateCups::CapturedJob& job = jobs[size_t(n)];
        QCOMPARE(job.title, QStringLiteral("Bon %1").arg(n));
        QCOMPARE(job.contentType, QStringLiteral("application/vnd.cups-raw"));
        const DecodedEscPos printed = decodeEscPos(job.data);
        QVERIFY2(printed.error.isEmpty(), qPrintable(printed.error));
        QVERIFY(printed.startsWithInitialise && printed.endsWithCut);
        QCOMPARE(printed.image.width(), 576);
        // Dot for dot the voucher of this unit, with its number, on 72 mm.
        RecordingPagePrinter layout(72);
        PrintVouchers(layout, Voucher::firstRunLayout(), QStringLiteral("Taste 5"),
                      QStringLiteral("2,50"), n, QDate(2025, 4, 29), QImage());
        const QImage expected =
            RasterPageRenderer::render(layout.documents().back(), PaperGeometry::receiptRoll());
        QVERIFY(printed.image == expected);
    }
    QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("3"));
    QCOMPARE(read("General", "ID"), QStringLiteral("3"));
    QVERIFY(QDir(pdfFolder()).entryList(QDir::Files).isEmpty());
    QVERIFY2(restored, qPrintable(m_cups.lastError()));
}

void TestSaleRoad::refusedPrintsAreNamedAndReprintedOnce()
{
    const int before = lastJobId();
    QVERIFY2(m_cups.setAccepting(kQueue, false), qPrintable(m_cups.lastError()));
    // The cashier brings the printer back before saying "Ja".
    bool accepting = false;
    m_prompts.beforeAnswer = [&] { accepting = m_cups.setAccepting(kQueue, true); };
    tap(5, 3);
    tap(2, 1);
    m_window->ButtBeleg_Click();
    m_window->BONDRUCK_Click();
    QVERIFY(boxesShown(*m_window));
    m_prompts.beforeAnswer = nullptr;
    if (!accepting)
        QVERIFY2(m_cups.setAccepting(kQueue, true), qPrintable(m_cups.lastError()));
    QVERIFY(accepting);

    // Told once about the drawer, asked once about exactly the prints that failed.
    const auto& shown = m_prompts.shown;
    QCOMPARE(m_prompts.count("warn"), 1);
    QCOMPARE(m_prompts.count("ask"), 1);
    QCOMPARE(int(shown.size()), 2);
    QVERIFY2(shown[0].text.contains(QStringLiteral("Kassenlade")), qPrintable(shown[0].text));
    const QString& asked = shown[1].text;
    for (const QString& line :
         {QStringLiteral("Bon 1: Taste 2 (1,") + kEuro + u')',
          QStringLiteral("Bon 2: Taste 5 (2,50") + kEuro + u')',
          QStringLiteral("Bon 3: Taste 5 (2,50") + kEuro + u')',
          QStringLiteral("Bon 4: Taste 5 (2,50") + kEuro + u')', QStringLiteral("Quittung")})
        QVERIFY2(asked.contains(line), qPrintable(asked));
    QVERIFY2(asked.contains(QStringLiteral("nimmt zurzeit keine Druckauftr\u00E4ge an")),
             qPrintable(asked));

    // Reprinted exactly those, with their numbers, and no second drawer kick.
    const auto jobs = waitForNewJobs(before, 5);
    QCOMPARE(jobs.size(), size_t(5));
    verifyVouchers(jobs, 0, {"Taste 2", "Taste 5", "Taste 5", "Taste 5"});
    QCOMPARE(jobs[4].title, QStringLiteral("Quittung"));

    // Booked once; the order is cleared as after any completed sale.
    verifyBookedOnce();
    QCOMPARE(m_window->quantityField(5)->text(), QStringLiteral("0"));
    QCOMPARE(m_window->lastOrderField()->text(), QStringLiteral("8,50") + kEuro);
    // The refused documents were kept as PDF files meanwhile: nothing was ever lost.
    QCOMPARE(QDir(pdfFolder()).entryList(QDir::Files).size(), 5);
}

void TestSaleRoad::nextSaleFollowsANewDefaultPrinter()
{
    const QString other = QStringLiteral("Theke");
    const int before = lastJobId();
    tap(5, 1);
    m_window->BONDRUCK_Click();
    QVERIFY2(m_cups.addCaptureQueue(other), qPrintable(m_cups.lastError()));
    // The printer found for one sale serves its vouchers; the next guest comes later.
    QTest::qWait(CupsPagePrinter::kLookupReuseMs + 200);
    tap(5, 1);
    m_window->BONDRUCK_Click();
    QVERIFY(boxesShown(*m_window));
    const auto atOther = waitForNewJobs(0, 2, other);
    const bool restored = m_cups.run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), kQueue}) &&
                          m_cups.removeQueue(other);

    const auto first = waitForNewJobs(before, 2);
    QCOMPARE(first.size(), size_t(2));
    QCOMPARE(first[0].title, QStringLiteral("KassenLade"));
    QCOMPARE(first[1].title, QStringLiteral("Bon 1"));
    QCOMPARE(atOther.size(), size_t(2));
    QCOMPARE(atOther[0].title, QStringLiteral("KassenLade"));
    QCOMPARE(atOther[1].title, QStringLiteral("Bon 2"));
    QVERIFY2(m_prompts.shown.empty(), qPrintable(m_prompts.texts()));
    QVERIFY2(restored, qPrintable(m_cups.lastError()));
}

void TestSaleRoad::jobForAMissingQueueIsNamed()
{
    // The drawer kick names its printer; one that was removed meanwhile is reported as such.
    const PrintJobResult job =
        m_spooler->sendRaw(QStringLiteral("Theke"), QStringLiteral("KassenLade"), "\x1b");
    QVERIFY(!job.ok);
    QCOMPARE(job.jobId, 0);
    QVERIFY2(
        job.errorGerman.contains(QStringLiteral("„Theke“ ist im Drucksystem nicht eingerichtet")),
        qPrintable(job.errorGerman));
}

void TestSaleRoad::withoutPrinterEveryDocumentIsKeptAsPdf()
{
    QVERIFY2(m_cups.removeQueue(kQueue), qPrintable(m_cups.lastError()));
    tap(5, 3);
    m_window->ButtBeleg_Click();
    m_window->BONDRUCK_Click();
    tap(5, 1);
    m_window->BONDRUCK_Click();
    QVERIFY(boxesShown(*m_window));
    const bool queueBack = m_cups.addCaptureQueue(kQueue);

    const QDir folder(pdfFolder());
    QStringList files = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    files.sort();
    const QString stem = QStringLiteral("2025-04-29_16-13-42-000_");
    QCOMPARE(files,
             (QStringList{stem + "Bon 1.pdf", stem + "Bon 2.pdf", stem + "Bon 3.pdf",
                          stem + "Bon 4.pdf", stem + "Quittung.pdf", stem + "Quittung_2.pdf"}));
    for (int n = 1; n <= 4; ++n) {
        const QString text = pdfFileText(folder.filePath(files[n - 1]));
        QVERIFY2(text.contains(QStringLiteral("Bon: %1").arg(n)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Taste 5")), qPrintable(text));
    }
    const QString receipt = pdfFileText(folder.filePath(files[4]));
    QVERIFY2(receipt.contains(QStringLiteral("3 x Taste 5")), qPrintable(receipt));
    QVERIFY2(receipt.contains(QStringLiteral("Total: 7,50") + kEuro), qPrintable(receipt));

    // Told once, after the first sale, where the documents are; never asked to reprint.
    QCOMPARE(m_prompts.count("inform"), 1);
    QCOMPARE(m_prompts.count("ask"), 0);
    const auto told = std::find_if(m_prompts.shown.begin(), m_prompts.shown.end(),
                                   [](const auto& s) { return s.kind == u"inform"; });
    QVERIFY(told->text.contains(QDir::toNativeSeparators(pdfFolder())));
    QCOMPARE(read("General", "ID"), QStringLiteral("4"));
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("10"));
    QVERIFY2(queueBack, qPrintable(m_cups.lastError()));
}

void TestSaleRoad::jobCancelledAfterAcceptanceIsNamedAndReprinted()
{
    const int before = lastJobId();
    // The printer is stopped: it takes the jobs and holds them.
    QVERIFY2(m_cups.setEnabled(kQueue, false), qPrintable(m_cups.lastError()));
    tap(5, 20);
    m_window->BONDRUCK_Click();
    QVERIFY(boxesShown(*m_window));
    // The printer does not print: said in the status line, not in a box.
    QCOMPARE(m_prompts.count("warn"), 0);
    QVERIFY2(m_window->statusLine()->text().contains(QStringLiteral("Der Drucker druckt nicht")),
             qPrintable(m_window->statusLine()->text()));
    // Someone cancels one of the waiting vouchers, then starts the printer again.
    const int fifth = activeJobTitled(QStringLiteral("Bon 5"));
    QVERIFY(fifth > 0);
    QVERIFY2(m_cups.run(QStringLiteral("cancel"), {QString::number(fifth)}),
             qPrintable(m_cups.lastError()));
    QVERIFY2(m_cups.setEnabled(kQueue, true), qPrintable(m_cups.lastError()));

    // Once every job of the sale is done, the cashier hears of exactly that one, once.
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts.count("ask"), 1, 60000);
    const QString asked = m_prompts.shown.back().text;
    QVERIFY2(asked.contains(QStringLiteral("Bon 5: Taste 5 (2,50") + kEuro +
                            QStringLiteral(") \u2013 wurde abgebrochen")),
             qPrintable(asked));
    for (const char* other : {"Bon 4:", "Bon 6:", "Bon 20:"})
        QVERIFY2(!asked.contains(QLatin1String(other)), qPrintable(asked));

    // Printed again ("Ja"): every voucher of the sale came out once.
    const auto jobs = waitForNewJobs(before, 21);
    QStringList titles;
    for (const auto& job : jobs)
        titles << job.title;
    titles.sort();
    QStringList expected{QStringLiteral("KassenLade")};
    for (int n = 1; n <= 20; ++n)
        expected << QStringLiteral("Bon %1").arg(n);
    expected.sort();
    QCOMPARE(titles, expected);
    QCOMPARE(read("General", "ID"), QStringLiteral("20"));
    // The printer prints again: the notice went with it.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->statusLine()->isHidden(), 3 * PrintFollowUp::kPollMs);
    QTest::qWait(2 * PrintFollowUp::kPollMs + 500);
    QCOMPARE(m_prompts.count("ask"), 1);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Nachdruck.txt"))));
}

QTEST_MAIN(TestSaleRoad)
#include "tst_saleroad.moc"
