/*
 * Checks PrintVouchers on a RecordingPagePrinter: what is drawn, where, in which size, and what
 * happens with unusable settings or a failing printer. Most tests take Voucher::firstRunLayout(),
 * change a field or two, print through printOne() and look at the returned document. A voucher has
 * seven texts in a fixed order: three header lines, name, price, number and date, so tests pick a
 * text by its index. Widths come from simpleWidth() where positions are worked out by hand, and
 * from real font metrics where no width function is set.
 */
#include "core/printers/PrintFont.h"
#include "core/printing/PrintReceipt.h"
#include "core/printing/PrintVouchers.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"
#include "support/RecordingPagePrinter.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QDate kDate(2025, 4, 29);

// Widths that are easy to work out by hand: 0.1 mm per character and point.
double simpleWidth(const QString& text, double points, bool)
{
    return text.size() * points * 0.1;
}

QImage picture()
{
    QImage image(40, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// Prints one voucher and returns a copy of the last recorded document. If the job fails, the
// result is an empty document, so a caller notices through its text count and not through a crash.
// The defaults for picture, price and number let a test name just what it varies.
PageDocument printOne(RecordingPagePrinter& printer, const VoucherLayout& layout,
                      const QString& name, const QImage& image = picture(),
                      const QString& price = QStringLiteral("1,"), qint64 number = 41)
{
    const PrintJobResult result = PrintVouchers(printer, layout, name, price, number, kDate, image);
    if (!result.ok || printer.documents().empty())
        return {};
    return printer.documents().back();
}

// The printed text of the article name: the fourth text (after the three header lines).
PageText nameText(const PageDocument& doc)
{
    const auto texts = doc.texts();
    // Index 3 is the name only while all seven texts are there. With another count a default
    // PageText is returned, and the caller's comparison fails instead of reading a wrong text.
    return texts.size() == 7 ? texts[3] : PageText();
}
} // namespace

// Has no members: each test sets up its own printer and layout, so the order of the tests doesn't
// matter.
class TestVoucher : public QObject
{
    Q_OBJECT

private slots:
    void firstRunVoucher_data();
    void firstRunVoucher();
    void pictureAtTopAndMissingPictureLeavesBlank();
    void nameSizeShrinksForLongNames_data();
    void nameSizeShrinksForLongNames();
    void nameIsCentredOnWholeMillimetres_data();
    void nameIsCentredOnWholeMillimetres();
    void nameWiderThanPageStartsLeftOfIt();
    void priceAndNumberTexts_data();
    void priceAndNumberTexts();
    void layoutOffThePaperIsNamed_data();
    void layoutOffThePaperIsNamed();
    void unusableSettingsFallBack_data();
    void unusableSettingsFallBack();
    void hugeAndOddInputsStillPrint();
    void voucherAfterReceiptIsRegular();
    void failureOfThePrinterIsReturned();
    void fallbackLayoutIsTheFirstRunLayout();
};

void TestVoucher::firstRunVoucher_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // "Taste 1" at 27 pt is 18.9 mm wide: (72 - 18.9) = 53.1 -> 53 -> 26.
    QTest::newRow("header 1") << 0 << "a Märkle für .." << 12.0 << 0.0 << 18.0;
    QTest::newRow("header 2") << 1 << "by Wendrich" << 7.0 << 0.0 << 40.0;
    // An empty header line is still recorded as a text. If it were skipped, the indexes of name,
    // price, number and date would all move down by one.
    QTest::newRow("header 3 (empty)") << 2 << "" << 7.0 << 60.0 << 20.0;
    QTest::newRow("name") << 3 << "Taste 1" << 27.0 << 26.0 << 25.0;
    // The price is the default "1," of printOne() with a euro sign added; the open comma is kept
    // as typed.
    QTest::newRow("price") << 4 << "1, €" << 12.0 << 30.0 << 37.0;
    QTest::newRow("voucher number") << 5 << "Bon: 41" << 4.0 << 61.0 << 15.0;
    QTest::newRow("date") << 6 << "29.04.2025" << 10.0 << 52.0 << 38.0;
}

