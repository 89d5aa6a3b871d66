/*
 * Checks the evaluation of several register folders from the files on disk to the exact bytes of
 * the exported CSV. QtTest calls init before each test, which copies the fixture into one
 * temporary folder shared by the whole test object. evaluateFixture reads that copy back, while
 * other tests name folders of their own. Some tests add files to the shared folder, so the order
 * of the slots matters. The last two tests leave the folders aside and hand bytes straight to the
 * reader of day-close files.
 */
#include "core/sale/FestivalCsv.h"
#include "core/sale/FestivalEvaluation.h"
#include "core/sale/RegisterRecords.h"
#include "support/FixtureCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// The festival report from three register folders (tests/fixtures/festival): the drinks
// register with a price change and a day close, the food register without a name and
// with two unreadable lines, and a copy of the drinks register taken on a stick at noon.
class TestFestivalEvaluation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void totals();
    void hourBuckets();
    void csvBytes();
    void sameFolderTwiceAndNoRegister();
    // Adds a protocol to the stick copy and does not take it away again. QtTest runs the slots in
    // the order they are declared, so the tests that compare the plain fixture's figures and
    // problems stand before this one.
    void copyWithLinesOfItsOwnIsFlagged();
    void formulasStayText();
    // QtTest pairs this slot with closeRows by its name: it fills the table once, and closeRows
    // then runs once for each row.
    void closeRows_data();
    void closeRows();
    void brokenCloseFilesNeverCrash();

private:
    FestivalEvaluation evaluateFixture() const;
    QString path(const QString& relative) const { return m_root.filePath(relative); }

    // Lives as long as the test object, not for a single test, and removes its folder when it is
    // destroyed.
    QTemporaryDir m_root;
};

namespace {
// Turns the sums into one line per article, "name units amount [prices]", so that a failed
// comparison shows the whole list at once. The order is kept as delivered, which makes the sorting
// part of what is tested.
QString articleRows(const QList<FestivalEvaluation::ArticleSum>& sums)
{
    QStringList rows;
    for (const auto& s : sums)
        rows << QStringLiteral("%1 %2 %3 [%4]")
                    .arg(s.name)
                    .arg(s.units)
                    .arg(FestivalEvaluation::amountText(s.amount), s.prices.join(u'/'));
    return rows.join(u'\n');
}
} // namespace

void TestFestivalEvaluation::init()
{
    // A failure here makes QtTest skip the test function itself, so no test reads a folder that
    // could not be created.
    QVERIFY(m_root.isValid());
    copyFixture(QStringLiteral("festival"), m_root.path());
}

FestivalEvaluation TestFestivalEvaluation::evaluateFixture() const
{
    // The order counts: the tests take the drinks register as index 0 and the food register as
    // index 1, and expect the stick copy, named last, to be the one reported as the duplicate.
    return FestivalEvaluation::evaluate(
        {path("Getraenke"), path("Essen"), path("Stick/Getraenke-Kopie")});
}

