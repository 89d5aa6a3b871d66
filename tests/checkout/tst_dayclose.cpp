/*
 * Checks the day close from the protocol lines up to the copy on a stick. sell() lays down what a
 * sale leaves on disk, then DayClose goes through its steps: prepare() works out the figures,
 * archive() writes them as CSV and PDF, and reset() starts the next period. archive() has to come
 * before reset(), and a cut between the two is taken up by finishInterrupted(). The remaining
 * tests feed ProtocolReader damaged bytes and let RegisterBackup copy onto good and failing
 * targets.
 */
#include "FullDisk.h"
#include "base/os/TextFile.h"
#include "base/settings/RegisterSettings.h"
#include "base/settings/SettingsFile.h"
#include "core/checkout/DayClose.h"
#include "core/checkout/RegisterBackup.h"
#include "core/checkout/SalesLedger.h"
#include "core/os/Clock.h"
#include "core/sale/ProtocolReader.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// The day close of one register: figures at the prices sold, the archive, the reset, the
// next period, a close cut off before its reset, and the copy onto a stick.
class TestDayClose : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void protocolLines_data();
    void protocolLines();
    void brokenFilesNeverCrash();
    void figuresAtSoldPrices_data();
    void figuresAtSoldPrices();
    void salesAreCountedPerCheckout();
    void archiveResetAndNextPeriod();
    void numbersAreNeverReused();
    void closeCutBeforeItsReset_data();
    void closeCutBeforeItsReset();
    void backupCopiesProtocolsAndCloses();
    void backupOntoFailingTarget_data();
    void backupOntoFailingTarget();

private:
    // The day is written as in the file name, for example "29-04-25", while the lines inside carry
    // the date as 29.04.2025.
    QString protocol(const char* day) const
    {
        return m_dir->filePath(
            QStringLiteral("Protokolle/Kassen-Protokoll_%1.txt").arg(QLatin1String(day)));
    }
    // Sells as the ledger books: protocol lines, counters, takings and voucher number.
    void sell(const char* day, const QStringList& lines, int slot, const char* takings, int id);
    // Asks DayClose for folder and name, so the tests follow its naming of closes.
    QString closeFile(int n, const char* ext) const
    {
        return QDir(DayClose::folder(m_file->program())).filePath(DayClose::fileName(n, ext));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsFile> m_file;
    // 23:00:00 becomes the end of a close prepared at this time; sales in the tests are placed
    // just before, at or after it.
    FakeClock m_clock{QDateTime(QDate(2025, 4, 29), QTime(23, 0, 0))};
};

// Lets a list of settings entries serve as a column type in figuresAtSoldPrices_data(). It has to
// stand at file scope, ahead of the first use of the type there.
Q_DECLARE_METATYPE(std::vector<SettingsFile::Entry>)

void TestDayClose::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The clock belongs to the test object and outlives a test; archiveResetAndNextPeriod() moves
    // it to the next day, so it is set back here.
    m_clock.set(QDateTime(QDate(2025, 4, 29), QTime(23, 0, 0)));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Protokolle")));
    m_file = std::make_unique<SettingsFile>(ProgramInfo::forFolder(m_dir->path()));
    WriteDefaultSettings(*m_file);
    // The second article carries a semicolon, the separator of protocol and CSV, and the register
    // name carries an umlaut, so both go through the reports of these tests.
    m_file->IniWriteAll({{"Tasten", "TN1", "Bier"},
                         {"Tasten", "TP1", "3,00"},
                         {"Tasten", "TN2", "Wurst; mit Senf"},
                         {"General", "Kassenname", "Getr\u00E4nke 1"}});
}

