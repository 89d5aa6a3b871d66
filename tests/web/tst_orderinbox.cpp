/*
 * Drives OrderInbox through tick() on real temporary folders, with a RecordingPagePrinter as the
 * printer. The tests compare what each tick answers, which documents reached the printer and which
 * files lie where afterwards. writeFiles() gives the orders rising modification times, because age
 * decides which one comes first, and names() reads the folders back. The tables of inbox() and
 * orderStaysUntilItsJobCompleted() hold one expected outcome per tick, so a row reads as a
 * timeline. The other tests cover page layout, leftovers of a crash, random content and narrow
 * paper.
 */
#include "core/printing/PrintOrder.h"
#include "core/web/OrderInbox.h"
#include "support/RecordingPagePrinter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// One file of the order folder: its name, its bytes; files are listed oldest first.
struct OrderFile
{
    QByteArray name; // raw bytes of the name, so that names Qt cannot read back are possible
    QByteArray bytes;
};
using Files = std::vector<OrderFile>;
using Outcome = OrderTick::Outcome;

// Content that makes writeFiles() write a file nobody but root may read.
const QByteArray kUnreadable("<unreadable>");

const QImage& picture()
{
    static const QImage image = [] {
        QImage i(40, 10, QImage::Format_RGB32);
        i.fill(Qt::black);
        return i;
    }();
    return image;
}

// Writes the files with modification times one minute apart, the first the oldest.
void writeFiles(const QString& folder, const Files& files)
{
    const time_t base = 1'700'000'000;
    for (size_t i = 0; i < files.size(); ++i) {
        const QByteArray path = QFile::encodeName(folder) + '/' + files[i].name;
        // Creates the parent folder as well, so a name such as "Nicht druckbar/x.txt" can fill a
        // subfolder before the inbox runs. A failed check in this helper returns only from the
        // helper; the calling test is marked as failed but runs on.
        QVERIFY(QDir().mkpath(QFileInfo(QFile::decodeName(path)).absolutePath()));
        // This content is a marker and is not written: the entry becomes a symbolic link. The loop
        // then moves on, so the link keeps its own creation time instead of getting one from the
        // list.
        if (files[i].bytes == "->/etc/passwd") {
            QVERIFY(::symlink("/etc/passwd", path.constData()) == 0);
            continue;
        }
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, files[i].bytes.constData(), size_t(files[i].bytes.size())),
                 files[i].bytes.size());
        // The first value is the access time, the second the modification time. The third file,
        // for example, gets base + 120 seconds. Setting the times explicitly keeps the order of
        // age certain even though the files are written within moments of each other.
        const struct timespec times[2] = {{base, 0}, {time_t(base + 60 * i), 0}};
        QVERIFY(::futimens(fd, times) == 0);
        // The rights go last, through the descriptor that is still open, because a file without
        // any rights could not be opened for writing by an ordinary user.
        if (files[i].bytes == kUnreadable)
            QVERIFY(::fchmod(fd, 0) == 0);
        ::close(fd);
    }
}

// Lists files only, so the inbox's own subfolders do not appear in the result. Hidden files and
// dangling links do appear, so nothing left behind goes unnoticed. A folder that does not exist
// gives an empty list, so a comparison with an empty list also passes when the inbox never created
// it.
QStringList names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
} // namespace

// QTest::addColumn() and QFETCH pass values through Qt's meta-type system, which has to know these
// types. A new column type in one of the tables needs its own line here.
Q_DECLARE_METATYPE(Files)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<Outcome>)
Q_DECLARE_METATYPE(std::vector<bool>)
Q_DECLARE_METATYPE(std::vector<PrintJobState>)

class TestOrderInbox : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void inbox_data();
    void inbox();
    void orderStaysUntilItsJobCompleted_data();
    void orderStaysUntilItsJobCompleted();
    void leftoverOfACrashIsPrintedAsRepeat_data();
    void leftoverOfACrashIsPrintedAsRepeat();
    void randomFilesNeverCrashOrVanish();
    void linesOffThePaperAreNamed();
};

