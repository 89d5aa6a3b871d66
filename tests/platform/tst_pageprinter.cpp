// The page printer's own parts: fonts, PDF rendering on a roll page, the PDF folder and
// the recording printer.
#include "core/os/Clock.h"
#include "core/printers/PdfFolder.h"
#include "core/printers/PdfPageRenderer.h"
#include "core/printers/PrintFont.h"
#include "support/FakeClock.h"
#include "support/RecordingPagePrinter.h"

#include <QDir>
#include <QFontInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// PDF lengths come in points, 72 to the inch, and an inch is 25.4 mm, so a millimetre is about
// 2.835 points. Dividing points by this gives millimetres: 226.8 points are 80 mm.
constexpr double kPointsPerMm = 72 / 25.4;

// Builds one line of text for a PageDocument. The x and y are document millimetres, before the
// renderer adds the paper's left and top margins, so a word does not show up in the PDF at exactly
// these numbers.
PageText text(double x, double y, const QString& s, double size = 10, bool bold = false)
{
    return PageText{x, y, s, QStringLiteral("Arial"), size, bold};
}

// Edges measured from the top left corner of the page, with y growing downwards, so yMin is the
// upper edge.
struct Box
{
    double xMin, yMin, xMax, yMax; // mm
};

// Puts a rendered PDF into its own temporary folder, because the Poppler tools work on files. The
// folder goes away with the object, but words() and raster() return their results by value, so a
// temporary fixture inside one expression is enough.
class PdfFixture
{
public:
    explicit PdfFixture(const QByteArray& pdf)
    {
        m_path = m_dir.filePath("doc.pdf");
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly))
            f.write(pdf);
    }

    // Word boxes and the page size from pdftotext -bbox, in millimetres.
    std::vector<std::pair<QString, Box>> words(QSizeF* page = nullptr) const
    {
        const QString html = m_dir.filePath("doc.html");
        // execute() waits for the tool to end, so the HTML file is complete before it is opened.
        // If pdftotext cannot run there is no file, the content is empty and no words come back,
        // which the callers' checks of the word count turn into a failure.
        QProcess::execute("pdftotext", {"-bbox", m_path, html});
        QFile f(html);
        f.open(QIODevice::ReadOnly);
        const QString content = QString::fromUtf8(f.readAll());
        static const QRegularExpression pageRe(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
        if (page) {
            const auto m = pageRe.match(content);
            *page = QSizeF(m.captured(1).toDouble() / kPointsPerMm,
                           m.captured(2).toDouble() / kPointsPerMm);
        }
        // The minus sign is allowed in coordinates because a word can begin outside the page.
        // Group 5 is the raw text between the tags, so HTML entities would stay undecoded.
        static const QRegularExpression wordRe(
            R"re(<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>)re");
        std::vector<std::pair<QString, Box>> out;
        // Matches come in the order pdftotext wrote them, which lets callers address words by
        // index.
        for (auto it = wordRe.globalMatch(content); it.hasNext();) {
            const auto m = it.next();
            out.push_back(
                {m.captured(5),
                 {m.captured(1).toDouble() / kPointsPerMm, m.captured(2).toDouble() / kPointsPerMm,
                  m.captured(3).toDouble() / kPointsPerMm,
                  m.captured(4).toDouble() / kPointsPerMm}});
        }
        return out;
    }

    // The page as a grey image at `dpi`.
    QImage raster(int dpi) const
    {
        // The name has no extension because pdftoppm adds .png itself, and -singlefile keeps it
        // from adding a page number. Without that option the image would not be found under stem +
        // ".png".
        const QString stem = m_dir.filePath("page");
        QProcess::execute(
            "pdftoppm", {"-png", "-gray", "-singlefile", "-r", QString::number(dpi), m_path, stem});
        return QImage(stem + ".png");
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// True when every pixel in the rectangle (mm) is white.
bool blank(const QImage& image, int dpi, const QRectF& mm)
{
    // Pixels per millimetre: about 3.94 at 100 dpi, so 4.2 mm falls on pixel 16 after truncation.
    const double px = dpi / 25.4;
    // Parts of the rectangle beyond the image are skipped and so count as blank; a null image is
    // blank everywhere. Callers must make sure that the page was rendered and reaches far enough.
    // Grey values from 200 upwards still pass as white.
    for (int y = int(mm.top() * px); y < int(mm.bottom() * px) && y < image.height(); ++y)
        for (int x = int(mm.left() * px); x < int(mm.right() * px) && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                return false;
    return true;
}
} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the slot of the same name.
class TestPagePrinter : public QObject
{
    Q_OBJECT

private slots:
    void arialIsLiberationSans();
    void measuredWidthIsPrintedWidth_data();
    void measuredWidthIsPrintedWidth();
    void pageIsTheRollAndFitsTheDocument();
    void printableAreaOfThePaperIsHonoured();
    void drawingLeftOfThePrintableAreaIsCutOff();
    void picturesAreStretchedAndKeptSmall();
    void pdfFolderNamesFilesByTimeAndDocument();
    void pdfFolderThatCannotBeWrittenIsReported();
    void recordingPrinterKeepsEveryDocument();
};

void TestPagePrinter::arialIsLiberationSans()
{
    // fonts-liberation2 makes fontconfig serve Liberation Sans, metric-compatible with
    // Arial, for "Arial"; without it widths and line breaks of the layouts change.
    const QFontInfo info(PrintFont::font("Arial", 12, false));
    // QFontInfo tells which font was really matched; the QFont itself would just repeat the
    // requested name.
    QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
}

// The words contain no blanks, so that pdftotext reports each as a single word. The rows cover a
// fractional size, a very small one, bold, an umlaut and the euro sign.
void TestPagePrinter::measuredWidthIsPrintedWidth_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::newRow("name 27") << "Apfelschorle" << 27.0 << false;
    QTest::newRow("name 17") << "Grillteller-Spezialität" << 17.0 << false;
    QTest::newRow("total 11 bold") << "11,50€" << 11.0 << true;
    QTest::newRow("fraction 12,5") << "Mineralwasser" << 12.5 << false;
    QTest::newRow("small 4") << "Bon:4711" << 4.0 << false;
}

// Layouts place text by PrintFont::textWidth, so the width it measures has to agree with the width
// of the same word in the finished PDF.
void TestPagePrinter::measuredWidthIsPrintedWidth()
{
    QFETCH(QString, word);
    QFETCH(double, size);
    QFETCH(bool, bold);
    const double measured = PrintFont::textWidth(PrintFont::font("Arial", size, bold), word);
    PageDocument doc;
    doc.items.push_back(text(3, 10, word, size, bold));
    const PdfFixture pdf(*PdfPageRenderer::render(doc, PaperGeometry::receiptRoll()));
    const auto words = pdf.words();
    QCOMPARE(words.size(), size_t(1));
    const Box& b = words[0].second;
    // The text stands at x = 3 and the printable area of the receipt roll begins at 4 mm, so the
    // word starts at 3 + 4 = 7 mm on the page. The vertical position stays at 10.
    QVERIFY2(qAbs(b.xMin - 7) < 0.1, qPrintable(QString::number(b.xMin)));
    QVERIFY2(qAbs(b.yMin - 10) < 0.3, qPrintable(QString::number(b.yMin)));
    QVERIFY2(
        qAbs((b.xMax - b.xMin) - measured) < 0.1,
        qPrintable(QStringLiteral("printed %1, measured %2").arg(b.xMax - b.xMin).arg(measured)));
}

void TestPagePrinter::pageIsTheRollAndFitsTheDocument()
{
    // A receipt of 36 lines: 30 + 36 * 5 mm and more.
    PageDocument doc;
    for (int i = 0; i < 36; ++i)
        doc.items.push_back(text(5, 30 + 5 * i, QString::number(i + 1)));
    // The last line starts at 30 + 180 + 7 = 217 mm, so the content must end below 217 by the
    // height of that line.
    doc.items.push_back(text(4, 30 + 5 * 36 + 7, "Ende", 11, true));
    const double bottom = doc.contentBottom();
    QVERIFY(bottom > 217);
    QSizeF page;
    const PdfFixture pdf(*PdfPageRenderer::render(doc, PaperGeometry::receiptRoll()));
    const auto words = pdf.words(&page);
    QVERIFY(qAbs(page.width() - 80) < 0.2);
    // The page grows with the content: it must hold the last line, but may leave no more than 2 mm
    // of extra paper after it.
    QVERIFY2(page.height() >= bottom && page.height() <= bottom + 2,
             qPrintable(QString::number(page.height())));
    // 36 numbered lines and the closing "Ende" make 37 words; fewer would mean that lines were
    // lost or moved to where the first page does not show them.
    QCOMPARE(words.size(), size_t(37));
    QCOMPARE(words.back().first, QStringLiteral("Ende"));
    QVERIFY(words.back().second.yMax <= page.height());
}

void TestPagePrinter::printableAreaOfThePaperIsHonoured()
{
    // Values unlike those of the receipt roll, so that a margin fixed in the renderer would be
    // noticed. The printable area runs from 5 to 5 + 48 = 53 mm on paper 58 mm wide.
    PaperGeometry paper;
    paper.paperWidth = 58;
    paper.printableLeft = 5;
    paper.printableWidth = 48;
    paper.topMargin = 3;
    paper.bottomMargin = 4;
    PageDocument doc;
    doc.items.push_back(text(0, 0, "Oben"));
    doc.items.push_back(text(10, 20, "Unten"));
    QSizeF page;
    const auto words = PdfFixture(*PdfPageRenderer::render(doc, paper)).words(&page);
    QVERIFY(qAbs(page.width() - 58) < 0.2);
    // Top margin, content and bottom margin add up, so the page must be at least 7 mm longer than
    // the content.
    QVERIFY(page.height() >= 3 + doc.contentBottom() + 4);
    QCOMPARE(words.size(), size_t(2));
    // Both margins shift every item by the same amount: (0, 0) lands at (5, 3) and (10, 20) at
    // (15, 23).
    QVERIFY(qAbs(words[0].second.xMin - 5) < 0.1);
    QVERIFY(qAbs(words[0].second.yMin - 3) < 0.3);
    QVERIFY(qAbs(words[1].second.xMin - 15) < 0.1);
    QVERIFY(qAbs(words[1].second.yMin - 23) < 0.3);
}

void TestPagePrinter::drawingLeftOfThePrintableAreaIsCutOff()
{
    PageDocument doc;
    // With the 4 mm margin added, this line starts at -16 mm, outside the paper, and is long
    // enough to run across the left margin into the printable area.
    doc.items.push_back(text(-20, 5, "WWWWWWWWWWWWWWWWWWWW", 20));
    const QImage page =
        PdfFixture(*PdfPageRenderer::render(doc, PaperGeometry::receiptRoll())).raster(100);
    // Needed before the blank() checks, since a null image would pass the first of them.
    QVERIFY(!page.isNull());
    // The edge lies at 4 mm. Stopping at 3.8 and starting again at 4.2 leaves room for rounding,
    // as one pixel at 100 dpi is about 0.25 mm.
    QVERIFY(blank(page, 100, QRectF(0, 0, 3.8, 15)));   // left margin: nothing
    QVERIFY(!blank(page, 100, QRectF(4.2, 0, 30, 15))); // the rest of the text is there
}

void TestPagePrinter::picturesAreStretchedAndKeptSmall()
{
    // A 4:3 picture of 48 million bytes in memory, to be drawn into 70 x 15 mm. Keeping its
    // proportions would leave part of the rectangle white, and embedding it unreduced and
    // uncompressed would break the size limit.
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(Qt::black);
    PageDocument doc;
    doc.items.push_back(PagePicture{0, 0, 70, 15, photo});
    // Makes the page longer than the picture. Otherwise the strip checked below it could lie off
    // the page, where blank() finds nothing to object to.
    doc.items.push_back(text(0, 20, "x"));
    const QByteArray bytes = *PdfPageRenderer::render(doc, PaperGeometry::receiptRoll());
    QVERIFY2(bytes.size() < 300 * 1024, qPrintable(QString::number(bytes.size())));
    const QImage page = PdfFixture(bytes).raster(100);
    // The three points are near the top left corner, near the bottom right corner and inside, so a
    // picture that is centred or cut off shows as a white pixel.
    const double px = 100 / 25.4;
    // Stretched over the whole rectangle, from 4 mm (printable left) to 74 mm.
    for (const QPointF mm : {QPointF(4.5, 0.5), QPointF(73.5, 14.5), QPointF(40, 7)})
        QVERIFY(qGray(page.pixel(int(mm.x() * px), int(mm.y() * px))) < 50);
    QVERIFY(blank(page, 100, QRectF(74.5, 0, 5, 15)));
    QVERIFY(blank(page, 100, QRectF(4, 15.5, 70, 4)));
}

void TestPagePrinter::pdfFolderNamesFilesByTimeAndDocument()
{
    QTemporaryDir dir;
    // The clock stands still, so every save in this test gets the same time stamp. The 7
    // milliseconds appear as 007, which keeps names of equal length and in time order when sorted.
    FakeClock clock(QDateTime(QDate(2025, 4, 29), QTime(16, 13, 42, 7)));
    // The folder does not exist yet; the first save has to create it.
    const PdfFolder folder(dir.filePath("Druckausgabe"), clock);
    const auto first = folder.save("%PDF-1", "Bon 41");
    QCOMPARE(first.value_or(QString()),
             dir.filePath("Druckausgabe/2025-04-29_16-13-42-007_Bon 41.pdf"));
    // Same time and same title: the second file gets _2 instead of replacing the first.
    const auto second = folder.save("%PDF-2", "Bon 41");
    QCOMPARE(second.value_or(QString()),
             dir.filePath("Druckausgabe/2025-04-29_16-13-42-007_Bon 41_2.pdf"));
    // A title must not lead out of the folder. The two dots, slashes, colon and line break each
    // become an underscore, so "../" gives three, after the one that follows the time stamp.
    const auto odd = folder.save("%PDF-3", "../Bestellung: 7/Tisch\n3");
    QVERIFY(odd);
    QCOMPARE(QFileInfo(*odd).dir().absolutePath(),
             QDir(dir.filePath("Druckausgabe")).absolutePath());
    QCOMPARE(QFileInfo(*odd).fileName(),
             QStringLiteral("2025-04-29_16-13-42-007____Bestellung_ 7_Tisch_3.pdf"));
    // Read after the later saves, to show that the first document kept its content.
    QFile f(*first);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("%PDF-1"));
}