// Takings and id are the new totals, not what this sale adds; only the slot counter is raised
// here, by one for each line. The caller must keep the sums right, for example "7,5" after three
// beers at 2,50 and "13,5" after two more at 3,00. A QVERIFY that fails in here leaves only this
// helper, though the test is still marked as failed.
void TestDayClose::sell(const char* day, const QStringList& lines, int slot, const char* takings,
                        int id)
{
    QVERIFY(TextFile::appendLines(protocol(day), lines));
    const QString counter = QStringLiteral("TZ%1").arg(slot);
    // Read back from the file each time, so a reset between two calls makes the count start from 0
    // again.
    const int count = m_file->IniRead("Auswertung", counter).toInt() + int(lines.size());
    m_file->IniWriteAll({{"Auswertung", counter, QString::number(count)},
                         {"Auswertung", "KSumme", QString::fromUtf8(takings)},
                         {"General", "ID", QString::number(id)}});
}

void TestDayClose::protocolLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("problemLines");
    const QStringList beer{"Bier", "K\u00E4se"};
    // The byte E4 is the letter ä in Windows-1252 but no complete character in UTF-8, so the
    // reader has to tell the two encodings apart.
    QTest::newRow("Windows-1252, CR LF")
        << QByteArray("29.04.2025;16:13:42;Bier;2,50\r\n29.04.2025;16:13:43;K\xE4se;3\r\n") << beer
        << QList<int>{};
    // The mark EF BB BF must not end up in the first field, and the last line counts although no
    // line end follows. The literal is split after the mark because a hex escape would otherwise
    // swallow the digits of the date.
    QTest::newRow("UTF-8 with mark, LF, no last line end")
        << QByteArray("\xEF\xBB\xBF"
                      "29.04.2025;16:13:42;Bier;2,50\n29.04.2025;16:13:43;K\xC3\xA4se;3")
        << beer << QList<int>{};
    // Date and time are taken from the front and the price from behind the last semicolon;
    // whatever lies between is the name, semicolons included.
    QTest::newRow("name holding ;") << QByteArray("29.04.2025;16:13:42;Wurst; mit; Senf;3,50\r\n")
                                    << QStringList{"Wurst; mit; Senf"} << QList<int>{};
    QTest::newRow("unreadable lines are named, never counted")
        << QByteArray("29.04.2025;16:13:42;Bier;2,50\r\nMüll\r\n31.02.2025;10:00:00;Bier;2,50\r\n"
                      "29.04.2025;16:13:44;Bier;zwei\r\n\r\n")
        << QStringList{"Bier", "Bier"} << QList<int>{2, 3, 4};
}

// Compares the names of the entries read and the line numbers of the problems, which are counted
// from 1.
void TestDayClose::protocolLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, problemLines);
    const ProtocolReader::Result read = ProtocolReader::parse(bytes, QStringLiteral("p.txt"));
    QStringList got;
    for (const auto& e : read.entries)
        got << e.name;
    QCOMPARE(got, names);
    QList<int> lines;
    for (const auto& p : read.problems)
        lines << p.line;
    QCOMPARE(lines, problemLines);
    // front() needs at least one entry. Each row starts with a valid line of 16:13:42, and the
    // comparison of names above has already returned if the entries differ from the expected ones.
    QCOMPARE(read.entries.front().when.date(), QDate(2025, 4, 29));
    QCOMPARE(read.entries.front().when.time(), QTime(16, 13, 42));
}

