// Documents as ESC/POS raster for receipt printers on queues without a driver: the job
// read back as a printer would read it, compared with the PDF of the same document;
// bands, framing, pictures, odd documents, and the rule for raw queues and their paper.
#include "base/settings/ArticleTable.h"
#include "base/settings/IniDocument.h"
#include "core/printers/EscPosRaster.h"
#include "core/printers/PdfPageRenderer.h"
#include "core/printers/RasterPageRenderer.h"
#include "core/printers/RawQueue.h"
#include "core/printing/PrintCashReport.h"
#include "core/printing/PrintOrder.h"
#include "core/printing/PrintReceipt.h"
#include "core/printing/PrintVouchers.h"
#include "core/sale/SalesEvaluation.h"
#include "printing/EscPosDecoder.h"
#include "support/RecordingPagePrinter.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

namespace {
// One fixed date keeps every document the same from run to run, and the rows of
// documentsFitThePaper_data expect it printed as "29.04.2025".
const QDate kDate(2025, 4, 29);
// Handed to the encoder as the feed before the cut. jobIsFramedForTheReceiptPrinter spells the
// same 8 out in its expected bytes, so the two change together.
constexpr int kTailDots = 8;

// Takes the way a real job takes: the renderer turns the document into a black and white image,
// and the encoder wraps that image in printer commands with kTailDots of feed at the end.
QByteArray jobFor(const PageDocument& document, const PaperGeometry& paper)
{
    return EscPosRaster::job(RasterPageRenderer::render(document, paper), kTailDots);
}

// The same document through the PDF path, rasterised by poppler at the printer's
// resolution and cut to the printable area; black where darker than mid-grey, as the
// raster renderer decides.
QImage pdfAsPrinterDots(const PageDocument& document, const PaperGeometry& paper)
{
    // Deletes the PDF and the PNG when the function returns, on the early returns too. The result
    // survives because it is an image in memory.
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath("doc.pdf");
    QFile f(pdfPath);
    const auto pdf = PdfPageRenderer::render(document, paper);
    // No PDF, no file or a short write all end in a null image, which the caller has to check for
    // before it compares anything.
    if (!pdf || !f.open(QIODevice::WriteOnly) || f.write(*pdf) != pdf->size())
        return {};
    // QFile buffers what is written. Closing it puts the whole PDF on disk before another process
    // opens it.
    f.close();
    const QString stem = dir.filePath("page");
    // At 8 dots per millimetre this gives 8 * 25.4 = 203.2 dpi, so one pixel of the PNG is one dot
    // of the printer.
    const QString dpi = QString::number(RasterPageRenderer::kDotsPerMm * 25.4);
    // With -singlefile the output is the stem plus ".png", without a page number. A missing or
    // crashed pdftoppm returns a negative code and so also ends in a null image.
    if (QProcess::execute("pdftoppm", {"-gray", "-png", "-singlefile", "-r", dpi, pdfPath, stem}) !=
        0)
        return {};
    // One byte per pixel in this format, which is what lets the loop below index a scan line
    // directly by x.
    const QImage grey = QImage(stem + ".png").convertToFormat(QImage::Format_Grayscale8);
    // The PDF page begins at the edge of the paper, the raster at the printable area. Without this
    // offset the two images would be shifted against each other and nearly every dot would count
    // as stray.
    const int left = qRound(paper.printableLeft * RasterPageRenderer::kDotsPerMm);
    const int top = qRound(paper.topMargin * RasterPageRenderer::kDotsPerMm);
    // Sized by the renderer's own rules and not by the PNG, so that compare() gets two images of
    // the same size.
    QImage mono(RasterPageRenderer::widthDots(paper), RasterPageRenderer::heightDots(document),
                QImage::Format_Mono);
    // Index 1 is black here, as it is in the decoded jobs; compare() looks at indices, not at
    // colours. The fill leaves white wherever the PDF page ends before the raster does.
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    for (int y = 0; y < mono.height() && top + y < grey.height(); ++y)
        for (int x = 0; x < mono.width() && left + x < grey.width(); ++x)
            if (grey.constScanLine(top + y)[left + x] < 128)
                mono.setPixel(x, y, 1);
    return mono;
}

// Totals over a whole image pair. The two black counts show whether the amount of ink agrees, the
// stray count whether it lies in the same places.
struct Difference
{
    qsizetype black = 0;    // black dots of the raster
    qsizetype pdfBlack = 0; // black dots of the PDF
    qsizetype stray = 0;    // dots black in one and white everywhere around it in the other
};

// Dots on which the two images disagree, forgiving a neighbour: glyph edges fall on
// slightly different dots in two rasterisers.
Difference compare(const QImage& raster, const QImage& pdf)
{
    Difference d;
    // Looks at the dot itself and its eight neighbours. The valid() check lets dots on the border
    // be tested without reading outside the image.
    const auto blackNear = [](const QImage& img, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (img.valid(x + dx, y + dy) && img.pixelIndex(x + dx, y + dy) == 1)
                    return true;
        return false;
    };
    // Walks the raster's dots and reads the PDF image at the same positions, so both must have the
    // same size.
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            const bool a = raster.pixelIndex(x, y) == 1;
            const bool b = pdf.pixelIndex(x, y) == 1;
            d.black += a;
            d.pdfBlack += b;
            // Tested in both directions, so missing ink counts as well as extra ink. A lone dot at
            // x = 10 in one image and x = 11 in the other gives no stray; at x = 10 and x = 12
            // both dots count, which makes two.
            if ((a && !blackNear(pdf, x, y)) || (b && !blackNear(raster, x, y)))
                ++d.stray;
        }
    }
    return d;
}