void TestVoucher::firstRunVoucher()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(double, size);
    QFETCH(double, x);
    QFETCH(double, y);
    RecordingPagePrinter printer;
    printer.setTextWidthFunction(simpleWidth);
    const PageDocument doc =
        printOne(printer, Voucher::firstRunLayout(), QStringLiteral("Taste 1"));
    QCOMPARE(printer.documents().size(), size_t(1));
    // The job name has no colon, unlike the printed "Bon: 41".
    QCOMPARE(doc.name, QStringLiteral("Bon 41"));
    const auto texts = doc.texts();
    QCOMPARE(texts.size(), size_t(7));
    // The count was checked just before, so every index from 0 to 6 is in range.
    const PageText& t = texts[size_t(index)];
    QCOMPARE(t.text, text);
    QCOMPARE(t.fontName, QStringLiteral("Arial"));
    QCOMPARE(t.fontSize, size);
    QCOMPARE(t.x, x);
    QCOMPARE(t.y, y);
    QCOMPARE(t.bold, false);
}

// Prints the same voucher with and without a picture and compares the two. A missing picture must
// neither fail the job nor move a text.
void TestVoucher::pictureAtTopAndMissingPictureLeavesBlank()
{
    RecordingPagePrinter withPicture;
    const PageDocument shown = printOne(withPicture, Voucher::firstRunLayout(), "Taste 1");
    const auto pictures = shown.pictures();
    QCOMPARE(pictures.size(), size_t(1));
    QCOMPARE(pictures[0].x, 0.0);
    QCOMPARE(pictures[0].y, 0.0);
    // The image is 40 x 10 pixels, a ratio of 4:1, but the area is 70 x 15 mm: the layout decides
    // the size, not the image.
    QCOMPARE(pictures[0].width, 70.0);
    QCOMPARE(pictures[0].height, 15.0);
    // The picture is drawn first, under everything else.
    QVERIFY(std::holds_alternative<PagePicture>(shown.items.front()));

    RecordingPagePrinter without;
    const PageDocument blank = printOne(without, Voucher::firstRunLayout(), "Taste 1", QImage());
    // The null image is still handed to the printer, which refuses it once; the job goes on
    // regardless.
    QCOMPARE(without.failedPictureCalls(), 1);
    QVERIFY(blank.pictures().empty());
    const auto a = shown.texts();
    const auto b = blank.texts();
    QCOMPARE(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        QCOMPARE(b[i].text, a[i].text);
        QCOMPARE(b[i].x, a[i].x);
        QCOMPARE(b[i].y, a[i].y);
    }
}

// The stored size of 27 pt is reduced in steps: nothing up to 15 characters, 5 pt from 16, 8 pt
// from 19 and 10 pt from 21. The lengths sit on both sides of each limit, and 60 shows that there
// is no further step.
void TestVoucher::nameSizeShrinksForLongNames_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<double>("size");
    QTest::newRow("15") << 15 << 27.0;
    QTest::newRow("16") << 16 << 22.0;
    QTest::newRow("18") << 18 << 22.0;
    QTest::newRow("19") << 19 << 19.0;
    QTest::newRow("20") << 20 << 19.0;
    QTest::newRow("21") << 21 << 17.0;
    QTest::newRow("60") << 60 << 17.0;
}

void TestVoucher::nameSizeShrinksForLongNames()
{
    QFETCH(int, length);
    QFETCH(double, size);
    RecordingPagePrinter printer;
    // Keeps the size of the latest measurement. The check below therefore also fails if another
    // text is measured after the name in a different size.
    double measuredAt = 0;
    printer.setTextWidthFunction([&](const QString& text, double points, bool bold) {
        measuredAt = points;
        return simpleWidth(text, points, bold);
    });
    const PageText name =
        nameText(printOne(printer, Voucher::firstRunLayout(), QString(length, u'W')));
    QCOMPARE(name.fontSize, size);
    // Centred with the width in that same size.
    QCOMPARE(measuredAt, size);
    // With 16 characters the size is 22 pt and the width 16 x 22 x 0.1 = 35.2 mm. The 36.8 mm left
    // over round to 37 and halve to 18.
    QCOMPARE(name.x, Voucher::centredX(72, length * size * 0.1));
}