void TestOrderInbox::layout_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<std::vector<double>>("tops");

    const QString longLine(300, u'x');
    QTest::newRow("empty order") << QByteArray() << QStringList{} << std::vector<double>{25};
    QTest::newRow("three lines") << QByteArray("2 x Bier\r\n1 x Wurst\r\nTisch 4\r\n")
                                 << QStringList{"2 x Bier", "1 x Wurst", "Tisch 4"}
                                 << std::vector<double>{22, 27, 32, 40};
    // The euro sign is what tells the encodings apart: the umlauts have the same bytes in Latin-1,
    // but 0x80 is the euro only in Windows-1252.
    QTest::newRow("Windows-1252: umlauts and euro")
        << QByteArray("1 x K\xe4sesp\xe4tzle 8,50 \x80\r\nGr\xfc\xdf Gott\r\n")
        << QStringList{QStringLiteral("1 x Käsespätzle 8,50 €"), QStringLiteral("Grüß Gott")}
        << std::vector<double>{22, 27, 35};
    // The long line stays one text and takes the height of one line, so the closing text follows
    // at 30. It is neither wrapped nor refused.
    QTest::newRow("300 characters in one line")
        << (longLine.toLatin1() + "\r\n") << QStringList{longLine} << std::vector<double>{22, 30};
    // The text after the last break counts as a line even without a break of its own. A final
    // break, on the other hand, adds no empty line, as the row with three lines shows.
    QTest::newRow("LF only, empty line kept, no final break")
        << QByteArray("a\n\nb") << QStringList{"a", "", "b"} << std::vector<double>{22, 27, 32, 40};
    // A lone break is one empty line and takes up its 5 units, unlike the order of zero bytes
    // above, which has no line at all.
    QTest::newRow("one empty line")
        << QByteArray("\r\n") << QStringList{""} << std::vector<double>{22, 30};
}

void TestOrderInbox::layout()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(std::vector<double>, tops);
    QTemporaryDir dir;
    writeFiles(dir.path(), {{"order.txt", bytes}});
    RecordingPagePrinter printer;
    OrderInbox inbox(dir.path(), printer);
    const OrderTick tick = inbox.tick(picture(), QStringLiteral("72"));
    QCOMPARE(tick.outcome, Outcome::Printed);
    QCOMPARE(printer.documents().size(), size_t(1));
    const PageDocument& doc = printer.documents().front();
    QCOMPARE(doc.name, QStringLiteral("Bestellung order.txt"));

    QCOMPARE(doc.pictures().size(), size_t(1));
    const PagePicture pic = doc.pictures().front();
    // The picture is 40 by 10 pixels but is expected to fill a frame of 72 by 15, so its
    // proportions are not kept.
    QCOMPARE(QRectF(pic.x, pic.y, pic.width, pic.height), QRectF(0, 0, 72, 15));
    const std::vector<PageText> texts = doc.texts();
    // This has to come before the loop: a different count ends the test here, so tops[i] is not
    // read past its end.
    QCOMPARE(texts.size(), tops.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The index behind the last order line belongs to the closing text, which is expected
        // exactly once and at the end.
        const QString expected =
            i < size_t(lines.size()) ? lines[qsizetype(i)] : QStringLiteral("Ende der Bestellung");
        QCOMPARE(texts[i].text, expected);
        QCOMPARE(texts[i].x, 10.0);
        QCOMPARE(texts[i].y, tops[i]);
        QCOMPARE(texts[i].fontName, QStringLiteral("Arial"));
        QCOMPARE(texts[i].fontSize, 12.0);
        QVERIFY(!texts[i].bold);
    }
    // A printed order leaves the folder; a file still lying here would be taken for a new order at
    // the next tick.
    QVERIFY(names(dir.path()).isEmpty());
}

