/*
 * Checks that bytes of a sales protocol turn into entries and problems with the right line
 * numbers, whatever their encoding or damage. Most tests hand bytes straight to parse and compare
 * its result as text; others write files to a temporary folder to check the choice of files, the
 * reading from an offset and a file that cannot be opened. One rule links them: a line with
 * content gives an entry, a problem, or both if only its price is unreadable. The random test at
 * the end checks that rule by counting.
 */
#include "core/sale/ProtocolReader.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Reading the day's sales protocol back: the ledger's own lines, files that went through
// other editors, and broken lines, each of which is told and never counted.
class TestProtocolReader : public QObject
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void problems_data();
    void problems();
    void dayOfFileName_data();
    void dayOfFileName();
    void protocolsOfAFolder();
    void unreadableFile();
    void readsOnFromAnOffset();
    void brokenInputIsToldNotCounted();
};

namespace {
using Entries = std::vector<ProtocolReader::Entry>;

// The ledger's line for a unit, in Windows-1252.
QByteArray line(const char* text)
{
    // Adds only the line end. The bytes go through as the literal has them, so a caller can pass
    // UTF-8 just as well.
    return QByteArray(text) + "\r\n";
}

// Shows the price as written next to its value in cents, so both the kept text and the parsed
// amount are compared: "3,5" and 350.
QString describeEntries(const Entries& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(e.when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), e.name, e.price)
                   .arg(e.cents)
                   .arg(e.line);
    return out.join(u'\n');
}

int nonEmptyLines(const QByteArray& bytes)
{
    int n = 0;
    // A line of CR LF leaves a lone CR after the split; trimming makes it empty, as the reader
    // treats it. Counting it would upset the sum in the random test.
    for (const QByteArray& l : bytes.split('\n'))
        if (!l.trimmed().isEmpty())
            ++n;
    return n;
}
} // namespace

void TestProtocolReader::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ledger lines, CR LF")
        << line("29.04.2025;16:13:42;Bier;3,5") + line("29.04.2025;16:13:43;Pommes;2,50")
        << "29.04.2025 16:13:42|Bier|3,5|350|1\n29.04.2025 16:13:43|Pommes|2,50|250|2";
    // Without a mark the bytes decide: a single FC before "h" is not valid UTF-8 and must be read
    // as Windows-1252, while C3 A4 in a later row is valid UTF-8 and becomes one letter.
    QTest::newRow("Windows-1252 name")
        << line("29.04.2025;09:05:00;Gl\xFChwein;3") << "29.04.2025 09:05:00|Gl\u00FChwein|3|300|1";
    QTest::newRow("UTF-8 with mark, LF only, no last line end")
        << QByteArray("\xEF\xBB\xBF"
                      "29.04.2025;16:13:42;Gl\xC3\xBChwein;3\n29.04.2025;16:13:43;Bier;3")
        << "29.04.2025 16:13:42|Gl\u00FChwein|3|300|1\n29.04.2025 16:13:43|Bier|3|300|2";
    QTest::newRow("UTF-8 without mark") << line("29.04.2025;16:13:42;K\xC3\xA4sebrot;4,00")
                                        << "29.04.2025 16:13:42|K\u00E4sebrot|4,00|400|1";
    // The literal has 32 UTF-16 units with CR LF, so 64 bytes. It is stored in the machine's own
    // byte order, which fits the mark FF FE on a little-endian machine.
    QTest::newRow("UTF-16 with mark")
        << QByteArray("\xFF\xFE") +
               QByteArray(reinterpret_cast<const char*>(u"01.05.2025;23:59:59;Wasser;1,5\r\n"),
                          2 * 32)
        << "01.05.2025 23:59:59|Wasser|1,5|150|1";
    // The ledger writes a name with ";" unchanged: the price is the last field.
    QTest::newRow("name with semicolons") << line("29.04.2025;16:13:42;Wurst; scharf;mit Brot;2,5")
                                          << "29.04.2025 16:13:42|Wurst; scharf;mit Brot|2,5|250|1";
    QTest::newRow("empty name") << line("29.04.2025;16:13:42;;2") << "29.04.2025 16:13:42||2|200|1";
    // 1.234,50 gives 123450 cents although the text keeps its point and euro sign. Half a cent,
    // 0,005, is rounded up to 1, and the deposit paid back stays negative.
    QTest::newRow("grouping and euro sign, sub-cent")
        << line("29.04.2025;16:13:42;Fass;1.234,50 \xE2\x82\xAC") +
               line("29.04.2025;16:13:42;Cent;0,005") + line("29.04.2025;16:13:42;Pfand;-2")
        << "29.04.2025 16:13:42|Fass|1.234,50 \u20AC|123450|1\n"
           "29.04.2025 16:13:42|Cent|0,005|1|2\n"
           "29.04.2025 16:13:42|Pfand|-2|-200|3";
    // A two-digit year counts from 2000, so 01.05.25 is the same day as 1.5.2025.
    QTest::newRow("short date forms, blanks around date and time")
        << QByteArray("1.5.2025;9:05:00;Bier;3\n 01.05.25 ; 10:00:00 ;Bier;3\n")
        << "01.05.2025 09:05:00|Bier|3|300|1\n01.05.2025 10:00:00|Bier|3|300|2";
    // The skipped first and third lines still count, so the entries stand at 2 and 4, the numbers
    // an editor would show.
    QTest::newRow("empty lines are skipped, numbers kept")
        << QByteArray("\r\n29.04.2025;16:13:42;Bier;3\r\n   \r\n29.04.2025;16:13:43;Bier;3\r\n")
        << "29.04.2025 16:13:42|Bier|3|300|2\n29.04.2025 16:13:43|Bier|3|300|4";
    QTest::newRow("empty file") << QByteArray() << "";
}

