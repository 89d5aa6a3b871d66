/*
 * Checks how price and quantity texts become an order's units and total, which slots are refused
 * with what message, and how an article's texts decide the look of its key. The order tests build
 * an article table and an array of quantity texts, pass both to OpenOrder and then ask it for
 * results. Articles, units and problems are numbered from 1, the quantity texts from 0, so
 * quantity index 4 belongs to article 5. The key tests need no order and change a single article
 * step by step.
 */
#include "core/app/ArticleKeys.h"
#include "core/sale/OpenOrder.h"

#include <QTest>

using Problem = OpenOrder::Problem;

// Reading the quantity fields: units per slot, the total, and what cannot be booked.
class TestOpenOrder : public QObject
{
    Q_OBJECT

private slots:
    void quantityTexts_data();
    void quantityTexts();
    void totals_data();
    void totals();
    void problemsKeepTotalAndUnitsConsistent();
    void percentSignsInTextsStayAsTheyAre();
    void keyCaptionsAndVisibility();
};

void TestOpenOrder::quantityTexts_data()
{
    QTest::addColumn<QString>("text");
    // The reader returns an optional; the test maps "no value" to -1, which no valid quantity can
    // be.
    QTest::addColumn<int>("units"); // -1: not a valid quantity
    QTest::addColumn<QString>("afterTap");
    QTest::newRow("0") << "0" << 0 << "1";
    QTest::newRow("3") << "3" << 3 << "4";
    QTest::newRow("empty") << "" << 0 << "1";
    QTest::newRow("blanks") << "  " << 0 << "1";
    // A trailing comma without decimals is still a whole number, whereas a point is refused even
    // in "1.000", where it could be meant as grouping.
    QTest::newRow("3 with comma") << "3," << 3 << "4";
    QTest::newRow("plus sign") << "+2" << 2 << "3";
    QTest::newRow("abc") << "abc" << -1 << "1";
    QTest::newRow("negative") << "-2" << -1 << "1";
    QTest::newRow("fraction") << "1,5" << -1 << "1";
    QTest::newRow("English point") << "1.5" << -1 << "1";
    // 999 is the upper limit, so a tap leaves it there. A text that cannot be read, 1000 included,
    // starts again at 1 with the tap instead of being counted up.
    QTest::newRow("largest") << "999" << 999 << "999";
    QTest::newRow("too many") << "1000" << -1 << "1";
    QTest::newRow("grouped thousand") << "1.000" << -1 << "1";
}

void TestOpenOrder::quantityTexts()
{
    QFETCH(QString, text);
    QFETCH(int, units);
    QFETCH(QString, afterTap);
    QCOMPARE(OpenOrder::unitsIn(text).value_or(-1), units);
    QCOMPARE(OpenOrder::afterTap(text), afterTap);
}

void TestOpenOrder::totals_data()
{
    QTest::addColumn<QString>("price5");
    QTest::addColumn<QString>("quantity5");
    QTest::addColumn<QString>("price6");
    QTest::addColumn<QString>("quantity6");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("units");
    QTest::newRow("three at 2,50") << "2,50"
                                   << "3"
                                   << "1,"
                                   << "0"
                                   << "7,50 \u20AC" << 3;
    QTest::newRow("thousands") << "1200,5"
                               << "1"
                               << "1,"
                               << "0"
                               << "1.200,50 \u20AC" << 1;
    // Binary floating point cannot hold 0,10 or 0,20 exactly; the total must come out as exactly
    // 0,30.
    QTest::newRow("0,10 and 0,20") << "0,10"
                                   << "1"
                                   << "0,20"
                                   << "1"
                                   << "0,30 \u20AC" << 2;
    QTest::newRow("price 0,00") << "0,00"
                                << "2"
                                << "1,"
                                << "0"
                                << "0,00 \u20AC" << 2;
    QTest::newRow("deposit back") << "-2,"
                                  << "1"
                                  << "3,50"
                                  << "1"
                                  << "1,50 \u20AC" << 2;
    // 999 times 0,07 is 69,93, and 3 times 0,01 adds 0,03: 69,96 for 1002 units. The limit of 999
    // applies to a slot, not to the order's sum.
    QTest::newRow("exact cents") << "0,07"
                                 << "999"
                                 << "0,01"
                                 << "3"
                                 << "69,96 \u20AC" << 1002;
    // An order without units has no problem and so still counts as bookable, as the test below
    // checks for each row.
    QTest::newRow("empty order") << "1,"
                                 << "0"
                                 << "1,"
                                 << ""
                                 << "0,00 \u20AC" << 0;
}