void TestOrderInbox::inbox_data()
{
    QTest::addColumn<Files>("files");
    // How many of the first documents the printer turns down before it accepts any.
    QTest::addColumn<int>("refusals");
    QTest::addColumn<std::vector<Outcome>>("outcomes");
    // Documents handed to the printer, accepted or not.
    QTest::addColumn<QStringList>("documents");
    // The files left in the order folder itself, sorted by name as names() returns them, not by
    // age.
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QStringList>("setAside");

    const QByteArray order("1 x Bier\r\n");
    // b.txt is listed first and is therefore the older one, so this row fails if the inbox goes by
    // name instead of age.
    QTest::newRow("two files: one per tick, oldest first, then nothing")
        << Files{{"b.txt", order}, {"a.txt", order}} << 0
        << std::vector<Outcome>{Outcome::Printed, Outcome::Printed, Outcome::NoOrder}
        << QStringList{"b.txt", "a.txt"} << QStringList{} << QStringList{};
    QTest::newRow("only .txt, in any letter case")
        << Files{{"x.csv", order}, {"y.TXT", order}, {"z.txt.tmp", order}, {"txt", order}} << 0
        << std::vector<Outcome>{Outcome::Printed, Outcome::NoOrder} << QStringList{"y.TXT"}
        << QStringList{"txt", "x.csv", "z.txt.tmp"} << QStringList{};
    QTest::newRow("hidden file never touched")
        << Files{{".versteckt.txt", order}, {"v.txt", order}} << 0
        << std::vector<Outcome>{Outcome::Printed, Outcome::NoOrder} << QStringList{"v.txt"}
        << QStringList{".versteckt.txt"} << QStringList{};
    // Each refusal moves the order behind the others: a and b are refused once each, then both
    // print in the same sequence. The documents column has four entries because refused attempts
    // count too.
    QTest::newRow("refused print keeps the file; the next order is tried, then it again")
        << Files{{"a.txt", order}, {"b.txt", order}} << 2
        << std::vector<Outcome>{Outcome::Kept, Outcome::Kept, Outcome::Printed, Outcome::Printed,
                                Outcome::NoOrder}
        << QStringList{"a.txt", "b.txt", "a.txt", "b.txt"} << QStringList{} << QStringList{};
    // The third tick comes back to the locked file, so it is tried again rather than forgotten.
    // There is no NoOrder at the end, since the file stays in the folder.
    QTest::newRow("unreadable file kept, never blocks the orders behind it")
        << Files{{"gesperrt.txt", kUnreadable}, {"b.txt", order}} << 0
        << std::vector<Outcome>{Outcome::Kept, Outcome::Printed, Outcome::Kept}
        << QStringList{"b.txt"} << QStringList{"gesperrt.txt"} << QStringList{};
    // Such a name cannot be opened under the name Qt reads back.
    QTest::newRow("a name that is not UTF-8 is set aside under a readable name")
        << Files{{"kaputt-\xff.txt", order}, {"b.txt", order}} << 0
        << std::vector<Outcome>{Outcome::MovedAside, Outcome::Printed, Outcome::NoOrder}
        << QStringList{"b.txt"} << QStringList{}
        << QStringList{"Bestellung mit unlesbarem Namen 1.txt"};
    // The length 6 is given explicitly because the bytes contain zeros, at which a plain C string
    // would end. The second file is one byte over the size limit; together with the row for the
    // largest size it pins the limit as inclusive.
    QTest::newRow("junk moved aside, never printed, never blocks")
        << Files{{"binaer.txt", QByteArray("PK\x03\x04\0\0", 6)},
                 {"riesig.txt", QByteArray(OrderInbox::kLargestOrderBytes + 1, 'x')},
                 {"gut.txt", order}}
        << 0
        << std::vector<Outcome>{Outcome::MovedAside, Outcome::MovedAside, Outcome::Printed,
                                Outcome::NoOrder}
        << QStringList{"gut.txt"} << QStringList{} << QStringList{"binaer.txt", "riesig.txt"};
    QTest::newRow("tab and form feed print, DEL is set aside")
        << Files{{"tab.txt", "1\tx Bier\f\r\n"}, {"del.txt", "1 x Bier\x7f\r\n"}} << 0
        << std::vector<Outcome>{Outcome::Printed, Outcome::MovedAside, Outcome::NoOrder}
        << QStringList{"tab.txt"} << QStringList{} << QStringList{"del.txt"};
    QTest::newRow("an order of exactly the largest size prints")
        << Files{{"voll.txt", QByteArray(OrderInbox::kLargestOrderBytes, 'x')}} << 0
        << std::vector<Outcome>{Outcome::Printed, Outcome::NoOrder} << QStringList{"voll.txt"}
        << QStringList{} << QStringList{};
    // The first two files already lie in the folder for set-aside orders, so the names x.txt and x
    // (2).txt are taken and the newcomer becomes x (3).txt. Nothing there is overwritten. In the
    // expected list x.txt comes last because a blank sorts before a dot.
    QTest::newRow("third name clash among the set aside")
        << Files{{"Nicht druckbar/x.txt", order},
                 {"Nicht druckbar/x (2).txt", order},
                 {"x.txt", QByteArray("\x01", 1)}}
        << 0 << std::vector<Outcome>{Outcome::MovedAside, Outcome::NoOrder} << QStringList{}
        << QStringList{} << QStringList{"x (2).txt", "x (3).txt", "x.txt"};
    QTest::newRow("a link to a file elsewhere is set aside, never read")
        << Files{{"link.txt", "->/etc/passwd"}} << 0
        << std::vector<Outcome>{Outcome::MovedAside, Outcome::NoOrder} << QStringList{}
        << QStringList{} << QStringList{"link.txt"};
}