// The free space is rounded to a whole millimetre, with halves going to the even number, and then
// halved with the fraction cut off towards zero. For example 72 - 10.5 = 61.5 becomes 62 and then
// 31, while 72 - 11.5 = 60.5 becomes 60 and then 30.
void TestVoucher::nameIsCentredOnWholeMillimetres_data()
{
    QTest::addColumn<double>("printable");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("x");
    QTest::newRow("61.5 rounds to even 62") << 72.0 << 10.5 << 31.0;
    QTest::newRow("60.5 rounds to even 60") << 72.0 << 11.5 << 30.0;
    QTest::newRow("61 halves to 30") << 72.0 << 11.0 << 30.0;
    QTest::newRow("60.4 rounds down") << 72.0 << 11.6 << 30.0;
    QTest::newRow("exactly the page") << 72.0 << 72.0 << 0.0;
    QTest::newRow("-1 halves to 0") << 72.0 << 73.0 << 0.0;
    // Cutting towards zero matters for negative space: -1.5 gives -1, where rounding down would
    // give -2.
    QTest::newRow("-3 halves to -1") << 72.0 << 75.0 << -1.0;
    QTest::newRow("-2.5 rounds to -2") << 72.0 << 74.5 << -1.0;
    QTest::newRow("-4.5 rounds to -4") << 72.0 << 76.5 << -2.0;
    QTest::newRow("other paper") << 48.0 << 20.0 << 14.0;
}

void TestVoucher::nameIsCentredOnWholeMillimetres()
{
    QFETCH(double, printable);
    QFETCH(double, width);
    QFETCH(double, x);
    // The printable width is passed in here because the last row uses 48 mm paper: 48 - 20 = 28,
    // halved to 14.
    RecordingPagePrinter printer(printable);
    // Returns the row's width whatever the text or size, so the font reduction plays no part in
    // the result.
    printer.setTextWidthFunction([&](const QString&, double, bool) { return width; });
    QCOMPARE(nameText(printOne(printer, Voucher::firstRunLayout(), "Apfelsaft")).x, x);
}

void TestVoucher::nameWiderThanPageStartsLeftOfIt()
{
    // Real font metrics: the name does not fit even at the reduced size.
    RecordingPagePrinter printer;
    // At 40 characters the name is past the last limit of 21, so it gets the full reduction to 17
    // pt.
    const QString name = QStringLiteral("Großer gemischter Grillteller mit Pommes");
    const PageText printed = nameText(printOne(printer, Voucher::firstRunLayout(), name));
    QCOMPARE(printed.fontSize, 17.0);
    const double width = PrintFont::textWidth(PrintFont::font("Arial", 17, false), name);
    // A precondition of the test: if the installed font made the name fit, the checks for a
    // negative x would prove nothing.
    QVERIFY2(width > 72, qPrintable(QString::number(width)));
    QVERIFY(printed.x < 0);
    QCOMPARE(printed.x, Voucher::centredX(72, width));
    // Spells out the rule a second time, so that a mistake inside centredX() can't confirm itself.
    QCOMPARE(printed.x, std::trunc(std::nearbyint(72 - width) / 2));
}

void TestVoucher::priceAndNumberTexts_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("priceText");
    QTest::addColumn<QString>("numberText");
    QTest::newRow("2,50") << "2,50" << qint64(1) << "2,50 €"
                          << "Bon: 1";
    QTest::newRow("3 stays 3") << "3" << qint64(42) << "3 €"
                               << "Bon: 42";
    // The receipt would print this price as "1.234,50 €". The voucher adds the euro sign and
    // leaves the stored text alone.
    QTest::newRow("not reformatted") << "1.234,5" << qint64(1000000) << "1.234,5 €"
                                     << "Bon: 1000000";
}

