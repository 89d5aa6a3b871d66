/*
 * Checks PrintReceipt by printing to a RecordingPagePrinter and reading back the texts and
 * pictures it recorded. A slot with a _data partner runs once per row of that partner, and every
 * test builds its own printer, so bold left on by one receipt can't reach another test. Texts are
 * found by index: three for the head, three per article line, then rule, total and thanks, which
 * makes nine texts with one article line and six with none. ArticleTable is indexed from 1 but the
 * quantities from 0, so articles[3] belongs to order[2].
 */
#include "core/printing/PrintReceipt.h"
#include "core/sale/OpenOrder.h"
#include "support/RecordingPagePrinter.h"

#include <QTest>

namespace {
// A fixed moment instead of the clock, so that the date line can be compared as text.
const QDateTime kNow(QDate(2025, 4, 29), QTime(16, 13, 42));
const QString kRule(47, u'*');
using Quantities = std::array<QString, ArticleTable::kSlots>;

// Counts UTF-16 units, so an umlaut or the euro sign is one character. The bold flag is ignored,
// which means layout() can't notice a width measured in bold; widthsAreMeasuredRegular() checks
// that.
double simpleWidth(const QString& text, double points, bool)
{
    return text.size() * points * 0.1;
}

Quantities emptyOrder()
{
    Quantities q;
    q.fill(QStringLiteral("0"));
    return q;
}

// One text the receipt should contain. The rows are brace-initialised without field names, so the
// order of the fields must stay as it is.
struct Expected
{
    QString text;
    double size;
    bool bold;
    double x;
    double y;
};
} // namespace

// The alias is needed because the comma in the std::array type would split the macro's argument.
// Both declarations stand outside the unnamed namespace because the macro specialises a template
// at global scope.
Q_DECLARE_METATYPE(Quantities)
Q_DECLARE_METATYPE(std::vector<Expected>)

class TestReceipt : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void amounts_data();
    void amounts();
    void quantitiesThatAreNotPositiveGiveNoLine_data();
    void quantitiesThatAreNotPositiveGiveNoLine();
    void pictureAndItsWidth();
    void widthsAreMeasuredRegular();
};

void TestReceipt::layout_data()
{
    QTest::addColumn<Quantities>("quantities");
    QTest::addColumn<std::vector<Expected>>("expected");
    const QString dateLine = QStringLiteral("Datum / Zeit:   29.04.2025   16:13:42");
    // With 0.1 mm per character and point on 72 mm: "Quittung" at 13 pt is 10.4 mm wide.
    const std::vector<Expected> head{
        {"Quittung", 13, true, 30.8, 17}, {dateLine, 8, false, 4, 24}, {kRule, 10, false, 4, 27}};

    // 3 x 2,50 in slot 3 and 1 x 4 in slot 7: the amounts (6 characters at 10 pt) end 5 mm
    // before the right edge, the total (22 characters at 11 pt) 6 mm before it.
    Quantities order = emptyOrder();
    order[2] = "3";
    order[6] = "1";
    std::vector<Expected> example = head;
    // Article lines start at 30 mm and are 5 mm apart, so after two of them the rule is at 40, the
    // total 2 mm below it and the thanks 5 mm below that. An amount starts at 72 - 6 - 5 = 61. The
    // price "4" comes out with two decimals.
    example.insert(example.end(), {{"3", 10, false, 5, 30},
                                   {"x Bier", 10, false, 10, 30},
                                   {"7,50 €", 10, false, 61, 30},
                                   {"1", 10, false, 5, 35},
                                   {"x Bratwurst im Brötchen", 10, false, 10, 35},
                                   {"4,00 €", 10, false, 61, 35},
                                   {kRule, 10, false, 4, 40},
                                   {"Total:         11,50 €", 11, true, 72 - 24.2 - 6, 42},
                                   {"Vielen Dank", 11, true, 4, 47}});
    QTest::newRow("3 x 2,50 and 1 x 4") << order << example;

    std::vector<Expected> empty = head;
    // With no article lines the rule moves up to 30 mm, and total and thanks keep their distances
    // from it. This total has 21 characters, hence 21 x 11 x 0.1 = 23.1 mm.
    empty.insert(empty.end(), {{kRule, 10, false, 4, 30},
                               {"Total:         0,00 €", 11, true, 72 - 23.1 - 6, 32},
                               {"Vielen Dank", 11, true, 4, 37}});
    QTest::newRow("every quantity 0") << emptyOrder() << empty;
}

