/*
 * Prints the cash report into a recording page printer and compares each text, its font and its
 * position with an expected list. Settings are built in memory as an IniDocument, turned into a
 * SalesEvaluation and handed to PrintCashReport with a fixed time and version, so the result does
 * not depend on the machine. The expected list is in print order, because the comparison goes by
 * index. Further tests feed in values that are not numbers, random text and a printer that refuses
 * the job.
 */
#include "base/os/ProgramInfo.h"
#include "base/settings/IniDocument.h"
#include "core/printing/PrintCashReport.h"
#include "core/sale/SalesEvaluation.h"
#include "support/RecordingPagePrinter.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// Fixed, because the report prints it: the header must read 29.04.2025 and 16:13:42.
const QDateTime kNow(QDate(2025, 4, 29), QTime(16, 13, 42));
const QString kRule(47, u'*');
const QString kFehler = QStringLiteral("Fehler");

// One expected text with its font size and position. Font name and boldness follow one rule for
// the whole report, so compareTexts checks them without a field here.
struct Expected
{
    QString text;
    double size;
    double x;
    double y;
};
using Lines = std::vector<Expected>;
using Keys = std::vector<std::pair<QString, QString>>; // "Section/Key", value

// Appends an ordinary space and the euro sign. Both count towards the length that amountLeft gets:
// "0,00" becomes 6 characters.
QString euro(const char* amount)
{
    return QString::fromUtf8(amount) + QStringLiteral(" \u20AC");
}

ProgramInfo program()
{
    // The folder only serves to get a ProgramInfo; the version parts are then overwritten so that
    // the last line reads "Ver. 2.3.91".
    ProgramInfo p = ProgramInfo::forFolder(QStringLiteral("/tmp"));
    p.major = 2;
    p.minor = 3;
    p.revision = 91;
    return p;
}

// Every count 0, Bier at 2,50 in slot 1, KBest 100, KSumme 0; then the keys given.
SalesEvaluation evaluation(const Keys& keys)
{
    IniDocument doc;
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        doc.write("Auswertung", QStringLiteral("TZ%1").arg(n), "0");
    doc.write("Tasten", "TN1", "Bier");
    doc.write("Tasten", "TP1", "2,50");
    doc.write("Auswertung", "KBest", "100");
    doc.write("Auswertung", "KSumme", "0");
    // Written last, so that a key given by a test replaces the default above. The name is split at
    // its first slash: "Auswertung/TZ1" becomes section "Auswertung" and key "TZ1".
    for (const auto& [where, value] : keys)
        doc.write(where.section(u'/', 0, 0), where.section(u'/', 1), value);
    return SalesEvaluation::fromDocument(doc);
}

// Title, date, rule, the article lines from y 20 on, rule, totals and version line.
Lines report(const Lines& articleLines, const QString& takings, const QString& opening,
             const QString& balance)
{
    Lines all{{"Kassen-Auswertung", 15, 5, 5},
              {"Datum / Zeit:   29.04.2025   16:13:42", 8, 5, 13},
              {kRule, 10, 4, 17}};
    all.insert(all.end(), articleLines.begin(), articleLines.end());
    // Each article line consists of three texts and takes 4 units of height. Two articles are 6
    // texts, so the closing rule is at y 28 and the version line at 53; without articles they are
    // at 20 and 45.
    const double y = 20 + 4 * double(articleLines.size() / 3);
    // Uses the function under test for the totals. Its values are pinned separately in
    // amountPositions, and article() takes its x as a plain number.
    const auto left = [](const QString& amount) { return CashReport::amountLeft(amount.size()); };
    all.insert(all.end(), {{kRule, 10, 4, y},
                           {"Aktueller Umsatz :", 10, 10, y + 7},
                           {takings, 10, left(takings), y + 7},
                           {"Anfangsbestand   :", 10, 10, y + 11},
                           {opening, 10, left(opening), y + 11},
                           {"Akt. Kassenstand :", 10, 10, y + 15},
                           {balance, 10, left(balance), y + 15},
                           {"Tovi-Kasse Ver. 2.3.91", 8, 5, y + 25}});
    return all;
}

// The three texts of one article line, in print order. report() divides by three, so the number of
// texts here and there must stay the same.
Lines article(const QString& count, const QString& name, const QString& amount, double x, double y)
{
    return {{count, 10, 10, y}, {" x " + name + "   ", 10, 17, y}, {amount, 10, x, y}};
}

Lines concat(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

void compareTexts(const PageDocument& document, const Lines& expected)
{
    const auto texts = document.texts();
    // A different number of texts ends the comparison here, before the loop could read past the
    // end of the expected list. It leaves only this helper; the calling test goes on.
    QCOMPARE(texts.size(), expected.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const PageText& t = texts[i];
        const Expected& e = expected[i];
        const QByteArray where = QByteArray::number(qulonglong(i)) + ": " + t.text.toUtf8() +
                                 " at " + QByteArray::number(t.x) + "/" + QByteArray::number(t.y);
        QVERIFY2(t.text == e.text, where.constData());
        QVERIFY2(t.fontName == u"Arial", where.constData());
        QVERIFY2(t.fontSize == e.size, where.constData());
        // Only the title, the first text, is bold.
        QVERIFY2(t.bold == (i == 0), where.constData());
        QVERIFY2(t.x == e.x && t.y == e.y, where.constData());
    }
}
} // namespace