// Lets the real voucher code print into a recording printer as wide as the printable area, then
// returns a copy of the last document recorded. The number 42 is the one that appears as "Bon:
// 42".
PageDocument voucherDocument(const PaperGeometry& paper, const QString& name,
                             const QImage& picture = QImage())
{
    RecordingPagePrinter printer(paper.printableWidth);
    PrintVouchers(printer, Voucher::firstRunLayout(), name, "2,50", 42, kDate, picture);
    return printer.documents().back();
}

// The first `lines` articles are sold three times each and all others zero times, so 0 gives the
// receipt of a sale without any article.
PageDocument receiptDocument(const PaperGeometry& paper, int lines)
{
    RecordingPagePrinter printer(paper.printableWidth);
    ArticleTable articles;
    std::array<QString, ArticleTable::kSlots> quantities;
    // Articles are numbered from 1 but the quantities are an array from 0, so article n has its
    // quantity at n - 1.
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        articles[n] = {QStringLiteral("Artikel %1").arg(n), "2,50", "0", "0", "0"};
        quantities[size_t(n - 1)] = n <= lines ? QStringLiteral("3") : QStringLiteral("0");
    }
    PrintReceipt(printer, quantities, articles, QImage(), "70",
                 QDateTime(kDate, QTime(16, 13, 42)));
    return printer.documents().back();
}

// A picture of one grey.
QImage greyPicture(int grey)
{
    // The size in pixels is independent of the size on paper: the tests put these 300 x 60 pixels
    // into rectangles of other proportions and expect the rectangle to be filled to its edges.
    QImage picture(300, 60, QImage::Format_RGB32);
    picture.fill(qRgb(grey, grey, grey));
    return picture;
}

// Share of black dots from 0.0 to 1.0. The rectangle must lie inside the image and must not be
// empty, since neither is checked here.
double blackShare(const QImage& mono, const QRect& rect)
{
    qsizetype black = 0;
    // bottom() and right() of a QRect are the last row and column inside it, hence <=. For
    // QRect(0, 0, 560, 120) these are row 119 and column 559.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            black += mono.pixelIndex(x, y) == 1;
    return double(black) / (qsizetype(rect.width()) * rect.height());
}