void TestVoucher::priceAndNumberTexts()
{
    QFETCH(QString, price);
    QFETCH(qint64, number);
    QFETCH(QString, priceText);
    QFETCH(QString, numberText);
    RecordingPagePrinter printer;
    const auto texts =
        printOne(printer, Voucher::firstRunLayout(), "Bier", picture(), price, number).texts();
    QCOMPARE(texts.size(), size_t(7));
    QCOMPARE(texts[4].text, priceText);
    QCOMPARE(texts[5].text, numberText);
    QCOMPARE(printer.documents().back().name, QStringLiteral("Bon %1").arg(number));
}

// Each row moves one element and gives the start of the message expected for it. An empty "named"
// means that nothing may be reported.
void TestVoucher::layoutOffThePaperIsNamed_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named");
    QTest::newRow("first-run layout") << ""
                                      << ""
                                      << "";
    QTest::newRow("price right of the paper") << "BPrX"
                                              << "90"
                                              << "Preis (BPrFS = 12, BPrX = 90";
    // The price starts on the 72 mm paper at 68 but runs past its right edge, so the check has to
    // consider the width of the text and not just its start.
    QTest::newRow("price cut at the right") << "BPrX"
                                            << "68"
                                            << "Preis";
    QTest::newRow("price left of the paper") << "BPrX"
                                             << "-20"
                                             << "Preis";
    QTest::newRow("number above the paper") << "IDY"
                                            << "-10"
                                            << "Bonnummer";
    QTest::newRow("name below the longest page") << "DPOY"
                                                 << "6000"
                                                 << "Artikelname";
    QTest::newRow("date right of the paper") << "BDatPOX"
                                             << "65"
                                             << "Datum (BDatZFS = ";
    QTest::newRow("header line off is no matter") << "BZ1X"
                                                  << "200"
                                                  << "";
}

void TestVoucher::layoutOffThePaperIsNamed()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, named);
    VoucherLayout layout = Voucher::firstRunLayout();
    // Points into the local layout, so the assignment below changes the very layout that is
    // printed. The empty key of the first row gives nullptr and leaves the layout as it is.
    StoredNumber* field = key == u"BPrX"      ? &layout.price.x
                          : key == u"IDY"     ? &layout.id.y
                          : key == u"DPOY"    ? &layout.name.y
                          : key == u"BZ1X"    ? &layout.textLines[0].format.x
                          : key == u"BDatPOX" ? &layout.date.x
                                              : nullptr;
    if (field)
        *field = value;
    RecordingPagePrinter printer;
    QStringList offPaper;
    // The job must succeed even when an element is off the paper: offPaper reports it but doesn't
    // stop the printing. The missing picture isn't reported either.
    QVERIFY(PrintVouchers(printer, layout, "Bier", "2,50", 41, kDate, QImage(), &offPaper).ok);
    if (named.isEmpty()) {
        QVERIFY2(offPaper.isEmpty(), qPrintable(offPaper.join(u'|')));
        return;
    }
    QCOMPARE(offPaper.size(), 1);
    // Compares just the beginning, so a row can give the element's name alone or some of its
    // settings too.
    QVERIFY2(offPaper[0].startsWith(named), qPrintable(offPaper[0]));
}