// Lets QFETCH and addColumn carry these types through QVariant; it has to stand before their first
// use in the tests.
Q_DECLARE_METATYPE(Keys)
Q_DECLARE_METATYPE(Lines)

// The printed report "Kassen-Auswertung": its layout, and values that are not numbers.
class TestCashReport : public QObject
{
    Q_OBJECT

private slots:
    void amountPositions_data();
    void amountPositions();
    void layout_data();
    void layout();
    void garbledValues_data();
    void garbledValues();
    void randomSettingsNeverCrash();
    void refusedReportIsReturned();
};

void TestCashReport::amountPositions_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("left");
    QTest::newRow("0,00 €") << euro("0,00") << 57.0;
    QTest::newRow("13,50 €") << euro("13,50") << 55.0;
    QTest::newRow("123,00 €") << euro("123,00") << 53.0;
    QTest::newRow("1.234,00 €") << euro("1.234,50") << 50.0;
    QTest::newRow("9 characters") << euro("-123,00") << 51.0;
    QTest::newRow("11 characters") << euro("12.345,00") << 49.0;
    // The position does not fall steadily with the length: 11 characters start at 49, but 12 start
    // at 50 again. A simple formula in place of the single cases would break one of these rows.
    QTest::newRow("12 characters") << euro("123.456,00") << 50.0;
}

void TestCashReport::amountPositions()
{
    QFETCH(QString, amount);
    QTEST(CashReport::amountLeft(amount.size()), "left");
}

void TestCashReport::layout_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<Lines>("expected");
    const QString zero = euro("0,00");
    const QString hundred = euro("100,00");

    QTest::newRow("all counts 0") << Keys{} << report({}, zero, hundred, hundred);
    // Stored as 7,5 but printed with two decimals. The balance is opening cash plus takings: 100 +
    // 7,50 = 107,50.
    QTest::newRow("3 x 2,50") << Keys{{"Auswertung/TZ1", "3"}, {"Auswertung/KSumme", "7,5"}}
                              << report(article("3", "Bier", euro("7,50"), 57, 20), euro("7,50"),
                                        hundred, euro("107,50"));
    // KSumme stays 0 here, so the takings read 0,00 although the line shows 13,50: they are not
    // added up from the lines.
    QTest::newRow("3 x 4,50") << Keys{{"Auswertung/TZ1", "3"}, {"Tasten/TP1", "4,50"}}
                              << report(article("3", "Bier", euro("13,50"), 55, 20), zero, hundred,
                                        hundred);
    // The article with count -1 gets no line and leaves no gap, so Kaffee follows at y 24. The
    // lines give 1.234,50 + 10 x 1,50 = 1.249,50, and with 100 opening cash the balance is
    // 1.349,50.
    QTest::newRow("1.234,50 € and 10, not -1")
        << Keys{{"Auswertung/TZ1", "1"},
                {"Tasten/TP1", "1.234,5"},
                {"Auswertung/TZ2", "-1"},
                {"Tasten/TN2", "Pfand"},
                {"Tasten/TP2", "2"},
                {"Auswertung/TZ3", "10"},
                {"Tasten/TN3", "Kaffee"},
                {"Tasten/TP3", "1,5"},
                {"Auswertung/KSumme", "1249,5"}}
        << report(concat({article("1", "Bier", euro("1.234,50"), 50, 20),
                          article("10", "Kaffee", euro("15,00"), 55, 24)}),
                  euro("1.249,50"), hundred, euro("1.349,50"));
    // The lines use today's price; the takings stay what was booked.
    QTest::newRow("price changed after sales")
        << Keys{{"Auswertung/TZ1", "3"}, {"Tasten/TP1", "3"}, {"Auswertung/KSumme", "7,5"}}
        << report(article("3", "Bier", euro("9,00"), 57, 20), euro("7,50"), hundred,
                  euro("107,50"));
}

void TestCashReport::layout()
{
    QFETCH(Keys, keys);
    QFETCH(Lines, expected);
    RecordingPagePrinter printer;
    // Checks that the report switches bold off itself: compareTexts accepts no bold text after the
    // title.
    printer.setFontBold(true); // as a receipt leaves it
    const PrintJobResult result = PrintCashReport(printer, evaluation(keys), program(), kNow);
    QVERIFY(result.ok);
    QCOMPARE(printer.documents().size(), size_t(1));
    QCOMPARE(printer.documents()[0].name, QStringLiteral("Kassen-Auswertung"));
    compareTexts(printer.documents()[0], expected);
}