void TestFestivalEvaluation::totals()
{
    const auto e = evaluateFixture();
    QCOMPARE(e.registers().size(), 2);
    const auto& drinks = e.registers()[0];
    const auto& food = e.registers()[1];
    QCOMPARE(drinks.name, QStringLiteral("Getr\u00E4nke"));
    QCOMPARE(food.name, QStringLiteral("Essen")); // no name set: its folder's
    // The morning's beer at 3, the afternoon's at 3,50: each at the price it was sold for.
    QCOMPARE(articleRows(drinks.articles),
             QStringLiteral("Bier 5 16,50 [3/3,50]\nGl\u00FChwein;hei\u00DF 1 2,50 [2,5]\n"
                            "Wasser 1 1,50 [1,5]"));
    // Two beers at 3 and three at 3,50 make 16,50; with 2,50 and 1,50 for the other two articles
    // the drinks come to 20,50. The food adds 4,00 and 5,00, so 29,50 in all for 7 + 3 = 10 units.
    QCOMPARE(FestivalEvaluation::amountText(drinks.amount), QStringLiteral("20,50"));
    QCOMPARE(FestivalEvaluation::amountText(food.amount), QStringLiteral("9,00"));
    QCOMPARE(e.units(), 10);
    QCOMPARE(FestivalEvaluation::amountText(e.amount()), QStringLiteral("29,50"));
    QCOMPARE(articleRows(e.articles()),
             QStringLiteral("Bier 5 16,50 [3/3,50]\nGl\u00FChwein;hei\u00DF 1 2,50 [2,5]\n"
                            "K\u00E4sebrot 1 4,00 [4]\nPommes 2 5,00 [2,50]\nWasser 1 1,50 [1,5]"));
    QCOMPARE(e.days(), (QList<QDate>{QDate(2026, 8, 1), QDate(2026, 8, 2)}));
    // Vouchers: the close's range, then up to ID; the food register's only worked out.
    QCOMPARE(drinks.firstVoucher, std::optional<qint64>(101));
    // The close covers 101 to 105, the five units of the first day; the two sold on the second day
    // carry the range on to 107.
    QCOMPARE(drinks.lastVoucher, std::optional<qint64>(107));
    QVERIFY(!drinks.vouchersDerived);
    // Without a close the range is worked out backwards from the last number: 12 - 3 units + 1 =
    // 10. The flag below must say so, because the result holds only if the protocols are complete.
    QCOMPARE(food.firstVoucher, std::optional<qint64>(10));
    QCOMPARE(food.lastVoucher, std::optional<qint64>(12));
    QVERIFY(food.vouchersDerived);

    QStringList problems;
    for (const auto& p : e.problems())
        problems << QStringLiteral("%1 %2 %3")
                        .arg(p.kind, QDir(m_root.path()).relativeFilePath(p.file))
                        .arg(p.line);
    QCOMPARE(problems, (QStringList{"Doppelt Stick/Getraenke-Kopie 0",
                                    "Zeile Essen/Protokolle/Kassen-Protokoll_01-08-26.txt 3",
                                    "Zeile Essen/Protokolle/Kassen-Protokoll_01-08-26.txt 4"}));
}

void TestFestivalEvaluation::hourBuckets()
{
    const auto e = evaluateFixture();
    const auto first = e.hours(QDate(2026, 8, 1));
    QCOMPARE(first.size(), 2);
    // 10:59:59 still counts to ten o'clock, 11:00:00 to eleven.
    QCOMPARE(first[0][10], 3);
    QCOMPARE(first[0][11], 1);
    QCOMPARE(first[0][14], 1);
    QCOMPARE(first[1][10], 2);
    QCOMPARE(first[1][11], 1);
    // Five units of drinks and three of food make 8. The sum over all hours proves that nothing
    // landed in an hour not checked above; with the 2 units of the second day it gives the 10 of
    // totals.
    qint64 all = 0;
    for (const auto& row : first)
        for (qint64 n : row)
            all += n;
    QCOMPARE(all, 8);
    const auto second = e.hours(QDate(2026, 8, 2));
    QCOMPARE(second.size(), 2); // the food register sold nothing that day: a row of zeros
    QCOMPARE(second[0][20], 2);
    QCOMPARE(std::accumulate(second[1].cbegin(), second[1].cend(), qint64(0)), 0);
}