void TestReceipt::layout()
{
    QFETCH(Quantities, quantities);
    QFETCH(std::vector<Expected>, expected);
    ArticleTable articles;
    articles[3] = {"Bier", "2,50", "0", "0", "0"};
    articles[7] = {"Bratwurst im Brötchen", "4", "0", "0", "0"};
    RecordingPagePrinter printer;
    printer.setTextWidthFunction(simpleWidth);
    const PrintJobResult result = PrintReceipt(printer, quantities, articles, QImage(), "70", kNow);
    QVERIFY(result.ok);
    QCOMPARE(printer.documents().size(), size_t(1));
    QCOMPARE(printer.documents()[0].name, QStringLiteral("Quittung"));
    const auto texts = printer.documents()[0].texts();
    // QCOMPARE leaves the function on a mismatch, so the loop can't index past the end of
    // expected.
    QCOMPARE(texts.size(), expected.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const PageText& t = texts[i];
        const Expected& e = expected[i];
        // One row checks many texts, so the message carries the index and the printed text to show
        // which one failed.
        const QByteArray where = QByteArray::number(qulonglong(i)) + ": " + t.text.toUtf8();
        QVERIFY2(t.text == e.text, where.constData());
        QVERIFY2(t.fontName == u"Arial", where.constData());
        QVERIFY2(t.fontSize == e.size, where.constData());
        QVERIFY2(t.bold == e.bold, where.constData());
        // Positions such as 72 - 24.2 - 6 have no exact binary form, so x gets a tolerance. The
        // sizes and y values are whole numbers and are compared exactly.
        QVERIFY2(qAbs(t.x - e.x) < 1e-9, (where + " x " + QByteArray::number(t.x)).constData());
        QVERIFY2(t.y == e.y, where.constData());
    }
    // The receipt leaves bold on.
    QVERIFY(printer.fontBold());
}

// Prices use a comma for decimals and a dot for thousands. In the row with five decimals the price
// 0,00499 is first rounded to 0,0050; times 201 that is 1,0050, shown as 1,01. The unrounded
// product 1,00299 would show 1,00.
void TestReceipt::amounts_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");
    QTest::newRow("2,50 x 3") << "2,50"
                              << "3"
                              << "7,50 €";
    QTest::newRow("thousands") << "1.234,5"
                               << "1"
                               << "1.234,50 €";
    QTest::newRow("binary fractions") << "0,1"
                                      << "3"
                                      << "0,30 €";
    QTest::newRow("1, x 12") << "1,"
                             << "12"
                             << "12,00 €";
    // The same exact arithmetic as the order's total and the takings (four decimals).
    QTest::newRow("five decimals") << "0,00499"
                                   << "201"
                                   << "1,01 €";
    QTest::newRow("many cents") << "0,07"
                                << "999"
                                << "69,93 €";
    // A price that is not a number counts as 0, as in the order's total on screen.
    QTest::newRow("price not a number") << "gratis"
                                        << "2"
                                        << "0,00 €";
    QTest::newRow("empty price") << ""
                                 << "2"
                                 << "0,00 €";
}