// Feeds 300 random contents to the reader, the interrupted-close check and the report. The results
// do not matter; each call has to return, and the report must still give a CSV.
void TestDayClose::brokenFilesNeverCrash()
{
    // Protocols and closes as a crash, an editor or a broken stick may leave them.
    QRandomGenerator random(17122026);
    // Digits, separators, line ends, quotes and bytes of both encodings, so that random text often
    // comes close to a real line. The generator has a fixed seed, so a failing round comes back on
    // the next run.
    const QByteArray alphabet("0123456789;.:\r\n,-\xE4\xC3\xEF\xBB\xBF \"Bier");
    const QString closes = DayClose::folder(m_file->program());
    QVERIFY(QDir().mkpath(closes));
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int size = int(random.bounded(0, 400));
        for (int i = 0; i < size; ++i)
            bytes += alphabet.at(int(random.bounded(alphabet.size())));
        // Every third round starts with a valid date and time, so the reader also gets past those
        // fields to name and price.
        if (round % 3 == 0)
            bytes.prepend("29.04.2025;16:13:42;");
        (void)ProtocolReader::parse(bytes, QStringLiteral("x"));
        // The same bytes serve as protocol and as archived close 1, because the steps below may
        // look at either.
        for (const QString& path : {protocol("29-04-25"), closes + "/Abschluss_0001.csv"}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // The position grows to 2093 while the files hold at most 419 bytes, 399 random ones and
        // the 20 of the prefix, so many rounds have a value larger than the file. Abschluss goes
        // back to 0 so that nothing a previous round stored there carries over.
        m_file->IniWriteAll({{"Auswertung", "PeriodenPosition", QString::number(round * 7)},
                             {"Auswertung", "Abschluss", "0"}});
        DayClose close(*m_file, m_clock);
        QString message;
        (void)close.finishInterrupted(&message);
        const DayCloseReport report = close.prepare();
        QVERIFY(!report.csv().isEmpty());
    }
}

// The stored entries overwrite what sell() wrote and so force counters and protocol apart. With
// TZ1 at 4 instead of 5, the counters give 5 units with the one of slot 2, against 6 lines in the
// protocol.
void TestDayClose::figuresAtSoldPrices_data()
{
    QTest::addColumn<std::vector<SettingsFile::Entry>>("stored");
    QTest::addColumn<QString>("differences");
    QTest::newRow("counters agree") << std::vector<SettingsFile::Entry>{} << QString();
    QTest::newRow("a unit in the protocol not counted")
        << std::vector<SettingsFile::Entry>{{"Auswertung", "TZ1", "4"}}
        << QStringLiteral(
               "Abweichung;Z\u00E4hler und Protokoll weichen ab: 5 Einheiten gez\u00E4hlt, "
               "6 im Protokoll (1 mehr im Protokoll).");
    QTest::newRow("takings apart from the protocol")
        << std::vector<SettingsFile::Entry>{{"Auswertung", "KSumme", "20"}}
        << QStringLiteral("Abweichung;Umsatz und Protokoll weichen ab: 20,00 \u20AC Umsatz, "
                          "17,00 \u20AC laut Protokoll (Unterschied -3,00 \u20AC).");
}

// Amounts come from the prices in the protocol, not from the price set now, so one article sold at
// two prices gets two rows. The report is compared row by row as CSV text.
void TestDayClose::figuresAtSoldPrices()
{
    QFETCH(std::vector<SettingsFile::Entry>, stored);
    QFETCH(QString, differences);
    // Three beers at 2,50 in the morning, then the price went up to 3,00.
    sell("29-04-25",
         {"29.04.2025;10:00:00;Bier;2,50", "29.04.2025;10:00:00;Bier;2,50",
          "29.04.2025;10:05:00;Bier;2,50"},
         1, "7,5", 3);
    sell("29-04-25", {"29.04.2025;14:00:00;Bier;3,00", "29.04.2025;14:00:01;Bier;3,00"}, 1, "13,5",
         5);
    sell("29-04-25", {"29.04.2025;15:00:00;Wurst; mit Senf;3,5"}, 2, "17", 6);
    // KBest and Verkaeufe are not touched by sell(); they turn up below as the rows Anfangsbestand
    // and Verkäufe.
    m_file->IniWriteAll({{"Auswertung", "KBest", "100"}, {"Auswertung", "Verkaeufe", "4"}});
    // Must follow the sales, since sell() would overwrite these values again.
    if (!stored.empty())
        m_file->IniWriteAll(stored);

    DayClose close(*m_file, m_clock);
    const DayCloseReport report = close.prepare();
    QCOMPARE(report.number, 1);
    QCOMPARE(report.units, 6);
    const QByteArray csv = report.csv();
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the UTF-8 mark checked above, which would otherwise stick to the
    // first row.
    QStringList rows = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(rows.takeLast(), QString()); // the last row ends with CR LF
    // Six units and the last number 6 give the vouchers 1 to 6. The amounts are 3 x 2,50 = 7,50, 2
    // x 3,00 = 6,00 and 1 x 3,50, together 17,00. The name with a semicolon is quoted so that it
    // stays one CSV field.
    const QStringList head{
        "Abschluss;1",
        "Kasse;Getr\u00E4nke 1",
        "Von;29.04.2025 10:00:00",
        "Bis;29.04.2025 23:00:00",
        "Bons;1;6",
        "Bonnummer;6",
        "Verk\u00E4ufe;4",
        "Einheiten;6",
        "Artikel;Preis;Menge;Betrag",
        "Bier;2,50;3;7,50",
        "Bier;3,00;2;6,00",
        "\"Wurst; mit Senf\";3,50;1;3,50",
        "Umsatz laut Protokoll;17,00",
    };
    QCOMPARE(rows.mid(0, head.size()), head);
    QVERIFY2(rows.contains("Anfangsbestand;100,00"), qPrintable(rows.join('\n')));
    // Joined into one text, so an additional difference fails the test just as one that does not
    // appear. The first row expects none.
    QCOMPARE(rows.filter(QStringLiteral("Abweichung;")).join(u'\n'), differences);
    // The report closes with the protocol file it drew on and the size of that file in bytes.
    QCOMPARE(rows.last(), QStringLiteral("Protokoll;Kassen-Protokoll_29-04-25.txt;%1")
                              .arg(QFileInfo(protocol("29-04-25")).size()));
}