void TestOrderInbox::inbox()
{
    QFETCH(Files, files);
    QFETCH(int, refusals);
    QFETCH(std::vector<Outcome>, outcomes);
    QFETCH(QStringList, documents);
    QFETCH(QStringList, remaining);
    QFETCH(QStringList, setAside);
    QTemporaryDir dir;
    writeFiles(dir.path(), files);
    RecordingPagePrinter printer;
    // The results are used up in order, one for each document, so only the first attempts fail.
    // After them the printer accepts everything.
    for (int i = 0; i < refusals; ++i)
        printer.queueResult({false, 0, {}, QStringLiteral("Der Drucker nimmt nichts an.")});
    OrderInbox inbox(dir.path(), printer);
    // Root reads every file: the inbox then runs as an ordinary user.
    const bool dropRights =
        ::geteuid() == 0 &&
        std::any_of(files.begin(), files.end(), [](auto& f) { return f.bytes == kUnreadable; });
    // The order matters: the folder is opened to everyone while the process is still root, since
    // afterwards it could neither change these rights nor work in a folder that belongs to root.
    if (dropRights) {
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
        QVERIFY(::seteuid(65534) == 0);
    }
    // Runs on every way out, including a failed check in the loop below. Being declared after dir,
    // it is destroyed before dir, so root's rights are back when the temporary folder is removed.
    const auto restoreRights = qScopeGuard([dropRights] {
        if (dropRights)
            (void)::seteuid(0);
    });
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const OrderTick tick = inbox.tick(picture(), QStringLiteral("72"));
        QVERIFY2(tick.outcome == outcomes[i], qPrintable(QStringLiteral("tick %1: %2 %3")
                                                             .arg(i)
                                                             .arg(int(tick.outcome))
                                                             .arg(tick.orderName)));
        // Every order that did not print is told, with its name, or all orders wait for
        // the printer and the reason is told.
        if (tick.outcome == Outcome::Kept && tick.problemKey.isEmpty())
            QVERIFY(tick.ordersWait.startsWith(OrderInbox::kOrdersWait));
        else if (tick.outcome == Outcome::Kept || tick.outcome == Outcome::MovedAside)
            QVERIFY(tick.germanText.contains(tick.orderName));
    }
    // Cutting off the fixed beginning leaves the file name. A repeat would still carry its suffix
    // here and so fail the comparison.
    QStringList printed;
    for (const PageDocument& doc : printer.documents())
        printed << doc.name.mid(QStringLiteral("Bestellung ").size());
    QCOMPARE(printed, documents);
    QCOMPARE(names(dir.path()), remaining);
    QCOMPARE(names(dir.filePath(OrderInbox::kSetAsideFolder)), setAside);
    // The folder for orders being printed has to be empty in every row: an entry left there would
    // be taken for the leftover of a crash and printed as a repeat after a restart.
    QCOMPARE(names(dir.filePath(OrderInbox::kPrintingFolder)), QStringList{});
    // What was set aside is whole (the link is still a link).
    if (setAside.contains("link.txt"))
        QVERIFY(QFileInfo(dir.filePath(OrderInbox::kSetAsideFolder + "/link.txt")).isSymLink());
}

