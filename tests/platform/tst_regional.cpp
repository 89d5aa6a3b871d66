/*
 * Pins down how German number, money and date texts are read and written. A slot ending in _data
 * fills a table, and the slot of the same name then runs once for each row, fetching the columns
 * by name. Reading returns an empty result for refused text, so the tests look at that before the
 * value. Currency is also sent through its own text and back, to show that nothing is lost on the
 * way.
 */
#include "base/os/Regional.h"

#include <QTest>
#include <cmath>

using Regional::Currency;

class TestRegional : public QObject
{
    Q_OBJECT

private slots:
    void toNumber_data();
    void toNumber();
    void numberText_data();
    void numberText();
    void formatMoney_data();
    void formatMoney();
    void currency_data();
    void currency();
    void currencyOverflowIsReported();
    void dates();
};

void TestRegional::toNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    const QString euro = QStringLiteral("\u20AC");
    QTest::newRow("trailing comma") << "1," << true << 1.0;
    QTest::newRow("decimal comma") << "2,50" << true << 2.5;
    QTest::newRow("grouped with euro") << "1.234,50 " + euro << true << 1234.5;
    QTest::newRow("euro without blank") << "7,5" + euro << true << 7.5;
    // A point only groups thousands, so this is fifteen hundred and not one and a half.
    QTest::newRow("grouping only") << "1.500" << true << 1500.0;
    QTest::newRow("two groups") << "1.234.567,8" << true << 1234567.8;
    QTest::newRow("negative") << "-2,50 " + euro << true << -2.5;
    QTest::newRow("plus sign") << "+3" << true << 3.0;
    QTest::newRow("leading comma") << ",5" << true << 0.5;
    QTest::newRow("blanks around") << "  12 " << true << 12.0;
    QTest::newRow("zero") << "0" << true << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("lone comma") << "," << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    // Two digits after the point are not a group of three. The text is refused instead of being
    // read as 250 or 2.5.
    QTest::newRow("english point") << "2.50" << false << 0.0;
    QTest::newRow("bad group") << "12.34.567" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("digits then letters") << "12abc" << false << 0.0;
    QTest::newRow("lone euro") << euro << false << 0.0;
    // U+0661 is a digit in Unicode, but only 0 to 9 count here.
    QTest::newRow("arabic digits") << QString::fromUtf8("\u0661") << false << 0.0;
}

void TestRegional::toNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const auto result = Regional::toNumber(text);
    QCOMPARE(result.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*result, value);
    // The variant without an error result gives 0 for refused text, so callers cannot tell "abc"
    // from "0" by it.
    QCOMPARE(Regional::toNumberOr0(text), isNumber ? value : 0.0);
}

void TestRegional::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("fraction") << 12.5 << "12,5";
    QTest::newRow("whole") << 3.0 << "3";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -0.25 << "-0,25";
    // The sum is 0.30000000000000004 as a double; the text must not show the tail.
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0,3";
    // Fifteen significant digits must survive, so rounding away the noise may not start earlier.
    QTest::newRow("fifteen digits") << 123456789012.345 << "123456789012,345";
}

void TestRegional::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Regional::numberText(value), text);
}

void TestRegional::formatMoney_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("grouped") << 1234.5 << QStringLiteral("1.234,50 \u20AC");
    QTest::newRow("negative") << -2.5 << QStringLiteral("-2,50 \u20AC");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0,00 \u20AC");
    QTest::newRow("millions") << 1234567.891 << QStringLiteral("1.234.567,89 \u20AC");
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << QStringLiteral("0,30 \u20AC");
    // The nearest double lies slightly below 2.675, so rounding its exact binary value would give
    // 2,67.
    QTest::newRow("half cent rounds up") << 2.675 << QStringLiteral("2,68 \u20AC");
    // Rounding has to come before grouping, because it can add a digit and with it a new group.
    QTest::newRow("rounds into next thousand") << 999.999 << QStringLiteral("1.000,00 \u20AC");
    // The value rounds to zero and must then lose its minus sign as well.
    QTest::newRow("tiny negative is zero") << -0.001 << QStringLiteral("0,00 \u20AC");
    QTest::newRow("below one") << 0.5 << QStringLiteral("0,50 \u20AC");
}

void TestRegional::formatMoney()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Regional::formatMoney(value), text);
}

void TestRegional::currency_data()
{
    QTest::addColumn<QString>("text");
    // Units are ten-thousandths: 12,5 is 12.5 * 10000 = 125000 units.
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("stored");
    QTest::newRow("zero") << "0" << qint64(0) << "0";
    QTest::newRow("amount") << "12,5" << qint64(125000) << "12,5";
    QTest::newRow("four decimals") << "3,0001" << qint64(30001) << "3,0001";
    // Half a unit rounds up to 1, which is then stored as 0,0001.
    QTest::newRow("fifth decimal rounds") << "0,00005" << qint64(1) << "0,0001";
    // The stored text drops the grouping points, the euro sign and trailing zeros.
    QTest::newRow("money text") << QStringLiteral("1.234,50 \u20AC") << qint64(12345000)
                                << "1234,5";
    QTest::newRow("negative") << "-7,25" << qint64(-72500) << "-7,25";
}

void TestRegional::currency()
{
    QFETCH(QString, text);
    QFETCH(qint64, units);
    QFETCH(QString, stored);
    const auto c = Currency::fromText(text);
    QVERIFY(c);
    QCOMPARE(c->units(), units);
    QCOMPARE(c->text(), stored);
    // Reading the stored text must give the same amount again, or values would drift with each
    // save and load.
    QCOMPARE(Currency::fromText(c->text()), c);
}

void TestRegional::currencyOverflowIsReported()
{
    QVERIFY(!Currency::fromText(QStringLiteral("abc")));
    // This is near 1e20, while a signed 64-bit integer ends near 9.22e18, even before scaling by
    // 10000.
    QVERIFY(!Currency::fromText(QStringLiteral("99999999999999999999")));
    QVERIFY(!Currency::fromDouble(1e300));
    QVERIFY(!Currency::fromDouble(std::nan("")));
    // Five below the largest value, so adding 10 units would overflow. plus() has to report that
    // with an empty result instead of wrapping round to a negative amount.
    const Currency big = Currency::fromUnits(std::numeric_limits<std::int64_t>::max() - 5);
    QVERIFY(!big.plus(Currency::fromUnits(10)));
    // Added as whole units: 75000 + 1000 = 76000, which reads 7,6.
    QCOMPARE(Currency::fromDouble(7.5)->plus(*Currency::fromDouble(0.1))->text(),
             QStringLiteral("7,6"));
}

void TestRegional::dates()
{
    const QDate d(2025, 4, 29);
    // The short form has dashes and a two-digit year, unlike shortDate with points and four
    // digits.
    QCOMPARE(Regional::formatDdMmYy(d), QStringLiteral("29-04-25"));
    QCOMPARE(Regional::shortDate(d), QStringLiteral("29.04.2025"));
    QCOMPARE(Regional::longTime(QTime(16, 13, 42)), QStringLiteral("16:13:42"));
    // Hours, minutes and seconds are padded to two digits.
    QCOMPARE(Regional::longTime(QTime(6, 3, 2)), QStringLiteral("06:03:02"));
}

QTEST_GUILESS_MAIN(TestRegional)
#include "tst_regional.moc"