// Goes through the real SalesLedger instead of sell(). One pair of openSalesProtocol() and
// closeSalesProtocol() is one sale however many units are booked in between: 3 and 1 units make 2
// sales and 4 units.
void TestDayClose::salesAreCountedPerCheckout()
{
    SalesLedger ledger(*m_file, m_clock);
    ledger.load(LoadSettings(*m_file).settings);
    Article beer;
    beer.name = QStringLiteral("Bier");
    beer.price = QStringLiteral("3,00");
    for (int units : {3, 1}) {
        QVERIFY(ledger.openSalesProtocol());
        for (int u = 0; u < units; ++u)
            QCOMPARE(ledger.bookUnit(1, beer), SalesLedger::BookStep::Booked);
        ledger.closeSalesProtocol();
    }
    const DayCloseReport report = DayClose(*m_file, m_clock).prepare();
    QCOMPARE(report.sales, std::optional<qint64>(2));
    QCOMPARE(report.units, 4);
    // Holds only if the ledger keeps counters, takings and protocol in step.
    QVERIFY(report.differences.isEmpty());
}

// Takes one close through all its steps and then checks where the next period begins. Sales go on
// in the same protocol file, so the second report has to leave out the line that already belongs
// to close 1.
void TestDayClose::archiveResetAndNextPeriod()
{
    sell("29-04-25", {"29.04.2025;22:59:59;Bier;3,00"}, 1, "3", 1);
    DayClose close(*m_file, m_clock);
    QString error;
    const DayCloseReport first = close.prepare();
    QVERIFY2(close.archive(first, &error), qPrintable(error));
    QVERIFY(QFile::exists(closeFile(1, "csv")) && QFile::exists(closeFile(1, "pdf")));
    QVERIFY(QFile(closeFile(1, "pdf")).open(QIODevice::ReadOnly));
    QVERIFY(close.reset(first, &error));
    // After the reset the counters no longer show sales, so the totals given to sell() below begin
    // anew at "3".
    QVERIFY(!DayClose::hasSales(RegisterSettings::read(*m_file)));

    // Sold in the same second as the close, and after midnight: only these are the next day's.
    sell("29-04-25", {"29.04.2025;23:00:00;Bier;3,00"}, 1, "3", 2);
    sell("30-04-25", {"30.04.2025;00:30:00;Bier;3,00"}, 1, "6", 3);
    m_clock.set(QDateTime(QDate(2025, 4, 30), QTime(1, 0)));
    const DayCloseReport second = close.prepare();
    QCOMPARE(second.number, 2);
    QCOMPARE(second.units, 2);
    // The periods join without a gap: the second starts at 23:00:00, where the first ended. A sale
    // in that very second belongs to the second period, so the time alone cannot separate them.
    QCOMPARE(second.from, first.to);
    // Number 3 after two units gives the vouchers 2 to 3; voucher 1 was in the first close.
    QCOMPARE(second.firstVoucher, std::optional<qint64>(2));
    QCOMPARE(second.lastVoucher, std::optional<qint64>(3));
    // Two units counted and two in the protocol. A reset that left the old count in TZ1 would give
    // three against two.
    QVERIFY(second.differences.isEmpty());
}