void TestOrderInbox::orderStaysUntilItsJobCompleted_data()
{
    // The states of the first order's job, one per tick from the tick it was handed over
    // (the last one stays); every later job completes.
    QTest::addColumn<std::vector<PrintJobState>>("firstJob");
    QTest::addColumn<std::vector<Outcome>>("outcomes");
    // Whether the cashier is told that web orders wait, per tick.
    QTest::addColumn<std::vector<bool>>("waits");
    QTest::addColumn<QStringList>("documents");
    // After the first look the print system forgets the job and gives its id to another.
    QTest::addColumn<bool>("idReused");

    using S = PrintJobState;
    // Printing means the job was handed over but has not completed yet. A job that is already
    // complete when it is handed over gives Printed in that same tick, which is why b.txt needs
    // just one tick in these rows.
    const Outcome printing = Outcome::Printing;
    const Outcome printed = Outcome::Printed;
    QTest::newRow("completes at the next look")
        << std::vector<S>{S::Pending, S::Completed}
        << std::vector<Outcome>{printing, printed, printed, Outcome::NoOrder}
        << std::vector<bool>{false, false, false, false} << QStringList{"a.txt", "b.txt"} << false;
    // b.txt reaches the printer only after the job of a.txt has completed, so a stopped printer
    // holds one job instead of a growing pile.
    QTest::newRow("printer stopped: one job waits, the others stay, told once")
        << std::vector<S>{S::Stopped, S::Stopped, S::Completed}
        << std::vector<Outcome>{printing, printing, printed, printed, Outcome::NoOrder}
        << std::vector<bool>{true, true, false, false, false} << QStringList{"a.txt", "b.txt"}
        << false;
    QTest::newRow("held job") << std::vector<S>{S::Held, S::Completed}
                              << std::vector<Outcome>{printing, printed, printed}
                              << std::vector<bool>{true, false, false}
                              << QStringList{"a.txt", "b.txt"} << false;
    // Six looks without an answer do not give the order up, whereas five looks at an unknown job
    // do (see the rows of forgotten jobs). Silence says nothing about the job, so printing it
    // again could produce it twice.
    QTest::newRow("print system silent: waits, nothing lost")
        << std::vector<S>{S::NoAnswer, S::NoAnswer, S::NoAnswer, S::NoAnswer,
                          S::NoAnswer, S::NoAnswer, S::Completed}
        << std::vector<Outcome>{printing, printing, printing, printing,
                                printing, printing, printed,  printed}
        << std::vector<bool>{true, true, true, true, true, true, false, false}
        << QStringList{"a.txt", "b.txt"} << false;
    const QStringList again{"a.txt", "b.txt", "a.txt (Wiederholung)"};
    // In tick 1 the cancelled order is kept and goes behind b.txt, which prints in tick 2. In tick
    // 3 a.txt prints again, marked as a repeat because part of it may already be on paper.
    QTest::newRow("cancelled: back in line behind the next, printed again as a repeat")
        << std::vector<S>{S::Stopped, S::Canceled}
        << std::vector<Outcome>{printing, Outcome::Kept, printed, printed, Outcome::NoOrder}
        << std::vector<bool>{true, true, false, false, false} << again << false;
    QTest::newRow("aborted at once: told")
        << std::vector<S>{S::Aborted}
        << std::vector<Outcome>{Outcome::Kept, printed, printed, Outcome::NoOrder}
        << std::vector<bool>{true, false, false, false} << again << false;
    // The tick that hands the job over already takes the first look. Four looks at an unknown job
    // answer Printing and the fifth gives it up with Kept. The cashier is not told to wait,
    // because the printer itself reports no trouble.
    QTest::newRow("forgotten by the print system")
        << std::vector<S>(FollowedJob::kUnknownLooks, S::Unknown)
        << std::vector<Outcome>{printing,      printing, printing, printing,
                                Outcome::Kept, printed,  printed}
        << std::vector<bool>(7, false) << again << false;
    // Tick 0 still finds the job under its own name. From tick 1 the id belongs to another name,
    // so its Completed must not count for this order. Ticks 1 to 5 are the five unknown looks, and
    // the last of them gives Kept.
    QTest::newRow("forgotten, its id now another job's that completed")
        << std::vector<S>{S::Pending, S::Completed}
        << std::vector<Outcome>{printing, printing,      printing, printing,
                                printing, Outcome::Kept, printed,  printed}
        << std::vector<bool>(8, false) << again << true;
}

