/*
 * Table-driven checks of two computations: CashFigures turns the stored texts KBest and KSumme
 * into opening cash, balance and takings, and SalesEvaluation reads article names, prices and
 * counts from an IniDocument. Qt Test runs each test slot once for every row that its _data slot
 * adds, so the column names must match the names fetched in the test. Expected amounts are
 * complete display texts, which tests rounding, grouping and the currency sign together.
 */
#include "base/settings/IniDocument.h"
#include "core/sale/CashFigures.h"
#include "core/sale/SalesEvaluation.h"

#include <QTest>

// The cash figures and the per-article evaluation that the cash information, its report
// and the info dialog show.
class TestSalesEvaluation : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void listedCounts_data();
    void listedCounts();
    void articleAmounts_data();
    void articleAmounts();
};

namespace {
// Taken from the class itself, so the rows do not depend on the wording shown for an amount that
// cannot be computed.
const QString kFehler = CashFigures::notComputable();
QString euro(const char* amount)
{
    return QString::fromUtf8(amount) + QStringLiteral(" \u20AC");
}
} // namespace

// Two input texts, the three expected texts, then the setting name each problem message must
// contain, in the order of the messages.
void TestSalesEvaluation::figures_data()
{
    QTest::addColumn<QString>("kbest");
    QTest::addColumn<QString>("ksumme");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("takings");
    QTest::addColumn<QStringList>("problemKeys");
    const QStringList none;
    QTest::newRow("100 and 250,5")
        << "100"
        << "250,5" << euro("100,00") << euro("350,50") << euro("250,50") << none;
    QTest::newRow("first run") << "0"
                               << "0" << euro("0,00") << euro("0,00") << euro("0,00") << none;
    // Grouping dots are accepted on input: 1.000 is one thousand, and 1.000 + 234,5 is shown as
    // 1.234,50.
    QTest::newRow("thousands") << "1.000"
                               << "234,5" << euro("1.000,00") << euro("1.234,50") << euro("234,50")
                               << none;
    // 50,25 + 0,1234 is 50,3734, shown as 50,37.
    QTest::newRow("four decimals")
        << "50,25"
        << "0,1234" << euro("50,25") << euro("50,37") << euro("0,12") << none;
    // Digits below the cent: the takings are KSumme to the cent, and the figures add up as
    // shown (the exact sum 1,2394 would show a balance of 1,24).
    QTest::newRow("below the cent")
        << "0,0049"
        << "1,2345" << euro("0,00") << euro("1,23") << euro("1,23") << none;
    // Half a cent goes away from zero, on both sides.
    QTest::newRow("half a cent") << "0"
                                 << "0,005" << euro("0,00") << euro("0,01") << euro("0,01") << none;
    QTest::newRow("minus half a cent")
        << "0"
        << "-0,005" << euro("0,00") << euro("-0,01") << euro("-0,01") << none;
    QTest::newRow("negative takings")
        << "100"
        << "-20" << euro("100,00") << euro("80,00") << euro("-20,00") << none;
    // A value that is not an amount never counts as 0; what does not depend on it is shown.
    QTest::newRow("KBest text") << "viel"
                                << "250,5" << kFehler << kFehler << euro("250,50")
                                << QStringList{"KBest"};
    QTest::newRow("KBest empty") << ""
                                 << "250,5" << kFehler << kFehler << euro("250,50")
                                 << QStringList{"KBest"};
    // With the comma as decimal sign, 2.50 is read neither as 2,50 nor as 250: it is refused.
    QTest::newRow("KSumme text") << "100"
                                 << "2.50" << euro("100,00") << kFehler << kFehler
                                 << QStringList{"KSumme"};
    QTest::newRow("both empty") << ""
                                << "" << kFehler << kFehler << kFehler
                                << QStringList{"KBest", "KSumme"};
    // Each amount can be shown alone, but their sum of 1.800.000.000.000.000 cannot, so only the
    // balance fails and the message names the sum instead of a single key.
    QTest::newRow("beyond the currency range")
        << "900000000000000"
        << "900000000000000" << euro("900.000.000.000.000,00") << kFehler
        << euro("900.000.000.000.000,00") << QStringList{"KSumme + KBest"};
    // 254 nines in KBest spoil the balance too, while the takings rest on KSumme alone.
    QTest::newRow("digits beyond any range")
        << QString(254, u'9') << "1" << kFehler << kFehler << euro("1,00") << QStringList{"KBest"};
}