// One document of each kind as the register prints it on this paper, with the elements
// it names as off the paper.
PageDocument printedDocument(const QString& kind, const PaperGeometry& paper, QStringList* offPaper)
{
    // Each branch below prints through this one recorder and passes offPaper on, so the caller
    // gets the document and the printing code's own list of cut texts from the same run.
    RecordingPagePrinter printer(paper.printableWidth);
    const QDateTime now(kDate, QTime(16, 13, 42));
    // Chosen for their widths and spellings: a long name with an umlaut, prices with two, one and
    // no decimals, and a count of four digits.
    const QStringList names{"Bier", "Bratwurst im Brötchen", "Kaffee"};
    const QStringList prices{"2,50", "4", "1,5"};
    const QStringList counts{"3", "12", "1000"};
    if (kind == u"voucher") {
        PrintVouchers(printer, Voucher::firstRunLayout(), "Apfelschorle", "2,50", 42, kDate,
                      QImage(), offPaper);
    } else if (kind == u"receipt") {
        ArticleTable articles;
        std::array<QString, ArticleTable::kSlots> quantities;
        quantities.fill("0");
        for (int n = 1; n <= 3; ++n) {
            articles[n] = {names[n - 1], prices[n - 1], "0", "0", "0"};
            quantities[size_t(n - 1)] = counts[n - 1];
        }
        PrintReceipt(printer, quantities, articles, QImage(), "70", now, offPaper);
    } else if (kind == u"order") {
        // The position in this list matters: the expected messages name "Zeile 3" and "Zeile 5",
        // counted from 1, which are the date and the Bratwurst line.
        PrintOrder::print(printer,
                          {"Bestellung Nr. 47", "Tisch/Name: Tisch 4", "16.12.2026 18:42:07",
                           "2 x Bier  5,00 €", "1 x Bratwurst im Brötchen  3,50 €",
                           "Summe: 8,50 €"},
                          QImage(), "70", "Bestellung-000047.txt", false, offPaper);
    } else {
        // Any kind not named above ends here as the cash report. All counts are first written as
        // "0", then the first three are overwritten, so exactly three articles have sales.
        IniDocument settings;
        for (int n = 1; n <= ArticleTable::kSlots; ++n)
            settings.write("Auswertung", QStringLiteral("TZ%1").arg(n), "0");
        for (int n = 1; n <= 3; ++n) {
            settings.write("Auswertung", QStringLiteral("TZ%1").arg(n), counts[n - 1]);
            settings.write("Tasten", QStringLiteral("TN%1").arg(n), names[n - 1]);
            settings.write("Tasten", QStringLiteral("TP%1").arg(n), prices[n - 1]);
        }
        settings.write("Auswertung", "KBest", "150");
        settings.write("Auswertung", "KSumme", "12345,5");
        ProgramInfo program = ProgramInfo::forFolder(QStringLiteral("/tmp"));
        PrintCashReport(printer, SalesEvaluation::fromDocument(settings), program, now, offPaper);
    }
    return printer.documents().back();
}

// Black dots of one text printed alone on the paper, and on paper wide enough for all of
// it (127 mm to the right: whole dots of the printer and of the fonts' resolution, so the
// glyphs fall on the dots alike).
std::pair<qsizetype, qsizetype> inkOnAndOffPaper(const PageText& text, const PaperGeometry& paper)
{
    // Prints the text twice through renderer, encoder and decoder and counts the ink each time.
    // The first number is what the real paper keeps, the second all there is; a smaller first
    // number means the text was cut.
    PageDocument alone;
    alone.items.push_back(text);
    PageText shifted = text;
    // 127 mm are 1016 dots at 8 per millimetre and exactly 5 inches. A shift that was not a whole
    // number of dots could change the glyph edges, and the counts would differ without anything
    // being cut.
    shifted.x += 127;
    PageDocument wide;
    wide.items.push_back(shifted);
    // 800 mm, all of it printable, leave 673 mm to the right of the shifted origin, and text
    // starting up to 127 mm left of the real paper is caught as well.
    const PaperGeometry widePaper{800, 0, 800, 0, 0};
    return {blackDots(decodeEscPos(jobFor(alone, paper)).image),
            blackDots(decodeEscPos(jobFor(wide, widePaper)).image)};
}
} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data adds. The column
// names there have to match the QFETCH names in the test, and so do the types.
class TestRasterPrinting : public QObject
{
    Q_OBJECT

private slots:
    void rasterLooksLikeThePdf_data();
    void rasterLooksLikeThePdf();
    void jobIsFramedForTheReceiptPrinter();
    void bandsCarryTheImageExactly_data();
    void bandsCarryTheImageExactly();
    void picturesAreDitheredWithinTheirRectangle();
    void clippedPicturesRenderOnTwoThreads();
    void documentsFitThePaper_data();
    void documentsFitThePaper();
    void oddDocumentsStayWithinThePaper_data();
    void oddDocumentsStayWithinThePaper();
    void rawQueueIsRecognised();
    void paperOfARawQueue_data();
    void paperOfARawQueue();
    void anyMediaTextIsSafe();
};