// An order counts as done only once its job has completed; until then it stays in the
// folder (and in kPrintingFolder), and the orders behind it wait.
void TestOrderInbox::orderStaysUntilItsJobCompleted()
{
    QFETCH(std::vector<PrintJobState>, firstJob);
    QFETCH(std::vector<Outcome>, outcomes);
    QFETCH(std::vector<bool>, waits);
    QFETCH(QStringList, documents);
    QFETCH(bool, idReused);
    QTemporaryDir dir;
    writeFiles(dir.path(), {{"a.txt", "1 x Bier\r\n"}, {"b.txt", "1 x Wurst\r\n"}});
    RecordingPagePrinter printer;
    OrderInbox inbox(dir.path(), printer);
    inbox.setSettleMs(0);
    QString toldWait;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        // Id 1 is the first document's job. The state is set before the tick because the tick that
        // hands the job over also asks for it. Beyond the end of the list the last state stays in
        // force; a repeat of a.txt is a new job with its own id and is not affected.
        printer.setJobState(1, firstJob[std::min(i, firstJob.size() - 1)]);
        const OrderTick tick = inbox.tick(picture(), QStringLiteral("72"));
        if (idReused && i == 0)
            printer.renameJob(1, QStringLiteral("Bon 99"));
        const QString where = QStringLiteral("tick %1: %2 %3 „%4“")
                                  .arg(i)
                                  .arg(int(tick.outcome))
                                  .arg(tick.orderName, tick.ordersWait);
        QVERIFY2(tick.outcome == outcomes[i], qPrintable(where));
        // Both sides have to differ: where waits is true the text must not be empty, and where it
        // is false it must be.
        QVERIFY2(tick.ordersWait.isEmpty() != waits[i], qPrintable(where));
        // One outage, one text: told once.
        if (!toldWait.isEmpty() && !tick.ordersWait.isEmpty())
            QCOMPARE(tick.ordersWait, toldWait);
        // An empty text is remembered too, so only ticks in direct succession are compared and a
        // later outage may have another wording. In the cancelled row, ticks 0 and 1 must show the
        // same text although the state changes from Stopped to Canceled.
        toldWait = tick.ordersWait;
        if (waits[i])
            QVERIFY2(tick.ordersWait.startsWith(OrderInbox::kOrdersWait), qPrintable(where));
        // A lost job is named by its fate.
        if (tick.outcome == Outcome::Kept)
            QVERIFY2(tick.germanText.contains(PrintJobStates::germanText(
                         idReused ? PrintJobState::Unknown
                                  : firstJob[std::min(i, firstJob.size() - 1)])),
                     qPrintable(tick.germanText));
        // While the job is open, the order lies under its name in both folders. That is what lets
        // a restarted inbox see that it may have been printed already.
        if (tick.outcome == Outcome::Printing) {
            QVERIFY(QFile::exists(dir.filePath(tick.orderName)));
            QVERIFY(
                QFile::exists(dir.filePath(OrderInbox::kPrintingFolder + '/' + tick.orderName)));
        }
    }
    QStringList printed;
    for (const PageDocument& doc : printer.documents())
        printed << doc.name.mid(QStringLiteral("Bestellung ").size());
    // Checks the sequence as well as the number of documents: a lost job is printed once more,
    // with the suffix for repeats, and a completed one is not.
    QCOMPARE(printed, documents);
    QCOMPARE(names(dir.path()), QStringList{});
    QCOMPARE(names(dir.filePath(OrderInbox::kPrintingFolder)), QStringList{});
}