void TestSalesEvaluation::figures()
{
    QFETCH(QString, kbest);
    QFETCH(QString, ksumme);
    const CashFigures f = CashFigures::compute(kbest, ksumme);
    QTEST(f.openingCash, "opening");
    QTEST(f.cashBalance, "balance");
    QTEST(f.takings, "takings");
    QFETCH(QStringList, problemKeys);
    // Must come before the loop, which indexes f.problems by the expected count; a failed
    // comparison leaves the function here.
    QCOMPARE(f.problems.size(), problemKeys.size());
    for (qsizetype i = 0; i < problemKeys.size(); ++i)
        QVERIFY2(f.problems[i].contains(problemKeys[i]), qPrintable(f.problems[i]));
    // The note is empty exactly when there are no problems.
    QCOMPARE(CashFigures::problemNote(f.problems).isEmpty(), problemKeys.isEmpty());
}

// The rule goes by the text, not by a number: "abc" is listed, while " 5" is not. The rows fit a
// text comparison with "0", where a blank and a minus sort before the digits and letters after
// them.
void TestSalesEvaluation::listedCounts_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("listed");
    QTest::newRow("3") << "3" << true;
    QTest::newRow("10") << "10" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading blank") << " 5" << false;
    QTest::newRow("text") << "abc" << true;
}

void TestSalesEvaluation::listedCounts()
{
    QFETCH(QString, count);
    QTEST(SalesEvaluation::isListed(count), "listed");
}

void TestSalesEvaluation::articleAmounts_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("problem");
    QTest::newRow("3 x 2,50") << "3"
                              << "2,50" << euro("7,50") << false;
    // A price may end in its comma: "1," is 1, so ten of them make 10,00.
    QTest::newRow("10 x 1,") << "10"
                             << "1," << euro("10,00") << false;
    QTest::newRow("price text") << "3"
                                << "gratis" << kFehler << true;
    QTest::newRow("count text") << "drei"
                                << "2,50" << kFehler << true;
    // Computed for an article that is not listed, but no problem of the report.
    QTest::newRow("count 0, price empty") << "0"
                                          << "" << kFehler << false;
    // Both factors are 201 nines. Each would fit a double, but their product, about 1e402, would
    // not.
    QTest::newRow("huge product") << "9" + QString(200, u'9') << "9" + QString(200, u'9') << kFehler
                                  << true;
}

// Fills slot 7 only: name and price are under Tasten, the count under Auswertung. Slot 8 stays
// without keys for the last two checks.
void TestSalesEvaluation::articleAmounts()
{
    QFETCH(QString, count);
    QFETCH(QString, price);
    IniDocument doc;
    doc.write("Tasten", "TN7", "Limo");
    doc.write("Tasten", "TP7", price);
    doc.write("Auswertung", "TZ7", count);
    // Valid cash values, so that only the article can account for a problem counted below.
    doc.write("Auswertung", "KBest", "0");
    doc.write("Auswertung", "KSumme", "0");
    const SalesEvaluation e = SalesEvaluation::fromDocument(doc);
    // The count is kept as the text that was stored, even when it is no number, such as "drei".
    QCOMPARE(e.article(7).count, count);
    QCOMPARE(e.article(7).name, QStringLiteral("Limo"));
    QTEST(e.amountText(7), "amount");
    QFETCH(bool, problem);
    QCOMPARE(e.problems().size(), problem ? 1 : 0);
    if (problem)
        QVERIFY(e.problems().front().startsWith(QStringLiteral("Artikel 7:")));
    // A slot without keys: empty texts, no line, no problem.
    QCOMPARE(e.article(8).count, QString());
    QCOMPARE(e.article(8).name, QString());
}

QTEST_GUILESS_MAIN(TestSalesEvaluation)
#include "tst_salesevaluation.moc"