void TestRasterPrinting::rasterLooksLikeThePdf_data()
{
    QTest::addColumn<QString>("media");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("document");
    // An empty media text stands for a queue that says nothing about its paper and is expected to
    // give the 80 mm roll.
    QTest::newRow("voucher 80 mm") << "" << 576 << "voucher";
    QTest::newRow("voucher 58 mm") << "58mm" << 384 << "voucher";
    QTest::newRow("receipt 80 mm") << "80mm" << 576 << "receipt";
    QTest::newRow("receipt 58 mm") << "58x210mm" << 384 << "receipt";
}

// Prints one document along both paths. The raster goes through the encoder and back, so a mistake
// in the commands would show here as well as one in the drawing.
void TestRasterPrinting::rasterLooksLikeThePdf()
{
    QFETCH(QString, media);
    QFETCH(int, width);
    QFETCH(QString, document);
    const PaperGeometry paper = RawQueue::paper(media);
    const PageDocument doc = document == u"voucher"
                                 ? voucherDocument(paper, QStringLiteral("Apfelschorle"))
                                 : receiptDocument(paper, 5);
    const DecodedEscPos job = decodeEscPos(jobFor(doc, paper));
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    // Width and height are settled first, because compare() relies on images of equal size.
    QCOMPARE(job.image.width(), width);
    QCOMPARE(job.image.height(), RasterPageRenderer::heightDots(doc));
    const QImage pdf = pdfAsPrinterDots(doc, paper);
    QVERIFY(!pdf.isNull());
    const Difference d = compare(job.image, pdf);
    const QString counts = QStringLiteral("raster %1 black, PDF %2 black, %3 stray")
                               .arg(d.black)
                               .arg(d.pdfBlack)
                               .arg(d.stray);
    // Two blank images would agree perfectly, so a minimum of ink is asked for before the
    // agreement counts for anything.
    QVERIFY2(d.black > 1000, qPrintable(counts));
    // The same amount of ink, within a few per cent, on the same places.
    QVERIFY2(qAbs(d.black - d.pdfBlack) <= d.pdfBlack / 20, qPrintable(counts));
    // One stray dot for every hundred black ones in the PDF, in whole numbers: 12345 black dots
    // allow 123.
    QVERIFY2(d.stray <= d.pdfBlack / 100, qPrintable(counts));
}

void TestRasterPrinting::jobIsFramedForTheReceiptPrinter()
{
    const PaperGeometry paper = PaperGeometry::receiptRoll();
    const QByteArray bytes = jobFor(voucherDocument(paper, QStringLiteral("Bier")), paper);
    QVERIFY(bytes.startsWith(QByteArray::fromHex("1b40")));
    // The 08 is kTailDots as the argument of the feed command. The cut must come last, after the
    // feed, so that the last printed rows are clear of it.
    QVERIFY(bytes.endsWith(QByteArray::fromHex("1b4a08") + QByteArray::fromHex("1d564200")));
    // ESC @ once, then straight into the first band.
    QCOMPARE(bytes.mid(2, 4), QByteArray::fromHex("1d763000"));
    const DecodedEscPos job = decodeEscPos(bytes);
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    QVERIFY(job.startsWithInitialise);
    QVERIFY(job.endsWithCut);
    QCOMPARE(job.feedUnits, kTailDots);
    // 576 dots at eight to a byte are 72 bytes a row, the full width of the 80 mm roll.
    QCOMPARE(job.widestBandBytes, 72);
}

void TestRasterPrinting::bandsCarryTheImageExactly_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bands");
    // Heights are given relative to the encoder's band size, so the rows still test the edges of a
    // band if that size changes.
    const int b = EscPosRaster::kBandRows;
    QTest::newRow("one row") << 576 << 1 << 1;
    QTest::newRow("one band less a row") << 576 << b - 1 << 1;
    QTest::newRow("exactly one band") << 576 << b << 1;
    QTest::newRow("a row into the second") << 384 << b + 1 << 2;
    // Twelve full bands and a remainder of 37 rows, which needs a thirteenth, shorter band.
    QTest::newRow("a long receipt") << 576 << 12 * b + 37 << 13;
    // 13 dots need two bytes; the last three bits of each row are padding.
    QTest::newRow("width not whole bytes") << 13 << 5 << 1;
}