// Each row stores one odd value and names the text it affects by index. A font size of 0 or less
// is replaced like a value that is no number, but a negative position is a valid one and stays.
void TestVoucher::unusableSettingsFallBack_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("textIndex");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // A value that is not a number takes the first-run value of its key.
    QTest::newRow("BPrX empty") << "BPrX"
                                << "" << 4 << 4 << 12.0 << 30.0 << 37.0;
    QTest::newRow("BPrY text") << "BPrY"
                               << "unten" << 4 << 4 << 12.0 << 30.0 << 37.0;
    QTest::newRow("BPrY exponent") << "BPrY"
                                   << "1e5" << 4 << 4 << 12.0 << 30.0 << 37.0;
    QTest::newRow("BPrFS 0") << "BPrFS"
                             << "0" << 4 << 4 << 12.0 << 30.0 << 37.0;
    QTest::newRow("BPrFS negative") << "BPrFS"
                                    << "-3" << 4 << 4 << 12.0 << 30.0 << 37.0;
    // A decimal comma is understood, so the position isn't limited to whole millimetres.
    QTest::newRow("BZ1X fraction") << "BZ1X"
                                   << "12,5" << 4 << 0 << 12.0 << 12.5 << 18.0;
    QTest::newRow("BZ1Y negative is kept") << "BZ1Y"
                                           << "-2" << 4 << 0 << 12.0 << 0.0 << -2.0;
    // Spaces around a number are ignored, so this is 6 pt and not the first-run size of 4.
    QTest::newRow("IDFS with spaces") << "IDFS"
                                      << " 6 " << 4 << 5 << 6.0 << 61.0 << 15.0;
    QTest::newRow("BArtZFS text") << "BArtZFS"
                                  << "gross" << 4 << 3 << 27.0 << 30.0 << 25.0;
    // A reduction that would leave nothing prints at 4 pt, never above the stored size.
    QTest::newRow("BArtZFS 10, 21 chars") << "BArtZFS"
                                          << "10" << 21 << 3 << 4.0 << 32.0 << 25.0;
    QTest::newRow("BArtZFS 8, 21 chars") << "BArtZFS"
                                         << "8" << 21 << 3 << 4.0 << 32.0 << 25.0;
    // The stored 3 pt is below the 4 pt fallback, so it wins. The width is 21 x 3 x 0.1 = 6.3 mm,
    // leaving 65.7, rounded to 66 and halved to 33.
    QTest::newRow("BArtZFS 3, 21 chars") << "BArtZFS"
                                         << "3" << 21 << 3 << 3.0 << 33.0 << 25.0;
    // 12 - 10 = 2 is still above zero and is used as it is. The 4 pt therefore replace a result of
    // 0 or less and are no general minimum.
    QTest::newRow("BArtZFS 12, 21 chars") << "BArtZFS"
                                          << "12" << 21 << 3 << 2.0 << 34.0 << 25.0;
    // The name is centred by its width, so the stored x has no effect: 4 characters at 27 pt are
    // 10.8 mm wide, which leaves 61.2, then 61, then 30.
    QTest::newRow("DPOX is not used") << "DPOX"
                                      << "50" << 4 << 3 << 27.0 << 30.0 << 25.0;
}

void TestVoucher::unusableSettingsFallBack()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, nameLength);
    QFETCH(int, textIndex);
    QFETCH(double, size);
    QFETCH(double, x);
    QFETCH(double, y);
    VoucherLayout layout = Voucher::firstRunLayout();
    // Maps the keys used in the rows to fields of the local layout; a new row with another key
    // needs an entry here.
    QHash<QString, StoredNumber*> fields{{"BPrX", &layout.price.x},
                                         {"BPrY", &layout.price.y},
                                         {"BPrFS", &layout.price.fontSize},
                                         {"BZ1X", &layout.textLines[0].format.x},
                                         {"BZ1Y", &layout.textLines[0].format.y},
                                         {"IDFS", &layout.id.fontSize},
                                         {"BArtZFS", &layout.name.fontSize},
                                         {"DPOX", &layout.name.x}};
    // Must come before the lookup below: operator[] on a missing key would insert a null pointer,
    // which would then be written through.
    QVERIFY(fields.contains(field));
    *fields[field] = value;
    RecordingPagePrinter printer;
    printer.setTextWidthFunction(simpleWidth);
    const auto texts = printOne(printer, layout, QString(nameLength, u'n')).texts();
    QCOMPARE(texts.size(), size_t(7));
    const PageText& t = texts[size_t(textIndex)];
    QCOMPARE(t.fontSize, size);
    QCOMPARE(t.x, x);
    QCOMPARE(t.y, y);
}