void TestFestivalEvaluation::csvBytes()
{
    const auto e = evaluateFixture();
    QByteArray bytes = FestivalCsv::bytes(e, QDateTime(QDate(2026, 8, 3), QTime(9, 0)));
    // The folder's random name is the one part of the output that changes between runs, since the
    // time of creation is passed in as a fixed value. The export holds native paths, so the search
    // text needs the same form.
    bytes.replace(QDir::toNativeSeparators(m_root.path()).toUtf8(), "<root>");
    // Some literals are split because a hex escape takes in every hex digit that follows: the F of
    // "Festival" would join \xBF, and the 25 of the time would join \x9E. Fields holding a
    // semicolon are quoted, such as the mulled wine's name. The hour table lists only hours with a
    // sale in some register, so 12 and 13 o'clock are absent, and the line column stays empty for
    // a folder's problem.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "Festival-Auswertung\r\n"
        "Erstellt;03.08.2026 09:00:00\r\n"
        "Tage;01.08.2026;02.08.2026\r\n"
        "Hinweise;3\r\n"
        "\r\n"
        "Kassen\r\n"
        "Kasse;Ordner;Einheiten;Umsatz;Erster Verkauf;Letzter Verkauf;Tage;Bons von;Bons bis;"
        "Bons Herkunft\r\n"
        "Getr\xC3\xA4nke;<root>/Getraenke;7;20,50;01.08.2026 10:15:00;02.08.2026 20:02:00;"
        "01.08.2026 02.08.2026;101;107;\"laut Tagesabschluss 1; danach bis 107 laut ID der "
        "Einstellungen (noch nicht abgeschlossen)\"\r\n"
        "Essen;<root>/Essen;3;9,00;01.08.2026 10:20:00;01.08.2026 11:06:00;01.08.2026;10;12;"
        "abgeleitet: letzte Nummer aus ID der Einstellungen, erste als ID \xE2\x88\x92 Einheiten "
        "+ 1 (stimmt nur, wenn die Protokolle alle Verk\xC3\xA4ufe enthalten und ID nicht "
        "ge\xC3\xA4ndert wurde)\r\n"
        "Gesamt;;10;29,50\r\n"
        "\r\n"
        "Artikel aller Kassen\r\n"
        "Artikel;Einheiten;Betrag;Verkauft zu\r\n"
        "Bier;5;16,50;3 / 3,50\r\n"
        "\"Gl\xC3\xBChwein;hei\xC3\x9F\";1;2,50;2,5\r\n"
        "K\xC3\xA4sebrot;1;4,00;4\r\n"
        "Pommes;2;5,00;2,50\r\n"
        "Wasser;1;1,50;1,5\r\n"
        "\r\n"
        "Artikel je Kasse\r\n"
        "Kasse;Artikel;Einheiten;Betrag;Verkauft zu\r\n"
        "Getr\xC3\xA4nke;Bier;5;16,50;3 / 3,50\r\n"
        "Getr\xC3\xA4nke;\"Gl\xC3\xBChwein;hei\xC3\x9F\";1;2,50;2,5\r\n"
        "Getr\xC3\xA4nke;Wasser;1;1,50;1,5\r\n"
        "Essen;K\xC3\xA4sebrot;1;4,00;4\r\n"
        "Essen;Pommes;2;5,00;2,50\r\n"
        "\r\n"
        "Einheiten je Stunde\r\n"
        "Tag;Stunde;Getr\xC3\xA4nke;Essen;Alle Kassen\r\n"
        "01.08.2026;10:00;3;2;5\r\n"
        "01.08.2026;11:00;1;1;2\r\n"
        "01.08.2026;14:00;1;0;1\r\n"
        "02.08.2026;20:00;2;0;2\r\n"
        "\r\n"
        "Tagesabschl\xC3\xBCsse\r\n"
        "Kasse;Abschluss;Von;Bis;Bons von;Bons bis\r\n"
        "Getr\xC3\xA4nke;1;01.08.2026 09:00:00;01.08.2026 23:00:00;101;105\r\n"
        "\r\n"
        "Hinweise (nicht mitgez\xC3\xA4hlt)\r\n"
        "Art;Datei oder Ordner;Zeile;Grund\r\n"
        "Doppelt;<root>/Stick/Getraenke-Kopie;;\"dieselbe Kasse wie <root>/Getraenke (gleiche "
        "Verkaufszeilen in Kassen-Protokoll_01-08-26.txt); nur einmal gez\xC3\xA4hlt, aus "
        "<root>/Getraenke\"\r\n"
        "Zeile;<root>/Essen/Protokolle/Kassen-Protokoll_01-08-26.txt;3;Uhrzeit "
        "\xE2\x80\x9E"
        "25:20:00\xE2\x80\x9C nicht lesbar\r\n"
        "Zeile;<root>/Essen/Protokolle/Kassen-Protokoll_01-08-26.txt;4;Preis "
        "\xE2\x80\x9E=1+1\xE2\x80\x9C ist kein Betrag\r\n";
    QCOMPARE(bytes, expected);
}