// Slot 36 is the only one ordered, so the total must equal the amount of its line. The last check
// compares with OpenOrder only if Currency::fromText accepts the price.
void TestReceipt::amounts()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    ArticleTable articles;
    articles[36] = {"Kaffee", price, "0", "0", ""};
    Quantities order = emptyOrder();
    order[35] = quantity;
    RecordingPagePrinter printer;
    QVERIFY(PrintReceipt(printer, order, articles, QImage(), "70", kNow).ok);
    const auto texts = printer.documents()[0].texts();
    QCOMPARE(texts.size(), size_t(9));
    // Texts 3 to 5 are the article line, text 6 is the closing rule and text 7 the total.
    QCOMPARE(texts[3].text, quantity);
    QCOMPARE(texts[4].text, QStringLiteral("x Kaffee"));
    QCOMPARE(texts[5].text, amount);
    QCOMPARE(texts[7].text, QStringLiteral("Total:         ") + amount);
    // What the screen showed and the register booked.
    if (Regional::Currency::fromText(price))
        QCOMPARE(OpenOrder(articles, order).totalText(), amount);
}

void TestReceipt::quantitiesThatAreNotPositiveGiveNoLine_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::newRow("0") << "0";
    QTest::newRow("empty") << "";
    QTest::newRow("text") << "drei";
    QTest::newRow("negative") << "-2";
}

void TestReceipt::quantitiesThatAreNotPositiveGiveNoLine()
{
    QFETCH(QString, quantity);
    ArticleTable articles;
    articles[1] = {"Bier", "2,50", "0", "0", "0"};
    Quantities order = emptyOrder();
    order[0] = quantity;
    RecordingPagePrinter printer;
    QVERIFY(PrintReceipt(printer, order, articles, QImage(), "70", kNow).ok);
    const auto texts = printer.documents()[0].texts();
    QCOMPARE(texts.size(), size_t(6));
    // Text 3 is now the closing rule. At 30 mm it sits where the first article line would be, so
    // the skipped slot leaves no gap.
    QCOMPARE(texts[3].y, 30.0);
    QCOMPARE(texts[4].text, QStringLiteral("Total:         0,00 €"));
}

void TestReceipt::pictureAndItsWidth()
{
    QImage logo(20, 5, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ArticleTable articles;
    RecordingPagePrinter printer;
    PrintReceipt(printer, emptyOrder(), articles, logo, "58", kNow);
    auto pictures = printer.documents()[0].pictures();
    QCOMPARE(pictures.size(), size_t(1));
    // The width follows the "58" passed in and the height is 15 mm; the image's own 4:1 shape has
    // no influence.
    QCOMPARE(pictures[0].width, 58.0);
    QCOMPARE(pictures[0].height, 15.0);
    // Without a picture the area stays blank and the rest is printed.
    PrintReceipt(printer, emptyOrder(), articles, QImage(), "58", kNow);
    QVERIFY(printer.documents()[1].pictures().empty());
    QCOMPARE(printer.documents()[1].texts().size(), size_t(6));
}

void TestReceipt::widthsAreMeasuredRegular()
{
    // A receipt after a receipt: bold is still on from the first, yet the heading and the
    // total are measured regular.
    ArticleTable articles;
    articles[1] = {"Bier", "2,50", "0", "0", "0"};
    Quantities order = emptyOrder();
    order[0] = "2";
    RecordingPagePrinter printer;
    std::vector<std::pair<QString, bool>> measured;
    // Logs each measurement with the bold flag it was asked for, and still returns a usable width
    // so that the layout goes on as usual.
    printer.setTextWidthFunction([&](const QString& text, double points, bool bold) {
        measured.emplace_back(text, bold);
        return simpleWidth(text, points, bold);
    });
    PrintReceipt(printer, order, articles, QImage(), "70", kNow);
    PrintReceipt(printer, order, articles, QImage(), "70", kNow);
    // Per receipt: heading, date line, rule, amount and total.
    QCOMPARE(measured.size(), size_t(10));
    for (const auto& [text, bold] : measured)
        QVERIFY2(!bold, qPrintable(text));
    // The heading is centred by its measured width, so the same x on both receipts shows that the
    // leftover bold had no effect.
    QCOMPARE(printer.documents()[0].texts()[0].x, printer.documents()[1].texts()[0].x);
}

// The moc file has to be included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestReceipt)
#include "tst_receipt.moc"