void TestOrderInbox::leftoverOfACrashIsPrintedAsRepeat_data()
{
    QTest::addColumn<bool>("originalStillThere");
    QTest::addColumn<bool>("junk");
    QTest::newRow("crash before the order was removed") << true << false;
    QTest::newRow("crash after the order was removed") << false << false;
    QTest::newRow("a leftover turned junk is set aside once") << true << true;
}

void TestOrderInbox::leftoverOfACrashIsPrintedAsRepeat()
{
    QFETCH(bool, originalStillThere);
    QFETCH(bool, junk);
    QTemporaryDir dir;
    // neu.txt is listed first and so is the older file, yet the first tick below is expected to
    // take the leftover alt.txt. The length 9 keeps the text behind the zero byte, which makes the
    // content junk.
    writeFiles(dir.path(), {{"neu.txt", "2 x Cola\r\n"},
                            {"alt.txt", junk ? QByteArray("1 x \0Bier", 9) : "1 x Bier\r\n"}});
    // What a crash between printing and removing leaves behind.
    const QString printing = dir.filePath(OrderInbox::kPrintingFolder);
    QVERIFY(QDir().mkpath(printing));
    // A hard link gives the same file a second name. Removing alt.txt from the order folder
    // afterwards leaves its content reachable in the printing folder, as after a crash that came
    // later.
    QVERIFY(::link(QFile::encodeName(dir.filePath("alt.txt")).constData(),
                   QFile::encodeName(printing + "/alt.txt").constData()) == 0);
    if (!originalStillThere)
        QVERIFY(QFile::remove(dir.filePath("alt.txt")));

    RecordingPagePrinter printer;
    // A new inbox on the same folder stands for the restarted program: it knows about the earlier
    // attempt only from the files it finds.
    OrderInbox inbox(dir.path(), printer);
    const OrderTick first = inbox.tick(picture(), QStringLiteral("72"));
    if (junk) {
        QCOMPARE(first.outcome, Outcome::MovedAside);
        QCOMPARE(names(dir.filePath(OrderInbox::kSetAsideFolder)), QStringList{"alt.txt"});
        QCOMPARE(names(printing), QStringList{});
        // The junk order had two names, and both must be gone after one tick. Otherwise this tick
        // would set alt.txt aside a second time instead of printing neu.txt.
        const OrderTick next = inbox.tick(picture(), QStringLiteral("72"));
        QCOMPARE(next.outcome, Outcome::Printed);
        QCOMPARE(next.orderName, QStringLiteral("neu.txt"));
        QCOMPARE(inbox.tick(picture(), QStringLiteral("72")).outcome, Outcome::NoOrder);
        QCOMPARE(names(dir.filePath(OrderInbox::kSetAsideFolder)), QStringList{"alt.txt"});
        return;
    }
    QCOMPARE(first.outcome, Outcome::Printed);
    QVERIFY(first.repeat);
    const PageDocument& doc = printer.documents().front();
    QCOMPARE(doc.name, QStringLiteral("Bestellung alt.txt (Wiederholung)"));
    QCOMPARE(doc.texts().front().text, PrintOrder::kRepeatMark);
    QVERIFY(doc.texts().front().bold);
    QCOMPARE(doc.texts().at(1).text, QStringLiteral("1 x Bier"));
    // The order's first line stands at 22 as in layout(), so the repeat mark in front of it does
    // not push the text down.
    QCOMPARE(doc.texts().at(1).y, 22.0);
    // Whether or not the original was still there, alt.txt is gone now, so it cannot print a third
    // time.
    QCOMPARE(names(dir.path()), QStringList{"neu.txt"});
    QCOMPARE(names(printing), QStringList{});
    // The next order is no repeat.
    QCOMPARE(inbox.tick(picture(), QStringLiteral("72")).repeat, false);
    QCOMPARE(printer.documents().back().name, QStringLiteral("Bestellung neu.txt"));
}