void TestProtocolReader::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const auto contents = ProtocolReader::parse(bytes, QStringLiteral("p.txt"));
    QCOMPARE(contents.problems.size(), size_t(0));
    QCOMPARE(describeEntries(contents.entries), expected);
}

void TestProtocolReader::problems_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QStringList>("problems");

    const QByteArray good = line("29.04.2025;16:13:42;Bier;3");
    QTest::newRow("too few fields")
        << good + line("29.04.2025;16:13:42;Bier") << 1
        << QStringList{"p.txt, Zeile 2: keine Verkaufszeile (Datum;Zeit;Artikel;Preis erwartet)"};
    QTest::newRow("receipt separator")
        << good + line("===========================================") << 1
        << QStringList{"p.txt, Zeile 2: keine Verkaufszeile (Datum;Zeit;Artikel;Preis erwartet)"};
    // Two entries from four lines: the good one and the one priced "drei", which is also a
    // problem. A line without a valid date or time gives no entry at all.
    QTest::newRow("bad date, bad time, bad price")
        << line("31.02.2025;16:13:42;Bier;3") + line("29.04.2025;25:00:00;Bier;3") +
               line("29.04.2025;16:13:42;Bier;drei") + good
        << 2
        << QStringList{"p.txt, Zeile 1: Datum \u201E31.02.2025\u201C nicht lesbar",
                       "p.txt, Zeile 2: Uhrzeit \u201E25:00:00\u201C nicht lesbar",
                       "p.txt, Zeile 3: Preis \u201Edrei\u201C ist kein Betrag"};
    QTest::newRow("empty price") << line("29.04.2025;16:13:42;Bier;") << 1
                                 << QStringList{
                                        "p.txt, Zeile 1: Preis \u201E\u201C ist kein Betrag"};
    // A lone CR is no line end, and the line is not guessed at (an old Mac file would
    // otherwise read as one unit).
    QTest::newRow("lone CR")
        << QByteArray("29.04.2025;16:13:42;Bier\r29.04.2025;16:13:43;Bier;3\r\n") << 0
        << QStringList{
               "p.txt, Zeile 1: Zeilenende (CR) mitten in der Zeile; nicht mitgez\u00E4hlt"};
    // The power cut left half a date and no line end; the line before it must still count.
    QTest::newRow("cut off by a power cut")
        << good + QByteArray("29.04.20") << 1
        << QStringList{"p.txt, Zeile 2: keine Verkaufszeile (Datum;Zeit;Artikel;Preis erwartet)"};
    // Here 28 units make 56 bytes. The problem concerns the whole file, so its text names no line.
    QTest::newRow("UTF-16 without mark")
        << QByteArray(reinterpret_cast<const char*>(u"29.04.2025;16:13:42;Bier;3\r\n"), 2 * 28) << 0
        << QStringList{"p.txt: unbekannte Zeichenkodierung (Nullbytes ohne Byte-Order-Mark); "
                       "die Datei wurde nicht gelesen"};
}