void TestCashReport::garbledValues_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<Lines>("expected");
    QTest::addColumn<QStringList>("problemLines");
    const QString hundred = euro("100,00");
    const QString zero = euro("0,00");
    // What is not a number is printed as stored; an amount that depends on it reads
    // "Fehler", and the problems follow the version line.
    QTest::newRow("count text") << Keys{{"Auswertung/TZ1", "drei"}}
                                << report(article("drei", "Bier", kFehler, 57, 20), zero, hundred,
                                          hundred)
                                << QStringList{"Artikel 1: Menge oder Preis ist keine Zahl."};
    QTest::newRow("price text") << Keys{{"Auswertung/TZ1", "2"}, {"Tasten/TP1", "gratis"}}
                                << report(article("2", "Bier", kFehler, 57, 20), zero, hundred,
                                          hundred)
                                << QStringList{"Artikel 1: Menge oder Preis ist keine Zahl."};
    // Takings that cannot be read spoil the balance as well, since it is built from them; the
    // opening cash is still printed.
    QTest::newRow("KSumme text") << Keys{{"Auswertung/KSumme", "abc"}}
                                 << report({}, kFehler, hundred, kFehler)
                                 << QStringList{QStringLiteral(
                                        "Umsatz: KSumme \u201Eabc\u201C ist kein Betrag.")};
    QTest::newRow("KBest empty") << Keys{{"Auswertung/KBest", ""}}
                                 << report({}, zero, kFehler, kFehler)
                                 << QStringList{"Anfangsbestand: KBest ist leer."};
    // An empty count is treated like 0: no line and no problem, unlike the text "drei" above,
    // which is printed with a problem line.
    QTest::newRow("missing counts and name") << Keys{{"Auswertung/TZ1", ""}, {"Tasten/TN1", ""}}
                                             << report({}, zero, hundred, hundred) << QStringList{};
}

void TestCashReport::garbledValues()
{
    QFETCH(Keys, keys);
    QFETCH(Lines, expected);
    QFETCH(QStringList, problemLines);
    RecordingPagePrinter printer;
    QVERIFY(PrintCashReport(printer, evaluation(keys), program(), kNow).ok);
    // Read before the loop, because every push_back changes what back() returns. With no articles
    // the version line is at 45, so the first problem is expected at 49 and a second would be at
    // 53.
    const double y = expected.back().y;
    for (qsizetype i = 0; i < problemLines.size(); ++i)
        expected.push_back({problemLines[i], 8, 5, y + 4 * double(i + 1)});
    compareTexts(printer.documents()[0], expected);
}

void TestCashReport::randomSettingsNeverCrash()
{
    // Hand-edited files hold anything: every value of the report garbled at random.
    QRandomGenerator random(20250429);
    // Digits, separators and signs make some strings come close to an amount; the other characters
    // try markup, umlauts and the replacement character. The generator has a fixed seed, so a
    // failing round comes again in the next run.
    const QString alphabet = QStringLiteral("0123456789,.-+ \u20AC eE<&>\u00E4\u00DF\uFFFD");
    const auto garbage = [&] {
        QString s;
        // The upper bound is exclusive: lengths run from 0 to 29, so empty values occur too.
        const int length = random.bounded(0, 30);
        for (int i = 0; i < length; ++i)
            s += alphabet[random.bounded(int(alphabet.size()))];
        return s;
    };
    RecordingPagePrinter printer;
    for (int round = 0; round < 300; ++round) {
        Keys keys{{"Auswertung/KBest", garbage()}, {"Auswertung/KSumme", garbage()}};
        for (int n = 1; n <= ArticleTable::kSlots; ++n) {
            keys.push_back({QStringLiteral("Auswertung/TZ%1").arg(n), garbage()});
            keys.push_back({QStringLiteral("Tasten/TN%1").arg(n), garbage()});
            keys.push_back({QStringLiteral("Tasten/TP%1").arg(n), garbage()});
        }
        const SalesEvaluation e = evaluation(keys);
        QVERIFY(PrintCashReport(printer, e, program(), kNow).ok);
        const auto texts = printer.documents().back().texts();
        // A report without articles has 11 texts: title, date and rule, then the second rule,
        // three label and amount pairs and the version line. Article and problem lines only add to
        // that.
        QVERIFY(texts.size() >= 11);
        for (const PageText& t : texts)
            QVERIFY(std::isfinite(t.x) && std::isfinite(t.y));
        // Whatever the input, an amount is either a formatted sum or the word "Fehler"; nothing
        // half-read may reach the paper.
        const CashFigures& f = e.figures();
        for (const QString& amount : {f.openingCash, f.cashBalance, f.takings})
            QVERIFY2(amount == kFehler || amount.endsWith(QStringLiteral(" \u20AC")),
                     qPrintable(amount));
    }
}

void TestCashReport::refusedReportIsReturned()
{
    RecordingPagePrinter printer;
    PrintJobResult refused;
    refused.errorGerman = QStringLiteral("Der Drucker hat den Auftrag abgelehnt.");
    // The refusal has only its message set; the check below relies on a new PrintJobResult not
    // being ok. The report must pass it on unchanged.
    printer.queueResult(refused);
    const PrintJobResult result = PrintCashReport(printer, evaluation({}), program(), kNow);
    QVERIFY(!result.ok);
    QCOMPARE(result.errorGerman, refused.errorGerman);
}

QTEST_MAIN(TestCashReport)
#include "tst_cashreport.moc"