void TestRasterPrinting::bandsCarryTheImageExactly()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bands);
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // The seed comes from the size, so every row has its own noise and a failure shows the same
    // image again. For 13 x 5 it is 13 * 7919 + 5 = 102952.
    QRandomGenerator random(width * 7919 + height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.bounded(2));
    const DecodedEscPos job = decodeEscPos(EscPosRaster::job(image, 0));
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    QCOMPARE(job.bands, bands);
    QVERIFY(job.tallestBandRows <= EscPosRaster::kBandRows);
    // Rounded up to whole bytes: 13 becomes (13 + 7) / 8 * 8 = 16, while 576 stays 576.
    QCOMPARE(job.image.width(), (width + 7) / 8 * 8);
    QCOMPARE(job.image.height(), height);
    // Dots beyond the image's own width must come back white; black padding would print as a
    // stripe down the right side.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < job.image.width(); ++x)
            QCOMPARE(job.image.pixelIndex(x, y), x < width ? image.pixelIndex(x, y) : 0);

    // Whatever the image's format and colour table, dark is black.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // copy() cuts the padding off, so only the dots of the image itself are compared.
    QCOMPARE(decodeEscPos(EscPosRaster::job(grey, 0)).image.copy(0, 0, width, height),
             job.image.copy(0, 0, width, height));
    // Flipping the indices and swapping the colour table cancel out: the picture looks the same,
    // but black is now index 0. An encoder that copied the bits without looking at the colours
    // would print a negative.
    QImage inverted = image;
    inverted.invertPixels();
    inverted.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    QCOMPARE(decodeEscPos(EscPosRaster::job(inverted, 0)).image.copy(0, 0, width, height),
             job.image.copy(0, 0, width, height));
}

void TestRasterPrinting::picturesAreDitheredWithinTheirRectangle()
{
    const PaperGeometry paper = PaperGeometry::receiptRoll();
    PageDocument doc;
    doc.items.push_back(PagePicture{0, 0, 70, 15, greyPicture(0)});
    doc.items.push_back(PagePicture{0, 20, 70, 15, greyPicture(128)});
    doc.items.push_back(PagePicture{0, 40, 70, 15, greyPicture(255)});
    const QImage image = decodeEscPos(jobFor(doc, paper)).image;
    // The last picture ends at 40 + 15 = 55 mm, and the raster is as long as its lowest element.
    QCOMPARE(image.height(), 55 * 8);
    // 70 x 15 mm from the left edge: dots 0..559, rows 0..119.
    QCOMPARE(blackShare(image, QRect(0, 0, 560, 120)), 1.0);
    // What must stay white around the first picture: the 16 dots from 70 to 72 mm on its right,
    // and the 40 rows from 15 to 20 mm below it.
    QCOMPARE(blackShare(image, QRect(560, 0, 16, 120)), 0.0);
    QCOMPARE(blackShare(image, QRect(0, 120, 576, 40)), 0.0);
    // The second picture starts at 20 mm, row 160. A grey of 128 is about half of 255, so about
    // half the dots should be black; the range leaves room for the dithering pattern.
    const double grey = blackShare(image, QRect(0, 160, 560, 120));
    QVERIFY2(grey > 0.4 && grey < 0.6, qPrintable(QString::number(grey)));
    QCOMPARE(blackShare(image, QRect(0, 320, 560, 120)), 0.0);

    // Half off the paper to the left and to the right: the visible halves, all black.
    PageDocument cut;
    // The first picture shows 0 to 35 mm, which is 280 dots. The second shows 60 to 72 mm, dots
    // 480 to 575, and begins at 12 mm, row 96.
    cut.items.push_back(PagePicture{-35, 0, 70, 10, greyPicture(0)});
    cut.items.push_back(PagePicture{60, 12, 30, 10, greyPicture(0)});
    const QImage halves = decodeEscPos(jobFor(cut, paper)).image;
    QCOMPARE(halves.height(), 22 * 8);
    QCOMPARE(blackShare(halves, QRect(0, 0, 280, 80)), 1.0);
    QCOMPARE(blackShare(halves, QRect(280, 0, 296, 96)), 0.0);
    QCOMPARE(blackShare(halves, QRect(480, 96, 96, 80)), 1.0);
    QCOMPARE(blackShare(halves, QRect(0, 80, 480, 96)), 0.0);
}

