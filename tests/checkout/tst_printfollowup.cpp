/*
 * Checks what becomes of vouchers and receipts whose printing failed or is still unconfirmed.
 * Documents built by two small helpers go through the list file and back, byte for byte where the
 * format matters. Others are handed as jobs to a watch that polls a recording printer, whose job
 * states the test sets by hand, and sorts them into printed and lost. The last case joins list,
 * watch and printer in the follow-up object and checks on which thread the printer is asked. The
 * cases share no state: the class holds only helper functions, and what a case needs on disk or
 * from a printer it sets up itself.
 */
#include "core/app/CashierMessages.h"
#include "core/checkout/PrintJobWatch.h"
#include "core/checkout/UnprintedDocuments.h"
#include "core/os/Clock.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"
#include "support/RecordingCheckoutDevices.h"
#include "support/RecordingPagePrinter.h"
#include "ui/app/PrintFollowUp.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>

// QTest carries the columns of a data table as QVariant, and the expected result of
// earlierJobIsAskedBeforeAReprint is of this type.
Q_DECLARE_METATYPE(PrintJobWatch::EarlierJob)

// The list of documents that did not print, on the disk, and the watch over print jobs.
class TestPrintFollowUp : public QObject
{
    Q_OBJECT

private slots:
    void listSurvivesTheDiskExactly();
    void garbledLinesAreKeptAndNeverPrinted();
    void randomFilesNeverCrashTheReader();
    void onlyCopiesInTheOutputFolderAreRemoved();
    void lostJobIsNamedOnceWhenTheSaleIsDone();
    void forgottenJobCountsAsLost();
    void earlierJobIsAskedBeforeAReprint_data();
    void earlierJobIsAskedBeforeAReprint();
    void askingThePrintSystemNeverHoldsUpTheScreen();

private:
    // Price 2,50 and slot 5 are fixed here, and the literal file lines expected in
    // listSurvivesTheDiskExactly contain both, so changing them breaks those comparisons.
    static FailedPrint voucher(qint64 number, const QString& name, const QString& pdf = {},
                               int slot = 5)
    {
        Article a;
        a.name = name;
        a.price = QStringLiteral("2,50");
        FailedPrint f = FailedPrint::voucher(slot, number, a);
        f.pdfPath = pdf;
        return f;
    }
    // A voucher whose job the print system created without confirming it in time.
    static FailedPrint withJob(qint64 number, int jobId)
    {
        FailedPrint f = voucher(number, QStringLiteral("Bier"));
        f.jobId = jobId;
        // The semicolon and the percent sign are the two characters the file format has to escape,
        // so a stored job name is tested with both.
        f.jobName = QStringLiteral("Bon %1; 100%").arg(number);
        return f;
    }
};