// The next number follows the highest one found in the folder, in a CSV or a PDF. With only a PDF
// of number 3 there, the next close is 4, and the free numbers 1 and 2 are not filled.
void TestDayClose::numbersAreNeverReused()
{
    // A PDF whose CSV a power cut took still holds its number.
    QVERIFY(QDir().mkpath(DayClose::folder(m_file->program())));
    QFile orphan(closeFile(3, "pdf"));
    QVERIFY(orphan.open(QIODevice::WriteOnly));
    orphan.close();
    DayClose close(*m_file, m_clock);
    QString error;
    const DayCloseReport report = close.prepare();
    QCOMPARE(report.number, 4);
    QVERIFY(close.archive(report, &error));
    QVERIFY(!close.archive(report, &error)); // the same number again is refused
    QVERIFY(error.contains(QStringLiteral("nicht \u00FCberschrieben")));
}

// The enum is stored as int, so the column needs no metatype of its own; the comparison in the
// test casts in the same way.
void TestDayClose::closeCutBeforeItsReset_data()
{
    QTest::addColumn<bool>("soldSince");
    QTest::addColumn<int>("expected");
    QTest::newRow("nothing sold since") << false << int(DayClose::Interrupted::Finished);
    QTest::newRow("sold since") << true << int(DayClose::Interrupted::Sold);
}

// archive() without reset() is the state a power cut leaves. If nothing was sold since,
// finishInterrupted() completes the reset; if something was, it reports Sold and leaves the
// counters standing, because zeroing them would lose the new sale.
void TestDayClose::closeCutBeforeItsReset()
{
    QFETCH(bool, soldSince);
    QFETCH(int, expected);
    sell("29-04-25", {"29.04.2025;22:00:00;Bier;3,00"}, 1, "3", 1);
    DayClose close(*m_file, m_clock);
    QString message;
    // Sales alone are no interrupted close: without an archived one the answer is None.
    QCOMPARE(close.finishInterrupted(&message), DayClose::Interrupted::None);
    const DayCloseReport report = close.prepare();
    QVERIFY(close.archive(report, &message)); // and then the power went
    if (soldSince)
        sell("29-04-25", {"29.04.2025;23:30:00;Bier;3,00"}, 1, "6", 2);
    QCOMPARE(int(close.finishInterrupted(&message)), expected);
    QVERIFY(!message.isEmpty());
    QCOMPARE(DayClose::hasSales(RegisterSettings::read(*m_file)), soldSince);
    // Either way, the next close begins where close 1 ended.
    const DayCloseReport next = close.prepare();
    QCOMPARE(next.number, 2);
    // Only the sale after close 1 may show up, even where the counters still hold both units; the
    // one from 22:00:00 is already archived.
    QCOMPARE(next.units, soldSince ? 1 : 0);
}