void TestRasterPrinting::clippedPicturesRenderOnTwoThreads()
{
    // Vouchers render on the sales screen's thread while web orders render on the order
    // thread. A picture wider than a 58 mm roll is cut to the paper and dithered afresh
    // on every document; each thread must get its own picture back. (Run under
    // ThreadSanitizer, this also shows any shared state the two touch.)
    const PaperGeometry paper = RawQueue::paper(QStringLiteral("58mm"));
    // 70 mm on a printable width of 48 mm, so each render has to cut the picture. One all black
    // and one all white make any mixing of the two visible in a single dot.
    PageDocument black;
    black.items.push_back(PagePicture{0, 0, 70, 15, greyPicture(0)});
    PageDocument white;
    white.items.push_back(PagePicture{0, 0, 70, 15, greyPicture(255)});
    // The expected images are made before the second thread exists, and are checked themselves, so
    // the loops below compare against results that no other thread could have disturbed.
    const QImage blackRaster = RasterPageRenderer::render(black, paper);
    const QImage whiteRaster = RasterPageRenderer::render(white, paper);
    QCOMPARE(blackShare(blackRaster, blackRaster.rect()), 1.0);
    QCOMPARE(blackShare(whiteRaster, whiteRaster.rect()), 0.0);

    // Both threads may count at once, hence atomic. The loop only counts, since a failing QVERIFY
    // merely returns from the function it stands in.
    std::atomic<int> wrong = 0;
    const auto renderMany = [&](const PageDocument& document, const QImage& expected) {
        for (int i = 0; i < 150; ++i)
            if (RasterPageRenderer::render(document, paper) != expected)
                ++wrong;
    };
    // std::thread copies its arguments unless they are wrapped; cref passes the originals, which
    // outlive the thread because it is joined below. No checking macro may stand between here and
    // join(): returning with the thread still joinable would end the program.
    std::thread orderThread(renderMany, std::cref(white), std::cref(whiteRaster));
    renderMany(black, blackRaster);
    orderThread.join();
    QCOMPARE(wrong.load(), 0);
}

void TestRasterPrinting::documentsFitThePaper_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("media");
    // Texts the printer cuts (as the raster shows), and how the document names them.
    QTest::addColumn<QStringList>("cut");
    // The texts in "cut" must match exactly and in document order, blanks included; those in
    // "named" are only the beginnings of the messages.
    QTest::addColumn<QStringList>("named");
    const QStringList none;
    for (const char* media : {"80mm", "58mm"}) {
        // Wrapped in QByteArray to compare the characters; two plain char pointers would be
        // compared by address.
        const bool narrow = QByteArray(media) == "58mm";
        const QByteArray paper = QByteArray(" ") + media;
        // The first-run voucher layout is made for 80 mm; the register names what a
        // narrower roll loses, and the organiser moves it or makes it smaller.
        QTest::newRow("voucher" + paper)
            << "voucher" << media
            << (narrow ? QStringList{"Apfelschorle", "Bon: 42", "29.04.2025"} : none)
            << (narrow ? QStringList{"Artikelname „Apfelschorle“ (BArtZFS = 27",
                                     "Bonnummer (IDFS = 4, IDX = 61",
                                     "Datum (BDatZFS = 10, BDatPOX = 52"}
                       : none);
        QTest::newRow("receipt" + paper) << "receipt" << media << none << none;
        // Order lines are printed as the web server wrote them; a line wider than the
        // paper is cut, and named.
        const QString longLine = "1 x Bratwurst im Brötchen  3,50 €";
        QTest::newRow("order" + paper)
            << "order" << media
            << (narrow ? QStringList{"16.12.2026 18:42:07", longLine} : QStringList{longLine})
            << (narrow ? QStringList{"Zeile 3 „16.12.2026 18:42:07“", "Zeile 5 „1 x Bratwurst"}
                       : QStringList{"Zeile 5 „1 x Bratwurst"});
        // A name longer than the paper is cut; its amount goes below it.
        QTest::newRow("report" + paper)
            << "report" << media << (narrow ? QStringList{" x Bratwurst im Brötchen   "} : none)
            << (narrow ? QStringList{"Artikelname von Taste 2 „Bratwurst im Brötchen“"} : none);
    }
}

