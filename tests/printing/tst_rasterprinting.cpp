// Documents as ESC/POS raster for receipt printers on queues without a driver: the job
// read back as a printer would read it, compared with the PDF of the same document;
// bands, framing, pictures, odd documents, and the rule for raw queues and their paper.
#include "platform/EscPosRaster.h"
#include "platform/PdfPageRenderer.h"
#include "platform/RasterPageRenderer.h"
#include "platform/RawQueue.h"
#include "platform/RecordingPagePrinter.h"
#include "printing/EscPosDecoder.h"
#include "printing/PrintReceipt.h"
#include "printing/PrintVouchers.h"
#include "settings/ArticleTable.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

namespace {
const QDate kDate(2025, 4, 29);
constexpr int kTailDots = 8;

QByteArray jobFor(const PageDocument& document, const PaperGeometry& paper)
{
    return EscPosRaster::job(RasterPageRenderer::render(document, paper), kTailDots);
}

// The same document through the PDF path, rasterised by poppler at the printer's
// resolution and cut to the printable area; black where darker than mid-grey, as the
// raster renderer decides.
QImage pdfAsPrinterDots(const PageDocument& document, const PaperGeometry& paper)
{
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath("doc.pdf");
    QFile f(pdfPath);
    const auto pdf = PdfPageRenderer::render(document, paper);
    if (!pdf || !f.open(QIODevice::WriteOnly) || f.write(*pdf) != pdf->size())
        return {};
    f.close();
    const QString stem = dir.filePath("page");
    const QString dpi = QString::number(RasterPageRenderer::kDotsPerMm * 25.4);
    if (QProcess::execute("pdftoppm", {"-gray", "-png", "-singlefile", "-r", dpi, pdfPath, stem}) !=
        0)
        return {};
    const QImage grey = QImage(stem + ".png").convertToFormat(QImage::Format_Grayscale8);
    const int left = qRound(paper.printableLeft * RasterPageRenderer::kDotsPerMm);
    const int top = qRound(paper.topMargin * RasterPageRenderer::kDotsPerMm);
    QImage mono(RasterPageRenderer::widthDots(paper), RasterPageRenderer::heightDots(document),
                QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    for (int y = 0; y < mono.height() && top + y < grey.height(); ++y)
        for (int x = 0; x < mono.width() && left + x < grey.width(); ++x)
            if (grey.constScanLine(top + y)[left + x] < 128)
                mono.setPixel(x, y, 1);
    return mono;
}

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
    const auto blackNear = [](const QImage& img, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (img.valid(x + dx, y + dy) && img.pixelIndex(x + dx, y + dy) == 1)
                    return true;
        return false;
    };
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            const bool a = raster.pixelIndex(x, y) == 1;
            const bool b = pdf.pixelIndex(x, y) == 1;
            d.black += a;
            d.pdfBlack += b;
            if ((a && !blackNear(pdf, x, y)) || (b && !blackNear(raster, x, y)))
                ++d.stray;
        }
    }
    return d;
}

PageDocument voucherDocument(const PaperGeometry& paper, const QString& name,
                             const QImage& picture = QImage())
{
    RecordingPagePrinter printer(paper.printableWidth);
    PrintVouchers(printer, Voucher::firstRunLayout(), name, "2,50", 42, kDate, picture);
    return printer.documents().back();
}

PageDocument receiptDocument(const PaperGeometry& paper, int lines)
{
    RecordingPagePrinter printer(paper.printableWidth);
    ArticleTable articles;
    std::array<QString, ArticleTable::kSlots> quantities;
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
    QImage picture(300, 60, QImage::Format_RGB32);
    picture.fill(qRgb(grey, grey, grey));
    return picture;
}