void TestProtocolReader::problems()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, entries);
    QFETCH(QStringList, problems);
    const auto contents = ProtocolReader::parse(bytes, QStringLiteral("p.txt"));
    QCOMPARE(int(contents.entries.size()), entries);
    // A line whose price is not an amount is an entry without one, and a problem.
    for (const auto& entry : contents.entries)
        QCOMPARE(entry.amount.has_value(), entry.price != u"drei" && !entry.price.isEmpty());
    QStringList told;
    for (const auto& p : contents.problems)
        told << ProtocolReader::describe(p);
    QCOMPARE(told, problems);
}

void TestProtocolReader::dayOfFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("day");
    QTest::newRow("ledger's name") << "Kassen-Protokoll_29-04-25.txt" << QDate(2025, 4, 29);
    // The date in the name is day, month and two-digit year, so 01-12-26 is the first of December
    // 2026.
    QTest::newRow("upper case extension") << "Kassen-Protokoll_01-12-26.TXT" << QDate(2026, 12, 1);
    QTest::newRow("receipt protocol") << "Quittungs-Protokoll_29-04-25.txt" << QDate();
    QTest::newRow("no such day") << "Kassen-Protokoll_30-02-25.txt" << QDate();
    QTest::newRow("copy of a file") << "Kassen-Protokoll_29-04-25 - Kopie.txt" << QDate();
}

void TestProtocolReader::dayOfFileName()
{
    QFETCH(QString, name);
    QFETCH(QDate, day);
    // A null date stands for "no day", both in the table and for the empty optional.
    QCOMPARE(ProtocolReader::dayOfFileName(name).value_or(QDate()), day);
}