void TestPrintFollowUp::listSurvivesTheDiskExactly()
{
    QTemporaryDir dir;
    std::array<QString, ArticleTable::kSlots> quantities;
    quantities.fill(QStringLiteral("0"));
    quantities[4] = QStringLiteral("3");
    FailedPrint receipt = FailedPrint::receipt(quantities);
    receipt.pdfPath = dir.filePath(QStringLiteral("Druckausgabe/a;b%.pdf"));
    // Each entry brings its own difficulty: a separator and a ready-made "%25" in the name, a
    // receipt with a path to escape, a line break in a name, the highest slot, a number too large
    // for 32 bits, and a document that carries an earlier job.
    const std::vector<FailedPrint> stored{
        voucher(41, QStringLiteral("Bier; 0,5 l \u20AC 100%25")),
        receipt,
        voucher(42, QStringLiteral("Wei\u00DFwein\r\nzweite Zeile")),
        voucher(43, QStringLiteral("Letzte Taste"), {}, ArticleTable::kSlots),
        voucher(123456789012, QStringLiteral("Lange Nummer")),
        withJob(45, 9)};
    UnprintedDocuments list(ProgramInfo::forFolder(dir.path()));
    QString error;
    QVERIFY2(list.store(stored, &error), qPrintable(error));

    QFile file(list.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // In the first name ";" becomes "%3B" and "%" becomes "%25", so "100%25" is written as
    // "100%2525" and reading back does not shorten it to "100%". The euro sign is the single byte
    // 0x80, not UTF-8. The semicolon at the end closes the empty PDF path.
    QVERIFY(bytes.startsWith("Bon;41;5;2,50;Bier%3B 0,5 l \x80 100%2525;\r\nQuittung;"));
    QCOMPARE(bytes.count("\r\n"), qsizetype(stored.size()));
    QVERIFY(!bytes.contains("\n\n") && !bytes.contains("\r\r"));

    UnprintedDocuments again(ProgramInfo::forFolder(dir.path()));
    QVERIFY(again.load(&error));
    QCOMPARE(again.documents().size(), stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        const FailedPrint& a = stored[i];
        const FailedPrint& b = again.documents()[i];
        QCOMPARE(b.kind, a.kind);
        QCOMPARE(b.voucherNumber, a.voucherNumber);
        QCOMPARE(b.slot, a.slot);
        QCOMPARE(b.articleName, a.articleName);
        QCOMPARE(b.price, a.price);
        QCOMPARE(b.receiptQuantities, a.receiptQuantities);
        QCOMPARE(b.pdfPath, a.pdfPath);
        QCOMPARE(b.jobId, a.jobId);
        QCOMPARE(b.jobName, a.jobName);
    }
    QVERIFY(again.followed().empty());

    // Jobs still followed are kept beside them, and read back as they were.
    const std::vector<WatchedPrint> followed{
        {7, voucher(44, QStringLiteral("Cola; klein")), QStringLiteral("Bon 44")},
        {8, receipt, QStringLiteral("Quittung; 100%")}};
    list.setFollowed(followed);
    // And so are the vouchers of a sale being booked.
    const std::vector<FailedPrint> toPrint{voucher(46, QStringLiteral("Bier; hell")),
                                           voucher(47, QStringLiteral("Cola"))};
    list.setToPrint(toPrint);
    QVERIFY2(list.store(stored, &error), qPrintable(error));
    // This object already holds the documents from its first load, so the sizes below also show
    // that loading replaces the lists and does not append to them.
    QVERIFY(again.load(&error));
    QCOMPARE(again.documents().size(), stored.size());
    QCOMPARE(again.followed().size(), followed.size());
    QCOMPARE(again.toPrint().size(), toPrint.size());
    QCOMPARE(again.toPrint()[0].articleName, toPrint[0].articleName);
    QCOMPARE(again.toPrint()[1].voucherNumber, 47);
    for (size_t i = 0; i < followed.size(); ++i) {
        QCOMPARE(again.followed()[i].jobId, followed[i].jobId);
        QCOMPARE(again.followed()[i].jobName, followed[i].jobName);
        QCOMPARE(again.followed()[i].document.voucherNumber, followed[i].document.voucherNumber);
        QCOMPARE(again.followed()[i].document.articleName, followed[i].document.articleName);
        QCOMPARE(again.followed()[i].document.receiptQuantities,
                 followed[i].document.receiptQuantities);
    }
    QCOMPARE(again.unreadableLines(), 0);
    // A reader that knows no followed jobs keeps their lines and prints none of them.
    QStringList unknown;
    QFile followedFile(list.path());
    QVERIFY(followedFile.open(QIODevice::ReadOnly));
    // The static decode returns only plain documents, so the two vouchers to print and the two
    // followed jobs come back as four unknown lines, in that order. Each is an ordinary document
    // line behind a prefix: "Offen;" alone, or "Auftrag;" with job id and job name. The load above
    // understood the same lines and counted none as unreadable.
    QCOMPARE(UnprintedDocuments::decode(followedFile.readAll(), &unknown).size(), stored.size());
    QCOMPARE(unknown.size(), 4);
    QVERIFY(unknown[0].startsWith(QStringLiteral("Offen;Bon;46;5;2,50;Bier%3B hell;")));
    QVERIFY(unknown[2].startsWith(QStringLiteral("Auftrag;7;Bon 44;Bon;44;5;2,50;Cola%3B klein;")));

    // At the next start a voucher whose unit was booked (number up to the stored voucher
    // number) is offered; one above it was never sold.
    const std::vector<FailedPrint> settled = again.settleToPrint(46);
    // Vouchers 46 and 47 were waiting and the stored number is 46: 46 moves to the end of the
    // documents, 47 is dropped, and nothing stays waiting.
    QCOMPARE(settled.size(), size_t(1));
    QCOMPARE(settled[0].voucherNumber, 46);
    QVERIFY(again.toPrint().empty());
    QCOMPARE(again.documents().back().voucherNumber, 46);
    // Followed jobs are written by the same store as the documents, so they must be cleared too
    // before the file can disappear.
    again.setFollowed({});

    // An empty list leaves no file behind.
    QVERIFY(again.store({}, &error));
    QVERIFY(!QFile::exists(list.path()));
}

void TestPrintFollowUp::garbledLinesAreKeptAndNeverPrinted()
{
    QTemporaryDir dir;
    // Five lines, each wrong in its own way: voucher number 0, slot 37 out of range, a receipt
    // with too few quantities, "%zz" that is no escape, and a word that starts no known line.
    const QByteArray garbled = "Bon;0;5;2,50;Bier;\r\nBon;7;37;1;X;\r\nQuittung;1,2;\r\n"
                               "Bon;8;5;1;%zz;\r\nirgendwas\r\n";
    {
        QFile f(dir.filePath(QStringLiteral("Nachdruck.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The good line comes last, so it is found only if reading goes on after the bad ones.
        f.write(garbled + "Bon;9;5;1;Cola;\r\n");
    }
    UnprintedDocuments list(ProgramInfo::forFolder(dir.path()));
    QString error;
    QVERIFY(list.load(&error));
    QCOMPARE(int(list.documents().size()), 1);
    QCOMPARE(list.documents()[0].voucherNumber, 9);
    QCOMPARE(list.unreadableLines(), 5);
    // Printing the readable one leaves the others in the file.
    QVERIFY(list.store({}, &error));
    QFile f(list.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // An empty document list does not delete the file while unreadable lines remain, and these
    // must come out unchanged and in their old order.
    QCOMPARE(f.readAll(), garbled);
}

void TestPrintFollowUp::randomFilesNeverCrashTheReader()
{
    // The fixed seed gives the same 3000 inputs on every run, so a failure can be repeated.
    QRandomGenerator random(8);
    // Built from pieces of the real format, so that random picks often come near a valid line. The
    // two bytes above 0x7F test the text decoding.
    const QByteArray alphabet = "Bon;Quittung0123456789,%3B%25%0D%0A\r\n\x80\xFF ab";
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // Lengths run from 0 to 119, so empty input occurs as well.
        const int length = int(random.bounded(120));
        for (int i = 0; i < length; ++i)
            bytes += alphabet[int(random.bounded(alphabet.size()))];
        QStringList unreadable;
        const auto documents = UnprintedDocuments::decode(bytes, &unreadable);
        // Whatever was read is written back the same way and read again the same.
        const QByteArray again = UnprintedDocuments::encode(documents, unreadable);
        QStringList unreadableAgain;
        // The second reading is compared with the first, not the bytes with the random input. A
        // line once refused must be refused again in the same wording, and no document may be
        // gained or lost by rewriting.
        QCOMPARE(UnprintedDocuments::decode(again, &unreadableAgain).size(), documents.size());
        QCOMPARE(unreadableAgain, unreadable);
    }
}

void TestPrintFollowUp::onlyCopiesInTheOutputFolderAreRemoved()
{
    QTemporaryDir dir;
    UnprintedDocuments list(ProgramInfo::forFolder(dir.path()));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Druckausgabe")));
    const auto make = [&](const QString& name) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        return dir.filePath(name);
    };
    const QString copy = make(QStringLiteral("Druckausgabe/Bon 5.pdf"));
    const QString settings = make(QStringLiteral("TOVI-Kasse.ini"));
    const QString outside = make(QStringLiteral("Bon 6.pdf"));
    const QString notPdf = make(QStringLiteral("Druckausgabe/Notiz.txt"));
    QVERIFY(!list.removeCopy(settings));
    QVERIFY(!list.removeCopy(outside));
    QVERIFY(!list.removeCopy(notPdf));
    // This path starts with the output folder but leads out of it to "Bon 6.pdf", so comparing
    // only the beginning of the path would let it through.
    QVERIFY(!list.removeCopy(dir.filePath(QStringLiteral("Druckausgabe/../Bon 6.pdf"))));
    QVERIFY(list.removeCopy(copy));
    // A refusal must also leave the file on the disk; the return value alone would not show that.
    for (const QString& kept : {settings, outside, notPdf})
        QVERIFY(QFile::exists(kept));
    QVERIFY(!QFile::exists(copy));
}

void TestPrintFollowUp::lostJobIsNamedOnceWhenTheSaleIsDone()
{
    RecordingPagePrinter printer;
    PrintJobWatch watch;
    std::vector<WatchedPrint> sale;
    for (int job = 1; job <= 20; ++job) {
        printer.setJobState(job, PrintJobState::Stopped);
        sale.push_back({job, voucher(job, QStringLiteral("Bier"))});
    }
    // All twenty jobs are handed over in one call and so count as one sale, whose result is held
    // back until every job has ended.
    watch.watch(sale);
    // Job 5 has already ended here, but the nineteen others can still print, so the next poll must
    // not report it yet.
    printer.setJobState(5, PrintJobState::Canceled);
    // The printer is stopped: nothing is done, nothing is said.
    PrintJobWatch::Finished f = watch.poll(printer);
    QVERIFY(f.lost.empty() && f.printed.empty());
    // Started again: all but the cancelled one print.
    for (int job = 1; job <= 20; ++job)
        if (job != 5)
            printer.setJobState(job, PrintJobState::Completed);
    f = watch.poll(printer);
    QCOMPARE(int(f.lost.size()), 1);
    QCOMPARE(f.lost[0].voucherNumber, 5);
    QCOMPARE(f.lost[0].error, QStringLiteral("wurde abgebrochen"));
    QCOMPARE(int(f.printed.size()), 19);
    QVERIFY(watch.isEmpty());
    QVERIFY(watch.poll(printer).lost.empty()); // told once
}

void TestPrintFollowUp::forgottenJobCountsAsLost()
{
    RecordingPagePrinter printer;
    printer.setJobState(7, PrintJobState::Unknown);
    PrintJobWatch watch;
    watch.watch({{7, voucher(7, QStringLiteral("Cola"))}});
    // The loop makes one poll fewer than kUnknownPolls, and the poll after it is the one that
    // reaches the limit and reports the loss.
    for (int poll = 1; poll < PrintJobWatch::kUnknownPolls; ++poll)
        QVERIFY(watch.poll(printer).lost.empty());
    const PrintJobWatch::Finished f = watch.poll(printer);
    QCOMPARE(int(f.lost.size()), 1);
    QCOMPARE(f.lost[0].error, PrintJobStates::germanText(PrintJobState::Unknown));

    // A job that printed and is then forgotten, while a later job of the same sale still
    // waits, did print; a print system that does not answer forgets nothing.
    printer.setJobState(8, PrintJobState::Completed);
    printer.setJobState(9, PrintJobState::Pending);
    watch.watch({{8, voucher(8, QStringLiteral("Cola"))}, {9, voucher(9, QStringLiteral("Bier"))}});
    // Job 8 is seen as completed in this poll, yet held back because job 9 of the same sale is
    // pending. The watch has to remember it, as the printer forgets job 8 next.
    QVERIFY(watch.poll(printer).printed.empty());
    printer.setJobState(8, PrintJobState::Unknown);
    printer.setJobState(9, PrintJobState::NoAnswer);
    for (int poll = 0; poll < 2 * PrintJobWatch::kUnknownPolls; ++poll)
        QVERIFY(watch.poll(printer).lost.empty());
    printer.setJobState(9, PrintJobState::Completed);
    const PrintJobWatch::Finished later = watch.poll(printer);
    QCOMPARE(int(later.printed.size()), 2);
    QVERIFY(later.lost.empty());

    // Only unknown looks in a row count: one known state between them starts afresh.
    PrintJobWatch scattered;
    // With a limit of 3, for example, the job is unknown twice, pending twice and unknown twice
    // again. Four unknown looks in total would pass the limit if the pending ones did not reset
    // the count.
    scattered.watch({{10, voucher(10, QStringLiteral("Wasser"))}});
    for (const PrintJobState state : {PrintJobState::Unknown, PrintJobState::Pending}) {
        printer.setJobState(10, state);
        for (int poll = 1; poll < PrintJobWatch::kUnknownPolls; ++poll)
            QVERIFY(scattered.poll(printer).lost.empty());
    }
    printer.setJobState(10, PrintJobState::Unknown);
    for (int poll = 1; poll < PrintJobWatch::kUnknownPolls; ++poll)
        QVERIFY(scattered.poll(printer).lost.empty());

    // A print system that forgot the job may give its id to the next one: that one's
    // state is not this job's.
    PrintJobWatch reused;
    printer.setJobState(11, PrintJobState::Completed);
    // The watch expects "Bon 11" under id 11 but finds "Bon 12", so the completed state is ignored
    // and the job is lost after kUnknownPolls polls, like a forgotten one.
    printer.renameJob(11, QStringLiteral("Bon 12"));
    reused.watch({{11, voucher(11, QStringLiteral("Bier")), QStringLiteral("Bon 11")}});
    for (int poll = 1; poll < PrintJobWatch::kUnknownPolls; ++poll)
        QVERIFY(reused.poll(printer).printed.empty());
    QCOMPARE(int(reused.poll(printer).lost.size()), 1);
}

// The rule behind the rows: a document may be printed again only when its earlier job can no
// longer produce paper. A waiting job is therefore cancelled first, and if that fails or the print
// system is silent, the document is kept back. The last column tells whether job 3 must have been
// cancelled.
void TestPrintFollowUp::earlierJobIsAskedBeforeAReprint_data()
{
    using E = PrintJobWatch::EarlierJob;
    QTest::addColumn<PrintJobState>("state");
    QTest::addColumn<bool>("cancelFails");
    QTest::addColumn<bool>("idReused");
    QTest::addColumn<E>("expected");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("printed when the print system woke")
        << PrintJobState::Completed << false << false << E::Printed << false;
    QTest::newRow("still pending")
        << PrintJobState::Pending << false << false << E::Reprint << true;
    QTest::newRow("held") << PrintJobState::Held << false << false << E::Reprint << true;
    QTest::newRow("printer stopped")
        << PrintJobState::Stopped << false << false << E::Reprint << true;
    QTest::newRow("waiting, cannot be cancelled")
        << PrintJobState::Pending << true << false << E::KeepBack << false;
    QTest::newRow("cancelled") << PrintJobState::Canceled << false << false << E::Reprint << false;
    QTest::newRow("aborted") << PrintJobState::Aborted << false << false << E::Reprint << false;
    QTest::newRow("forgotten") << PrintJobState::Unknown << false << false << E::Reprint << false;
    // The completed state belongs to a stranger's job here, so it must not count as proof that
    // this document was printed.
    QTest::newRow("its id now another job's that printed")
        << PrintJobState::Completed << false << true << E::Reprint << false;
    QTest::newRow("print system still silent")
        << PrintJobState::NoAnswer << false << false << E::KeepBack << false;
}

void TestPrintFollowUp::earlierJobIsAskedBeforeAReprint()
{
    QFETCH(PrintJobState, state);
    QFETCH(bool, cancelFails);
    QFETCH(bool, idReused);
    QFETCH(PrintJobWatch::EarlierJob, expected);
    QFETCH(bool, cancelled);
    RecordingPagePrinter printer;
    printer.setJobState(3, state);
    printer.setCancelFails(cancelFails);
    if (idReused)
        printer.renameJob(3, QStringLiteral("Bon 99"));
    FailedPrint document = withJob(45, 3);
    // The call changes the document as well: job id 0 means no earlier job is left to ask about,
    // and an error text is set only when it is kept back.
    QCOMPARE(PrintJobWatch::settleEarlierJob(printer, document), expected);
    QCOMPARE(printer.cancelledJobs(), cancelled ? std::vector<int>{3} : std::vector<int>{});
    // Settled: the earlier job is not asked again; kept back: it is, next time.
    QCOMPARE(document.jobId, expected == PrintJobWatch::EarlierJob::KeepBack ? 3 : 0);
    QCOMPARE(document.error.isEmpty(), expected != PrintJobWatch::EarlierJob::KeepBack);
}

// A print system that does not answer (cupsd stopped) holds up the poll of the followed
// jobs, never the thread of the screen; a tick while a poll waits starts no second one.
void TestPrintFollowUp::askingThePrintSystemNeverHoldsUpTheScreen()
{
    QTemporaryDir dir;
    const ProgramInfo program = ProgramInfo::forFolder(dir.path());
    // The follow-up object takes a Checkout, which in turn needs a ledger and devices. Nothing is
    // booked through them; the sale further down is filled in by hand.
    SettingsFile file(program);
    WriteDefaultSettings(file);
    const RegisterSettings settings = LoadSettings(file).settings;
    SystemClock clock;
    SalesLedger ledger(file, clock);
    ledger.load(settings);
    RecordingCheckoutDevices devices;
    Checkout checkout(ledger, devices);
    CashierMessages messages;
    RecordingPagePrinter printer;
    // Starts with no permits, so the printer's answer waits until the test releases one.
    QSemaphore answer;
    // Atomic, because the printer callback is expected to run on another thread than the test.
    std::atomic<int> asked{0};
    std::atomic<bool> screenTicked{false};
    std::atomic<bool> tickedBeforeTheAnswer{false};
    printer.setOnJobState([&] {
        ++asked;
        // Bounded, so that a poll on the screen's thread shows as a failure, not a hang.
        answer.tryAcquire(1, 5000);
        // Taken after the wait: true only if this thread's event loop ran while the poll was
        // stuck. A poll on this thread would block the timer, run into the time limit and store
        // false.
        tickedBeforeTheAnswer = screenTicked.load();
    });
    // Declared after the printer and everything its callback uses, so it is destroyed before them.
    PrintFollowUp followUp(messages, printer, checkout, settings.articles, program);
    CheckoutOutcome sale;
    sale.acceptedPrints.push_back(
        {1, voucher(41, QStringLiteral("Bier")), QStringLiteral("Bon 41")});
    followUp.afterPrinting(sale, true);
    // Plays the part of the screen: it can fire only when the event loop of this thread gets its
    // turn.
    QTimer screen;
    screen.setSingleShot(true);
    connect(&screen, &QTimer::timeout, [&] { screenTicked = true; });
    screen.start(0);
    // The spy must exist before the first poll starts, or the signal could be missed.
    QSignalSpy polled(&followUp, &PrintFollowUp::polled);
    followUp.checkJobs();
    // The second call comes while the first poll is still waiting for its answer; the count of one
    // question below shows that it started nothing.
    followUp.checkJobs();
    QTRY_VERIFY(screenTicked);
    // Released only after the timer has fired, which fixes the order that the callback records.
    answer.release();
    QVERIFY(polled.wait());
    QVERIFY(tickedBeforeTheAnswer);
    QCOMPARE(asked.load(), 1);
    // The only job is settled, so nothing is followed any more and no list file is left for the
    // next start.
    QVERIFY(!followUp.followsJobs());
    QVERIFY(!QFile::exists(UnprintedDocuments::pathIn(program)));
}

QTEST_MAIN(TestPrintFollowUp)
#include "tst_printfollowup.moc"