// A backup is a new folder on the stick, named after the register, the date and the time. The
// slash in the register name would split the path and is replaced by an underscore.
void TestDayClose::backupCopiesProtocolsAndCloses()
{
    sell("29-04-25", {"29.04.2025;22:00:00;Bier;3,00"}, 1, "3", 1);
    DayClose close(*m_file, m_clock);
    QString error;
    QVERIFY(close.archive(close.prepare(), &error));
    QTemporaryDir stick;
    const auto result = RegisterBackup::copy(m_file->program(), QStringLiteral("Getr\u00E4nke/1"),
                                             stick.path(), m_clock.now());
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.folder,
             stick.filePath(QStringLiteral("TOVI-Kasse Getr\u00E4nke_1 2025-04-29 23-00")));
    // One protocol and the CSV and PDF of close 1.
    QCOMPARE(result.files, 3);
    QVERIFY(result.message.contains(QDir::toNativeSeparators(result.folder)));
    // Just the finished backup lies on the stick, with no working folder beside it.
    QCOMPARE(QDir(stick.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    QFile copied(result.folder + QStringLiteral("/Protokolle/Kassen-Protokoll_29-04-25.txt"));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    // The copy is compared byte for byte, with the CR LF that appendLines() wrote.
    QCOMPARE(copied.readAll(), QByteArray("29.04.2025;22:00:00;Bier;3,00\r\n"));
    QVERIFY(QFile::exists(result.folder +
                          QStringLiteral("/Protokolle/Abschl\u00FCsse/Abschluss_0001.pdf")));
    // The program and its settings stay behind.
    QVERIFY(!QFile::exists(result.folder + QStringLiteral("/TOVI-Kasse.ini")));
    // A second backup in the same minute gets a name of its own.
    const auto again = RegisterBackup::copy(m_file->program(), QStringLiteral("Getr\u00E4nke/1"),
                                            stick.path(), m_clock.now());
    // The first backup is neither overwritten nor mixed with the second.
    QVERIFY(again.ok && again.folder.endsWith(QStringLiteral(" (2)")));
}

void TestDayClose::backupOntoFailingTarget_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("stick full") << "full";
    QTest::newRow("stick read-only") << "readonly";
    QTest::newRow("stick pulled") << "gone";
}

// Brings about a full, a read-only and a pulled stick in turn and expects the same from each: no
// success, a message that begins with the plain statement that the backup is incomplete, and an
// empty stick.
void TestDayClose::backupOntoFailingTarget()
{
    QFETCH(QString, failure);
    // A protocol larger than the room left on the stick.
    QVERIFY(TextFile::appendLines(
        protocol("29-04-25"), QStringList(200, QStringLiteral("29.04.2025;22:00:00;Bier;3,00"))));
    QTemporaryDir stick;
    // Kept apart from stick.path(), because the pulled stick is played by a subfolder that does
    // not exist, while the temporary folder itself stays for the last check.
    QString target = stick.path();
    if (failure == u"readonly")
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0555) == 0);
    if (failure == u"gone")
        target += QStringLiteral("/abgezogen");
    RegisterBackup::Result result;
    {
        // The limit begins only after the protocol was written, as it would hold for that file
        // too. The 200 lines of 31 bytes make 6200 bytes, far more than the 1024 allowed. Leaving
        // the block lifts it before the checks.
        std::unique_ptr<FullDisk> full;
        if (failure == u"full")
            full = std::make_unique<FullDisk>(1024);
        result =
            RegisterBackup::copy(m_file->program(), QStringLiteral("Kasse"), target, m_clock.now());
    }
    ::chmod(QFile::encodeName(stick.path()).constData(), 0755);
    QVERIFY(!result.ok);
    QVERIFY2(result.message.startsWith(QStringLiteral("Die Sicherung ist NICHT vollst\u00E4ndig")),
             qPrintable(result.message));
    // Nothing half-done stays behind without being named.
    QVERIFY(result.folder.isEmpty());
    // An empty folder name and an empty stick belong together: what was begun has been removed, so
    // there is nothing the message would have to name.
    QCOMPARE(QDir(stick.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Starts a full application object, unlike tst_checkout.cpp, since closes here are also written as
// PDF.
QTEST_MAIN(TestDayClose)
#include "tst_dayclose.moc"