void TestProtocolReader::protocolsOfAFolder()
{
    QTemporaryDir dir;
    // The files are created with the later day first. Sorting by name would also put 02-01-26
    // before 31-12-25, so only an order by the day in the name passes.
    for (const char* name : {"Kassen-Protokoll_02-01-26.txt", "Kassen-Protokoll_31-12-25.txt",
                             "Quittungs-Protokoll_31-12-25.txt", "notes.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A folder whose name fits the pattern must not be listed, even though its day would come
    // between the two files.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Kassen-Protokoll_01-01-26.txt")));
    QCOMPARE(ProtocolReader::salesProtocols(dir.path()),
             (QStringList{dir.filePath("Kassen-Protokoll_31-12-25.txt"),
                          dir.filePath("Kassen-Protokoll_02-01-26.txt")}));
}

void TestProtocolReader::unreadableFile()
{
    QTemporaryDir dir;
    // The file is never created, so opening it has to fail.
    const QString missing = dir.filePath(QStringLiteral("Kassen-Protokoll_29-04-25.txt"));
    const auto contents = ProtocolReader::read(missing);
    QVERIFY(contents.entries.empty());
    QCOMPARE(contents.problems.size(), size_t(1));
    QCOMPARE(contents.problems.front().file, QStringLiteral("Kassen-Protokoll_29-04-25.txt"));
    QCOMPARE(contents.problems.front().line, 0);
    // Only the start of the message is compared, so a reason that follows it may differ from
    // system to system.
    QVERIFY(contents.problems.front().why.startsWith(QStringLiteral("kann nicht gelesen werden")));
}

// The day close reads on where the last close stopped; a start inside a line (the file
// was edited since) goes on at the next whole line, with the file's line numbers.
void TestProtocolReader::readsOnFromAnOffset()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Kassen-Protokoll_29-04-25.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray first = line("29.04.2025;16:13:42;Bier;3");
    file.write(first + line("29.04.2025;16:13:43;Wasser;1") + line("29.04.2025;16:13:44;Cola;2"));
    file.close();
    // The first line has 28 bytes. Offset 28 is the exact start of the second line, which must not
    // be skipped; offset 25 is the price's digit in the first, whose rest is passed over without a
    // problem.
    for (const qint64 offset : {qint64(first.size()), qint64(first.size() - 3)}) {
        const auto result = ProtocolReader::read(file.fileName(), offset);
        // The size is that of the whole file, not of the part read, so it can serve as the next
        // offset.
        QCOMPARE(result.size, file.size());
        QVERIFY(result.problems.empty());
        QCOMPARE(result.entries.size(), size_t(2));
        QCOMPARE(result.entries.front().line, 2);
        QCOMPARE(result.entries.front().name, QStringLiteral("Wasser"));
    }
    // Offset 30 lies two bytes inside the second line, so that one is passed over and only the
    // third is left.
    const auto middle = ProtocolReader::read(file.fileName(), first.size() + 2);
    QCOMPARE(middle.entries.size(), size_t(1));
    QCOMPARE(middle.entries.front().line, 3);
}

// Random damage to a good protocol: the reader never crashes, and every line that holds
// anything is either an entry or a problem, never dropped and never both.
void TestProtocolReader::brokenInputIsToldNotCounted()
{
    QByteArray good;
    // A name with a semicolon and Windows-1252 bytes lets the damage reach the field splitting and
    // the choice of encoding as well.
    for (int i = 0; i < 40; ++i)
        good += line("29.04.2025;16:13:42;Gl\xFChwein; hei\xDF;3,50");
    // The text has 29 characters; the length of 30 takes in the literal's closing null byte, so
    // nulls are drawn too. The literal is split before "aZ-" because the "a" would otherwise be
    // read as part of \xFE.
    const QByteArray alphabet("0123456789;:.,\r\n \xFC\xE2\x82\xAC\xEF\xBB\xBF\xFF\xFE"
                              "aZ-",
                              30);
    QRandomGenerator random(2112);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        const int edits = 1 + random.bounded(12);
        for (int e = 0; e < edits; ++e) {
            // May be one past the last byte: inserting there appends, and removing or truncating
            // changes nothing, but overwriting needs the check below.
            const int at = random.bounded(int(bytes.size()) + 1);
            const char c = alphabet.at(random.bounded(int(alphabet.size())));
            switch (random.bounded(4)) {
            case 0:
                bytes.insert(at, c);
                break;
            case 1:
                if (at < bytes.size())
                    bytes[at] = c;
                break;
            case 2:
                bytes.remove(at, random.bounded(8));
                break;
            default:
                bytes.truncate(at);
                break;
            }
        }
        // True in 6 of the 3000 rounds, which gives 120 random inputs of 0 to 399 bytes. They draw
        // from the same generator, so changing their number also changes the damage in later
        // rounds.
        if (round % 500 == 0) {
            // Not text at all: only no crash.
            for (int i = 0; i < 20; ++i) {
                QByteArray noise(random.bounded(400), Qt::Uninitialized);
                for (char& c : noise)
                    c = char(random.bounded(256));
                ProtocolReader::parse(noise, QStringLiteral("p.txt"));
            }
        }
        const auto contents = ProtocolReader::parse(bytes, QStringLiteral("p.txt"));
        // The count below splits at single line feed bytes, which does not work for UTF-16, and a
        // refused file gives one problem for all its lines.
        if (bytes.contains('\0') || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
            continue; // read as UTF-16 or refused as a whole
        // A mark left standing alone on the first line would count as content here, though it is
        // none to the reader.
        const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
        // A line without an amount is both an entry and a problem.
        qsizetype withoutAmount = 0;
        for (const auto& entry : contents.entries) {
            QVERIFY(entry.when.isValid());
            QVERIFY(entry.line >= 1);
            withoutAmount += entry.amount ? 0 : 1;
        }
        // The undamaged file gives 40 entries for 40 lines. If one price is spoilt, there are 40
        // entries and 1 problem, less the 1 line counted twice: 40 again. A dropped line would
        // make the left side too small.
        QCOMPARE(qsizetype(contents.entries.size() + contents.problems.size()) - withoutAmount,
                 qsizetype(nonEmptyLines(text)));
    }
}

// Gives the tests a QCoreApplication but no GUI, so they also run on a machine without a display.
QTEST_GUILESS_MAIN(TestProtocolReader)
#include "tst_protocolreader.moc"