void TestFestivalEvaluation::sameFolderTwiceAndNoRegister()
{
    // Four inputs, one register: the food folder, its own protocol folder, which leads back to the
    // same register, an empty folder and one that does not exist. Counting the second as well
    // would give 6 units instead of 3.
    QVERIFY(QDir().mkpath(path("Leer")));
    const auto e = FestivalEvaluation::evaluate(
        {path("Essen"), path("Essen/Protokolle"), path("Leer"), path("fehlt")});
    QCOMPARE(e.registers().size(), 1);
    QCOMPARE(e.units(), 3);
    QStringList kinds;
    for (const auto& p : e.problems())
        kinds << p.kind + u' ' + QDir(m_root.path()).relativeFilePath(p.file);
    // Problems with folders come first, in the order the folders were named, then those of single
    // lines.
    QCOMPARE(kinds, (QStringList{"Doppelt Essen", "Ordner Leer", "Ordner fehlt",
                                 "Zeile Essen/Protokolle/Kassen-Protokoll_01-08-26.txt",
                                 "Zeile Essen/Protokolle/Kassen-Protokoll_01-08-26.txt"}));
}

// A copy that holds a line the other folder lacks is still counted once, but told loudly.
void TestFestivalEvaluation::copyWithLinesOfItsOwnIsFlagged()
{
    QFile extra(path("Stick/Getraenke-Kopie/Protokolle/Kassen-Protokoll_03-08-26.txt"));
    QVERIFY(extra.open(QIODevice::WriteOnly));
    // The third of August appears in no other fixture protocol, so this sale exists only in the
    // copy, which therefore cannot be a plain duplicate.
    extra.write("03.08.2026;12:00:00;Bier;3,50\r\n");
    extra.close();
    const auto e = evaluateFixture();
    QCOMPARE(e.registers().size(), 2);
    QCOMPARE(e.problems().first().kind, QStringLiteral("Doppelt"));
    QVERIFY(e.problems().first().why.contains(QStringLiteral("ACHTUNG")));
}