double blackShare(const QImage& mono, const QRect& rect)
{
    qsizetype black = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            black += mono.pixelIndex(x, y) == 1;
    return double(black) / (qsizetype(rect.width()) * rect.height());
}
} // namespace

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
    QTest::newRow("voucher 80 mm") << "" << 576 << "voucher";
    QTest::newRow("voucher 58 mm") << "58mm" << 384 << "voucher";
    QTest::newRow("receipt 80 mm") << "80mm" << 576 << "receipt";
    QTest::newRow("receipt 58 mm") << "58x210mm" << 384 << "receipt";
}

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
    QCOMPARE(job.image.width(), width);
    QCOMPARE(job.image.height(), RasterPageRenderer::heightDots(doc));
    const QImage pdf = pdfAsPrinterDots(doc, paper);
    QVERIFY(!pdf.isNull());
    const Difference d = compare(job.image, pdf);
    const QString counts = QStringLiteral("raster %1 black, PDF %2 black, %3 stray")
                               .arg(d.black)
                               .arg(d.pdfBlack)
                               .arg(d.stray);
    QVERIFY2(d.black > 1000, qPrintable(counts));
    // The same amount of ink, within a few per cent, on the same places.
    QVERIFY2(qAbs(d.black - d.pdfBlack) <= d.pdfBlack / 20, qPrintable(counts));
    QVERIFY2(d.stray <= d.pdfBlack / 100, qPrintable(counts));
}

void TestRasterPrinting::jobIsFramedForTheReceiptPrinter()
{
    const PaperGeometry paper = PaperGeometry::receiptRoll();
    const QByteArray bytes = jobFor(voucherDocument(paper, QStringLiteral("Bier")), paper);
    QVERIFY(bytes.startsWith(QByteArray::fromHex("1b40")));
    QVERIFY(bytes.endsWith(QByteArray::fromHex("1b4a08") + QByteArray::fromHex("1d564200")));
    // ESC @ once, then straight into the first band.
    QCOMPARE(bytes.mid(2, 4), QByteArray::fromHex("1d763000"));
    const DecodedEscPos job = decodeEscPos(bytes);
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    QVERIFY(job.startsWithInitialise);
    QVERIFY(job.endsWithCut);
    QCOMPARE(job.feedUnits, kTailDots);
    QCOMPARE(job.widestBandBytes, 72);
}

void TestRasterPrinting::bandsCarryTheImageExactly_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bands");
    const int b = EscPosRaster::kBandRows;
    QTest::newRow("one row") << 576 << 1 << 1;
    QTest::newRow("one band less a row") << 576 << b - 1 << 1;
    QTest::newRow("exactly one band") << 576 << b << 1;
    QTest::newRow("a row into the second") << 384 << b + 1 << 2;
    QTest::newRow("a long receipt") << 576 << 12 * b + 37 << 13;
    QTest::newRow("width not whole bytes") << 13 << 5 << 1;
}