// Puts several extreme values into one voucher. The job must still succeed with all seven texts,
// and none of them may be shortened out of the count.
void TestVoucher::hugeAndOddInputsStillPrint()
{
    VoucherLayout layout = Voucher::firstRunLayout();
    layout.name.fontSize = QStringLiteral("99999");
    layout.rollWidth = QStringLiteral("breit");
    layout.price.y = QString(400, u'9'); // a number too large for anything
    layout.textLines[1].text = QString(300, u'#');
    RecordingPagePrinter printer;
    const QString name(500, u'M');
    // An image with an invalid format is a null image, so no picture is expected in the document.
    const PrintJobResult result = PrintVouchers(printer, layout, name, "2,50", 7, kDate,
                                                QImage(1, 1, QImage::Format_Invalid));
    QVERIFY(result.ok);
    const PageDocument& doc = printer.documents().back();
    const auto texts = doc.texts();
    QCOMPARE(texts.size(), size_t(7));
    QCOMPARE(texts[3].text, name);
    QCOMPARE(texts[3].fontSize, PrintFont::kLargestPoints); // the printer keeps sizes sane
    // Shows that the name is neither cut nor pushed back onto the page: x = (72 - width) / 2 falls
    // below -1000 once the width exceeds 2072 mm.
    QVERIFY(texts[3].x < -1000);
    // 400 digits are beyond the range of a double, so a plain conversion could give infinity. The
    // y position must be a finite number all the same.
    QVERIFY(std::isfinite(texts[4].y));
    QVERIFY(doc.pictures().empty());
}

// The printer keeps its bold setting from one job to the next, and a receipt ends with it switched
// on. The voucher has to switch it off itself, or its texts would come out bold.
void TestVoucher::voucherAfterReceiptIsRegular()
{
    RecordingPagePrinter printer;
    ArticleTable articles;
    articles[1] = {"Bier", "2,50", "0", "0", "0"};
    std::array<QString, ArticleTable::kSlots> quantities;
    quantities.fill("0");
    quantities[0] = "1";
    PrintReceipt(printer, quantities, articles, QImage(), "70", QDateTime(kDate, QTime(12, 0)));
    // Makes sure that bold really is on before the voucher; without that the loop below would pass
    // for the wrong reason.
    QVERIFY(printer.fontBold());
    const PageDocument voucher = printOne(printer, Voucher::firstRunLayout(), "Bier");
    for (const PageText& t : voucher.texts())
        QVERIFY2(!t.bold, qPrintable(t.text));
}

// A failure reported by the printer must reach the caller with its message unchanged. The second
// print shows that the queued result is used up by one job and that a failure doesn't block the
// next.
void TestVoucher::failureOfThePrinterIsReturned()
{
    RecordingPagePrinter printer;
    PrintJobResult refused;
    refused.errorGerman = "Der Drucker nimmt keine Aufträge an.";
    printer.queueResult(refused);
    const PrintJobResult result =
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "2,50", 5, kDate, picture());
    QVERIFY(!result.ok);
    QCOMPARE(result.errorGerman, refused.errorGerman);
    QVERIFY(
        PrintVouchers(printer, Voucher::firstRunLayout(), "Bier", "2,50", 5, kDate, picture()).ok);
}

// The first-run values exist in two places: WriteDefaultSettings() writes them to the settings,
// and firstRunLayout() supplies them when a stored value is unusable. A change to one without the
// other fails here.
void TestVoucher::fallbackLayoutIsTheFirstRunLayout()
{
    // Declared before the settings, so the folder is removed after they have been destroyed.
    QTemporaryDir dir;
    SettingsFile settings(ProgramInfo::forFolder(dir.path()));
    WriteDefaultSettings(settings);
    const VoucherLayout stored = LoadSettings(settings).settings.voucher;
    const VoucherLayout fallback = Voucher::firstRunLayout();
    // Compares the stored values themselves, not where they would print. This also covers the
    // name's x, which has no effect on the voucher.
    const auto same = [](const VoucherElement& a, const VoucherElement& b) {
        return a.fontSize == b.fontSize && a.x == b.x && a.y == b.y;
    };
    QVERIFY(same(stored.name, fallback.name));
    QVERIFY(same(stored.price, fallback.price));
    QVERIFY(same(stored.date, fallback.date));
    QVERIFY(same(stored.id, fallback.id));
    for (size_t i = 0; i < 3; ++i) {
        QCOMPARE(stored.textLines[i].text, fallback.textLines[i].text);
        QVERIFY(same(stored.textLines[i].format, fallback.textLines[i].format));
    }
    QCOMPARE(stored.rollWidth, fallback.rollWidth);
}

QTEST_MAIN(TestVoucher)
#include "tst_voucher.moc"