// Whatever lands in the folder: no crash, and every file is printed, set aside or kept.
void TestOrderInbox::randomFilesNeverCrashOrVanish()
{
    QTemporaryDir dir;
    // The fixed seed produces the same files in every run, so a failure can be repeated.
    QRandomGenerator random(1612);
    Files files;
    for (int i = 0; i < 60; ++i) {
        // Every tenth file may have up to 69999 bytes, the others up to 299. Files with an odd
        // number get arbitrary bytes, those with an even number only printable ASCII from 0x20 to
        // 0x7e, as the upper bound is exclusive.
        QByteArray bytes(int(random.bounded(i % 10 == 0 ? 70000 : 300)), '\0');
        for (char& c : bytes)
            c = char(i % 2 ? random.bounded(256) : random.bounded(0x20, 0x7f));
        files.push_back({QByteArray::number(i) + ".txt", bytes});
    }
    writeFiles(dir.path(), files);
    RecordingPagePrinter printer;
    OrderInbox inbox(dir.path(), printer);
    int printed = 0;
    int aside = 0;
    // Ten ticks more than there are files leave room for empty ones. The sum of exactly 60 below
    // then shows that no file was left over and none was counted twice.
    for (int i = 0; i < 70; ++i) {
        const OrderTick tick = inbox.tick(picture(), QStringLiteral("x"));
        printed += tick.outcome == Outcome::Printed;
        aside += tick.outcome == Outcome::MovedAside;
    }
    QCOMPARE(printed + aside, 60);
    // Compares the answers with the disk: each file reported as set aside has to be there under a
    // name of its own.
    QCOMPARE(qsizetype(aside), names(dir.filePath(OrderInbox::kSetAsideFolder)).size());
    QVERIFY(printed >= 27); // every text file of printable characters and no more
}

// Lines are measured as printed; a line wider than a 58 mm roll is named for the cashier,
// one that fits is not.
void TestOrderInbox::linesOffThePaperAreNamed()
{
    QTemporaryDir dir;
    writeFiles(dir.path(), {{"a.txt", "1 x Bier\r\n"},
                            {"b.txt", "1 x Bratwurst im Brötchen mit Senf   3,50 €\r\n"}});
    // The printable width is 48 instead of the default 72, which makes the long line too wide
    // while the short one still fits.
    RecordingPagePrinter printer(48.0);
    OrderInbox inbox(dir.path(), printer);
    const OrderTick fits = inbox.tick(picture(), QStringLiteral("48"));
    QCOMPARE(fits.outcome, Outcome::Printed);
    QVERIFY2(fits.offPaper.isEmpty(), qPrintable(fits.offPaper.join('|')));
    const OrderTick cut = inbox.tick(picture(), QStringLiteral("48"));
    // A line that is too wide does not stop the order: it counts as printed, and offPaper only
    // reports the line.
    QCOMPARE(cut.outcome, Outcome::Printed);
    QCOMPARE(cut.offPaper.size(), 1);
    QVERIFY2(cut.offPaper[0].contains(QStringLiteral("Bratwurst")), qPrintable(cut.offPaper[0]));
}

// Measuring text needs fonts and therefore a GUI application object, which QTEST_GUILESS_MAIN
// would not create.
QTEST_MAIN(TestOrderInbox)
#include "tst_orderinbox.moc"