void TestRasterPrinting::bandsCarryTheImageExactly()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bands);
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    QRandomGenerator random(width * 7919 + height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.bounded(2));
    const DecodedEscPos job = decodeEscPos(EscPosRaster::job(image, 0));
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    QCOMPARE(job.bands, bands);
    QVERIFY(job.tallestBandRows <= EscPosRaster::kBandRows);
    QCOMPARE(job.image.width(), (width + 7) / 8 * 8);
    QCOMPARE(job.image.height(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < job.image.width(); ++x)
            QCOMPARE(job.image.pixelIndex(x, y), x < width ? image.pixelIndex(x, y) : 0);

    // Whatever the image's format and colour table, dark is black.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(decodeEscPos(EscPosRaster::job(grey, 0)).image.copy(0, 0, width, height),
             job.image.copy(0, 0, width, height));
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
    QCOMPARE(image.height(), 55 * 8);
    // 70 x 15 mm from the left edge: dots 0..559, rows 0..119.
    QCOMPARE(blackShare(image, QRect(0, 0, 560, 120)), 1.0);
    QCOMPARE(blackShare(image, QRect(560, 0, 16, 120)), 0.0);
    QCOMPARE(blackShare(image, QRect(0, 120, 576, 40)), 0.0);
    const double grey = blackShare(image, QRect(0, 160, 560, 120));
    QVERIFY2(grey > 0.4 && grey < 0.6, qPrintable(QString::number(grey)));
    QCOMPARE(blackShare(image, QRect(0, 320, 560, 120)), 0.0);

    // Half off the paper to the left and to the right: the visible halves, all black.
    PageDocument cut;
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
    PageDocument black;
    black.items.push_back(PagePicture{0, 0, 70, 15, greyPicture(0)});
    PageDocument white;
    white.items.push_back(PagePicture{0, 0, 70, 15, greyPicture(255)});
    const QImage blackRaster = RasterPageRenderer::render(black, paper);
    const QImage whiteRaster = RasterPageRenderer::render(white, paper);
    QCOMPARE(blackShare(blackRaster, blackRaster.rect()), 1.0);
    QCOMPARE(blackShare(whiteRaster, whiteRaster.rect()), 0.0);

    std::atomic<int> wrong = 0;
    const auto renderMany = [&](const PageDocument& document, const QImage& expected) {
        for (int i = 0; i < 150; ++i)
            if (RasterPageRenderer::render(document, paper) != expected)
                ++wrong;
    };
    std::thread orderThread(renderMany, std::cref(white), std::cref(whiteRaster));
    renderMany(black, blackRaster);
    orderThread.join();
    QCOMPARE(wrong.load(), 0);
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
        doc.items.push_back(PagePicture{-5000, 20, 10000, 10000, greyPicture(0)});
    } else {
        doc.items.push_back(PageText{-30, 3, QString(80, u'M'), "Arial", 40, true});
        doc.items.push_back(PageText{10, 1e4, "unten", "Arial", 10, false});
    }
    const QByteArray bytes = jobFor(doc, paper);
    const DecodedEscPos job = decodeEscPos(bytes);
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    QVERIFY(job.startsWithInitialise && job.endsWithCut);
    QCOMPARE(job.image.width(), RasterPageRenderer::widthDots(paper));
    QVERIFY(job.image.height() > 0);
    QVERIFY(job.image.height() <= int(PdfPageRenderer::kLongestPage * 8));
    QVERIFY(blackDots(job.image) > 0);
}

void TestRasterPrinting::rawQueueIsRecognised()
{
    QVERIFY(RawQueue::isRaw(QStringLiteral("Local Raw Printer")));
    QVERIFY(!RawQueue::isRaw(QStringLiteral("Generic PDF Printer")));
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
    QTest::newRow("58,5mm") << "58,5mm" << 48.0 << 384;
    QTest::newRow("size") << "58x210mm" << 48.0 << 384;
    QTest::newRow("PPD custom size") << "Custom.58x3276mm" << 48.0 << 384;
    QTest::newRow("standard roll name") << "roll_58mm_58x3276.8mm" << 48.0 << 384;
    QTest::newRow("80mm") << "80mm" << 72.0 << 576;
    QTest::newRow("80 mm roll name") << "roll_80mm_80x3276.8mm" << 72.0 << 576;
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
    QVERIFY(paper.printableLeft + paper.printableWidth <= paper.paperWidth);
}

void TestRasterPrinting::anyMediaTextIsSafe()
{
    // The media text comes from the print system's settings, typed by hand.
    QRandomGenerator random(15);
    const QByteArray alphabet = "0123456789x.,_-mMinCustom roll ";
    for (int i = 0; i < 20000; ++i) {
        QByteArray text;
        const int length = random.bounded(30);
        for (int c = 0; c < length; ++c)
            text.append(random.bounded(4) == 0 ? char(random.bounded(1, 256))
                                               : alphabet[random.bounded(alphabet.size())]);
        const PaperGeometry paper = RawQueue::paper(QString::fromLatin1(text));
        QVERIFY(paper.printableWidth == 48 || paper.printableWidth == 72);
    }
}

QTEST_MAIN(TestRasterPrinting)
#include "tst_rasterprinting.moc"