// A name from a hand-edited file must not become a formula in the treasurer's sheet;
// negative amounts stay numbers.
void TestFestivalEvaluation::formulasStayText()
{
    QVERIFY(QDir().mkpath(path("Formel/Protokolle")));
    QFile ini(path("Formel/TOVI-Kasse.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\r\nKassenname=@SUM(A1)\r\nID=1\r\n");
    ini.close();
    QFile protocol(path("Formel/Protokolle/Kassen-Protokoll_01-08-26.txt"));
    QVERIFY(protocol.open(QIODevice::WriteOnly));
    // One name starts with an equals sign and holds quotes, the other starts with a minus; the
    // second line also has a negative price.
    protocol.write("01.08.2026;10:00:00;=HYPERLINK(\"http://x\");1\r\n"
                   "01.08.2026;10:00:00;-Pfand;-2\r\n");
    protocol.close();
    const QByteArray csv = FestivalCsv::bytes(FestivalEvaluation::evaluate({path("Formel")}),
                                              QDateTime(QDate(2026, 8, 3), QTime(9, 0)));
    QVERIFY(csv.contains("\r\n'@SUM(A1);"));
    // Two steps in a fixed order: the apostrophe goes in front of the text first, then the field
    // is quoted and its inner quotes doubled. The other way round the apostrophe would stand
    // outside the quotes.
    QVERIFY(csv.contains("\r\n\"'=HYPERLINK(\"\"http://x\"\")\";1;1,00;1\r\n"));
    // The same -2 appears twice: as an amount it stays a number, while the list of prices is text
    // and gets the apostrophe. The total below can thus still be summed: 1 - 2 = -1,00.
    QVERIFY(csv.contains("\r\n'-Pfand;1;-2,00;'-2\r\n"));
    QVERIFY(csv.contains("\r\nGesamt;;2;-1,00\r\n"));
}

void TestFestivalEvaluation::closeRows_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("expected"); // number|from|to|first|last, or "-" for none
    QTest::newRow("close of the day")
        << QByteArray("\xEF\xBB\xBF"
                      "Abschluss;3\r\nKasse;\"Bar; hinten\"\r\nVon;01.08.2026 09:00:00\r\n"
                      "Bis;01.08.2026 23:00:00\r\nBons;101;105\r\n")
        << "3|01.08.2026 09:00:00|01.08.2026 23:00:00|101|105";
    // Bare line feeds are accepted, the two times are handed on as text without being parsed, and
    // empty voucher fields give no number rather than 0.
    QTest::newRow("no voucher in the period")
        << QByteArray("Abschluss;1\nKasse;A\nVon;x\nBis;y\nBons;;\n") << "1|x|y||";
    // The close number must be in the first row; the same rows in another order are refused.
    QTest::newRow("not a close") << QByteArray("Kasse;A\r\nAbschluss;1\r\n") << "-";
    QTest::newRow("number zero") << QByteArray("Abschluss;0\r\n") << "-";
    QTest::newRow("empty") << QByteArray() << "-";
}

void TestFestivalEvaluation::closeRows()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, expected);
    const auto close = RegisterRecords::readCloseRows(csv);
    // A missing voucher number becomes an empty text, so it cannot be mistaken for 0 in the
    // compared string.
    const auto number = [](const std::optional<qint64>& n) {
        return n ? QString::number(*n) : QString();
    };
    const QString got = close ? QStringLiteral("%1|%2|%3|%4|%5")
                                    .arg(close->number)
                                    .arg(close->from, close->to, number(close->firstVoucher),
                                         number(close->lastVoucher))
                              : QStringLiteral("-");
    QCOMPARE(got, expected);
}

void TestFestivalEvaluation::brokenCloseFilesNeverCrash()
{
    const QByteArray good("\xEF\xBB\xBF"
                          "Abschluss;12\r\nKasse;\"A \"\"B\"\"\"\r\nVon;01.08.2026 09:00:00\r\n"
                          "Bis;01.08.2026 23:00:00\r\nBons;101;105\r\n");
    // The length counts 4 signs, 10 digits, 6 letters and 2 bytes above ASCII. It has to grow with
    // the text, or added characters are cut off and never drawn.
    const QByteArray alphabet("\";\r\n0123456789AbBons\xC3\xFF", 22);
    // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
    QRandomGenerator random(21);
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes = good;
        for (int e = 1 + random.bounded(10); e > 0; --e) {
            // The upper bound is one past the last byte, so an insertion can also append; removing
            // there changes nothing.
            const int at = random.bounded(int(bytes.size()) + 1);
            const char c = alphabet.at(random.bounded(int(alphabet.size())));
            if (random.bounded(3) == 0)
                bytes.remove(at, random.bounded(6));
            else
                bytes.insert(at, c);
        }
        const auto close = RegisterRecords::readCloseRows(bytes);
        if (close)
            QVERIFY(close->number > 0);
        // Latin-1 maps each byte to one character, so the splitter sees all the damage, line ends
        // included. Its result is dropped: the call only has to return.
        RegisterRecords::splitCsvRow(QString::fromLatin1(bytes));
    }
}

// Starts the tests with a QCoreApplication and no GUI. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFestivalEvaluation)
#include "tst_festivalevaluation.moc"