// Holds two independent findings against each other: which texts really lose ink on this paper,
// and which ones the printing code reported. A text that is cut silently fails, and so does a
// report about the wrong one.
void TestRasterPrinting::documentsFitThePaper()
{
    QFETCH(QString, kind);
    QFETCH(QString, media);
    QFETCH(QStringList, cut);
    QFETCH(QStringList, named);
    const PaperGeometry paper = RawQueue::paper(media);
    QStringList offPaper;
    const PageDocument document = printedDocument(kind, paper, &offPaper);

    QStringList cutTexts;
    for (const PageText& text : document.texts()) {
        const auto [onPaper, all] = inkOnAndOffPaper(text, paper);
        // A text with visible characters must leave ink on the wide paper. Otherwise both counts
        // would be 0 and the comparison below would take it for uncut.
        QVERIFY2(all > 0 || text.text.trimmed().isEmpty(), qPrintable(text.text));
        if (onPaper < all)
            cutTexts << text.text;
    }
    QVERIFY2(cutTexts == cut, qPrintable(cutTexts.join(u'|')));
    // The sizes are compared first because the loop below indexes both lists with the same i.
    QVERIFY2(offPaper.size() == named.size(), qPrintable(offPaper.join(u'|')));
    for (qsizetype i = 0; i < named.size(); ++i)
        QVERIFY2(offPaper[i].startsWith(named[i]), qPrintable(offPaper.join(u'|')));

    if (kind != u"report")
        return;
    // Every amount on the report stands clear of the texts beside it; where the paper is
    // narrower than the report's layout, flush with its right edge.
    const auto texts = document.texts();
    RecordingPagePrinter measure(paper.printableWidth);
    // Right edge of a text in millimetres. The measuring printer keeps its font between calls, so
    // size and weight are set anew for each text.
    const auto right = [&](const PageText& t) {
        measure.setFontSize(t.fontSize);
        measure.setFontBold(t.bold);
        return t.x + measure.textWidth(t.text);
    };
    int amounts = 0;
    for (const PageText& amount : texts) {
        if (!amount.text.endsWith(u'€'))
            continue;
        ++amounts;
        // Only the narrower roll has less than 72 mm. The tolerance of 0.01 mm absorbs rounding in
        // the measured widths.
        if (paper.printableWidth < 72)
            QVERIFY2(qAbs(right(amount) - paper.printableWidth) < 0.01, qPrintable(amount.text));
        for (const PageText& other : texts) {
            // A text is told from itself by its address, which works because both loops go over
            // the same list by reference.
            const bool sameLine = other.y == amount.y && &other != &amount;
            // On one line, the other text has to end at or before the amount's start, or begin at
            // or after its end. Touching is allowed, and blank texts don't count.
            QVERIFY2(!sameLine || right(other) <= amount.x || other.x >= right(amount) ||
                         other.text.trimmed().isEmpty(),
                     qPrintable(other.text + " / " + amount.text));
        }
    }
    // Keeps the loop above from passing without having found an amount, and shows that none is
    // lost on either paper.
    QCOMPARE(amounts, 6);
}

void TestRasterPrinting::oddDocumentsStayWithinThePaper_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("media");
    QTest::newRow("empty receipt") << "empty receipt"
                                   << "";
    QTest::newRow("name of 500 characters") << "long name"
                                            << "";
    QTest::newRow("name of 500 characters, 58 mm") << "long name"
                                                   << "58mm";
    QTest::newRow("picture metres wide and far down") << "huge picture"
                                                      << "";
    QTest::newRow("text left of and below the paper") << "outside"
                                                      << "58mm";
}

void TestRasterPrinting::oddDocumentsStayWithinThePaper()
{
    QFETCH(QString, kind);
    QFETCH(QString, media);
    const PaperGeometry paper = RawQueue::paper(media);
    PageDocument doc;
    if (kind == u"empty receipt") {
        doc = receiptDocument(paper, 0);
    } else if (kind == u"long name") {
        doc = voucherDocument(paper, QString(500, u'W'));
    } else if (kind == u"huge picture") {
        // Reaches from -5000 to 5000 mm across and from 20 to 10020 mm down, so the paper is a
        // tiny part of it. Uncut it would be 80000 dots wide.
        doc.items.push_back(PagePicture{-5000, 20, 10000, 10000, greyPicture(0)});
    } else {
        // Starts 30 mm left of the paper and runs far past its right edge, so it is cut on both
        // sides; the second text lies ten metres down.
        doc.items.push_back(PageText{-30, 3, QString(80, u'M'), "Arial", 40, true});
        doc.items.push_back(PageText{10, 1e4, "unten", "Arial", 10, false});
    }
    const QByteArray bytes = jobFor(doc, paper);
    const DecodedEscPos job = decodeEscPos(bytes);
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    QVERIFY(job.startsWithInitialise && job.endsWithCut);
    QCOMPARE(job.image.width(), RasterPageRenderer::widthDots(paper));
    QVERIFY(job.image.height() > 0);
    // The raster keeps to the same longest page as the PDF path, here turned into dots at 8 per
    // millimetre. However far down an element lies, the job stays within that length.
    QVERIFY(job.image.height() <= int(PdfPageRenderer::kLongestPage * 8));
    // Even the odd cases must print something; the receipt without articles still carries its
    // fixed texts.
    QVERIFY(blackDots(job.image) > 0);
}