void TestOpenOrder::totals()
{
    QFETCH(QString, price5);
    QFETCH(QString, quantity5);
    QFETCH(QString, price6);
    QFETCH(QString, quantity6);
    QFETCH(QString, total);
    QFETCH(int, units);
    ArticleTable articles;
    // All 36 keys get a price; those the row does not set keep quantity 0 and must add nothing.
    for (int n = 1; n <= 36; ++n)
        articles[n].price = QStringLiteral("1,");
    articles[5].price = price5;
    articles[6].price = price6;
    OpenOrder::QuantityTexts quantities;
    quantities.fill(QStringLiteral("0"));
    // Index 4 is the text for article 5, index 5 the one for article 6.
    quantities[4] = quantity5;
    quantities[5] = quantity6;
    const OpenOrder order(articles, quantities);
    QCOMPARE(order.totalText(), total);
    QCOMPARE(order.totalUnits(), units);
    QVERIFY(order.isBookable());
}

void TestOpenOrder::problemsKeepTotalAndUnitsConsistent()
{
    ArticleTable articles;
    for (int n = 1; n <= 36; ++n) {
        articles[n].name = QStringLiteral("Taste %1").arg(n);
        articles[n].price = QStringLiteral("2,");
    }
    articles[3].name = QStringLiteral("Bier");
    articles[4].price = QStringLiteral("2.50");            // not an amount
    articles[5].price = QStringLiteral("abc");             // not an amount, but nothing sold
    // In ten-thousandths the price is 9 * 10^18, just under the signed 64-bit limit of about 9.22
    // * 10^18. The price alone can be read; only times 999 does it go beyond, hence AmountTooLarge
    // and not InvalidPrice.
    articles[6].price = QStringLiteral("900000000000000"); // units times price overflows
    OpenOrder::QuantityTexts q;
    q.fill(QStringLiteral("0"));
    q[0] = QStringLiteral("2");   // 4,00
    q[2] = QStringLiteral("abc"); // Bier: not a quantity
    q[3] = QStringLiteral("1");
    q[5] = QStringLiteral("999");
    q[35] = QStringLiteral("-2");
    const OpenOrder order(articles, q);

    // Only the readable slots count, in units and in money alike.
    QCOMPARE(order.totalText(), QStringLiteral("4,00 \u20AC"));
    // Money is held in ten-thousandths: 2 units at 2 are 4,00, or 40000.
    QCOMPARE(order.total(), Regional::Currency::fromUnits(40000));
    QCOMPARE(order.totalUnits(), 2);
    QCOMPARE(order.units(1), 2);
    QCOMPARE(order.units(3), 0);
    // The quantity 1 is readable, but its price is not, so the unit is left out too; otherwise
    // units and total would describe different sales.
    QCOMPARE(order.units(4), 0);
    QVERIFY(!order.isBookable());
    QVERIFY(order.hasProblem(3) && order.hasProblem(4) && order.hasProblem(6) &&
            order.hasProblem(36));
    // With quantity 0 the unreadable price does not matter, so a badly priced key blocks no order
    // that leaves it out.
    QVERIFY(!order.hasProblem(5));
    // Problems come in slot order: 3, 4, 6 and 36.
    QCOMPARE(order.problems().size(), size_t(4));
    QCOMPARE(order.problems()[0].kind, Problem::Kind::InvalidQuantity);
    QCOMPARE(order.problems()[1].kind, Problem::Kind::InvalidPrice);
    QCOMPARE(order.problems()[2].kind, Problem::Kind::AmountTooLarge);

    const QString text = order.problemText(articles);
    QVERIFY2(text.contains(QStringLiteral("Bier (Taste 3): Die Menge \u201Eabc\u201C ist keine "
                                          "ganze Zahl von 0 bis 999.")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Der Preis \u201E2.50\u201C ist kein Betrag.")));
    // Four messages with three line breaks: none follows the last one.
    QCOMPARE(text.count(u'\n'), 3);
}

void TestOpenOrder::percentSignsInTextsStayAsTheyAre()
{
    ArticleTable articles;
    // Name, quantity and price look like placeholders of QString::arg. If the message were filled
    // by chained calls, a later one would replace the "%1" or "%2" that an earlier one had brought
    // in.
    articles[1] = {QStringLiteral("Saft 100% %1 %2"), QStringLiteral("2,50"), {}, {}, {}};
    articles[2] = {QStringLiteral("Wein %3"), QStringLiteral("%1"), {}, {}, {}};
    OpenOrder::QuantityTexts q;
    q.fill(QStringLiteral("0"));
    q[0] = QStringLiteral("%2%1");
    q[1] = QStringLiteral("1");
    const QString text = OpenOrder(articles, q).problemText(articles);
    QCOMPARE(text, QStringLiteral("Saft 100% %1 %2 (Taste 1): Die Menge \u201E%2%1\u201C ist "
                                  "keine ganze Zahl von 0 bis 999.\n"
                                  "Wein %3 (Taste 2): Der Preis \u201E%1\u201C ist kein Betrag."));
}

void TestOpenOrder::keyCaptionsAndVisibility()
{
    Article a{QStringLiteral("Taste 1"), QStringLiteral("1,"), QStringLiteral("4227327"), {}, {}};
    // The flag adds an empty line between price and name. The price is shown as typed, with its
    // trailing comma, not reformatted.
    QCOMPARE(ArticleKeys::caption(a, true), QStringLiteral("1, \u20AC\n\nTaste 1"));
    QCOMPARE(ArticleKeys::caption(a, false), QStringLiteral("1, \u20AC\nTaste 1"));
    QCOMPARE(ArticleKeys::colorNumber(a), 4227327u);
    a.color = QStringLiteral("rot");
    QCOMPARE(ArticleKeys::colorNumber(a), ArticleKeys::kFallbackColor);

    // Hiding goes by the text, not by the amount: "0" and an empty price hide the key, while
    // "0,00" and "00" below keep it as an article given away free.
    for (const char* hidden : {"0", ""}) {
        a.price = hidden;
        QVERIFY(ArticleKeys::isHidden(a));
        QVERIFY(!ArticleKeys::isSellable(a));
    }
    for (const char* shown : {"0,00", "00", "2,50", "-1,"}) {
        a.price = shown;
        QVERIFY2(!ArticleKeys::isHidden(a) && ArticleKeys::isSellable(a), shown);
    }
    // Not hidden does not mean sellable: a key whose price cannot be read stays visible but cannot
    // be sold.
    a.price = QStringLiteral("2.50");
    QVERIFY(!ArticleKeys::isHidden(a));
    QVERIFY(!ArticleKeys::isSellable(a));

    using CB = ArticleKeys::CheckoutButtons;
    QCOMPARE(ArticleKeys::checkoutButtons(QStringLiteral("1")), CB::ReceiptsOnly);
    QCOMPARE(ArticleKeys::checkoutButtons(QStringLiteral("0")), CB::VouchersAndReceipts);
    QCOMPARE(ArticleKeys::checkoutButtons(QStringLiteral("2")), CB::Unchanged);
    // Any setting other than "0" or "1" tried here, an empty one included, leaves the buttons as
    // they are.
    QCOMPARE(ArticleKeys::checkoutButtons(QString()), CB::Unchanged);

    a.highlight = QStringLiteral("1");
    QVERIFY(ArticleKeys::isHighlighted(a));
    a.highlight = QStringLiteral("0");
    QVERIFY(!ArticleKeys::isHighlighted(a));
}

// Runs without an application object, which is enough for tests on plain values; one that needs an
// event loop would need another main macro.
QTEST_APPLESS_MAIN(TestOpenOrder)
#include "tst_openorder.moc"