void TestPagePrinter::pdfFolderThatCannotBeWrittenIsReported()
{
    QTemporaryDir dir;
    // A plain file stands where a parent folder is needed. Creating a folder below it fails for
    // every user, even root, which a test based on permissions could not promise.
    QFile blocker(dir.filePath("datei"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SystemClock clock;
    const PdfFolder folder(dir.filePath("datei/Druckausgabe"), clock);
    QString error;
    QVERIFY(!folder.save("%PDF", "Quittung", &error));
    QVERIFY2(error.contains("„Quittung“") && error.contains("Druckausgabe"), qPrintable(error));
}

void TestPagePrinter::recordingPrinterKeepsEveryDocument()
{
    RecordingPagePrinter printer;
    printer.setFontSize(12);
    printer.setFontBold(true);
    printer.setCurrentX(3);
    printer.setCurrentY(4);
    printer.printText("eins");
    // A null image is refused with false and counted; the count read at the end survives both
    // endDocument() calls.
    QVERIFY(!printer.drawPicture(QImage(), 0, 0, 70, 15));
    PrintJobResult refused;
    refused.errorGerman = "aus";
    // The queued result answers the next endDocument() only: document A is refused and B goes
    // through.
    printer.queueResult(refused);
    QVERIFY(!printer.endDocument("A").ok);
    // Font and position stay for the next document, which starts empty.
    QVERIFY(printer.openDocument().items.empty());
    printer.printText("zwei");
    const PrintJobResult second = printer.endDocument("B");
    QVERIFY(second.ok);
    QCOMPARE(printer.jobState(second.jobId), PrintJobState::Completed);
    // The refused document is recorded too, so B is found at index 1.
    QCOMPARE(printer.documents().size(), size_t(2));
    const PageText t = printer.documents()[1].texts().at(0);
    QCOMPARE(t.text, QStringLiteral("zwei"));
    QCOMPARE(t.fontSize, 12.0);
    QVERIFY(t.bold);
    // Neither printing "eins" nor ending the document moved the position, so "zwei" has the same x
    // and y.
    QCOMPARE(t.x, 3.0);
    QCOMPARE(t.y, 4.0);
    QCOMPARE(printer.failedPictureCalls(), 1);
    // Sizes QFont cannot take are brought into range.
    printer.setFontSize(0);
    QCOMPARE(printer.fontSize(), PrintFont::kSmallestPoints);
    // NaN compares false with everything, so limiting by < and > alone would leave it unchanged.
    printer.setFontSize(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(printer.fontSize(), PrintFont::kSmallestPoints);
}

// Fonts and painting need a GUI application object, which QTEST_MAIN creates. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPagePrinter)
#include "tst_pageprinter.moc"