void TestRasterPrinting::rawQueueIsRecognised()
{
    QVERIFY(RawQueue::isRaw(QStringLiteral("Local Raw Printer")));
    QVERIFY(!RawQueue::isRaw(QStringLiteral("Generic PDF Printer")));
    // A null string, as for a queue without a description, counts as not raw.
    QVERIFY(!RawQueue::isRaw(QString()));
}

void TestRasterPrinting::paperOfARawQueue_data()
{
    QTest::addColumn<QString>("media");
    QTest::addColumn<double>("printable");
    QTest::addColumn<int>("dots");
    QTest::newRow("nothing said") << "" << 72.0 << 576;
    QTest::newRow("58mm") << "58mm" << 48.0 << 384;
    QTest::newRow("57 mm") << "57 mm" << 48.0 << 384;
    // A decimal comma is accepted, and 57 and 58.5 mm are treated as the same roll as 58 mm.
    QTest::newRow("58,5mm") << "58,5mm" << 48.0 << 384;
    QTest::newRow("size") << "58x210mm" << 48.0 << 384;
    // The width must be found behind a prefix, and the length after the x must not be taken for
    // it.
    QTest::newRow("PPD custom size") << "Custom.58x3276mm" << 48.0 << 384;
    QTest::newRow("standard roll name") << "roll_58mm_58x3276.8mm" << 48.0 << 384;
    QTest::newRow("80mm") << "80mm" << 72.0 << 576;
    QTest::newRow("80 mm roll name") << "roll_80mm_80x3276.8mm" << 72.0 << 576;
    // Names without a usable width fall back to the 80 mm roll, even when they contain a digit, as
    // A4 does.
    QTest::newRow("A4") << "A4" << 72.0 << 576;
    QTest::newRow("nonsense") << "breit" << 72.0 << 576;
}

void TestRasterPrinting::paperOfARawQueue()
{
    QFETCH(QString, media);
    QFETCH(double, printable);
    QFETCH(int, dots);
    const PaperGeometry paper = RawQueue::paper(media);
    QCOMPARE(paper.printableWidth, printable);
    QCOMPARE(RasterPageRenderer::widthDots(paper), dots);
    // The printable area must end on the paper, whichever roll was chosen.
    QVERIFY(paper.printableLeft + paper.printableWidth <= paper.paperWidth);
}

void TestRasterPrinting::anyMediaTextIsSafe()
{
    // The media text comes from the print system's settings, typed by hand.
    QRandomGenerator random(15);
    // Made of the characters that real media names use, so that many of the random texts come
    // close to a valid size and get far into the parsing.
    const QByteArray alphabet = "0123456789x.,_-mMinCustom roll ";
    for (int i = 0; i < 20000; ++i) {
        QByteArray text;
        const int length = random.bounded(30);
        // About one character in four is any byte from 1 to 255, as the upper bound is excluded.
        // Lengths run from 0 to 29, so empty texts occur too.
        for (int c = 0; c < length; ++c)
            text.append(random.bounded(4) == 0 ? char(random.bounded(1, 256))
                                               : alphabet[random.bounded(alphabet.size())]);
        const PaperGeometry paper = RawQueue::paper(QString::fromLatin1(text));
        // Whatever the text says, one of the two known rolls must come out. Both widths are whole
        // numbers, so the exact comparison holds.
        QVERIFY(paper.printableWidth == 48 || paper.printableWidth == 72);
    }
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration.
QTEST_MAIN(TestRasterPrinting)
#include "tst_rasterprinting.moc"
